#include "ledger/preparation.h"

#include "data/numbering.h"
#include "data/tables.h"
#include "ledger/postinglines.h"
#include "payroll/contributions.h"
#include "payroll/paycodes.h"
#include "platform/core/job.h"
#include "platform/store/store.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace ledger {

namespace {

using Step = PreparationStep;
using Side = payroll::ContributionSide;
constexpr bool C = false, E = true; // the company's column, the employees'

constexpr auto Net = Step::NetPay, EachContribution = Step::Contributions,
               EmployerBorne = Step::EmployerContributions;

const Step kRegularPay[] = {
    {"110", C, "110", false, "110"},
    {"110", C, "111", false, nullptr},
    {"110", C, "112", false, nullptr},
    {nullptr, E, nullptr, false, nullptr, Step::NotWithheld, EachContribution},
    {"196", E, "196", false, nullptr},
    {nullptr, C, "410", false, "410", Step::NotWithheld, EmployerBorne},
    {"197", C, "197", false, nullptr},
    {"197", C, "410", false, nullptr},
    {"710", C, "710", false, nullptr},
    {"070", C, "770", false, "770"},
    {"071", C, "771", false, "771"},
    {"072", C, "772", false, nullptr},
    {"073", C, "772", false, nullptr},
    {"074", C, "772", false, "772"},
    {"075", C, "775", false, "775"},
    {"076", C, "776", false, "776"},
    {"081", C, "781", false, nullptr},
    {"082", C, "781", false, nullptr},
    {"083", C, "781", false, nullptr},
    {"084", C, "781", false, nullptr},
    {"085", C, "781", false, nullptr},
    {"086", C, "781", false, nullptr},
    {"087", C, "781", false, nullptr},
    {"088", C, "781", false, nullptr},
    {"089", C, "781", false, "781"},
    // Withheld from the net pay and owed to whom it is paid: the creditors, the union,
    // the municipality, the local community, the maintenance's payee, others.
    {"199", C, "199", false, nullptr, Step::ForOthers},
    {"080", C, "080", false, nullptr, Step::ForOthers},
    {"190", C, "190", false, nullptr, Step::ForOthers},
    {"191", C, "191", false, nullptr, Step::ForOthers},
    {"192", C, "192", false, nullptr, Step::ForOthers},
    {"200", C, "200", false, nullptr, Step::ForOthers},
    {"060", C, "060", false, "060"},
    {"061", C, "060", false, nullptr},
    {"062", C, "060", false, nullptr},
    {"060", C, "110", true, nullptr},
    {"061", C, "110", true, nullptr},
    {"062", C, "110", true, nullptr},
    {"063", C, "063", false, nullptr},
    {"064", C, "063", false, nullptr},
    {"065", C, "063", false, nullptr},
    {"063", C, "110", true, nullptr},
    {"064", C, "110", true, nullptr},
    {"065", C, "110", true, nullptr},
    // Disability pay is refunded as the sick pay beyond 30 days is: a claim, off the gross.
    {"066", C, "066", false, nullptr},
    {"066", C, "110", true, nullptr},
    // Other costs refunded (301) and the supplementary pension premiums (401, 402): the
    // expense and what is owed, to the worker and to the insurer.
    {"800", C, "301", false, nullptr},
    {"800", C, "800", false, nullptr},
    {"915", C, "401", false, nullptr},
    {"915", C, "915", false, nullptr},
    {"916", C, "402", false, nullptr},
    {"916", C, "916", false, nullptr},
    {"917", C, "917", false, nullptr},
    {"917", C, "918", false, nullptr},
    {nullptr, E, "360", false, nullptr, Step::LessWithheld, Net},
};

const Step kHolidayAllowance[] = {
    {"110", C, "110", false, "110"},
    {nullptr, E, "360", false, nullptr, Step::NotWithheld, Net},
    {"196", E, "196", false, nullptr},
    {nullptr, E, nullptr, false, nullptr, Step::NotWithheld, EachContribution},
    {nullptr, C, "410", false, nullptr, Step::NotWithheld, EmployerBorne},
};

struct SplitLine {
    int type;
    const char *code;
    SplitPass pass;
};

const SplitLine kSplits[] = {
    {1, "110", {SplitPass::Gross, nullptr, false}},   {1, "110", {SplitPass::ItemGross, "060", true}},
    {1, "110", {SplitPass::ItemGross, "061", true}},  {1, "110", {SplitPass::ItemGross, "062", true}},
    {1, "110", {SplitPass::ItemGross, "063", true}},  {1, "110", {SplitPass::ItemGross, "064", true}},
    {1, "110", {SplitPass::ItemGross, "065", true}},  {1, "110", {SplitPass::ItemGross, "066", true}},
    {1, "410", {SplitPass::EmployerAndPayrollTax, nullptr, false}},
    {1, "770", {SplitPass::ItemNet, "070", false}},   {1, "771", {SplitPass::ItemNet, "071", false}},
    {1, "772", {SplitPass::ItemNet, "072", false}},   {1, "772", {SplitPass::ItemNet, "073", false}},
    {1, "772", {SplitPass::ItemNet, "074", false}},   {1, "775", {SplitPass::ItemNet, "075", false}},
    {1, "776", {SplitPass::ItemNet, "076", false}},   {1, "781", {SplitPass::ItemNet, "081", false}},
    {1, "781", {SplitPass::ItemNet, "082", false}},   {1, "781", {SplitPass::ItemNet, "083", false}},
    {1, "781", {SplitPass::ItemNet, "084", false}},   {1, "781", {SplitPass::ItemNet, "085", false}},
    {1, "781", {SplitPass::ItemNet, "086", false}},   {1, "781", {SplitPass::ItemNet, "087", false}},
    {1, "781", {SplitPass::ItemNet, "088", false}},   {1, "781", {SplitPass::ItemNet, "089", false}},
    {1, "060", {SplitPass::ItemGross, "060", false}}, {1, "060", {SplitPass::ItemGross, "061", false}},
    {1, "060", {SplitPass::ItemGross, "062", false}}, {2, "110", {SplitPass::Gross, nullptr, false}},
};

// The recapitulation of the month by code: (company, employees).
using Recapitulation = QHash<QString, std::pair<mz::Decimal, mz::Decimal>>;

Recapitulation readRecapitulation(mz::Store &store, data::Period period)
{
    Recapitulation out;
    PLACAREKAPITULACIJA r;
    for (mz::Cursor c = store.read(PLACAREKAPITULACIJA::KEY_LETOMESECKODA, period.rows()); c.next(r);) {
        const QString code = QString(r.KODA).trimmed();
        if (!out.contains(code)) // the first line of a code, as a fetch by the key finds it
            out.insert(code, {mz::Decimal(r.ZNESEKPODJETJE), mz::Decimal(r.ZNESEKZAPOSLENI)});
    }
    return out;
}

// Every worker's current cost place, read in one statement of the two columns; a
// worker who is missing has none (0).
QHash<qint32, qint16> costPlaces(mz::Store &store)
{
    QHash<qint32, qint16> out;
    QSqlQuery q = store.exec(QStringLiteral("SELECT \"ID\", \"SIFRAMESTA\" FROM \"DELAVCI\""));
    while (q.next())
        out.insert(q.value(0).toInt(), qint16(q.value(1).toInt())); // the worker's code is unique
    return out;
}

// Who bears each contribution of the contributions list, read once; a code no longer
// listed is taken by the side its slip's or REK-1 line keeps.
class Bearers {
public:
    explicit Bearers(mz::Store &store)
    {
        PRISPEVKI pri;
        for (mz::Cursor c = store.read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
            byCode_.insert(pri.SIFRA, payroll::contributionBearer(pri));
    }
    Side of(qint16 code, QStringView kind) const
    {
        const auto it = byCode_.constFind(code);
        return it != byCode_.constEnd() ? *it : payroll::contributionSide(kind);
    }

private:
    QHash<qint16, Side> byCode_;
};

// The net pay the slips pay: the gross less the contributions withheld from the workers
// and the income tax.
mz::Decimal netPay(const Recapitulation &recap, const QList<MonthContribution> &contributions)
{
    mz::Decimal net = recap.value(QStringLiteral("110")).first - recap.value(payroll::kIncomeTaxAdvanceCode).second;
    for (const MonthContribution &m : contributions)
        if (m.bearer == Side::Employee)
            net -= m.amount;
    return net;
}

} // namespace

QList<PreparationStep> preparationSteps(int type)
{
    switch (type) {
    case RegularPay:
        return QList<Step>(std::begin(kRegularPay), std::end(kRegularPay));
    case HolidayAllowance:
        return QList<Step>(std::begin(kHolidayAllowance), std::end(kHolidayAllowance));
    default:
        return {};
    }
}

QList<MonthContribution> monthContributions(mz::Store &store, data::Period period)
{
    const Bearers bearers(store);
    QList<MonthContribution> out;
    POSTAVKEREK por;
    for (mz::Cursor c = store.read(POSTAVKEREK::KEY_LETOMESECTIPID, period.rows()); c.next(por);) {
        const Side bearer = bearers.of(por.SIFRA, QString(por.TIP));
        if (bearer != Side::None)
            out << MonthContribution{por.SIFRA, bearer, mz::Decimal(por.ZNESEKPLACILO)};
    }
    return out;
}

QString contributionLine(qint16 code, Side bearer)
{
    if (bearer == Side::Employee)
        return code >= 301 && code <= 306 ? QString::number(code + 10) : QStringLiteral("319");
    if (code >= 401 && code <= 406)
        return QString::number(code + 10);
    if (code == 305 || code == 306)   // charged on the unpaid difference or absence, borne by the employer
        return QString::number(code + 112);
    return QStringLiteral("419");
}

QList<SplitPass> splitPasses(int type, const QString &code)
{
    QList<SplitPass> out;
    for (const SplitLine &s : kSplits)
        if (s.type == type && code == QLatin1String(s.code))
            out << s.pass;
    return out;
}

namespace {

// The month's pay slips as the splits read them, read once for every line split: per
// slip its worker's current cost place, the amounts the passes take and the items of
// the codes they name (the first of a code, as a fetch by the key finds it).
struct MonthSlips {
    struct Slip {
        qint16 place = 0;
        mz::Decimal gross, employerAndPayrollTax;
        struct Item {
            int code; // index into `codes`
            mz::Decimal gross, net;
        };
        std::vector<Item> items; // a few per slip: a flat list is the smallest
        const Item *find(int code) const
        {
            for (const Item &i : items)
                if (i.code == code)
                    return &i;
            return nullptr;
        }
    };
    QStringList codes; // the item codes the passes name
    std::vector<Slip> slips;
};

MonthSlips readMonthSlips(mz::Store &store, data::Period period)
{
    MonthSlips out;
    for (const SplitLine &s : kSplits)
        if (s.pass.item && !out.codes.contains(QLatin1String(s.pass.item)))
            out.codes << QString::fromLatin1(s.pass.item);
    QHash<qint32, size_t> byWorker;
    const QHash<qint32, qint16> places = costPlaces(store);
    LISTA slip;
    for (mz::Cursor c = store.read(LISTA::KEY_LETOMESEC, period.rows()); c.next(slip);) {
        MonthSlips::Slip s;
        s.place = places.value(slip.ID, 0);
        s.gross = mz::Decimal(slip.BOD);
        s.employerAndPayrollTax = mz::Decimal(slip.DAVEKNAPLACE);
        byWorker.insert(slip.ID, out.slips.size());
        out.slips.push_back(std::move(s));
    }
    // The contributions the employer bears, as the slip's contribution lines carry them:
    // the same amounts the REK-1 lines sum, so the split adds up to line 410.
    const Bearers bearers(store);
    POSTAVKELISTAPRISPEVKI plp;
    for (mz::Cursor c = store.read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, period.rows()); c.next(plp);) {
        const auto slipOf = byWorker.constFind(plp.ID);
        if (slipOf != byWorker.constEnd() && bearers.of(plp.SIFRA, QString(plp.TIP)) == Side::Employer)
            out.slips[*slipOf].employerAndPayrollTax += mz::Decimal(plp.ZNESEK);
    }
    // only the items of the codes named: SQLite passes the others by in the key's index
    QVariantList codes;
    for (const QString &code : std::as_const(out.codes))
        codes << code;
    POSTAVKELISTA item;
    for (mz::Cursor c =
             store.read(POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, period.rows().andAlso(mz::Where().in("KODA", codes)));
         c.next(item);) {
        const int code = int(out.codes.indexOf(QString(item.KODA).trimmed()));
        const auto slipOf = byWorker.constFind(item.ID);
        if (slipOf == byWorker.constEnd() || code < 0)
            continue;
        MonthSlips::Slip &slip = out.slips[*slipOf];
        if (!slip.find(code))
            slip.items.push_back({code, mz::Decimal(item.BRUTO), mz::Decimal(item.NETO)});
    }
    return out;
}

void addSplitRows(mz::Store &store, const QString &code, int type, const QList<SplitPass> &passes,
                  const MonthSlips &month)
{
    // The amounts by cost place, summed over the slips, then added to the split rows.
    // Each pass's item code is found among the month's codes once, not for every slip.
    std::vector<int> itemOf;
    for (const SplitPass &p : passes)
        itemOf.push_back(p.item ? int(month.codes.indexOf(QLatin1String(p.item))) : -1);
    std::map<qint16, mz::Decimal> byPlace;
    for (const MonthSlips::Slip &slip : month.slips) {
        for (qsizetype k = 0; k < passes.size(); ++k) {
            const SplitPass &p = passes[k];
            mz::Decimal amount;
            switch (p.source) {
            case SplitPass::Gross:
                amount = slip.gross;
                break;
            case SplitPass::EmployerAndPayrollTax:
                amount = slip.employerAndPayrollTax;
                break;
            case SplitPass::ItemGross:
            case SplitPass::ItemNet: {
                const MonthSlips::Slip::Item *it = slip.find(itemOf[size_t(k)]);
                if (!it)
                    continue; // the worker has no such item: this pass passes the slip by
                amount = p.source == SplitPass::ItemGross ? it->gross : it->net;
                break;
            }
            }
            mz::Decimal &sum = byPlace[slip.place];
            sum = p.subtract ? sum - amount : sum + amount;
        }
    }
    for (const auto &[place, amount] : byPlace) {
        PLACAKNJIZENJESM row;
        row.TIP = quint8(type);
        row.KODA = code;
        row.SIFRAMESTA = place;
        if (store.fetch(PLACAKNJIZENJESM::KEY_TIP_KODA, row)) {
            row.ZNESEK = mz::Decimal(row.ZNESEK) + amount;
            store.put(row);
        } else {
            row.TIP = quint8(type);
            row.KODA = code;
            row.SIFRAMESTA = place;
            row.ZNESEK = amount;
            store.add(row);
        }
    }
}

// Adds `amount` to the line on its side and writes it back; a line on no side is
// written back unchanged.
void addToLine(mz::Store &store, PLACAKNJIZENJE &line, const mz::Decimal &amount)
{
    if (line.DEBET_KREDIT == Debit)
        line.DEBET = mz::Decimal(line.DEBET) + amount;
    else if (line.DEBET_KREDIT == Credit)
        line.KREDIT = mz::Decimal(line.KREDIT) + amount;
    store.put(line);
}

// The split of one line, the month's slips read on first need.
void split(mz::Store &store, const QString &code, data::Period period, int type, int flag,
           std::optional<MonthSlips> &month)
{
    if (flag == 0)
        return;
    const QList<SplitPass> passes = splitPasses(type, code);
    if (passes.isEmpty())
        return;
    if (!month)
        month = readMonthSlips(store, period);
    addSplitRows(store, code, type, passes, *month);
}

} // namespace

