/*
 * Keeps the single OBRACUNSTANJE row that tells which month the sheet holds and in what state.
 * Without that row the reader returns an Unknown period, so sheetCalculatedFor() answers false.
 */
#include "payroll/sheet.h"

namespace payroll {

namespace {
constexpr qint32 kSheetRow = 1;
} // namespace

SheetPeriod sheetPeriod(mz::Store &store)
{
    OBRACUNSTANJE row;
    row.ID = kSheetRow;
    if (!store.fetch(OBRACUNSTANJE::KEY_ID, row))
        return {};
    SheetPeriod p;
    p.year = row.LETO;
    p.month = row.MESEC;
    // A stored value that is neither Prepared nor Calculated reads as Unknown, so it cannot pass
    // for a finished calculation.
    p.state = row.STANJE == quint8(SheetState::Prepared)     ? SheetState::Prepared
              : row.STANJE == quint8(SheetState::Calculated) ? SheetState::Calculated
                                                             : SheetState::Unknown;
    return p;
}

void recordSheetPeriod(mz::Store &store, int year, int month, SheetState state)
{
    OBRACUNSTANJE row;
    row.ID = kSheetRow;
    const bool found = store.fetch(OBRACUNSTANJE::KEY_ID, row);
    // Set again, so the key is right whatever the fetch left in the row.
    row.ID = kSheetRow;
    row.LETO = year;
    row.MESEC = quint8(month);
    row.STANJE = quint8(state);
    if (found)
        store.put(row);
    else
        store.add(row);
}

bool sheetCalculatedFor(mz::Store &store, int year, int month)
{
    const SheetPeriod p = sheetPeriod(store);
    return p.state == SheetState::Calculated && p.year == year && p.month == month;
}

} // namespace payroll
