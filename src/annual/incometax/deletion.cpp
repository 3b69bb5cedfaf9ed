#include "annual/incometax/deletion.h"

#include "annual/incometax/totals.h"
#include "data/tables.h"
#include "platform/store/store.h"

#include <QList>
#include <QSet>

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

    // The totals this run touches, in the order first met.
    QList<std::pair<qint32, qint32>> touched;
    QSet<std::pair<qint32, qint32>> seen;
    DOHODNINAPOSTAVKA item;
    DOHODNINA sum;
    mz::Cursor items = store.read(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, inRange(in));
    while (items.next(item)) {
        sum.clear();
        sum.LETO = item.LETO;
        sum.ID_DELAVEC = item.ID_DELAVEC;
        sum.ID_PREJEMEK = item.ID_PREJEMEK;
        if (store.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, sum)) {
            // Reduced by exactly the item's amounts, whatever the total holds.
            IncomeAmounts minus = IncomeAmounts::of(item);
            minus = IncomeAmounts{-minus.BRUTO, -minus.STROSKI, -minus.AKONTACIJA, -minus.AKONTACIJATUJINA,
                                  -minus.PRISPEVKI, -minus.SAMOPRISPEVKI, -minus.SINDIKATCLANARINA};
            minus.addTo(sum);
            store.put(sum);
        }
        const std::pair<qint32, qint32> key{item.ID_DELAVEC, item.ID_PREJEMEK};
        if (!seen.contains(key)) {
            seen.insert(key);
            touched.append(key);
        }
        store.remove(item);
        control.progress(++result.items, total);
    }
    // A total this run left without items goes; one that had none before stays.
    for (const auto &[worker, code] : touched) {
        if (store.count(DOHODNINAPOSTAVKA::table(),
                        mz::Where().eq("LETO", in.taxYear).eq("ID_DELAVEC", worker).eq("ID_PREJEMEK", code))
            > 0)
            continue;
        result.totalsDeleted += store.removeWhere(
            DOHODNINA::table(), mz::Where().eq("LETO", in.taxYear).eq("ID_DELAVEC", worker).eq("ID_PREJEMEK", code));
    }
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