void S_PLACAKNJIZENJESM_NAPOLNI(mz::Store &store, const QString &code, data::Period period, int type, int flag)
{
    std::optional<MonthSlips> month;
    split(store, code, period, type, flag, month);
}

PreparationResult preparePosting(mz::Store &store, mz::JobControl &control, const PreparationInput &in)
{
    const Recapitulation recap = readRecapitulation(store, in.period);
    if (recap.isEmpty() && (in.type == RegularPay || in.type == HolidayAllowance))
        return {PreparationResult::NoRecapitulation, 0};

    const QList<Step> steps = preparationSteps(in.type);
    control.progress(0, steps.size() + 1);
    // Every amount of every line, every split row.
    store.exec(QStringLiteral("UPDATE PLACAKNJIZENJE SET DEBET = 0, KREDIT = 0 WHERE DEBET <> 0 OR KREDIT <> 0"));
    store.removeWhere(PLACAKNJIZENJESM::table(), {});

    // What the slips carry, read once where a step needs it.
    std::optional<QList<MonthContribution>> contributions;
    auto monthsContributions = [&]() -> const QList<MonthContribution> & {
        if (!contributions)
            contributions = monthContributions(store, in.period);
        return *contributions;
    };

    mz::Decimal withheld; // for others, by the lines that owe it
    std::optional<MonthSlips> month; // read once, for every line split
    int done = 1;
    for (const Step &s : steps) {
        control.progress(done++, steps.size() + 1);
        if (s.source == Step::Contributions) {
            for (const MonthContribution &m : monthsContributions()) {
                PLACAKNJIZENJE line;
                if (findLine(store, in.type, contributionLine(m.code, m.bearer), line))
                    addToLine(store, line, m.amount);
            }
            continue;
        }
        mz::Decimal amount;
        switch (s.source) {
        case Step::Recapitulation: {
            const auto found = recap.value(QString::fromLatin1(s.recapitulation));
            amount = s.employees ? found.second : found.first;
            break;
        }
        case Step::EmployerContributions:
            for (const MonthContribution &m : monthsContributions())
                if (m.bearer == Side::Employer)
                    amount += m.amount;
            break;
        case Step::NetPay:
            amount = netPay(recap, monthsContributions());
            break;
        case Step::Contributions:
            break;
        }
        PLACAKNJIZENJE line;
        const bool exists = findLine(store, in.type, QString::fromLatin1(s.line), line);
        if (s.withheld == Step::ForOthers && exists)
            withheld += amount;
        if (s.withheld == Step::LessWithheld)
            amount = amount - withheld;
        if (exists)
            addToLine(store, line, s.subtract ? -amount : amount);
        if (s.split)
            split(store, QString::fromLatin1(s.split), in.period, in.type, exists ? line.SM : 0, month);
    }

    PLACAKNJIZENJEPRIPRAVA record;
    QSqlQuery last = store.exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PLACAKNJIZENJEPRIPRAVA"));
    record.ID = last.next() ? last.value(0).toInt() + 1 : 1;
    record.LETO = in.period.year;
    record.MESEC = in.period.storedMonth();
    record.TIP = quint8(in.type);
    record.UPORABNIK = in.user;
    record.DATUM = in.when.date();
    record.CAS = in.when.time().msecsSinceStartOfDay() / 1000;
    store.add(record);
    control.progress(steps.size() + 1, steps.size() + 1);
    return {PreparationResult::Prepared, record.ID};
}

