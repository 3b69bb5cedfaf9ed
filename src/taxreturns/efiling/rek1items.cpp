#include "taxreturns/efiling/rek1items.h"

#include "platform/core/text.h"
#include "platform/store/store.h"
#include "platform/xml/valueforms.h"
#include "taxreturns/efiling/rek1.h"

#include <QList>
#include <QSqlQuery>

#include <algorithm>

#include <utility>
#include <vector>

namespace taxreturns::efiling {

namespace x = mz::xml;
using mz::Decimal;

namespace {

constexpr quint8 kRegular = 1, kManagement = 5;
constexpr quint8 kManagementContract = 5;   // the kind of other income a management REK-1 reports

DELAVCI worker(mz::Store &store, qint32 code)
{
    DELAVCI del;
    del.ID = code;
    if (!store.fetch(DELAVCI::KEY_SIFRA, del))
        del.clear();
    return del;
}

// Rows of one table read in worker order alongside the slips; each worker's rows are
// kept in buffers reused from worker to worker.
template <class Row>
class ByWorker {
public:
    explicit ByWorker(mz::Cursor c) : cur_(std::move(c)) { has_ = cur_.next(next_); }
    // The rows of `worker` (workers asked in ascending order), valid until the next call.
    std::span<const Row> take(qint32 worker)
    {
        count_ = 0;
        while (has_ && next_.ID < worker)
            has_ = cur_.next(next_);
        while (has_ && next_.ID == worker) {
            if (count_ == rows_.size())
                rows_.emplace_back();
            std::swap(rows_[count_++], next_);
            has_ = cur_.next(next_);
        }
        return std::span<const Row>(rows_.data(), count_);
    }

private:
    mz::Cursor cur_;
    Row next_;
    bool has_ = false;
    std::vector<Row> rows_;
    size_t count_ = 0;
};

void writeIncome(x::XmlWriter &xml, const char *type, const Decimal &amount)
{
    xml.createParent(QStringLiteral("podo:IncomeTax"));
    xml.addParent();
    xml.addElement(QStringLiteral("podo:A051"), QString::fromLatin1(type));
    xml.addElement(QStringLiteral("podo:A052"), x::amount14(amount));
    xml.closeParent();
}

void writeBase(x::XmlWriter &xml, const char *kind, const Decimal &base)
{
    xml.createParent(QStringLiteral("podo:Contributions"));
    xml.addParent();
    xml.addElement(QStringLiteral("podo:A061"), QString::fromLatin1(kind));
    xml.addElement(QStringLiteral("podo:A062"), x::amount14(base));
    xml.closeParent();
}

void writeRecipient(x::XmlWriter &xml, const DELAVCI &del)
{
    xml.setSubject(QStringLiteral("delavca %1 (%2)").arg(mz::rightTrimmed(del.IME)).arg(del.ID));
    xml.addElement(QStringLiteral("podo:A001"), x::text(del.DAVCNA, del.DAVCNA.length));
    if (!mz::rightTrimmed(del.IDENTIFIKACIJSKASTEVILKA).isEmpty())
        xml.addElement(QStringLiteral("podo:A002"),
                       x::text(del.IDENTIFIKACIJSKASTEVILKA, del.IDENTIFIKACIJSKASTEVILKA.length));
    xml.addElement(QStringLiteral("podo:A003"), x::upperUtf8(nameFirstWordLast(del.IME)));
    if (del.BREZSPLOSNEOLAJSAVE == 0) {
        xml.addElement(QStringLiteral("podo:A004"), QStringLiteral("R"));
    } else {
        xml.addElement(QStringLiteral("podo:A004"), QStringLiteral("N"));
        xml.addElement(QStringLiteral("podo:A004a"), x::country3(del.SIFRADRZAVA));
    }
    for (const char *e : {"podo:A005", "podo:A011", "podo:A012", "podo:A013", "podo:A014", "podo:A015", "podo:A016"})
        xml.addElement(QString::fromLatin1(e), QStringLiteral("false"));
}

// The contribution amounts of a pay slip: one element per contribution of the items,
// employee's then employer's, each with the rate of its first line and the amount of every
// line on the form lines it carries (the pension contribution with those the employer
// bears on the unpaid difference and on unpaid absence, as the form's lines 505 and
// 506), with each side's sum after its elements.
void writeContributionAmounts(ExportContext &c, const LISTA &lis, RecipientRows &rows)
{
    const std::span<const POSTAVKELISTAPRISPEVKI> lines = rows.contributionLines(lis.ID);
    const Rek1Lines &form = rows.formLines();
    int lineOf[64];   // the form line of each of the slip's lines, when a slip has no more
    std::vector<int> many;
    int *formLine = lineOf;
    if (lines.size() > std::size(lineOf)) {
        many.resize(lines.size());
        formLine = many.data();
    }
    for (size_t i = 0; i < lines.size(); ++i)
        formLine[i] = form.formLine(lines[i].SIFRA, lines[i].TIP);

    auto elements = [&](std::span<const ItemElement> list) {
        Decimal sum;
        for (const ItemElement &e : list) {
            bool any = false;
            Decimal rate, amount;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!std::ranges::any_of(e.lines, [&](int l) { return l != 0 && l == formLine[i]; }))
                    continue;
                if (!any)
                    rate = lines[i].PROCENT;
                any = true;
                amount += lines[i].ZNESEK;
            }
            if (!any)
                continue;
            c.xml.addElement(QString::fromLatin1(e.rate), x::amount14(rate));
            c.xml.addElement(QString::fromLatin1(e.calculated), x::amount14(amount));
            c.xml.addElement(QString::fromLatin1(e.paid), x::amount14(amount));
            sum += amount;
        }
        return sum;
    };
    const Decimal employees = elements(kEmployeeElements);
    c.xml.addElement(QStringLiteral("podo:A075O"), x::amount14(employees));
    c.xml.addElement(QStringLiteral("podo:A075P"), x::amount14(employees));
    const Decimal employers = elements(kEmployerElements);
    c.xml.addElement(QStringLiteral("podo:A086O"), x::amount14(employers));
    c.xml.addElement(QStringLiteral("podo:A086P"), x::amount14(employers));
}

