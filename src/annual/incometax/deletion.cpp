#include "annual/incometax/deletion.h"

#include "annual/incometax/totals.h"
#include "data/tables.h"
#include "platform/store/groupreader.h"
#include "platform/store/fieldswriter.h"
#include "platform/store/store.h"

#include <array>
#include <vector>

namespace annual::incometax {

namespace {

mz::Where inRange(const DeletionInput &in)
{
    return mz::Where().eq("LETO", in.taxYear).between("MESEC", in.fromMonth, in.toMonth);
}

} // namespace

qint64 itemsInRange(mz::Store &store, const DeletionInput &in)
{
    if (in.fromMonth > in.toMonth)
        return 0;
    return store.count(DOHODNINAPOSTAVKA::table(), inRange(in));
}

DeletionResult deleteMonths(mz::Store &store, const DeletionInput &in, mz::JobControl &control)
{
    DeletionResult result;
    const qint64 total = itemsInRange(store, in);
    control.progress(0, total);
    if (total == 0)
        return result;

    // The year's items in the order of their worker and income code, each total met once
    // with what its items in the range take off it and whether an item outside the range
    // stays: the total is written as its items end, so nothing of a total is kept past
    // them. The items then go in one statement.
    struct Met {
        qint32 worker = 0, code = 0;
        IncomeAmounts taken;
        bool inRange = false, left = false;
    } met;
    bool any = false;
    DOHODNINA sum;
    // The total's amounts by field, in the order of IncomeAmounts.
    static const std::array<int, 7> amountFields = [] {
        std::array<int, 7> out{};
        const char *names[] = {"BRUTO",     "STROSKI",       "AKONTACIJA",       "AKONTACIJATUJINA",
                               "PRISPEVKI", "SAMOPRISPEVKI", "SINDIKATCLANARINA"};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = DOHODNINA::table().fieldIndex(QString::fromLatin1(names[i]));
        return out;
    }();
    mz::FieldsWriter reduced(store);
    std::vector<int> changed;
    const auto writeTotal = [&] {
        // A total this run left without items goes; one that had none before stays. One
        // with items left is reduced by exactly what its deleted items held, whatever
        // the total holds.
        if (!met.inRange)
            return;
        sum.clear();
        sum.LETO = in.taxYear;
        sum.ID_DELAVEC = met.worker;
        sum.ID_PREJEMEK = met.code;
        if (!store.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, sum))
            return;
        if (met.left) {
            // Only the amounts its deleted items held are written: whatever else the
            // total holds stays as stored, a value its field cannot read included.
            const IncomeAmounts &a = met.taken;
            const mz::Decimal taken[] = {a.BRUTO,     a.STROSKI,       a.AKONTACIJA,       a.AKONTACIJATUJINA,
                                         a.PRISPEVKI, a.SAMOPRISPEVKI, a.SINDIKATCLANARINA};
            changed.clear();
            for (size_t i = 0; i < amountFields.size(); ++i)
                if (!taken[i].isZero())
                    changed.push_back(amountFields[i]);
            IncomeAmounts{-a.BRUTO, -a.STROSKI, -a.AKONTACIJA, -a.AKONTACIJATUJINA, -a.PRISPEVKI, -a.SAMOPRISPEVKI,
                          -a.SINDIKATCLANARINA}
                .addTo(sum);
            reduced.put(sum, changed);
        } else {
            store.remove(sum);
            ++result.totalsDeleted;
        }
    };
    mz::GroupReader<DOHODNINAPOSTAVKA> items(
        store, DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, 1, {},
        {QStringLiteral("MESEC"), QStringLiteral("ID_DELAVEC"), QStringLiteral("ID_PREJEMEK"), QStringLiteral("BRUTO"),
         QStringLiteral("STROSKI"), QStringLiteral("AKONTACIJA"), QStringLiteral("AKONTACIJATUJINA"),
         QStringLiteral("PRISPEVKI"), QStringLiteral("SAMOPRISPEVKI"), QStringLiteral("SINDIKATCLANARINA")});
    DOHODNINAPOSTAVKA year;
    year.LETO = in.taxYear;
    items.each(year, [&](const DOHODNINAPOSTAVKA &item) {
        if (!any || item.ID_DELAVEC != met.worker || item.ID_PREJEMEK != met.code) {
            if (any)
                writeTotal();
            met = Met{item.ID_DELAVEC, item.ID_PREJEMEK, {}, false, false};
            any = true;
        }
        if (item.MESEC < in.fromMonth || item.MESEC > in.toMonth) {
            met.left = true;
            return;
        }
        met.inRange = true;
        met.taken += IncomeAmounts::of(item);
        control.progress(++result.items, total);
    });
    if (any)
        writeTotal();
    store.removeWhere(DOHODNINAPOSTAVKA::table(), inRange(in));
    return result;
}

QString deletionWindowCaption() { return QStringLiteral("Brisanje dohodnine"); }
QString deletionMessageCaption() { return QStringLiteral(" Brisanje podatkov"); }
QString nothingToDeleteText() { return QStringLiteral(" Za brisanje ni nič podatkov!"); }

QString deleteQuestion(qint32 taxYear)
{
    return QStringLiteral("Dohodnina za Leto: %1 obstaja!|Ali brišem podatke?").arg(taxYear);
}

QString deletionNotDoneText() { return QStringLiteral(" Brisanje se ni izvedlo!"); }
QString deletionFinishedText() { return QStringLiteral(" Brisanje podatkov za dohodnino je končano!"); }

} // namespace annual::incometax