QStringList untakenCodes(mz::Store &store, data::Period period, int type)
{
    const QList<Step> steps = preparationSteps(type);
    if (steps.isEmpty())
        return {};
    const Recapitulation recap = readRecapitulation(store, period);

    // The lines of the type that take an amount: there, on a side.
    QSet<QString> taking;
    PLACAKNJIZENJE line;
    for (mz::Cursor c = store.read(PLACAKNJIZENJE::KEY_TIP, mz::Where().eq(QStringLiteral("TIP"), type)); c.next(line);)
        if (line.DEBET_KREDIT == Debit || line.DEBET_KREDIT == Credit)
            taking.insert(QString(line.KODA).trimmed());

    QSet<QString> read, untaken;
    std::optional<QList<MonthContribution>> contributions;
    auto monthsContributions = [&]() -> const QList<MonthContribution> & {
        if (!contributions)
            contributions = monthContributions(store, period);
        return *contributions;
    };
    for (const Step &s : steps) {
        mz::Decimal amount;
        QString code;
        switch (s.source) {
        case Step::Recapitulation: {
            code = QString::fromLatin1(s.recapitulation);
            read.insert(code);
            const auto found = recap.value(code);
            amount = s.employees ? found.second : found.first;
            break;
        }
        case Step::Contributions:
            for (const MonthContribution &m : monthsContributions())
                if (!m.amount.isZero() && !taking.contains(contributionLine(m.code, m.bearer)))
                    untaken.insert(QString::number(m.code));
            continue;
        case Step::EmployerContributions:
            code = QString::fromLatin1(s.line);
            for (const MonthContribution &m : monthsContributions())
                if (m.bearer == Side::Employer)
                    amount += m.amount;
            break;
        case Step::NetPay:
            code = QString::fromLatin1(s.line);
            amount = netPay(recap, monthsContributions());
            break;
        }
        // Without its line what is withheld for others stays in the net pay: nothing is lost.
        if (amount.isZero() || s.withheld == Step::ForOthers)
            continue;
        if (!taking.contains(QLatin1String(s.line)))
            untaken.insert(code);
    }

    // Amounts no step reads: other allowances (the voucher's total 710 holds them on one
    // side only). The recapitulation's contribution lines are read as the REK-1 lines.
    for (const MonthContribution &m : monthsContributions())
        read.insert(QString::number(m.code));
    for (auto it = recap.constBegin(); it != recap.constEnd(); ++it) {
        if (read.contains(it.key()) || (it->first.isZero() && it->second.isZero()))
            continue;
        if (payroll::recapGroup(it.key()) == payroll::RecapGroup::Allowance)
            untaken.insert(it.key());
    }
    QStringList out(untaken.begin(), untaken.end());
    out.sort();
    return out;
}

