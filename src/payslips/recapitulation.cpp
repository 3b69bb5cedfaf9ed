#include "payslips/recapitulation.h"

#include "data/tables.h"
#include "payroll/contributions.h"
#include "payroll/paycodes.h"
#include "platform/store/groupreader.h"

#include <QHash>
#include <deque>

namespace payslips {

namespace {

using mz::Decimal;
using Sum = mz::Fixed<11, 2>;
using WideSum = mz::Fixed<15, 2>;   // the sums of the other costs and the supplementary pension

// The month's lines, kept in the order they are added and written once at the end;
// a look-up by code finds the first line added with that code, as a read of the
// table by year, month and code would.
class Lines {
public:
    Lines(qint32 year, quint8 month) : year_(year), month_(month) {}

    PLACAREKAPITULACIJA &add(const QString &code, qint32 sort, const QString &text, quint8 kind)
    {
        PLACAREKAPITULACIJA &l = rows_.emplace_back();
        l.LETO = year_;
        l.MESEC = month_;
        l.KODA = code;
        l.SORT = sort;
        l.NAZIV = text;
        l.SESTEVEK = kind;
        if (!byCode_.contains(l.KODA))
            byCode_.insert(l.KODA, &l);
        return l;
    }
    PLACAREKAPITULACIJA *byCode(const QString &code) const { return byCode_.value(code, nullptr); }

