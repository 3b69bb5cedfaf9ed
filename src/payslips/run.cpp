#include "payslips/run.h"

#include "codelists/levygroups.h"
#include "data/company.h"
#include "data/rek1form.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/untaxedallowance.h"
#include "payslips/contributions.h"
#include "payslips/instalments.h"
#include "payslips/recapitulation.h"
#include "payslips/totals.h"

#include <QHash>
#include <algorithm>

namespace payslips {

namespace {

using mz::Decimal;

mz::Where monthWhere(qint32 year, qint32 month) { return data::Period{year, month}.rows(); }

// The codes in the order a slip lists its items: code order, except that the holiday
// allowance (026), paid whole as net, follows the split gross amounts without hours
// (021, 025, 028). The printed slip and the slip views show the items as written.
const std::vector<const payroll::PayCode *> &slipItemOrder()
{
    static const std::vector<const payroll::PayCode *> order = [] {
        std::vector<const payroll::PayCode *> codes;
        const payroll::PayCode *allowance = nullptr;
        for (const payroll::PayCode &c : payroll::payCodes()) {
            if (c.code == u"026") {
                allowance = &c;
                continue;
            }
            codes.push_back(&c);
            if (c.code == u"028" && allowance)
                codes.push_back(allowance);
        }
        return codes;
    }();
    return order;
}

} // namespace

QString runCaption() { return QStringLiteral(" Izdelava plačilne liste"); }

QString noHeaderText(data::Period period)
{
    return QStringLiteral(" Skupnih podatkov Plač za %1 ni, zato izdelava plačilnih list ni možna.").arg(period.text());
}

QString slipsExistText(data::Period period)
{
    return QStringLiteral(" Plačilne liste za %1 že obstaja.|Ali želiš brisati obstoječe plačilne liste?")
        .arg(period.text());
}

QString sheetNotCalculatedText(data::Period period, const payroll::SheetPeriod &sheet)
{
    const qint32 year = period.year, month = period.month;
    auto periodText = [](qint32 y, qint32 m) { return data::Period{y, m}.text(); };
    using payroll::SheetState;
    if (sheet.state == SheetState::Unknown)
        return QStringLiteral(" Ni zapisano, za kateri mesec je bil izračunan obračun plač.|"
                              "Pred izdelavo plačilnih list za %1 zaženi obračun plače.")
            .arg(periodText(year, month));
    if (sheet.year != year || sheet.month != month)
        return QStringLiteral(" Obračun plač je %1 za %2, ne za %3.|Izdelava plačilnih list za ta mesec ni možna.")
            .arg(sheet.state == SheetState::Calculated ? QStringLiteral("izračunan") : QStringLiteral("pripravljen"),
                 periodText(sheet.year, sheet.month), periodText(year, month));
    return QStringLiteral(" Obračun plač za %1 ni izračunan ali je bil po izračunu spremenjen.|"
                          "Pred izdelavo plačilnih list zaženi obračun plače.")
        .arg(periodText(year, month));
}

QString doneCaption() { return QStringLiteral(" Izdelava plač!"); }
QString doneText(const QStringList &rek1Untaken)
{
    QString text = QStringLiteral(" Izdelava plač je končana! ");
    if (!rek1Untaken.isEmpty())
        text += QStringLiteral("||") + data::untakenContributionsWarning(rek1Untaken);
    return text;
}

MonthCheck checkMonth(mz::Store &store, data::Period period)
{
    const qint32 year = period.year, month = period.month;
    MonthCheck c;
    c.validPeriod = period.isValid();
    if (!c.validPeriod)
        return c;
    PLACA pla;
    pla.LETO = year;
    pla.MESEC = quint8(month);
    c.headerFound = store.fetch(PLACA::KEY_LETOMESEC, pla);
    LISTA lis;
    c.slipsExist = store.fetchFirst(lis, monthWhere(year, month), &LISTA::KEY_LETOMESEC.def());
    c.sheet = payroll::sheetPeriod(store);
    c.sheetCalculated = payroll::sheetCalculatedFor(store, year, month);
    if (c.headerFound && c.sheet.year == year && c.sheet.month == month)
        if (const QStringList untaxed = payroll::untaxableAllowances(store, pla); !untaxed.isEmpty())
            c.untaxedAllowances = payroll::untaxableAllowancesText(untaxed, pla);
    return c;
}

PayslipRun::PayslipRun(mz::Context &ctx, const RunInput &input) : ctx_(ctx) { state_.input = input; }

PayslipRun::Outcome PayslipRun::run()
{
    mz::JobControl unwatched;
    return run(unwatched);
}

PayslipRun::Outcome PayslipRun::run(mz::JobControl &job)
{
    job_ = &job;
    const RunInput input = state_.input;
    state_ = RunState();
    state_.input = input;
    totals_ = RunTotals();
    rek1_.clear();
    mz::Store &store = ctx_.store();

    const MonthCheck check = checkMonth(store, input.period);
    if (!check.validPeriod)
        return InvalidPeriod;

    // The company and its post office, for the header's returns fields.
    PODJETJE &cfg = ctx_.buf<PODJETJE>();
    data::readCompany(store, input.company, cfg);
    POSTA &pos = ctx_.buf<POSTA>();
    pos.clear();
    pos.SIFRA = cfg.SIFRAPOSTA;
    if (!store.fetch(POSTA::KSIFRA, pos))
        pos.clear();

    if (!check.headerFound)
        return NoHeader;
    // An allowance the calculation cannot tax never reaches a slip, an item or a return
    // in part: the run names the workers however the sheet was calculated (by an older
    // program, or before the last pay's slips went).
    if (!check.untaxedAllowances.isEmpty()) {
        state_.untaxedAllowances = check.untaxedAllowances;
        return AllowanceNotTaxed;
    }
    // Slips are built only from a sheet calculated for this very month: another
    // month's figures must never replace this month's slips.
    if (!check.sheetCalculated)
        return SheetNotCalculated;

    removeMonth();
    giveBackLoanInstalments();
    readContributions();
    updateHeader();
    mainPass();
    noteUntakenContributions();
    writeRek1Lines();
    writeReturnsFields();
    soleProprietorSummary();
    buildRecapitulation(ctx_, input.period);
    return Done;
}

void PayslipRun::removeMonth()
{
    mz::Store &store = ctx_.store();
    const mz::Where month = monthWhere(state_.input.period.year, state_.input.period.month);
    store.removeWhere(LISTA::table(), month);
    store.removeWhere(POSTAVKELISTA::table(), month);
    store.removeWhere(POSTAVKELISTAPRISPEVKI::table(), month);
    store.removeWhere(POSTAVKEREK::table(), month);
    store.removeWhere(PLACAZBIR::table(), month);
    store.removeWhere(SPPRISPEVKIREK::table(), month);
}

// A month run again takes its loan instalments afresh: the loans go back to how they
// were before the month's earlier run advanced them.
void PayslipRun::giveBackLoanInstalments()
{
    undoLoanAdvances(ctx_.store(), state_.input.period.year, state_.input.period.month);
}

void PayslipRun::readContributions()
{
    contributions_.clear();
    PRISPEVKI pri;
    for (mz::Cursor c = ctx_.store().read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
        contributions_.append(pri);
}

void PayslipRun::updateHeader()
{
    // The employee contribution percent, summed with two places like the run's amounts.
    mz::Fixed<11, 2> percent;
    for (const PRISPEVKI &pri : std::as_const(contributions_))
        if (payroll::contributionBearer(pri) == payroll::ContributionSide::Employee)
            percent += pri.PROCENT;

    mz::Store &store = ctx_.store();
    PLACA &pla = ctx_.buf<PLACA>();
    pla.clear();
    pla.LETO = state_.input.period.year;
    pla.MESEC = state_.input.period.storedMonth();
    const bool found = store.fetch(PLACA::KEY_LETOMESEC, pla);
    if (!found) {
        pla.clear();
        pla.LETO = state_.input.period.year;
        pla.MESEC = state_.input.period.storedMonth();
    }
    pla.PROCENTPRISPEVKOVIZBOD = percent;
    // Every calculation row counts, a slip or not; the header is written before the slips.
    state_.rows = qint32(store.count(OBRACUN::table()));
    pla.STEVILOIZPLACIL = state_.rows;
    if (found)
        store.put(pla);
    else
        store.add(pla);
    state_.header = pla;
    state_.kind = pla.TIP;
    state_.employeePercent = pla.PROCENTPRISPEVKOVIZBOD;
}

void PayslipRun::mainPass()
{
    mz::Store &store = ctx_.store();
    const qint64 total = store.count(OBRACUN::table());
    qint64 done = 0;
    OBRACUN &obr = ctx_.buf<OBRACUN>();
    DELAVCI &del = ctx_.buf<DELAVCI>();
    MonthTotals totals(store, state_.input.period.year, state_.input.period.month, state_.kind);
    for (mz::Cursor c = store.read(OBRACUN::KEY_ID); c.next(obr);) {
        ++done;
        job_->progressCount(done, total);
        del.clear();
        del.ID = obr.ID;
        if (!store.fetch(DELAVCI::KEY_SIFRA, del))
            del.clear();
        // The returns count every row's worker, with a slip or not.
        if (del.BREZSPLOSNEOLAJSAVE == 0)
            ++state_.residents;
        else
            ++state_.nonResidents;
        if (del.STATUS != 1)
            continue; // inactive or missing workers get no slip
        const data::Period &period = state_.input.period;
        addWorkerToTotals(totals_, state_.kind, obr, del, state_.header.MINIMALNAPLACA);
        addSlip(obr, del);
        totals.addSlip(obr, del);
        addItems(obr, del, totals);
        // Loans are repaid from the regular pay only.
        if (state_.kind == 1 && !obr.K199.isZero())
            takeInstalments(ctx_, period.year, period.month, state_.input.testRun, obr, totals);
        addContributionLines(obr, del);
    }
    totals.write();
}

void PayslipRun::addSlip(const OBRACUN &obr, const DELAVCI &del)
{
    LISTA &lis = ctx_.buf<LISTA>();
    lis.clear();
    lis.LETO = state_.input.period.year;
    lis.MESEC = state_.input.period.storedMonth();
    lis.ID = obr.ID;
    lis.IME = del.IME;
    lis.STATUS = 0;
    lis.BOD = obr.BOD;
    lis.BOD_OBRACUN = obr.BOD_OBRACUN;
    lis.NETO = obr.NETO;
    lis.REFUNDACIJA = obr.REFUNDACIJA;
    lis.PRISPEVKINAPLACO = obr.PRISPEVKINAPLACO;
    lis.PRISPEVKIIZPLACE = obr.PRISPEVKIIZPLACE;
    lis.PRISPEVKIIZPLACEREFUNDACIJA = obr.PRISPEVKIIZPLACEREFUNDACIJA;
    lis.TOCKE = del.TOCKE;
    lis.OSEBNAOCEN = obr.OSEBNAOCEN;
    lis.NORMA = obr.NORMA;
    lis.OSTALIDODATKI = obr.OSTALIDODATKI;
    lis.ODBITKI = obr.ODBITKI;
    lis.NAKAZILO = obr.NAKAZILO;
    lis.OSNOVADOHODNINA = obr.K195;
    lis.DOHODNINA = obr.DOHODNINA;
    lis.DOHODNINA_BREZ_REFUNDACIJE = obr.DOHODNINA_BREZ_REFUNDACIJE;
    lis.PROCENTOLAJSAVE = obr.PROCENTOLAJSAVE;
    lis.OSNOVADAVEKNAPLACE = obr.OSNOVADAVEKNAPLACE;
    lis.DAVEKNAPLACE = obr.K197;
    lis.RAZREDDAVKANAPLACE = obr.SIFRADAVKANAPLACE;
    lis.SIFRANOSILEC = del.STROSKOVNINOSILEC;
    lis.DATUMNAKAZILA = state_.input.paymentDate;
    lis.ZNESEKOLAJSAVEOTROK = obr.ZNESEKOLAJSAVEOTROK;
    lis.STEVILOOTROK = quint8(std::clamp<qint32>(obr.STEVILOOTROK, 0, 255));
    lis.DELOVNADOBAMESECEV = obr.DELOVNADOBAMESECEV;
    lis.DELOVNADOBALET = obr.DELOVNADOBALET;
    lis.URNAPOSTAVKA = obr.URNAPOSTAVKA;
    lis.NEIZPLACANARAZLIKA = obr.NEIZPLACANARAZLIKA;
    lis.NEIZPLACANARAZLIKAPRISPEVKI = obr.NEIZPLACANARAZLIKAPRISPEVKI;
    lis.NEPLACANAODSOTNOST = obr.NEPLACANAODSOTNOST;
    lis.NEPLACANAODSOTNOSTPRISPEVKI = obr.NEPLACANAODSOTNOSTPRISPEVKI;
    lis.DOPUST = quint8(std::min(int(del.DOPUST) + int(del.DOPUSTPRENOS), 255));
    lis.DOPUSTPORABLJEN = del.DOPUSTPORABLJEN;
    lis.DOPUSTNAVOLJO = del.DOPUSTNAVOLJO;
    lis.SIFRABANKE = del.SIFRABANKE;
    lis.ZNESEKDODATNEOLAJSAVE = obr.ZNESEKDODATNEOLAJSAVE;
    if (payroll::isAllowanceRun(state_.kind)) {
        // The rate and what it was worked from, for the slip to show the tax worked out.
        lis.REGRESPROCENTDAVKA = obr.REGRESPROCENTDAVKA;
        lis.REGRESOSNOVAPLACE = obr.REGRESOSNOVAPLACE;
        lis.REGRESDAVEKLESTVICA = obr.REGRESDAVEKLESTVICA;
    }
    ctx_.store().add(lis);
    ++state_.slips;
}

void PayslipRun::addItems(const OBRACUN &obr, const DELAVCI &del, MonthTotals &totals)
{
    mz::Store &store = ctx_.store();
    POSTAVKELISTA &pli = ctx_.buf<POSTAVKELISTA>();
    const Decimal p = state_.employeePercent;

    // The slip's items in the slip's order, written once the gross items' split is known.
    struct Pending {
        QString code;
        Decimal quantity, gross, net, contributions, tax;
        bool grossSplit = false; // an item of the gross pay split into net and contributions
        bool benefit = false;    // a benefit in kind: its contributions are withheld from the pay
    };
    std::vector<Pending> pending;
    auto item = [&](const QString &code, const Decimal &quantity, const Decimal &gross, const Decimal &net,
                    const Decimal &contributions, const Decimal &tax) {
        pending.push_back({code, quantity, gross, net, contributions, tax});
    };

    // Every code in the slip's order, written as the pay-code table says. An allowance
    // run's row keeps what the clerk left standing for the months (the counts of meals,
    // trips and per diems, the parts of awards above the regulation): its slip carries
    // what it pays, the codes its calculation pays, each with an amount.
    using payroll::SlipItem;
    const bool allowanceRun = payroll::isAllowanceRun(state_.kind);
    for (const payroll::PayCode *code : slipItemOrder()) {
        const payroll::PayCode &c = *code;
        if (c.slip == SlipItem::None || (allowanceRun && !payroll::paidByAllowanceRun(c)))
            continue;
        // A second part's row keeps the whole allowance in its 026 (its tax is taken on
        // the whole); the slip's item pays this run's part, the row's gross.
        const bool secondPart = c.slip == SlipItem::GrossAsNet && state_.kind == payroll::HolidayAllowanceSecondPart;
        const Decimal amount =
            secondPart && !Decimal(obr.*c.amount).isZero() ? Decimal(obr.BOD) : Decimal(obr.*c.amount);
        const Decimal quantity = c.quantityOf(obr, del);
        if (!c.writesItem(amount, quantity) || (allowanceRun && amount.isZero()))
            continue;
        switch (c.slip) {
        case SlipItem::Split: {
            const Split s = splitByPercent(amount, p);
            item(c.code, quantity, amount, s.net, s.contributions, 0);
            pending.back().grossSplit = c.recap == payroll::RecapGroup::GrossPay;
            break;
        }
        case SlipItem::Benefit:
            item(c.code, quantity, amount, 0, mz::Fixed<11, 2>(amount * p / 100), 0);
            pending.back().benefit = true;
            break;
        case SlipItem::GrossAsNet:
            item(c.code, quantity, amount, amount, 0, 0);
            break;
        case SlipItem::Net:
            item(c.code, quantity, 0, amount, 0, 0);
            break;
        case SlipItem::Tax:
            item(c.code, quantity, 0, 0, 0, amount);
            break;
        case SlipItem::SecondAdvance:
            item(payroll::kIncomeTaxAdvanceCode, quantity, 0, 0, 0, amount);
            break;
        case SlipItem::Gross:
            item(c.code, quantity, amount, 0, 0, 0);
            break;
        case SlipItem::None:
            break;
        }
    }

    // The gross items of a regular run carry the slip's employee contributions withheld
    // from the pay (those on benefits in kind included): each its share by the percent,
    // the largest item the rest, so that their net columns add up to the gross less the
    // slip's contributions (and the recapitulation's gross line less its tax to the net).
    // The benefit's item then shows none: its contributions are in the gross items', and
    // the items' contribution column adds up to the slip's. Items that are not the row's
    // gross (a row changed by hand) keep their shares, the benefit's included.
    Pending *largest = nullptr;
    Decimal split, itemsGross;
    for (Pending &i : pending)
        if (i.grossSplit) {
            split += i.contributions;
            itemsGross += i.gross;
            if (!largest || i.gross.abs() > largest->gross.abs())
                largest = &i;
        }
    if (largest && state_.kind == 1 && itemsGross == Decimal(obr.BOD)) {
        largest->contributions += employeeContributionsWithheld(obr) - split;
        for (Pending &i : pending) {
            if (i.grossSplit)
                i.net = i.gross - i.contributions;
            else if (i.benefit)
                i.contributions = 0;
        }
    }

    for (const Pending &i : pending) {
        pli.clear();
        pli.LETO = state_.input.period.year;
        pli.MESEC = state_.input.period.storedMonth();
        pli.ID = obr.ID;
        pli.KODA = i.code;
        pli.KOLICINA = i.quantity;
        pli.BRUTO = i.gross;
        pli.NETO = i.net;
        pli.PRISPEVKI = i.contributions;
        pli.DOHODNINA = i.tax;
        pli.SIFRANOSILEC = del.STROSKOVNINOSILEC;
        store.add(pli);
        if (pli.KODA == payroll::kIncomeTaxAdvanceCode)
            state_.taxAdvance += pli.DOHODNINA;
        totals.addItem(pli, del);
    }
}

Decimal PayslipRun::employeeContributionsWithheld(const OBRACUN &obr) const
{
    const payroll::RowContributionBases b = payroll::rowContributionBases(state_.header, obr);
    Decimal sum;
    for (const PRISPEVKI &pri : std::as_const(contributions_))
        if (payroll::contributionBearer(pri) == payroll::ContributionSide::Employee)
            sum += payroll::workerContribution(pri, b.pay, b.pay, b.unpaidDifference, b.unpaidAbsence);
    return sum;
}

void PayslipRun::addContributionLines(const OBRACUN &obr, const DELAVCI &)
{
    // The bases the calculation charged.
    const payroll::RowContributionBases b = payroll::rowContributionBases(state_.header, obr);

    mz::Store &store = ctx_.store();
    POSTAVKELISTAPRISPEVKI &plp = ctx_.buf<POSTAVKELISTAPRISPEVKI>();
    for (const PRISPEVKI &pri : std::as_const(contributions_)) {
        // Rounded once per worker and contribution: the slip's totals, the REK-1 lines
        // and the recapitulation all add these same amounts. Each line is on the side of
        // who bears it, whatever the contribution's own kind.
        const mz::Fixed<11, 2> amount =
            payroll::workerContribution(pri, b.pay, b.pay, b.unpaidDifference, b.unpaidAbsence);
        const QString side = payroll::bearerSide(pri);

        plp.clear();
        plp.LETO = state_.input.period.year;
        plp.MESEC = state_.input.period.storedMonth();
        plp.ID = obr.ID;
        plp.SIFRA = pri.SIFRA;
        plp.PROCENT = pri.PROCENT;
        plp.TIP = side;
        plp.ZNESEK = amount;
        store.add(plp);

        // The run's REK-1 line of the contribution: rate, name and account as the first
        // worker found them; calculated and paid both the sum of the workers' lines.
        auto [it, added] = rek1_.try_emplace({side, pri.SIFRA});
        POSTAVKEREK &por = it->second;
        if (added) {
            por.LETO = state_.input.period.year;
            por.MESEC = state_.input.period.storedMonth();
            por.SIFRA = pri.SIFRA;
            por.TIP = side;
            por.ZNESEKOBRAC = amount;
            por.ZNESEKPLACILO = amount;
            por.PROCENT = pri.PROCENT;
            por.TRANSRACUN = pri.TRANSRACUN;
            por.NAZIV = pri.NAZIV;
        } else {
            por.ZNESEKOBRAC += amount;
            por.ZNESEKPLACILO += amount;
        }
    }
}

void PayslipRun::noteUntakenContributions()
{
    QList<qint16> codes;
    for (const auto &[key, por] : rek1_) {
        if (por.ZNESEKOBRAC.isZero() && por.ZNESEKPLACILO.isZero())
            continue;
        const PRISPEVKI *listed = contribution(por.SIFRA);
        if (data::rek1FormLine(por.SIFRA, por.TIP, listed) == 0 && !codes.contains(por.SIFRA))
            codes << por.SIFRA;
    }
    std::sort(codes.begin(), codes.end());
    state_.rek1Untaken.clear();
    for (const qint16 code : std::as_const(codes))
        state_.rek1Untaken << data::rek1ContributionName(code, contribution(code));
}

const PRISPEVKI *PayslipRun::contribution(qint16 code) const
{
    for (const PRISPEVKI &pri : contributions_)
        if (pri.SIFRA == code)
            return &pri;
    return nullptr;
}

void PayslipRun::writeRek1Lines()
{
    for (auto &[key, por] : rek1_)
        ctx_.store().add(por);
    rek1_.clear();
}

void PayslipRun::writeReturnsFields()
{
    ReturnsInput in;
    in.kind = state_.kind;
    in.paymentDate = state_.input.paymentDate;
    in.period = state_.input.periodText;
    in.rows = state_.rows;
    in.residents = state_.residents;
    in.nonResidents = state_.nonResidents;
    in.company = ctx_.buf<PODJETJE>(); // fetched when the run started, with its post office
    in.postOffice = ctx_.buf<POSTA>().NAZIV;
    in.quota = state_.input.quota;
    // As the REK-1 files it: the order that pays the tax advance, on its own or joined
    // with the contributions whose lines the run has just written.
    in.incomeTaxPayment =
        codelists::FiledLevies(ctx_.store(), state_.input.period, in.company.DAVCNASTEVILKA, totals_.taxAdvance)
            .incomeTax()
            .text;
    payslips::writeReturnsFields(ctx_, state_.input.period.year, state_.input.period.month, totals_, in);
}

void PayslipRun::soleProprietorSummary()
{
    mz::Store &store = ctx_.store();
    const qint32 year = state_.input.period.year;
    const quint8 month = state_.input.period.storedMonth();
    QHash<qint16, quint8> groups;
    for (const PRISPEVKI &pri : std::as_const(contributions_))
        groups.insert(pri.SIFRA, pri.SKUPINA);

    SPPRISPEVKIREK &spp = ctx_.buf<SPPRISPEVKIREK>();
    auto add = [&](quint8 group, const QString &text, const Decimal &rate, const Decimal &amount) {
        spp.clear();
        spp.LETO = year;
        spp.MESEC = month;
        spp.SKUPINA = group;
        spp.NAZIV = text;
        spp.PROCENT = rate;
        spp.ZNESEK = amount;
        store.add(spp);
    };

    POSTAVKEREK &por = ctx_.buf<POSTAVKEREK>();
    for (mz::Cursor c = store.read(POSTAVKEREK::KEY_LETOMESECTIPID, monthWhere(year, month)); c.next(por);)
        if (!por.ZNESEKPLACILO.isZero())
            add(groups.value(por.SIFRA, 0), por.NAZIV, por.PROCENT, por.ZNESEKPLACILO);

    if (!state_.taxAdvance.isZero())
        add(5, QStringLiteral("Akontacija dohodnine"), 0, state_.taxAdvance);

    mz::Fixed<13, 2> payrollTax;
    PLACAZBIR plz;
    for (mz::Cursor c = store.read(PLACAZBIR::KEY_LETOMESECKODASIFRA,
                                   monthWhere(year, month).eq("KODA", payroll::kPayrollTaxCode));
         c.next(plz);)
        payrollTax += plz.ZNESEK;
    if (!payrollTax.isZero())
        add(5, QStringLiteral("Davek na izplačane plače"), 0, payrollTax);
}

} // namespace payslips
