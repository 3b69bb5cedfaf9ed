/*
 * Gathers the management contracts whose ID_REK1 is 0 into one new PLACA row. A caller can first
 * count them with unreportedContracts and show buildQuestion; buildManagementReturn reads the
 * contracts again, so what it reports may differ from that count. Inside one transaction it picks
 * the number and pseudo-month, adds up and marks the contracts, and has composeReturn fill the row
 * from the sums. The throws for a full year or an oversized sum come before the commit, so they
 * leave no marks behind.
 */
#include "taxreturns/rek1mgmt/builder.h"

#include "codelists/levyreference.h"
#include "data/company.h"
#include "data/rek1form.h"
#include "payslips/returns.h"
#include "platform/core/text.h"
#include "taxreturns/rek1mgmt/managementreturn.h"

#include <QSqlQuery>

namespace taxreturns::rek1mgmt {

namespace {

using mz::Decimal;

// The same condition as the SQL in unreportedContracts; change both together, or the question
// counts other contracts than the build takes.
mz::Where unreported() { return mz::Where().eq("ID_REK1", 0).eq("TIPPREJEMEK", int(kManagementKind)); }

struct Sums {
    Decimal net, benefits, gross, taxBase, tax, pension;
};

// Gets the full sum beside the field's overflow flag, so that the message can show the value that
// did not fit.
void checkFits(const mz::Decimal &v, bool overflows, const char *line)
{
    if (overflows)
        throw BuildError(QStringLiteral("Vsota vrstice %1 (%2) je prevelika za obrazec REK-1.|"
                                        "REK 1 ni izdelan; pogodbe ostanejo neobdelane.")
                             .arg(QString::fromLatin1(line), v.toString(2)));
}

PLACA composeReturn(mz::Store &store, const BuildInput &in, qint32 number, int month, qint32 contracts,
                    const Sums &s)
{
    const PODJETJE cfg = data::readCompany(store, in.company);
    POSTA post;
    post.SIFRA = cfg.SIFRAPOSTA;
    store.fetch(POSTA::KSIFRA, post);
    VIRMANINASTAVITEV virn;
    virn.ID = 2;   // the income-tax advance
    store.fetch(VIRMANINASTAVITEV::KEY_ID, virn);

    PLACA pla;
    // LETO and MESEC hold the return's own place in the year, with a pseudo-month; LETOOBRACUN and
    // MESECOBRACUN hold the period it was calculated for.
    pla.LETO = in.period.year;
    pla.MESEC = quint8(month);
    pla.LETOOBRACUN = in.period.year;
    pla.MESECOBRACUN = in.period.storedMonth();
    pla.TIP = kManagementKind;
    pla.VRSTAIZPLACILA = "I";
    pla.ID_REK = number;
    pla.REK1_001 = cfg.NAZIV;
    pla.REK1_002 = payslips::rek1Address(cfg, mz::rightTrimmed(post.NAZIV));
    pla.REK1_003 = cfg.DAVCNASTEVILKA;
    pla.REK1_004 = "NE";
    pla.REK1_010 = QStringLiteral("1108-Dohodek prejet za vodenje poslovnega subjekta");
    pla.REK1_011 = data::rek1PeriodText(in.period);
    pla.REK1_011A = 1;
    pla.REK1_012 = in.paymentDate;
    pla.REK1_013 = contracts;
    pla.REK1_014 = 0;
    pla.REK1_015 = s.net;
    pla.REK1_108 = s.benefits;
    pla.REK1_111 = s.gross;
    pla.REK1_201 = s.taxBase;
    pla.REK1_401 = s.tax;
    pla.REK1_406 = s.tax;
    // A return's tax is paid on an order of its own.
    pla.REK1_406R = codelists::incomeTaxPayment(virn, true, cfg.DAVCNASTEVILKA).text;
    pla.REK1_606 = s.pension;
    pla.REK1_607 = s.pension;

    // Overflow is asked of the field, not of the sum, so the checks have to follow the
    // assignments.
    checkFits(s.net, pla.REK1_015.overflows(), "015");
    checkFits(s.benefits, pla.REK1_108.overflows(), "108");
    checkFits(s.gross, pla.REK1_111.overflows(), "111");
    checkFits(s.taxBase, pla.REK1_201.overflows(), "201");
    checkFits(s.tax, pla.REK1_401.overflows(), "401");
    checkFits(s.pension, pla.REK1_606.overflows(), "606");
    return pla;
}

} // namespace

UnreportedContracts unreportedContracts(mz::Store &store)
{
    UnreportedContracts out;
    QSqlQuery q = store.exec(QStringLiteral("SELECT LETO, MESEC, COUNT(*) FROM DRUGIPREJEMKI "
                                            "WHERE ID_REK1 = 0 AND TIPPREJEMEK = ? GROUP BY LETO, MESEC "
                                            "ORDER BY LETO, MESEC"),
                             {int(kManagementKind)});
    while (q.next()) {
        const ContractPeriod p{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong()};
        out.count += p.count;
        out.periods.append(p);
    }
    return out;
}

QString buildQuestion(const UnreportedContracts &found, const data::Period &window)
{
    // The total, padded to six places, covers all periods found. With a window of 3/2024, a group
    // of two contracts from January is also named below, as "1/2024: 2".
    QString text = QStringLiteral(" Za pripravo REK1 obrazca sem našel: %1 pogodb.").arg(found.count, 6);
    QStringList others;
    for (const ContractPeriod &p : found.periods)
        if (p.year != window.year || p.month != window.month)
            others << QStringLiteral("%1/%2: %3").arg(p.month).arg(p.year).arg(p.count);
    if (!others.isEmpty())
        text += QStringLiteral("|Med njimi so pogodbe drugih obdobij (mesec/leto: število):|") + others.join(u", ")
                + QLatin1Char('.');
    return text + QStringLiteral("| | Ali izdelam REK1 obrazec?    ");
}

QString nothingFoundText() { return QStringLiteral("Izdelava REK 1 je prekinjena, ker nisem našel nobene pogodbe!"); }
QString declinedText() { return QStringLiteral("Izdelava REK 1 je prekinjena!"); }
QString builtText() { return QStringLiteral("Izdelava REK 1 je končana! "); }

BuiltReturn buildManagementReturn(mz::Store &store, const BuildInput &in)
{
    if (const QString refusal = data::calendarMonthRefusal(in.period); !refusal.isEmpty())
        throw BuildError(refusal);
    mz::Transaction tx(store);

    // Every contract unreported when the build starts, read before any is marked.
    QList<DRUGIPREJEMKI> contracts;
    {
        DRUGIPREJEMKI d;
        // The rows are selected by ID_REK1, the very field the build changes later. The enclosing
        // block ends the cursor's life before the first contract is written, so no row changes
        // under an open read.
        mz::Cursor c = store.read(DRUGIPREJEMKI::KEY_ID_REK1, unreported());
        while (c.next(d))
            contracts.append(d);
    }
    // The empty result carries number 0, which tells the caller that nothing was built.
    if (contracts.isEmpty())
        return {};

    BuiltReturn built;
    // Must come before the marking: nextReturnNumber also looks at the contracts' ID_REK1 and
    // would count this build's own marks.
    built.number = nextReturnNumber(store);
    built.month = nextPseudoMonth(store, in.period.year);
    if (built.month == 0)
        throw BuildError(QStringLiteral("Za leto %1 so porabljene vse številke REK 1 obrazcev (do meseca %2).|"
                                        "REK 1 ni izdelan.")
                             .arg(in.period.year)
                             .arg(kLastPseudoMonth));

    Sums s;
    // Summing and marking in one pass keeps the totals and the set of reported contracts
    // identical.
    for (DRUGIPREJEMKI &d : contracts) {
        ++built.contracts;
        s.net += d.NETO;
        s.benefits += d.BONITETAZNESEK_1 + d.BONITETAZNESEK_2 + d.BONITETAZNESEK_3 + d.BONITETAZNESEK_4
                      + d.BONITETAZNESEK_5;
        s.gross += d.DOHODEK;
        s.taxBase += d.DAVCNAOSNOVA;
        s.tax += d.DAVEKSPLOSNO;
        s.pension += d.POSLOVODENJE_406_ZNESEK;
        d.ID_REK1 = built.number;
        store.put(d);
    }

    PLACA pla = composeReturn(store, in, built.number, built.month, built.contracts, s);
    store.add(pla);
    tx.commit();
    return built;
}

} // namespace taxreturns::rek1mgmt