bool lastPreparation(mz::Store &store, PreparationRecord &out)
{
    PLACAKNJIZENJEPRIPRAVA r;
    if (!store.fetchFirst(r, {}, &PLACAKNJIZENJEPRIPRAVA::KEY_ID.def(), mz::Direction::Backward))
        return false;
    out.id = r.ID;
    out.period = {r.LETO, r.MESEC};
    out.type = r.TIP;
    return true;
}

QString preparedText(mz::Store &store)
{
    PreparationRecord last;
    if (!lastPreparation(store, last))
        return QStringLiteral("Podatki za knjiženje še niso pripravljeni (»Pripravi podatke«).");
    static const char *const kTypes[] = {"plače", "regres", "doplačila"};
    const QString type = last.type >= 1 && last.type <= 3 ? QString::fromUtf8(kTypes[last.type - 1])
                                                          : QString::number(last.type);
    return QStringLiteral("Pripravljeni so podatki obračuna %1/%2 (%3).")
        .arg(last.period.month, 2, 10, QLatin1Char('0'))
        .arg(last.period.year)
        .arg(type);
}

data::Period proposedTransferPeriod(mz::Store &store, const data::Period &working)
{
    PreparationRecord last;
    return lastPreparation(store, last) ? last.period : working;
}

QString preparationDoneText() { return QStringLiteral(" Priprava podatkov za knjiženje v GK končana! "); }

QString noRecapitulationText(data::Period period)
{
    return QStringLiteral("Za obračun %1/%2 ni rekapitulacije.|Najprej izdelajte plačilne liste meseca, "
                          "podatki za knjiženje niso spremenjeni.")
        .arg(period.month)
        .arg(period.year);
}

} // namespace ledger
