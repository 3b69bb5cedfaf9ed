#include "annual/incometax/deletion.h"

#include "annual/incometax/totals.h"
#include "data/tables.h"
#include "platform/store/store.h"

#include <QHash>

#include <algorithm>
#include <limits>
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

    // What the items take off each total, summed over the run in the order the totals
    // are first met; the items then go in one statement and each total is written once.
    struct Taken {
        qint32 worker, code;
        IncomeAmounts amounts;
    };
    std::vector<Taken> taken;
    QHash<std::pair<qint32, qint32>, qsizetype> index;
    // Read from the first month on and stopped after the last, so that every page of the
    // cursor continues from the last item read instead of the range's start.
    DOHODNINAPOSTAVKA item;
    item.LETO = in.taxYear;
    item.MESEC = quint8(std::clamp(in.fromMonth, 0, 255));
    item.ID_DELAVEC = std::numeric_limits<qint32>::min();
    item.ID_PREJEMEK = std::numeric_limits<qint32>::min();
    mz::Cursor items =
        store.readFrom(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, item, mz::Where().eq("LETO", in.taxYear));
    while (items.next(item) && item.MESEC <= in.toMonth) {
        const std::pair<qint32, qint32> key{item.ID_DELAVEC, item.ID_PREJEMEK};
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            found = index.insert(key, qsizetype(taken.size()));
            taken.push_back(Taken{item.ID_DELAVEC, item.ID_PREJEMEK, {}});
        }
        taken[size_t(*found)].amounts += IncomeAmounts::of(item);
        control.progress(++result.items, total);
    }
    store.removeWhere(DOHODNINAPOSTAVKA::table(), inRange(in));

    // A total this run left without items goes; one that had none before stays. One
    // with items left is reduced by exactly what its deleted items held, whatever the
    // total holds.
    DOHODNINA sum;
    DOHODNINAPOSTAVKA left;
    for (const Taken &t : taken) {
        sum.clear();
        sum.LETO = in.taxYear;
        sum.ID_DELAVEC = t.worker;
        sum.ID_PREJEMEK = t.code;
        if (!store.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, sum))
            continue;
        left.clear();
        left.LETO = in.taxYear;
        left.ID_DELAVEC = t.worker;
        left.ID_PREJEMEK = t.code;
        if (store.fetch(DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, left)) {
            const IncomeAmounts &a = t.amounts;
            IncomeAmounts{-a.BRUTO, -a.STROSKI, -a.AKONTACIJA, -a.AKONTACIJATUJINA, -a.PRISPEVKI, -a.SAMOPRISPEVKI,
                          -a.SINDIKATCLANARINA}
                .addTo(sum);
            store.put(sum);
        } else {
            store.remove(sum);
            ++result.totalsDeleted;
        }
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
