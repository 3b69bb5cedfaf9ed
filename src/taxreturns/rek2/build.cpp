/*
 * Sums the unreported DRUGIPREJEMKI records of one income kind into a new REK2 row and marks them
 * with its number. A caller counts them with countUnreported, takes a month and date from
 * proposedReturn, asks with questionText and then calls buildRek2, which reads the records again
 * in its own transaction. The kind selects the income text, the rates and the payment settings
 * rows. An oversized sum or a missing account or reference stops the build before the number is
 * taken and the first record is marked.
 */
#include "taxreturns/rek2/build.h"

#include "codelists/levyreference.h"
#include "data/company.h"
#include "data/perioddates.h"
#include "data/storedorders.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "taxreturns/rek2/returns.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace taxreturns::rek2 {

namespace {

using mz::Decimal;
using mz::rightTrimmed;

// Every DEC line of the return holds at most this much.
using Line = mz::Fixed<9, 2>;

// Pads to at least two digits: 3 gives "03", while a longer number is kept whole.
QString two(qint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The sums of one build, exact; each goes into its line once it is known to fit.
struct Sums {
    Decimal net, income, costs, base, tax, pension, health, specialTax;
};

// Stores `sum` into `line`, or stops the build when it does not fit.
void put(Line &line, const Decimal &sum, const char *number)
{
    // Assigned first, because overflows() is asked of the line itself. 9,999,999.99 still fits;
    // 10,000,000.00 needs a tenth digit and throws, which leaves buildRek2 before its commit.
    line = sum;
    if (line.overflows())
        throw Rek2BuildError(QStringLiteral("Vsota vrstice %1 bi bila %2, obrazec REK 2 pa sprejme največ "
                                            "9.999.999,99.|REK 2 ni izdelan, zapisi so ostali nespremenjeni.")
                                 .arg(QLatin1String(number), sum.toDisplay(2)));
}

// The two rates a kind's return states: its standardised costs and its tax.
struct KindRates {
    Decimal costs, tax;
};
KindRates ratesOf(quint8 kind, const Rek2Rates &r)
{
    switch (kind) {
    case 1: return {r.rentCosts, r.rentTax};
    case 2: return {r.authorCosts, r.authorTax};
    case 3: return {r.contractCosts, r.contractTax};
    case 4: return {Decimal(), r.dividendTax};
    case 6: return {r.flatRateCosts, r.flatRateTax};
    default: return {};
    }
}

} // namespace

QString incomeTypeText(quint8 kind)
{
    switch (kind) {
    case 1: return QStringLiteral("1701-Dohodek iz oddajanja premoženja v najem - 40% normiranih stroškov");
    case 2: return QStringLiteral("1504-Dohodek za opravljeno avtorsko delo");
    case 3: return QStringLiteral("1501-Dohodek na podlagi pogodbenega razmerja");
    case 4: return QStringLiteral("1920-Dividende");
    case 6: return QStringLiteral("1602-Dohodek zavezancev z upoštevanjem 70% normiranih odhodkov");
    default: return QString();
    }
}

qint32 taxSettingsRow(quint8 kind)
{
    // The row cannot be computed from the kind: 3 gives 8, but 4 gives 13. A kind without a REK-2
    // gives 0.
    switch (kind) {
    case 1: return 6;
    case 2: return 7;
    case 3: return 8;
    case 4: return 13;
    case 6: return 14;
    default: return 0;
    }
}

// The texts name the line twice: "205R" as it stands and, cut to three characters, the amount
// "205" it belongs to. A missing settings row is no exception here; it comes back as entries in
// `missing`.
codelists::FiledTaxPayment filedPayment(mz::Store &store, qint32 settingsRow, const QString &line,
                                        const QString &taxNumber)
{
    VIRMANINASTAVITEV row;
    row.ID = settingsRow;
    if (!store.fetch(VIRMANINASTAVITEV::KEY_ID, row))
        row.clear();   // a missing row lacks every field
    // A return's levy is paid on an order of its own, whatever "Ločen nalog" says.
    return codelists::filedPayment(row, true, taxNumber, {line, QStringLiteral("znesek vrstice %1").arg(line.left(3))},
                                   QStringLiteral("vrstica %1 »%2«").arg(settingsRow).arg(data::orderSettingsRowText(settingsRow)));
}

UnreportedCount countUnreported(mz::Store &store, quint8 kind)
{
    UnreportedCount out;
    // The order by year and month is a rule for callers: proposedReturn takes the last group as
    // the latest month. DATUM is stored as a day number, so its maximum is the latest date.
    QSqlQuery q = store.exec(QStringLiteral("SELECT LETO, MESEC, COUNT(*), MAX(DATUM) FROM DRUGIPREJEMKI "
                                            "WHERE ID_REK2 = 0 AND TIPPREJEMEK = ? GROUP BY LETO, MESEC "
                                            "ORDER BY LETO, MESEC"),
                             {int(kind)});
    while (q.next()) {
        const PeriodCount p{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong(),
                            mz::dateFromDayNumber(q.value(3).toInt())};
        out.periods << p;
        out.total += p.count;
    }
    return out;
}

ProposedReturn proposedReturn(const UnreportedCount &count, const data::Period &working, const QDate &today)
{
    if (count.periods.isEmpty())
        return {working, data::proposedDayOfPeriod(working, today)};
    // With records in 11.2011 and 02.2012 the proposal is 02.2012. The date is the latest within
    // that month's records, even if a record of an earlier month was paid later.
    const PeriodCount &last = count.periods.last();
    const data::Period period{last.year, last.month};
    // Without a valid date the fallback is a day of the records' own month, not of the working
    // period.
    const QDate paid = last.lastPaid.isValid() ? last.lastPaid : data::proposedDayOfPeriod(period, today);
    return {period, paid};
}

Rek2BuildResult buildRek2(mz::Store &store, const Rek2BuildInput &in)
{
    Rek2BuildResult result;
    // Number 0 is the answer both for a kind no REK-2 reports and for a kind without unreported
    // records.
    if (!isIncomeKind(in.kind))
        return result;

    // Opened before the read, so that reading, marking and adding the row belong to one
    // transaction. Leaving before commit(), by return or by exception, commits nothing.
    mz::Transaction tx(store);

    // The records first, then the marks: marking changes the very key they are read by.
    QList<DRUGIPREJEMKI> records;
    DRUGIPREJEMKI dru;
    for (mz::Cursor c = store.read(DRUGIPREJEMKI::KEY_ID_REK2,
                                   mz::Where().eq(QStringLiteral("ID_REK2"), 0).eq(QStringLiteral("TIPPREJEMEK"),
                                                                                   int(in.kind)));
         c.next(dru);)
        records << dru;
    if (records.isEmpty())
        return result;

    // Sums, and the persons paid: residents on line 013, the others on 014 (a worker
    // without the general relief is reported as a non-resident).
    Sums s;
    QHash<qint32, bool> resident;   // by worker code
    for (const DRUGIPREJEMKI &r : records) {
        s.net += r.NETO;
        s.income += r.DOHODEK;
        s.costs += r.NORMIRANISTROSKI;
        s.base += r.DAVCNAOSNOVA;
        s.tax += r.DAVEKSPLOSNO;
        s.pension += r.PODJZNESEKPRISPEVEKNESRECE;
        s.health += r.PODJZNESEKPRISPEVEKZDRAVSTVO;
        s.specialTax += r.PODJDAVEKZNESEK;
        // A worker with several records is fetched only once. `del` is new for each worker, so a
        // failed fetch cannot take over the flag of the one before.
        if (!resident.contains(r.SDELAVEC)) {
            DELAVCI del;
            del.ID = r.SDELAVEC;
            store.fetch(DELAVCI::KEY_SIFRA, del);   // a missing worker counts as a resident
            resident.insert(r.SDELAVEC, del.BREZSPLOSNEOLAJSAVE == 0);
        }
    }
    qint32 residents = 0;
    for (bool r : std::as_const(resident))
        residents += r ? 1 : 0;

    const PODJETJE company = data::readCompany(store, in.company);
    const KindRates rates = ratesOf(in.kind, in.rates);

    REK2 rek;
    rek.TIPPREJEMEK = in.kind;
    rek.REK2_010 = incomeTypeText(in.kind);
    rek.REK2_010A = "NE";
    // The month is the caller's choice, while the sums cover the unreported records of every
    // period; questionText names the other periods beforehand.
    rek.REK2_011 = periodOfReturn(in.year, in.month);
    rek.REK2_012 = in.paymentDate;
    rek.REK2_012A = in.paymentDate;
    rek.REK2_012B = 1;
    rek.REK2_013 = residents;
    rek.REK2_014 = qint32(resident.size()) - residents;
    put(rek.REK2_016, s.net, "016");
    put(rek.REK2_101, s.income, "101");
    if (in.kind != 4) {
        put(rek.REK2_106, s.costs, "106");
        rek.REK2_106_STOPNJA = rates.costs;
    }
    put(rek.REK2_107, s.base, "107");
    put(rek.REK2_201, s.tax, "201");
    rek.REK2_201_STOPNJA = rates.tax;
    put(rek.REK2_205, s.tax, "205");
    // Each amount is filed with the account and reference its order pays it with; a
    // settings row that lacks them stops the build, naming every field to fill.
    QStringList missing;
    // Gaps are collected rather than thrown at the first one, so a single message can cover all
    // settings rows used. Kind 3 uses three of them: 8, 10 and 11.
    auto filed = [&](auto &field, qint32 settingsRow, const char *line) {
        const codelists::FiledTaxPayment p =
            filedPayment(store, settingsRow, QLatin1String(line), company.DAVCNASTEVILKA);
        field = p.text;
        if (!p.missing.isEmpty())
            missing << p.missing;
    };
    filed(rek.REK2_205R, taxSettingsRow(in.kind), "205R");
    if (in.kind == 3) {
        rek.REK2_015A = qint32(resident.size());
        rek.REK2_015B = qint32(resident.size());
        put(rek.REK2_221, s.pension, "221");
        rek.REK2_221_STOPNJA = in.rates.contractPension;
        filed(rek.REK2_221R, kPensionSettingsRow, "221R");
        put(rek.REK2_222, s.health, "222");
        rek.REK2_222_STOPNJA = in.rates.contractHealthAmount;
        filed(rek.REK2_222R, kHealthSettingsRow, "222R");
        put(rek.REK2_POSEBNIDAVEKOSNOVA, s.income, "posebnega davka (osnova)");
        rek.REK2_POSEBNIDAVEKSTOPNJA = in.rates.contractSpecialTax;
        put(rek.REK2_POSEBNIDAVEK, s.specialTax, "posebnega davka");
    }

    // Stands after the last filed() call, so the list is complete, and before anything is written.
    if (!missing.isEmpty())
        throw Rek2BuildError(missing.join(u'|') + QStringLiteral("|REK 2 ni izdelan, zapisi so ostali nespremenjeni."));

    // The number is taken inside this transaction, so it is committed together with the marks and
    // the REK2 row that carry it.
    rek.ID_REK2 = takeReturnNumber(store);
    for (DRUGIPREJEMKI &r : records) {
        r.ID_REK2 = rek.ID_REK2;
        store.put(r);
    }
    store.add(rek);
    tx.commit();

    // Filled after the commit, so a number other than 0 is returned only once this transaction has
    // gone through.
    result.number = rek.ID_REK2;
    result.records = records.size();
    return result;
}

QString periodOfReturn(qint32 year, qint32 month)
{
    return two(month) + QLatin1Char('.') + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString buildCaption() { return QStringLiteral(" Izdelava REK2"); }

QString questionText(quint8 kind, const UnreportedCount &count, qint32 year, qint32 month)
{
    QString text = QStringLiteral(" Za pripravo REK2 obrazca sem našel: ") + QStringLiteral("%1").arg(count.total, 6)
                   + (kind == 4 ? QStringLiteral(" izplačil.") : QStringLiteral(" pogodb."));
    // For a return of 03.2012 with 4 records in 02.2012 and 10 in 03.2012, the total says 14 and
    // the extra sentence names "02.2012 (4)".
    QStringList others;
    for (const PeriodCount &p : count.periods)
        if (p.year != year || p.month != month)
            others << QStringLiteral("%1 (%2)").arg(periodOfReturn(p.year, p.month)).arg(p.count);
    if (!others.isEmpty())
        text += QStringLiteral("|Med njimi so prejemki drugih obdobij: %1.").arg(others.join(QStringLiteral(", ")));
    return text + QStringLiteral("| | Ali izdelam REK2 obrazec?    ");
}

QString nothingFoundText(quint8 kind)
{
    // Two whole sentences rather than one with the noun swapped, because the Slovene word for "no"
    // changes with the noun's gender.
    return kind == 4 ? QStringLiteral("Izdelava REK 2 je prekinjena, ker nisem našel nobenega izplačila!")
                     : QStringLiteral("Izdelava REK 2 je prekinjena, ker nisem našel nobene pogodbe!");
}

QString declinedText() { return QStringLiteral("Izdelava REK 2 je prekinjena!"); }

QString doneText() { return QStringLiteral("Izdelava REK 2 je končana! "); }

} // namespace taxreturns::rek2