void writePayslipItem(ExportContext &c, const PLACA &run, const LISTA &lis, RecipientRows &rows)
{
    Decimal benefits, holiday;
    for (const POSTAVKELISTA &pli : rows.items(lis.ID)) {
        if (pli.KODA == QLatin1String("000")) {
            writeIncome(c.xml, "1102", pli.BRUTO);
            benefits += pli.BRUTO;
        } else if (pli.KODA == QLatin1String("026")) {
            writeIncome(c.xml, "1103", pli.BRUTO);
            holiday += pli.BRUTO;
        }
    }
    const Decimal payBase = Decimal(lis.BOD) - holiday;
    if (payBase > Decimal(0))
        writeIncome(c.xml, "1101", payBase);

    if (run.TIP == kRegular && payBase + holiday > Decimal(0))
        writeBase(c.xml, "P01", payBase + holiday);
    if (benefits > Decimal(0))
        writeBase(c.xml, "P04", benefits);

    writeContributionAmounts(c, lis, rows);

    c.xml.addElement(QStringLiteral("podo:A091O"), x::amount14(lis.DOHODNINA));
    c.xml.addElement(QStringLiteral("podo:A091P"), x::amount14(lis.DOHODNINA));
}

void writeManagementItem(ExportContext &c, const DRUGIPREJEMKI &dru)
{
    if (!dru.DAVCNAOSNOVA.isZero()) {
        writeIncome(c.xml, "1109", dru.DAVCNAOSNOVA);
        writeBase(c.xml, "P04", dru.DAVCNAOSNOVA);
    }
    c.xml.addElement(QStringLiteral("podo:A091O"), x::amount14(dru.DAVEKSPLOSNO));
    c.xml.addElement(QStringLiteral("podo:A091P"), x::amount14(dru.DAVEKSPLOSNO));
}

} // namespace