    void write(mz::Store &store)
    {
        for (PLACAREKAPITULACIJA &l : rows_)
            store.add(l);
    }

private:
    qint32 year_;
    quint8 month_;
    std::deque<PLACAREKAPITULACIJA> rows_;   // stable addresses
    QHash<QString, PLACAREKAPITULACIJA *> byCode_;
};

} // namespace

void buildRecapitulation(mz::Context &ctx, data::Period period)
{
    mz::Store &store = ctx.store();
    const qint32 year = period.year;
    const quint8 month = period.storedMonth();

    // The month's old lines, those edited by hand included.
    store.removeWhere(PLACAREKAPITULACIJA::table(), mz::Where().eq("LETO", year).eq("MESEC", month));

    PLACA &pla = ctx.buf<PLACA>();
    pla.clear();
    pla.LETO = year;
    pla.MESEC = month;
    if (!store.fetch(PLACA::KEY_LETOMESEC, pla))
        pla.clear();
    const Sum Q = pla.ZNESEKKVOTEINVALIDI;

    Sum G, B, E, F, T, P, A, D;
    WideSum R, O, V;

    Lines lines(year, month);
    PLACAREKAPITULACIJA &gross = lines.add("110", 110, QStringLiteral("Bruto plača"), 1);
    PLACAREKAPITULACIJA &employee = lines.add("310", 310, QStringLiteral("Prispevki iz"), 1);
    PLACAREKAPITULACIJA &employeeSpecial = lines.add("320", 320, QStringLiteral("Prispevki iz - posebni"), 1);
    PLACAREKAPITULACIJA &employer = lines.add("410", 410, QStringLiteral("Prispevki na"), 1);

    // Contribution lines: every REK-1 line of the run, whatever its code, on the side of
    // who bears it (payroll::contributionBearer; the pay-slip run wrote each line on that
    // side). The employer's are in the company's column under "410" and printed with it;
    // those withheld from the workers in the employees' column under "310", codes 305 and
    // 306 printed apart under "320". Both employee subtotals are withheld from the pay alike.
    POSTAVKEREK &por = ctx.buf<POSTAVKEREK>();
    for (mz::Cursor c = store.read(POSTAVKEREK::KEY_LETOMESECTIPID, mz::Where().eq("LETO", year).eq("MESEC", month));
         c.next(por);) {
        const payroll::ContributionSide side = payroll::contributionSide(por.TIP);
        if (side == payroll::ContributionSide::None)
            continue;
        const qint32 code = por.SIFRA;
        const bool employerSide = side == payroll::ContributionSide::Employer;
        const bool special = !employerSide && (code == 305 || code == 306);
        qint32 sort = code;
        if (employerSide && (code <= 370 || code >= 410))
            sort = 400;   // among the employer's lines, before "410"
        else if (!employerSide && special)
            sort = code + 10;
        else if (!employerSide && (code <= 290 || code >= 310))
            sort = 300;   // among the employees' lines, before "310"
        PLACAREKAPITULACIJA &l = lines.add(QString::number(code), sort, por.NAZIV, 0);
        l.STOPNJA = por.PROCENT;
        if (employerSide) {
            l.ZNESEKPODJETJE = por.ZNESEKPLACILO;
            F += por.ZNESEKPLACILO;
            employer.ZNESEKPODJETJE += por.ZNESEKPLACILO;
            employer.STOPNJA += por.PROCENT;
        } else {
            l.ZNESEKZAPOSLENI = por.ZNESEKPLACILO;
            PLACAREKAPITULACIJA &sub = special ? employeeSpecial : employee;
            E += por.ZNESEKPLACILO;
            sub.ZNESEKZAPOSLENI += por.ZNESEKPLACILO;
            sub.STOPNJA += por.PROCENT;
        }
    }

    // Pay-code lines from every item of the month, each added as the pay-code table says.
    // The items are read in the month's key order (worker, then as they were added), by
    // one statement and of the fields the lines take alone: the run has just written
    // some ten items a worker, and reading each whole through a paged cursor was a fifth
    // of the run's reading.
    using payroll::RecapGroup;
    KODEPLAC &kod = ctx.buf<KODEPLAC>();
    mz::GroupReader<POSTAVKELISTA> items(store, POSTAVKELISTA::KEY_LETOMESEC, 2, {},
                                         {"KODA", "KOLICINA", "BRUTO", "NETO", "DOHODNINA"});
    POSTAVKELISTA monthKey;
    monthKey.clear();
    monthKey.LETO = year;
    monthKey.MESEC = month;
    items.each(monthKey, [&](const POSTAVKELISTA &pli) {
        const QString code = pli.KODA;
        const RecapGroup group = payroll::recapGroup(code);
        if (group == RecapGroup::CompulsoryPension)
            O += pli.NETO;
        else if (group == RecapGroup::VoluntaryPension)
            V += pli.NETO;
        else if (group == RecapGroup::OtherCosts)
            R += pli.NETO;

        PLACAREKAPITULACIJA *line = lines.byCode(code);
        if (!line && group != RecapGroup::TaxBase && group != RecapGroup::PayrollTax) {
            qint32 sort = 0;
            switch (group) {
            case RecapGroup::GrossPay:
            case RecapGroup::Benefit:
            case RecapGroup::PayBeside: sort = code.toInt(); break;
            case RecapGroup::Allowance: sort = 700; break;
            case RecapGroup::IncomeTax: sort = 350; break;
            case RecapGroup::Deduction: sort = 800; break;
            default: break;
            }
            kod.clear();
            kod.KODA = code;
            if (!store.fetch(KODEPLAC::KEY_KODA, kod))
                kod.clear();
            line = &lines.add(code, sort, kod.OPIS, 0);
        }

        switch (group) {
        case RecapGroup::GrossPay:
        case RecapGroup::Benefit:
        case RecapGroup::PayBeside:
            line->KOLICINA += pli.KOLICINA;
            line->ZNESEKPODJETJE += pli.BRUTO;
            line->ZNESEKZAPOSLENI += pli.NETO;
            if (group == RecapGroup::Benefit) {
                B += pli.BRUTO;
            } else if (group == RecapGroup::GrossPay) {
                G += pli.BRUTO;
                gross.ZNESEKPODJETJE += pli.BRUTO;
                gross.ZNESEKZAPOSLENI += pli.NETO;
                if (const payroll::PayCode *pc = payroll::findPayCode(code); pc && pc->grossLineHours)
                    gross.KOLICINA += pli.KOLICINA;
            }
            break;
        case RecapGroup::Allowance:
            line->KOLICINA += pli.KOLICINA;
            line->ZNESEKPODJETJE += pli.NETO;
            line->ZNESEKZAPOSLENI += pli.NETO;
            A += pli.NETO;
            break;
        case RecapGroup::IncomeTax:
            line->ZNESEKZAPOSLENI += pli.DOHODNINA;
            T += pli.DOHODNINA;
            break;
        case RecapGroup::PayrollTax:
            P += pli.BRUTO;
            break;
        case RecapGroup::Deduction:
            line->ZNESEKPODJETJE += pli.NETO;
            line->ZNESEKZAPOSLENI += pli.NETO;
            D += pli.NETO;
            break;
        case RecapGroup::TaxBase:
        case RecapGroup::OtherCosts:
        case RecapGroup::CompulsoryPension:
        case RecapGroup::VoluntaryPension:
        case RecapGroup::None:
            break;
        }
    });

    // Total lines. The net pay is the gross less what is withheld from it, contributions
    // and tax: the sum of the slips' nets.
    const Sum N = G - E - T;
    const Sum K = N + A - (D - R);
    auto total = [&lines](const QString &code, qint32 sort, const QString &text, quint8 kind, const Decimal &company,
                          const Decimal &employees) {
        PLACAREKAPITULACIJA &l = lines.add(code, sort, text, kind);
        l.ZNESEKPODJETJE = company;
        l.ZNESEKZAPOSLENI = employees;
    };
    const Decimal zero;
    total("290", 290, QStringLiteral("Osnova za prispevke"), 3, zero, G + B);
    total("370", 370, QStringLiteral("Osnova za prispevke"), 3, G + B, zero);
    if (!N.isZero())
        total("360", 360, QStringLiteral("Čista plača"), 1, zero, N);
    if (!P.isZero())
        total(payroll::kPayrollTaxCode, 500, QStringLiteral("Davek na plače"), 0, P, zero);
    if (!(G + F + P).isZero())
        total("600", 600, QStringLiteral("Bruto plače skupaj"), 1, G + F + P, zero);
    if (!A.isZero())
        total("710", 710, QStringLiteral("Dodatki skupaj"), 1, A, A);
    if (!R.isZero())
        total("800", 800, QStringLiteral("Drugi stroški"), 0, R, R);
    if (!(D - R).isZero())
        total("810", 810, QStringLiteral("Stroški skupaj"), 1, D - R, D - R);
    if (!K.isZero()) {
        total("900", 900, QStringLiteral("Plača, dodatki in stroški"), 2, zero, K);
        total("910", 910, QStringLiteral("Plača zaposlenih"), 2, zero, K);
    }
    if (!O.isZero())
        total("915", 915, QStringLiteral("Obvez.dodat.pok.zavarovanje"), 0, O, zero);
    if (!V.isZero())
        total("916", 916, QStringLiteral("Prost.dodat.pok.zavarovanje"), 0, V, zero);
    if (!Q.isZero())
        total("917", 917, QStringLiteral("Znesek kvote invalidi"), 0, Q, zero);
    const Decimal companyTotal = G + F + P + A + Q;
    if (!companyTotal.isZero())
        total("920", 920, QStringLiteral("Bruto plača v breme podjetja"), 2, companyTotal, zero);

    lines.write(store);
}

} // namespace payslips
