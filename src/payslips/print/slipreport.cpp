#include "payslips/print/slipreport.h"

#include "data/company.h"
#include "data/contributionbases.h"
#include "data/yearlaw.h"
#include "payroll/contributions.h"
#include "payroll/holidayrate.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "platform/core/text.h"
#include "platform/report/bandwriter.h"
#include "platform/report/textfit.h"
#include "platform/store/readtransaction.h"
#include "platform/store/store.h"

#include <QColor>

#include <algorithm>

namespace payslips::print {

using mz::Decimal;
using mz::report::Band;
using mz::report::BandWriter;
using mz::report::FontSpec;

namespace {

const QColor kShade(225, 225, 225);
const QColor kBoxShade(238, 238, 238);

using payroll::ContributionSide;
using payroll::SlipSection;

QString code(const POSTAVKELISTA &p) { return mz::rightTrimmed(p.KODA); }
SlipSection section(const SlipItem &i) { return payroll::slipSection(code(i.row)); }
bool amongGrossItems(SlipSection s)
{
    return s == SlipSection::Gross || s == SlipSection::Benefit || s == SlipSection::PaidBeside;
}
bool inMonthHours(const SlipItem &i)
{
    const payroll::PayCode *c = payroll::findPayCode(code(i.row));
    return c && c->monthHours;
}

// Texts and numbers as the slip prints them.
QString amount(const Decimal &d) { return d.toDisplay(2); }
QString amountOrBlank(const Decimal &d) { return d.toDisplay(2, true); }
QString rate(const Decimal &d) { return d.toDisplay(3) + QStringLiteral(" %"); }
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

FontSpec font(double size = 9, bool bold = false) { return FontSpec{fontFamily(), size, bold, false}; }

constexpr double kLine = 4.0;     // height of one line of 9 pt
constexpr double kAmountW = 28.0; // width of an amount field, right-aligned
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A band of the slip: texts at the layout's x positions, amounts right-aligned in
// fields starting there.
struct Drawer {
    Band &b;
    void label(double x, double y, const QString &t, const FontSpec &f = font(), double w = 0)
    {
        b.text(x, y, w > 0 ? w : 190.0 - x, f.pointSize > 10 ? 5.5 : kLine, t, f);
    }
    // A typed text (a loan's account) or a label shown whole in its width: smaller when
    // it is too long.
    void whole(double x, double y, const QString &t, double w)
    {
        mz::report::wholeText(b, x, y, w, kLine, t, font(), Qt::AlignLeft | Qt::AlignVCenter, {6, 6, 6});
    }
    void value(double x, double y, const QString &t, const FontSpec &f = font(), double w = kAmountW)
    {
        b.text(x, y, w, f.pointSize > 10 ? 5.5 : kLine, t, f, kRight);
    }
    // An amount in a light grey box.
    void boxed(double x, double y, const QString &t, const FontSpec &f, double w = 34)
    {
        b.fill(x, y - 0.5, w, 6.5, kShade);
        b.box(x, y - 0.5, w, 6.5);
        b.text(x, y, w - 1.5, 5.5, t, f, kRight);
    }
    void rule(double y, double x1 = 0, double x2 = 190) { b.line(x1, y, x2, y); }
};

void band(BandWriter &w, double height, const std::function<void(Drawer &)> &draw)
{
    w.print({height, [&draw](Band &b) {
                 Drawer d{b};
                 draw(d);
             }});
}

bool holiday(const Slip &s)
{
    return s.pla.TIP == payroll::HolidayAllowanceRun || s.pla.TIP == payroll::HolidayAllowanceSecondPart;
}

// An item listed among the gross items whose amount is not in the gross: the unpaid
// absence and the unpaid difference (in neither the gross nor the contribution base) and
// the benefits in kind (in the contribution base, not in the gross). It stands in a
// column of its own, so that the gross column adds up to the gross.
bool outsideGross(const SlipItem &i)
{
    return section(i) == SlipSection::PaidBeside || section(i) == SlipSection::Benefit;
}
bool hasOutsideGross(const Slip &s)
{
    return std::any_of(s.items.begin(), s.items.end(),
                       [](const SlipItem &i) { return outsideGross(i) && !i.row.BRUTO.isZero(); });
}

void head(BandWriter &w, const Company &c, const Slip &s, bool hideAverage)
{
    const bool regular = s.pla.TIP == payroll::RegularRun;
    const bool showPoints = regular && !s.lis.TOCKE.isZero();
    band(w, 60, [&](Drawer &d) {
        const FontSpec big = font(12, true);
        if (holiday(s)) {
            // The allowance and its year, not the run's number past 12.
            d.label(1, 1, slipHeading(s), big, 189);
        } else {
            d.label(1, 1, slipHeading(s), big, 38);
            d.label(40, 1, mz::rightTrimmed(s.pla.REK1_3), big, 120);
            d.label(168, 1, periodText(s.lis.LETO, s.lis.MESEC), big, 22);
        }

        d.label(1, 7, c.naziv, font(9, true), 104);
        d.label(1, 11, c.ulica, font(), 104);
        d.label(1, 16, c.posta, font(), 10);
        d.label(11, 16, c.postaNaziv, font(), 94);
        d.label(1, 24, QStringLiteral("Davčna št.:"));
        d.label(26, 24, c.davcna, font(), 78);
        d.label(1, 28, QStringLiteral("Matična št.:"));
        d.label(26, 28, c.maticna, font(), 78);
        if (!hideAverage) {
            d.label(1, 35, QStringLiteral("Povpr. pl. v RS:"), font(), 25);
            d.label(26, 35, amount(s.pla.POVPRECNIBOD), font(), 40);
        }

        // The worker's address in a light grey box. The name is printed whole: in
        // smaller type, or on two lines that push the address down.
        d.b.fill(106, 13, 83, 34, kBoxShade);
        d.b.box(106, 13, 83, 34);
        const WorkerNameLayout name = workerNameLayout(mz::rightTrimmed(s.del.IME));
        for (int i = 0; i < name.text.lines.size(); ++i)
            d.b.text(107, 14 + i * name.lineHeight, 81, name.lineHeight, name.text.lines[i], name.text.font);
        d.label(107, 19 + name.addressShift, mz::rightTrimmed(s.del.NASLOV), font(), 81);
        d.label(107, 23 + name.addressShift, mz::rightTrimmed(s.del.POSTA), font(), 11);
        d.label(118, 23 + name.addressShift, s.postaNaziv, font(), 70);
        d.label(107, 32, QStringLiteral("EMŠO:"), font(), 19);
        d.label(126, 32, mz::rightTrimmed(s.del.EMSO), font(), 62);
        d.label(107, 37, QStringLiteral("TRR:"), font(), 19);
        d.label(126, 37, mz::rightTrimmed(s.del.TRANSAKCIJSKIRACUN), font(), 62);
        d.label(107, 42, QStringLiteral("Davčna št:"), font(), 19);
        d.label(126, 42, mz::rightTrimmed(s.del.DAVCNA), font(), 62);

        if (regular) {
            d.label(1, 40, QStringLiteral("Norma:"), font(), 35);
            d.label(36, 40, amount(s.lis.NORMA), font(), 18);
            d.label(1, 44, QStringLiteral("Osebna ocena:"), font(), 35);
            d.label(36, 44, amount(s.lis.OSEBNAOCEN), font(), 18);
            d.label(1, 49, QStringLiteral("Dopust:"), font(), 21);
            d.label(22, 49, QString::number(s.lis.DOPUST), font(), 10);
            d.label(32, 49, QString::number(s.lis.DOPUSTPORABLJEN), font(), 11);
            d.label(43, 49, QString::number(s.lis.DOPUSTNAVOLJO), font(), 11);
            d.label(54, 49, QStringLiteral("Urna postavka:"), font(), 23);
            d.label(77, 49, amountOrBlank(s.lis.URNAPOSTAVKA), font(), 28);
            d.label(106, 49, QStringLiteral("Skupna delovna doba:"), font(), 35);
            d.label(141, 49, twoDigits(s.lis.DELOVNADOBALET), font(), 8);
            d.label(149, 49, QStringLiteral("let"), font(), 6);
            d.label(155, 49, twoDigits(s.lis.DELOVNADOBAMESECEV), font(), 9);
            d.label(164, 49, QStringLiteral("mesecev"), font(), 26);
        }
        if (showPoints) {
            d.label(54, 44, QStringLiteral("Točke:"), font(), 28);
            d.label(82, 44, amountOrBlank(s.lis.TOCKE), font(), 23);
        }

        d.label(4, 55, QStringLiteral("Koda"), font(9, true), 30);
        d.label(88, 55, QStringLiteral("Količina"), font(9, true), 30);
        d.label(120, 55, QStringLiteral("Znesek bruto"), font(9, true), 30);
        if (hasOutsideGross(s))
            d.label(156, 55, QStringLiteral("Izven bruto plače"), font(9, true), 34);
        d.rule(59.5);
    });
}

void contributionLine(BandWriter &w, const Slip &s, const SlipTotals &t, const SlipContribution &c)
{
    band(w, kLine, [&](Drawer &d) {
        d.label(4, 0, threeDigits(c.row.SIFRA), font(), 8);
        d.label(12, 0, c.name, font(), 76);
        d.value(90, 0, rate(c.row.PROCENT), font(), 22);
        d.value(114, 0, chargedBaseText(s, t, c), font(), 38);
        d.value(154, 0, amount(c.row.ZNESEK));
    });
}

// The unpaid absence and the unpaid difference of a slip, each with the codes of the
// contributions charged on it (by their code's rule or their fields): "Neplačana
// odsotnost (v osnovi 301, 303, 401, 402)"; none where the slip has neither or no
// contribution took it.
std::vector<std::pair<QString, Decimal>> unpaidBaseLines(const Slip &s)
{
    std::vector<std::pair<QString, Decimal>> lines;
    auto add = [&](const QString &what, const Decimal &base, bool data::ChargedBases::*taken) {
        if (base.isZero())
            return;
        QStringList codes;
        for (const SlipContribution &c : s.contributions) {
            const data::ChargedBases b = data::chargedBases(c.pri.SIFRA, QStringView(c.pri.TIP),
                                                            c.pri.NEIZPLACANARAZLIKA != 0, c.pri.NEPLACANAODSOTNOST != 0);
            if (b.*taken && !c.row.ZNESEK.isZero())
                codes << threeDigits(c.row.SIFRA);
        }
        if (!codes.isEmpty())
            lines.emplace_back(QStringLiteral("%1 (v osnovi %2):").arg(what, codes.join(QStringLiteral(", "))), base);
    };
    add(QStringLiteral("Neplačana odsotnost"), s.lis.NEPLACANAODSOTNOST, &data::ChargedBases::unpaidAbsence);
    add(QStringLiteral("Neizplačana razlika"), s.lis.NEIZPLACANARAZLIKA, &data::ChargedBases::unpaidDifference);
    return lines;
}

// A line of the side's own contributions, or (special) one charged only on unpaid absence
// or the unpaid difference, printed after the employee's whichever side bears it.
bool printedContribution(const SlipContribution &c, ContributionSide side, bool special)
{
    if (c.row.ZNESEK.isZero() || c.special != special)
        return false;
    return special || payroll::contributionSide(c.row.TIP) == side;
}

QString itemsText(const SlipItem &i) { return i.text; }

// A holiday allowance's slip: its base of contributions, the part above the untaxed amount
// (in a second part, of both parts less what the first part bore), as the run charged it.
Decimal holidayContributionBase(const Slip &s)
{
    OBRACUN row;
    row.REGRESENABOD = s.firstPart.BOD;
    row.K026 = s.pla.TIP == payroll::HolidayAllowanceSecondPart ? Decimal(s.firstPart.BOD) + s.lis.BOD
                                                                 : Decimal(s.lis.BOD);
    return payroll::holidayContributionBase(s.pla, row);
}

// "Osnova za prispevke:", on a holiday allowance's slip with what it is the part of:
// the allowance above the part free of contributions (in a second part, of both parts,
// less what the first part bore).
QString contributionBaseLabel(const Slip &s)
{
    if (!holiday(s))
        return QStringLiteral("Osnova za prispevke:");
    const Decimal free = s.pla.REGRESBREZ;
    const bool second = s.pla.TIP == payroll::HolidayAllowanceSecondPart;
    const Decimal whole = second ? Decimal(s.firstPart.BOD) + s.lis.BOD : Decimal(s.lis.BOD);
    const QString allowance = second ? QStringLiteral("regres skupaj") : QStringLiteral("regres");
    if (whole <= free)
        return QStringLiteral("Osnova za prispevke (%1 %2 do %3 je brez prispevkov):")
            .arg(allowance, amount(whole), amount(free));
    QString text = QStringLiteral("Osnova za prispevke (%1 %2 − brez prispevkov %3").arg(allowance, amount(whole),
                                                                                        amount(free));
    if (second && Decimal(s.firstPart.BOD) > free)
        text += QStringLiteral(" − osnova 1. dela %1").arg(amount(Decimal(s.firstPart.BOD) - free));
    return text + QStringLiteral("):");
}

QString lastPayText(const PLACA &run)
{
    return QStringLiteral("%1/%2").arg(int(run.MESECPLACE), 2, 10, QLatin1Char('0')).arg(run.LETOPLACE);
}

// A holiday allowance's taxable part: in a second part, of both parts.
Decimal holidayWholeBase(const Slip &s)
{
    if (s.pla.TIP != payroll::HolidayAllowanceSecondPart)
        return s.lis.OSNOVADOHODNINA;
    return Decimal(s.firstPart.BOD) - s.firstPart.PRISPEVKIIZPLACE + s.lis.OSNOVADOHODNINA;
}

// The rate a holiday allowance's slip was taxed at, from what the slip keeps of it.
payroll::HolidayRate slipHolidayRate(const Slip &s)
{
    return payroll::storedHolidayRate(s.lis.REGRESOSNOVAPLACE, s.lis.REGRESDAVEKLESTVICA, holidayWholeBase(s),
                                      s.del.DOHODNINAPAVSAL != 0);
}

// Where a holiday slip's rate came from, told by what the slip keeps. An average rate
// worked out from the last pay keeps that pay's tax base and the scale's tax on the
// rate's base beside it (one of them is not 0 wherever the rate is); a rate that stood
// in the worker's calculation row ("Procent davka regres:", typed by the clerk for a
// worker without a slip of the last pay) keeps neither, and is never 0, since the run
// refuses an allowance without a rate; an allowance of 0 without the last pay is taxed
// at no rate at all. (A slip made before slips kept the rate's base reads as one with
// the rate entered.)
enum class HolidayRateSource { Flat, WorkedOut, Entered, None };

HolidayRateSource holidayRateSource(const Slip &s)
{
    if (s.del.DOHODNINAPAVSAL != 0)
        return HolidayRateSource::Flat;
    if (!s.lis.REGRESOSNOVAPLACE.isZero() || !s.lis.REGRESDAVEKLESTVICA.isZero())
        return HolidayRateSource::WorkedOut;
    if (!s.lis.REGRESPROCENTDAVKA.isZero())
        return HolidayRateSource::Entered;
    return HolidayRateSource::None;
}

// The tax of a holiday allowance's slip, each figure a clerk checks it by: the part
// less its employee contributions; the rate and where it came from: the average rate's
// base (the last pay's tax base and a twelfth of the taxable part), the scale's tax on it
// and the rate it gives, or the rate entered in the calculation, or the worker's flat
// rate; the tax worked from it; a second part with its first part, the whole
// allowance's tax and what the first part was taxed. A slip without a rate (nothing to
// tax) shows its tax alone.
void holidayTax(BandWriter &w, const Slip &s)
{
    const bool second = s.pla.TIP == payroll::HolidayAllowanceSecondPart;
    const Decimal firstBase = Decimal(s.firstPart.BOD) - s.firstPart.PRISPEVKIIZPLACE;
    const Decimal wholeBase = holidayWholeBase(s);
    const payroll::HolidayRate rate = slipHolidayRate(s);
    const HolidayRateSource source = holidayRateSource(s);
    const int taxYear = data::taxYearOfRun(s.pla);

    std::vector<std::pair<QString, QString>> lines;
    auto line = [&](const QString &label, const QString &value) { lines.emplace_back(label, value); };
    if (second) {
        line(QStringLiteral("Osnova za davek 2. dela (2. del − prispevki iz BOD)"), amount(s.lis.OSNOVADOHODNINA));
        line(QStringLiteral("Osnova za davek 1. dela (1. del − prispevki iz BOD)"), amount(firstBase));
        line(QStringLiteral("Osnova za davek celotnega regresa"), amount(wholeBase));
    } else {
        line(QStringLiteral("Osnova za davek (regres − prispevki iz BOD)"), amount(s.lis.OSNOVADOHODNINA));
    }
    const QString ofWhole = second ? QStringLiteral(" celotnega regresa") : QString();
    // A first part's own tax is the one the slip keeps; the whole allowance's is worked
    // out here as the run worked it.
    auto taxAt = [&](const Decimal &figure) { return second ? figure : Decimal(s.lis.DOHODNINA); };
    Decimal wholeTax;
    switch (source) {
    case HolidayRateSource::Flat:
        line(QStringLiteral("Pavšalna stopnja dohodnine"), rate.percent().toDisplay(2) + QStringLiteral(" %"));
        wholeTax = taxAt(rate.taxOn(wholeBase));
        line(QStringLiteral("Davek%1 (osnova × pavšalna stopnja)").arg(ofWhole), amount(wholeTax));
        break;
    case HolidayRateSource::WorkedOut:
        // Reliefs and scale of one tax year: that of the pay month the allowance is paid with.
        line(QStringLiteral("Davčna osnova plače %1 z olajšavami leta %2").arg(lastPayText(s.pla)).arg(taxYear),
             amount(rate.lastBase));
        line(QStringLiteral("1/12 osnove za davek%1").arg(ofWhole), amount(rate.twelfth));
        line(QStringLiteral("Osnova za povprečno stopnjo (plača + 1/12, ne manj kot 0)"), amount(rate.base));
        line(QStringLiteral("Davek po lestvici leta %1 od osnove za povprečno stopnjo").arg(taxYear),
             rate.scaleTax.toDisplay(4));
        line(QStringLiteral("Povprečna stopnja dohodnine (davek po lestvici / osnova za stopnjo)"),
             rate.percent().toDisplay(2) + QStringLiteral(" %"));
        wholeTax = taxAt(rate.taxOn(wholeBase));
        line(QStringLiteral("Davek%1 (osnova × davek po lestvici / osnova za stopnjo)").arg(ofWhole),
             amount(wholeTax));
        break;
    case HolidayRateSource::Entered: {
        const Decimal percent = s.lis.REGRESPROCENTDAVKA;
        line(QStringLiteral("Stopnja dohodnine, vpisana v obračun regresa"),
             percent.toDisplay(2) + QStringLiteral(" %"));
        wholeTax = taxAt(mz::Fixed<11, 2>(wholeBase * percent / 100));
        line(QStringLiteral("Davek%1 (osnova × vpisana stopnja)").arg(ofWhole), amount(wholeTax));
        break;
    }
    case HolidayRateSource::None:
        line(QStringLiteral("Davek"), amount(s.lis.DOHODNINA));
        break;
    }
    if (second && source != HolidayRateSource::None) {
        line(QStringLiteral("Davek 1. dela"), amount(s.firstPart.DOHODNINA));
        line(QStringLiteral("Davek (razlika, ne manj kot 0)"), amount(s.lis.DOHODNINA));
    }
    band(w, 1 + 4 * double(lines.size()), [&](Drawer &d) {
        for (size_t i = 0; i < lines.size(); ++i) {
            d.label(4, 1 + 4 * double(i), lines[i].first, font(), 140);
            d.value(157, 1 + 4 * double(i), lines[i].second);
        }
    });
}

} // namespace

QString fontFamily() { return QStringLiteral("Liberation Sans"); }

WorkerNameLayout workerNameLayout(const QString &name)
{
    constexpr double width = 81;   // the address box less its margins
    const mz::report::FitSizes sizes{9, 11, 7};
    WorkerNameLayout out;
    out.text = mz::report::fitText(name, font(12, true), width, sizes);
    if (out.text.lines.size() == 1) {
        out.lineHeight = 5.5;   // the first line's place, as for a name of any length
        return out;
    }
    out.lineHeight = mz::report::lineHeight(out.text.font);
    // Two lines end below the first line's 5 mm: the address moves down by the rest.
    out.addressShift = std::max(0.0, 14 + 2 * out.lineHeight - 19);
    return out;
}

QString periodText(int year, int month)
{
    return QStringLiteral("%1/%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char(' '));
}

SlipTotals slipTotals(const Slip &s)
{
    SlipTotals t;
    for (const SlipItem &i : s.items) {
        const SlipSection listed = section(i);
        if (!amongGrossItems(listed))
            continue;
        if (inMonthHours(i))
            t.hours += i.row.KOLICINA;
        if (listed == SlipSection::Gross)
            t.grossNoBenefits += i.row.BRUTO;
        if (listed != SlipSection::PaidBeside)
            t.contributionBase += i.row.BRUTO;
    }
    if (holiday(s))
        t.contributionBase = holidayContributionBase(s);
    for (const SlipContribution &c : s.contributions) {
        if (printedContribution(c, ContributionSide::Employee, false)) {
            t.employeeRate += c.row.PROCENT;
            t.employeeAmount += c.row.ZNESEK;
        } else if (printedContribution(c, ContributionSide::Employer, false)) {
            t.employerRate += c.row.PROCENT;
            t.employerAmount += c.row.ZNESEK;
        }
    }
    // A holiday allowance takes no relief: the month's pay took them.
    const bool reliefsApply = s.del.BREZSPLOSNEOLAJSAVE == 0 && s.del.DOHODNINAPAVSAL == 0 && !holiday(s);
    if (reliefsApply) {
        if (s.pla.TIP == payroll::RegularRun)
            t.childrenRelief = s.lis.ZNESEKOLAJSAVEOTROK;
        t.additionalRelief = s.lis.ZNESEKDODATNEOLAJSAVE;
        t.relief = s.pla.SPLOSNAOLAJSAVAZNESEK;
    }
    t.netAfterLoans = s.lis.NETO;
    for (const SlipItem &i : s.items)
        if (section(i) == SlipSection::Loan && !i.row.NETO.isZero())
            t.netAfterLoans -= i.row.NETO;
    t.employerGross = s.lis.DAVEKNAPLACE + t.employerAmount + t.grossNoBenefits;
    for (const SlipItem &i : s.items) {
        if (i.row.NETO.isZero())
            continue;
        const SlipSection listed = section(i);
        if (listed == SlipSection::Allowance) {
            t.allowancesNet += i.row.NETO;
            t.companyAllowances += i.row.NETO;
        } else if (listed == SlipSection::Deduction) {
            t.allowancesNet -= i.row.NETO;
        }
    }
    t.companyTotal = t.employerGross + t.companyAllowances;
    t.payoutTotal = t.allowancesNet + t.netAfterLoans;
    for (const SlipItem &i : s.items)
        if (section(i) == SlipSection::Benefit)
            t.benefits += i.row.BRUTO;
    t.companyGross = t.employerGross + t.companyAllowances + t.benefits;
    for (const SlipItem &i : s.items)
        if (section(i) == SlipSection::Pension)
            t.companyGross += i.row.NETO;
    return t;
}

Decimal chargedBase(const Slip &s, const SlipTotals &t, const SlipContribution &c)
{
    return payroll::chargedBase(c.pri, t.contributionBase, t.contributionBase, s.lis.NEIZPLACANARAZLIKA,
                                s.lis.NEPLACANAODSOTNOST);
}

QString chargedBaseText(const Slip &s, const SlipTotals &t, const SlipContribution &c)
{
    const Decimal charged = chargedBase(s, t, c);
    return charged == Decimal(t.contributionBase) ? QString() : QStringLiteral("od ") + amount(charged);
}

QString slipHeading(const Slip &s)
{
    if (s.pla.TIP == payroll::HolidayAllowanceRun)
        return QStringLiteral("REGRES ZA LETNI DOPUST %1").arg(s.lis.LETO);
    if (s.pla.TIP == payroll::HolidayAllowanceSecondPart)
        return QStringLiteral("2. DEL REGRESA ZA LETNI DOPUST %1").arg(s.lis.LETO);
    return QStringLiteral("OBRAČUN PLAČE");
}

Company slipCompany(mz::Store &store, qint16 company)
{
    const PODJETJE cfg = data::readCompany(store, company);   // blank when missing
    POSTA pos;
    pos.SIFRA = cfg.SIFRAPOSTA;
    const bool hasPost = !mz::rightTrimmed(cfg.SIFRAPOSTA).isEmpty() && store.fetch(POSTA::KSIFRA, pos);
    return Company{mz::rightTrimmed(cfg.NAZIV),          mz::rightTrimmed(cfg.NASLOVULICA),
                   mz::rightTrimmed(cfg.SIFRAPOSTA),     hasPost ? mz::rightTrimmed(pos.NAZIV) : QString(),
                   mz::rightTrimmed(cfg.DAVCNASTEVILKA), mz::rightTrimmed(cfg.MATICNAST)};
}

namespace {

// The value kept for `key`, fetched by `fetch` the first time; null when there is none.
template <class Key, class Value, class Fetch>
const Value *kept(QHash<Key, std::optional<Value>> &cache, const Key &key, Fetch fetch)
{
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, fetch());
    return it->has_value() ? &**it : nullptr;
}

} // namespace

SlipReader::SlipReader(mz::Store &store)
    : store_(store), items_(store, POSTAVKELISTA::KEY_LETOMESEC, 3),
      contributionLines_(store, POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, 3)
{
}

const SlipReader::CodeText *SlipReader::codeText(const QString &code)
{
    return kept(codes_, code, [&]() -> std::optional<CodeText> {
        KODEPLAC kod;
        kod.KODA = code;
        if (!store_.fetch(KODEPLAC::KEY_KODA, kod))
            return std::nullopt;
        return CodeText{mz::rightTrimmed(kod.OPIS), mz::rightTrimmed(kod.ENOTAMERE)};
    });
}

const SlipReader::ContributionName *SlipReader::contributionName(qint16 code)
{
    return kept(contributions_, code, [&]() -> std::optional<ContributionName> {
        PRISPEVKI pri;
        pri.SIFRA = code;
        if (!store_.fetch(PRISPEVKI::KEY_SIFRA, pri))
            return std::nullopt;
        return ContributionName{mz::rightTrimmed(pri.NAZIV), pri.NEIZPLACANARAZLIKA == 1 || pri.NEPLACANAODSOTNOST == 1,
                                pri};
    });
}

QString SlipReader::postOffice(const QString &code)
{
    auto it = posts_.find(code);
    if (it == posts_.end()) {
        POSTA pos;
        pos.SIFRA = code;
        it = posts_.insert(code, store_.fetch(POSTA::KSIFRA, pos) ? mz::rightTrimmed(pos.NAZIV) : QString());
    }
    return *it;
}

Slip SlipReader::read(const LISTA &lis)
{
    Slip s;
    s.lis = lis;
    s.del.ID = lis.ID;
    store_.fetch(DELAVCI::KEY_SIFRA, s.del);
    if (!mz::rightTrimmed(s.del.POSTA).isEmpty())
        s.postaNaziv = postOffice(s.del.POSTA);
    const int run = lis.LETO * 100 + lis.MESEC;
    auto header = runs_.find(run);
    if (header == runs_.end()) {
        PLACA pla;
        pla.LETO = lis.LETO;
        pla.MESEC = lis.MESEC;
        store_.fetch(PLACA::KEY_LETOMESEC, pla);
        header = runs_.insert(run, pla);
    }
    s.pla = *header;
    if (s.pla.TIP == payroll::HolidayAllowanceSecondPart && s.pla.LETOREGRES != 0 && s.pla.MESECREGRESA != 0) {
        s.firstPart.LETO = s.pla.LETOREGRES;
        s.firstPart.MESEC = s.pla.MESECREGRESA;
        s.firstPart.ID = lis.ID;
        if (!store_.fetch(LISTA::KEY_LETOMESEC, s.firstPart))
            s.firstPart.clear();
    }

    POSTAVKELISTA itemKey;
    itemKey.LETO = lis.LETO;
    itemKey.MESEC = lis.MESEC;
    itemKey.ID = lis.ID;
    for (const POSTAVKELISTA &pli : items_.read(itemKey)) {
        SlipItem item{pli, {}, {}};
        if (const CodeText *t = codeText(pli.KODA)) {
            item.text = t->text;
            item.unit = t->unit;
        }
        s.items.push_back(std::move(item));
    }
    POSTAVKELISTAPRISPEVKI lineKey;
    lineKey.LETO = lis.LETO;
    lineKey.MESEC = lis.MESEC;
    lineKey.ID = lis.ID;
    for (const POSTAVKELISTAPRISPEVKI &plp : contributionLines_.read(lineKey)) {
        SlipContribution line{plp, {}, false, {}};
        if (const ContributionName *n = contributionName(plp.SIFRA)) {
            line.name = n->name;
            line.special = n->special;
            line.pri = n->pri;
        } else {   // a contribution no longer kept: charged on its side's base alone
            line.pri.SIFRA = plp.SIFRA;
            line.pri.TIP = plp.TIP;
        }
        s.contributions.push_back(std::move(line));
    }
    return s;
}

mz::report::ReportInfo reportInfo()
{
    mz::report::Margins margins;
    margins.bottom = 297.0 - 270.0;
    return {QStringLiteral("R_PlacilneListe"), QStringLiteral("Izplačilna lista"), QStringLiteral("Plačilna lista"),
            mz::report::PageSetup::a4(), margins};
}

namespace {

// Whether every line a side's total adds was charged on the slip's contribution base:
// only then is the sum of their rates the total's rate on that base.
bool onContributionBase(const Slip &s, const SlipTotals &t, ContributionSide side)
{
    return std::all_of(s.contributions.begin(), s.contributions.end(), [&](const SlipContribution &c) {
        return !printedContribution(c, side, false) || chargedBase(s, t, c) == Decimal(t.contributionBase);
    });
}

} // namespace

void printSlip(BandWriter &w, const Company &company, const Slip &s, bool hideAverage)
{
    const SlipTotals t = slipTotals(s);
    const FontSpec bold11 = font(11, true);
    const FontSpec bold12 = font(12, true);

    w.breakPage();
    head(w, company, s, hideAverage);

    // 1. Gross items.
    for (const SlipItem &i : s.items) {
        if (!amongGrossItems(section(i)))
            continue;
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, code(i.row), font(), 8);
            d.label(12, 0, itemsText(i), font(), 73);
            d.value(86, 0, amountOrBlank(i.row.KOLICINA), font(), 14);
            d.label(101, 0, i.unit, font(), 15);
            d.value(outsideGross(i) ? 157 : 117, 0, amountOrBlank(i.row.BRUTO));
        });
    }
    // 2. Gross total, the base of contributions and the unpaid bases some take besides.
    const auto unpaid = unpaidBaseLines(s);
    band(w, 10 + kLine * double(unpaid.size()), [&](Drawer &d) {
        d.label(1, 1, QStringLiteral("1. Bruto plača:"), bold11, 80);
        d.value(85, 1, amount(t.hours), font(), 15);
        d.value(113, 1, amount(t.grossNoBenefits), font(), 32);
        d.whole(4, 6, contributionBaseLabel(s), 148);
        d.value(154, 6, amount(t.contributionBase));
        for (size_t i = 0; i < unpaid.size(); ++i) {
            d.label(4, 6 + kLine * double(i + 1), unpaid[i].first, font(), 148);
            d.value(154, 6 + kLine * double(i + 1), amount(unpaid[i].second));
        }
    });
    // 3. Employee contributions; 4. their total; 5. those on a special base.
    for (const SlipContribution &c : s.contributions)
        if (printedContribution(c, ContributionSide::Employee, false))
            contributionLine(w, s, t, c);
    if (!t.employeeAmount.isZero())
        band(w, 6, [&](Drawer &d) {
            d.rule(0.3, 4);
            d.label(4, 1, QStringLiteral("Skupaj prispevki iz BOD"), font(9, true), 80);
            if (onContributionBase(s, t, ContributionSide::Employee))
                d.value(90, 1, rate(t.employeeRate), font(), 22);
            d.value(117, 1, amount(t.employeeAmount));
            d.value(154, 1, amount(t.employeeAmount));
            d.rule(5.5, 4);
        });
    for (const SlipContribution &c : s.contributions)
        if (printedContribution(c, ContributionSide::Employee, true))
            contributionLine(w, s, t, c);
    // 6. Dependants relief; 7. additional relief.
    if (!t.childrenRelief.isZero())
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, QStringLiteral("Olajšava - število otrok"), font(), 37);
            d.label(41, 0, QString::number(s.lis.STEVILOOTROK), font(), 10);
            d.label(51, 0, s.lis.PROCENTOLAJSAVE.toDisplay(2) + QStringLiteral(" %"), font(), 30);
            d.value(157, 0, amount(t.childrenRelief));
        });
    if (!t.additionalRelief.isZero())
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, QStringLiteral("Dodatna olajšava"), font(), 80);
            d.value(157, 0, amount(t.additionalRelief));
        });
    // 8. Tax and net pay.
    if (holiday(s)) {
        holidayTax(w, s);
        band(w, 9, [&](Drawer &d) {
            d.rule(0.5);
            d.label(1, 2, QStringLiteral("2. Čista plača"), bold11, 80);
            d.boxed(149, 2, amount(s.lis.NETO), bold11);
        });
    } else {
        // A flat-rate worker's tax is his rate of the base, not the scale's: the slip says so.
        const bool flat = s.del.DOHODNINAPAVSAL != 0;
        const double taxAt = flat ? 13 : 9;
        band(w, taxAt + 13, [&](Drawer &d) {
            d.label(4, 1, QStringLiteral("Olajšava"), font(), 80);
            d.value(157, 1, amount(t.relief));
            d.label(4, 5, QStringLiteral("Osnova za davek"), font(), 80);
            d.value(157, 5, amount(s.lis.OSNOVADOHODNINA));
            if (flat) {
                d.label(4, 9, QStringLiteral("Pavšalna stopnja dohodnine"), font(), 80);
                d.value(157, 9, payroll::flatIncomeTaxPercent().toDisplay(2) + QStringLiteral(" %"));
            }
            d.label(4, taxAt, QStringLiteral("Davek"), font(), 80);
            d.value(157, taxAt, amount(s.lis.DOHODNINA));
            d.rule(taxAt + 4.5);
            d.label(1, taxAt + 6, QStringLiteral("2. Čista plača"), bold11, 80);
            d.boxed(149, taxAt + 6, amount(s.lis.NETO), bold11);
        });
    }
    // 9. Loan instalments.
    for (const SlipItem &i : s.items) {
        if (section(i) != SlipSection::Loan || i.row.NETO.isZero())
            continue;
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, code(i.row), font(), 8);
            d.label(12, 0, i.text, font(), 75);
            d.whole(88, 0, mz::rightTrimmed(i.row.PARTIJAKREDITA), 34.5);
            d.whole(123, 0, QStringLiteral("Še obrokov"), 15);
            d.value(138, 0, QString::number(i.row.PREOSTALIHOBROKOVKREDITA), font(), 10);
            d.value(157, 0, amount(i.row.NETO));
        });
    }
    // 10. Pay for payout, heading the employer's section.
    band(w, 15, [&](Drawer &d) {
        d.rule(0.5);
        d.label(4, 2, QStringLiteral("P L A Č A    Z A     I Z P L A Č I L O :"), bold11, 140);
        d.boxed(149, 2, amount(t.netAfterLoans), bold11);
        d.rule(9);
        d.label(4, 10, QStringLiteral("Osnova za prispevke:"), font(), 80);
        d.value(109, 10, amount(t.contributionBase));
    });
    // 11. Employer contributions; 12. their total and the employer's gross.
    for (const SlipContribution &c : s.contributions)
        if (printedContribution(c, ContributionSide::Employer, false)) {
            band(w, kLine, [&](Drawer &d) {
                d.label(4, 0, threeDigits(c.row.SIFRA), font(), 8);
                d.label(12, 0, c.name, font(), 76);
                d.value(90, 0, rate(c.row.PROCENT), font(), 22);
                d.value(114, 0, amount(c.row.ZNESEK));
                d.value(144, 0, chargedBaseText(s, t, c), font(), 38);
            });
        }
    if (!t.employerAmount.isZero())
        band(w, 14, [&](Drawer &d) {
            d.label(4, 1, QStringLiteral("Skupaj prispevki na BOD"), font(9, true), 80);
            if (onContributionBase(s, t, ContributionSide::Employer))
                d.value(90, 1, rate(t.employerRate), font(), 22);
            d.value(117, 1, amount(t.employerAmount));
            d.rule(6);
            d.label(1, 7, QStringLiteral("3. Bruto plača v breme delodajalca"), font(9, true), 110);
            d.value(117, 7, amount(t.employerGross));
            d.rule(12);
        });
    // 13. Allowances and deductions; 14. their total.
    for (const SlipItem &i : s.items) {
        const SlipSection listed = section(i);
        if (i.row.NETO.isZero() || (listed != SlipSection::Allowance && listed != SlipSection::Deduction))
            continue;
        const QString c = code(i.row);
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, c, font(), 8);
            d.label(12, 0, i.text, font(), 70);
            d.value(84, 0, amountOrBlank(i.row.KOLICINA), font(), 16);
            d.value(157, 0, amount(i.row.NETO));
        });
    }
    band(w, 18, [&](Drawer &d) {
        d.label(1, 1, QStringLiteral("4. Skupaj dodatki in odbitki"), bold11, 110);
        d.value(113, 1, amountOrBlank(t.companyAllowances), font(), 32);
        d.boxed(151, 1, amount(t.allowancesNet), bold11);
        d.rule(7.5);
        d.label(5, 9, QStringLiteral("Plača in dodatki v breme podjetja"), font(), 100);
        d.value(117, 9, amount(t.companyTotal));
        d.label(5, 13, QStringLiteral("Plača, dodatki in stroški za izplačilo"), font(), 100);
        d.value(157, 13, amount(t.payoutTotal));
    });
    // 15. Benefits in kind; 16. their total.
    for (const SlipItem &i : s.items) {
        if (section(i) != SlipSection::Benefit)
            continue;
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, i.text, font(), 110);
            d.value(117, 0, amount(i.row.BRUTO));
            d.value(157, 0, amount(i.row.NETO));
        });
    }
    band(w, 8, [&](Drawer &d) {
        d.label(1, 1, QStringLiteral("5. Skupaj bonitete"), bold11, 108);
        d.value(111, 1, amount(t.benefits), bold11, 34);
        d.value(151, 1, amount(t.benefits), bold11, 34);
    });
    // 17. Additional pension insurance.
    for (const SlipItem &i : s.items) {
        if (section(i) != SlipSection::Pension)
            continue;
        const QString c = code(i.row);
        band(w, kLine, [&](Drawer &d) {
            d.label(4, 0, c, font(), 8);
            d.label(12, 0, i.text, font(), 94);
            d.value(108, 0, amount(i.row.NETO));
        });
    }
    // 18. Totals; 19. the receipt.
    band(w, 15, [&](Drawer &d) {
        d.label(1, 1, QStringLiteral("6. Bruto plača v breme podjetja (3 + 4 + 5):"), bold11, 108);
        d.value(111, 1, amount(t.companyGross), bold11, 34);
        d.label(1, 8, QStringLiteral("7. PLAČA DELAVCA:"), bold12, 108);
        d.boxed(151, 8, amount(s.lis.NAKAZILO), bold12);
    });
    band(w, 12, [&](Drawer &d) {
        d.label(4, 3, QStringLiteral("Datum izplačila:"), font(), 26);
        d.label(30, 3, s.lis.DATUMNAKAZILA.isValid() ? s.lis.DATUMNAKAZILA.toString(QStringLiteral("dd.MM.yyyy"))
                                                     : QString(),
                font(), 40);
        d.label(118, 3, QStringLiteral("Prejel:"), font(), 12);
        d.rule(7, 131, 189);
    });
    // 20. The page ends: the next slip breaks the page.
}