void forEachRecipient(mz::Store &store, const PLACA &run, const std::function<void(const Recipient &)> &f)
{
    if (run.TIP == kManagement) {
        DRUGIPREJEMKI dru;
        auto cur = store.read(DRUGIPREJEMKI::KEY_ID_REK1,
                              mz::Where().eq("ID_REK1", run.ID_REK).eq("TIPPREJEMEK", kManagementContract));
        while (cur.next(dru))
            f(Recipient{dru.SDELAVEC, nullptr, &dru});
        return;
    }
    LISTA lis;
    auto cur = store.read(LISTA::KEY_LETOMESEC, mz::Where().eq("LETO", run.LETO).eq("MESEC", run.MESEC));
    while (cur.next(lis))
        f(Recipient{lis.ID, &lis, nullptr});
}

QStringList nonResidentsWithoutCountry(mz::Store &store, const PLACA &run)
{
    // One query over the recipients' workers, in the recipients' order.
    QSqlQuery q = run.TIP == kManagement
                      ? store.exec(QStringLiteral("SELECT d.IME FROM DRUGIPREJEMKI r JOIN DELAVCI d ON d.ID = r.SDELAVEC "
                                                  "WHERE r.ID_REK1 = ? AND r.TIPPREJEMEK = ? "
                                                  "AND d.BREZSPLOSNEOLAJSAVE <> 0 AND d.SIFRADRZAVA = 0 "
                                                  "ORDER BY r.ROW_ID"),
                                   {run.ID_REK, kManagementContract})
                      : store.exec(QStringLiteral("SELECT d.IME FROM LISTA l JOIN DELAVCI d ON d.ID = l.ID "
                                                  "WHERE l.LETO = ? AND l.MESEC = ? "
                                                  "AND d.BREZSPLOSNEOLAJSAVE <> 0 AND d.SIFRADRZAVA = 0 "
                                                  "ORDER BY l.ID"),
                                   {run.LETO, run.MESEC});
    QStringList names;
    while (q.next())
        names << mz::rightTrimmed(q.value(0).toString());
    return names;
}

struct RecipientRows::State {
    mz::Store &store;
    bool merged;
    std::unique_ptr<ByWorker<DELAVCI>> workers;
    std::unique_ptr<ByWorker<POSTAVKELISTA>> items;
    std::unique_ptr<ByWorker<POSTAVKELISTAPRISPEVKI>> lines;
    Rek1Lines form;
    DELAVCI worker;   // the one looked up, or blank when missing
};

RecipientRows::RecipientRows(mz::Store &store, const PLACA &run)
    : s_(new State{store, run.TIP != kManagement, nullptr, nullptr, nullptr, Rek1Lines(store), {}})
{
    if (!s_->merged)
        return;   // a management run's contracts are not in worker order: one look-up each
    const mz::Where month = mz::Where().eq("LETO", run.LETO).eq("MESEC", run.MESEC);
    s_->workers = std::make_unique<ByWorker<DELAVCI>>(store.read(DELAVCI::KEY_SIFRA));
    s_->items = std::make_unique<ByWorker<POSTAVKELISTA>>(store.read(POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, month));
    s_->lines = std::make_unique<ByWorker<POSTAVKELISTAPRISPEVKI>>(
        store.read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, month));
}

RecipientRows::~RecipientRows() = default;

const DELAVCI &RecipientRows::worker(qint32 id)
{
    if (s_->merged) {
        const std::span<const DELAVCI> found = s_->workers->take(id);
        if (!found.empty())
            return found.front();
        s_->worker.clear();
    } else {
        s_->worker = taxreturns::efiling::worker(s_->store, id);
    }
    return s_->worker;
}

std::span<const POSTAVKELISTA> RecipientRows::items(qint32 id)
{
    return s_->merged ? s_->items->take(id) : std::span<const POSTAVKELISTA>{};
}

const Rek1Lines &RecipientRows::formLines() const { return s_->form; }

std::span<const POSTAVKELISTAPRISPEVKI> RecipientRows::contributionLines(qint32 id)
{
    return s_->merged ? s_->lines->take(id) : std::span<const POSTAVKELISTAPRISPEVKI>{};
}

void writeAnalyticalItem(ExportContext &c, const PLACA &run, const Recipient &r, RecipientRows &rows)
{
    writeRecipient(c.xml, rows.worker(r.worker));
    if (r.contract)
        writeManagementItem(c, *r.contract);
    else if (r.slip)
        writePayslipItem(c, run, *r.slip, rows);
}

} // namespace taxreturns::efiling
