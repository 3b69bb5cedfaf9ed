#include "annual/incometax/gathering.h"

#include "data/currency.h"
#include "data/incomecodes.h"
#include "data/tables.h"
#include "platform/store/digest.h"
#include "platform/store/store.h"

#include <QVarLengthArray>

namespace annual::incometax {

int conversionFlag(qint32 runYear, qint32 taxYear)
{
    // A year up to 2006 is kept in tolars, as its runs were stored.
    return data::runStoredInTolars(runYear) && !data::runStoredInTolars(taxYear) ? 1 : 0;
}

mz::Decimal S_SITEUR_PRETVORI(int flag, const mz::Decimal &amount)
{
    return flag == 1 ? data::tolarsToEuros(amount).roundPlaces(2) : amount;
}

namespace {

// An item's code of three digits as its number ("196": 196, "000": 0), any other code
// -1: the few codes the gathering takes are told apart as numbers, each item's code
// looked at once rather than compared as a text with one code after another. The code
// is its stored text's first three characters, as the item's field of three holds it.
int itemCode(QByteArrayView stored)
{
    if (stored.size() < 3)
        return -1;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = stored[i];
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The places of a slip item's amounts, stored as whole units of them.
constexpr int kItemPlaces = mz::FieldTraits<decltype(POSTAVKELISTA::BRUTO)>::places;
static_assert(mz::FieldTraits<decltype(POSTAVKELISTA::NETO)>::places == kItemPlaces);

} // namespace

SlipGatherer::SlipGatherer(mz::Store &store, IncomeAdder &adder)
    : store_(store), adder_(adder),
      // Only the fields the gathering takes, each straight from its column.
      items_(store,
             QStringLiteral("SELECT \"ID\", \"KODA\", \"BRUTO\", \"NETO\", \"IDKREDITORJA\" FROM \"POSTAVKELISTA\" "
                            "WHERE \"LETO\" = ? AND \"MESEC\" = ? AND \"ID\" >= ? "
                            "ORDER BY \"LETO\", \"MESEC\", \"ID\", \"ROW_ID\""))
{
}

QStringList SlipGatherer::slipFields()
{
    return {QStringLiteral("LETO"),     QStringLiteral("MESEC"),         QStringLiteral("ID"),
            QStringLiteral("DOHODNINA"), QStringLiteral("BOD"),          QStringLiteral("PRISPEVKIIZPLACE"),
            QStringLiteral("DATUMNAKAZILA")};
}

qint32 SlipGatherer::runIncomeCode(qint32 year, quint8 month)
{
    const qint32 key = year * 256 + month;
    const auto found = runCodes_.constFind(key);
    if (found != runCodes_.constEnd())
        return *found;
    PLACA run;
    run.LETO = year;
    run.MESEC = month;
    store_.fetch(PLACA::KEY_LETOMESEC, run);   // a missing run: 1101
    const qint32 code = run.TIP == 2 || run.TIP == 3 ? data::kHolidayAllowanceIncome : data::kSalaryIncome;
    runCodes_.insert(key, code);
    return code;
}

bool SlipGatherer::selfContributionCreditor(qint16 creditor)
{
    const auto found = creditors_.constFind(creditor);
    if (found != creditors_.constEnd())
        return *found;
    KREDITORJI k;
    k.ID = creditor;
    store_.fetch(KREDITORJI::KEY_ID, k);
    const bool self = k.SAMOPRISPEVEK == 1;
    creditors_.insert(creditor, self);
    return self;
}

void SlipGatherer::gather(const LISTA &slip, qint32 taxYear)
{
    const int flag = conversionFlag(slip.LETO, taxYear);
    auto converted = [flag](const mz::Decimal &a) { return S_SITEUR_PRETVORI(flag, a); };
    const qint32 runCode = runIncomeCode(slip.LETO, slip.MESEC);

    // The slip's amounts by income code, in the order the codes are met, so that each
    // total and item is read and written once per slip; every amount is converted on
    // its own before it is added, as if added one by one.
    struct Part {
        qint32 code;
        IncomeAmounts amounts;
    };
    QVarLengthArray<Part, 2> parts;
    auto partOf = [&parts](qint32 code) -> IncomeAmounts & {
        for (Part &p : parts)
            if (p.code == code)
                return p.amounts;
        parts.append(Part{code, {}});
        return parts.back().amounts;
    };

    bool runCodeSeen = false, taxAdded = false;
    // The items read on stand at the first item after the slip before's worker's, or
    // at their run's end: this slip's items begin there unless the slip is another
    // run's, or its worker is not after the slip before's, or items of a worker between
    // them stand first.
    if (!itemsStarted_ || slip.LETO != itemsYear_ || slip.MESEC != itemsMonth_ || slip.ID <= itemsWorker_
        || (itemAhead_ && items_.integer(0) < slip.ID)) {
        items_.restart({slip.LETO, int(slip.MESEC), slip.ID});
        itemAhead_ = items_.next();
        itemsStarted_ = true;
        itemsYear_ = slip.LETO;
        itemsMonth_ = slip.MESEC;
    }
    itemsWorker_ = slip.ID;
    for (; itemAhead_ && items_.integer(0) == slip.ID; itemAhead_ = items_.next()) {
        const int code = itemCode(items_.utf8(1));
        if (code == 0) {   // "000"
            partOf(data::kBenefitsIncome).BRUTO += converted(mz::Decimal::fromUnits(items_.integer(2), kItemPlaces));
            continue;
        }
        runCodeSeen = true;
        IncomeAmounts &a = partOf(runCode);
        switch (code) {
        case 196:
            // The slip's whole income tax, once however many "196" items it has.
            if (!taxAdded)
                a.AKONTACIJA += converted(slip.DOHODNINA);
            taxAdded = true;
            break;
        case 199:
            if (!selfContributionCreditor(qint16(items_.integer(4))))
                break;
            [[fallthrough]];
        case 191:
        case 192:
            a.SAMOPRISPEVKI += converted(mz::Decimal::fromUnits(items_.integer(3), kItemPlaces));
            break;
        case 190:
            a.SINDIKATCLANARINA += converted(mz::Decimal::fromUnits(items_.integer(3), kItemPlaces));
            break;
        default:
            break;
        }
    }
    if (runCodeSeen) {
        IncomeAmounts &a = partOf(runCode);
        a.BRUTO += converted(slip.BOD);
        a.PRISPEVKI += converted(slip.PRISPEVKIIZPLACE);
    }
    const IncomeSource run{IncomeSource::PayRun, qint64(slip.LETO) * 256 + slip.MESEC};
    for (const Part &p : parts)
        adder_.add(IncomeItemKey{taxYear, slip.MESEC, slip.ID, p.code}, slip.DATUMNAKAZILA, p.amounts, run);
}

void S_DOHODNINA_IZLISTE(mz::Store &store, qint32 worker, qint32 year, quint8 month, qint32 taxYear)
{
    LISTA slip;
    slip.LETO = year;
    slip.MESEC = month;
    slip.ID = worker;
    if (!store.fetch(LISTA::KEY_LETOMESEC, slip)) {
        // A missing slip reads as empty: its items (if any) still count.
        slip.LETO = year;
        slip.MESEC = month;
        slip.ID = worker;
    }
    IncomeAdder adder(store, payerTaxNumber(store));
    SlipGatherer(store, adder).gather(slip, taxYear);
}

QByteArray yearDigest(mz::Store &store, qint32 taxYear)
{
    return mz::rowsDigest(store, {QStringLiteral("DOHODNINA"), QStringLiteral("DOHODNINAPOSTAVKA")},
                          QStringLiteral("LETO"), taxYear);
}

bool yearHasRows(mz::Store &store, qint32 taxYear)
{
    return store.count(DOHODNINA::table(), mz::Where().eq("LETO", taxYear)) > 0;
}

namespace {

// One pass over the other income of `kind` paid in the range.
qint64 gatherOtherIncome(mz::Store &store, IncomeAdder &adder, const GatheringInput &in, int kind,
                         mz::JobControl &control)
{
    const qint32 code = data::otherIncomeCode(kind);
    const mz::Where range = mz::Where().between("DATUM", in.from, in.to).eq("TIPPREJEMEK", kind);
    const qint64 total = store.count(DRUGIPREJEMKI::table(), range);
    qint64 done = 0;
    control.progress(0, total);
    DRUGIPREJEMKI r;
    mz::Cursor c = store.read(DRUGIPREJEMKI::KEYDATUM, range);
    while (c.next(r)) {
        IncomeAmounts a;
        a.BRUTO = r.DOHODEK;
        a.STROSKI = r.NORMIRANISTROSKI;
        a.AKONTACIJA = r.DAVEKSPLOSNO;
        if (kind == 5)
            a.PRISPEVKI = r.POSLOVODENJE_406_ZNESEK;
        // The rows take the window's tax year, whatever the record's own year.
        adder.add(IncomeItemKey{in.taxYear, r.MESEC, r.SDELAVEC, code}, r.DATUM, a,
                  IncomeSource{IncomeSource::Record, r.rowId});
        control.progress(++done, total);
    }
    return done;
}

} // namespace

GatheringResult gatherIncome(mz::Store &store, const GatheringInput &in, mz::JobControl &control)
{
    GatheringResult result;
    // Another user gathered or changed the year since the clerk was asked: the clerk's
    // answer no longer fits what is there.
    if (yearDigest(store, in.taxYear) != in.digestAsked) {
        result.outcome = GatheringResult::ChangedMeanwhile;
        return result;
    }
    if (in.replaceYear) {
        store.removeWhere(DOHODNINA::table(), mz::Where().eq("LETO", in.taxYear));
        store.removeWhere(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", in.taxYear));
    }
    data::addMissingIncomeCodes(store, data::kAddedByGathering);

    IncomeAdder adder(store, payerTaxNumber(store), IncomeAdder::Writing::TotalsAtFinish);
    if (in.slips) {
        const mz::Where paid = mz::Where().between("DATUMNAKAZILA", in.from, in.to);
        const qint64 total = store.count(LISTA::table(), paid);
        control.progress(0, total);
        SlipGatherer slips(store, adder);
        // The slips in the order of their payment dates through one statement (the
        // gathering writes only the income-tax tables meanwhile), only the fields the
        // gathering takes.
        mz::GroupReader<LISTA> slipsPaid(store, LISTA::KEY_DATUMNAKAZILA, 0, paid, SlipGatherer::slipFields());
        slipsPaid.each(LISTA(), [&](const LISTA &slip) {
            slips.gather(slip, in.taxYear);
            control.progress(++result.slips, total);
        });
    }
    // Author's fees, contract work, rent, management contracts, in this order.
    const std::pair<bool, int> kinds[] = {{in.authorsFees, 2}, {in.contractWork, 3}, {in.rent, 1}, {in.management, 5}};
    for (const auto &[chosen, kind] : kinds)
        if (chosen)
            result.otherIncome += gatherOtherIncome(store, adder, in, kind, control);
    adder.finish();
    return result;
}

QString gatheringCaption() { return QStringLiteral("Priprava dohodnine"); }

QString yearExistsQuestion(qint32 taxYear)
{
    return QStringLiteral("Dohodnina za Leto: %1 že obstaja!|Ali brišem že pripravljeno dohodnino in ponovno "
                          "pripravim podatke?")
        .arg(taxYear);
}

QString dataCaption() { return QStringLiteral(" Priprava podatkov"); }
QString nothingGatheredText() { return QStringLiteral(" Pripravil nisem nič novih podatkov!"); }
QString noSourceChosenText()
{
    return QStringLiteral("Izbran ni noben vir prejemkov.|Označite, kaj se pripravi za dohodnino: Plača in Regres, "
                          "Avtorski Honorar, Podjemne Pogodbe, Najemnina ali Poslovodenje.");
}
QString gatheringDoneText() { return QStringLiteral(" Priprava podatkov za dohodnino je končana!"); }

QString changedMeanwhileText(qint32 taxYear)
{
    return QStringLiteral("Dohodnino za leto %1 je medtem pripravil ali spremenil drug uporabnik.|"
                          "Nič ni bilo pripravljeno.")
        .arg(taxYear);
}

} // namespace annual::incometax