R_PlacilneListe::R_PlacilneListe(QString databasePath, int year, int month, QSet<qint32> marked,
                                 SlipSettings settings)
    : info_(reportInfo()), path_(std::move(databasePath)), year_(year), month_(month), marked_(std::move(marked)),
      settings_(settings)
{
    info_.fileName = mz::report::periodFileName(QStringLiteral("Plačilne liste"), year, month);
}

void R_PlacilneListe::layout(BandWriter &writer, mz::report::RunControl &control)
{
    writer.setTitle(info_.title);
    try {
        mz::Store store(path_);
        // One picture of the run for the whole print, and no lock taken per statement.
        const mz::ReadTransaction picture(store);
        const Company company = slipCompany(store, settings_.company);
        const bool hideAverage = settings_.hideAverage;
        if (marked_.isEmpty())
            return;
        // The run's slips in the order of the names, the marked ones laid out as they are
        // read: a month of many slips is never held whole, nor is its list of marks sent
        // to the database.
        const mz::Where run = mz::Where().eq("LETO", year_).eq("MESEC", month_);
        const qint64 total = store.count(LISTA::table(), run);
        qint64 done = 0;
        control.progress(0, total);
        SlipReader reader(store);
        LISTA lis;
        for (mz::Cursor c = store.read(LISTA::KEY_LETOMESECABC, run); c.next(lis);) {
            if (control.cancelled())
                return;
            if (marked_.contains(lis.ID))
                printSlip(writer, company, reader.read(lis), hideAverage);
            control.progress(++done, total);
        }
    } catch (const mz::StoreError &e) {
        error_ = QString::fromStdString(e.what());
    }
}

} // namespace payslips::print
