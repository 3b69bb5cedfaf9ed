#include "taxreturns/efiling/rek1items.h"

#include "codelists/filedvalues.h"
#include "platform/core/text.h"
#include "platform/store/groupreader.h"
#include "platform/store/store.h"
#include "platform/xml/valueforms.h"
#include "taxreturns/efiling/rek1.h"

#include <QList>
#include <QSqlQuery>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include <utility>
#include <vector>

namespace taxreturns::efiling {

namespace x = mz::xml;
using mz::Decimal;

namespace {

constexpr quint8 kRegular = 1, kManagement = 5;
constexpr quint8 kManagementContract = 5; // the kind of other income a management REK-1 reports

DELAVCI worker(mz::Store &store, qint32 code)
{
    DELAVCI del;
    del.ID = code;
    if (!store.fetch(DELAVCI::KEY_SIFRA, del))
        del.clear();
    return del;
}

// Rows of one table read in worker order alongside the slips, through one statement,
// only the fields an item uses (the rest stay blank, and no row id): a worker's row or a slip's is wide,
// and reading it whole was most of an item's work. Each worker's rows are read into
// buffers reused from worker to worker, straight from the statement: the statement
// stays on the next worker's first row, its worker known from its column, until he is
// asked (nothing is written while the file is). The fields read are `Fields`, members
// of Row, each read by its own type's reading (checked as readSomeColumns() reads it):
// a few fields of thousands of rows, where a call through a pointer for each was a
// good part of the reading.
template <class Row, auto... Fields> class ByWorker {
public:
    // The rows whose first `fields` fields of `key` hold those of `group`, in the key's
    // order; of each its worker and `Fields`.
    ByWorker(mz::Store &store, const mz::KeyRef &key, int fields, const Row &group)
        : statement_(store, key, fields, {}, columnNames(), false, false),
          st_(statement_.start())
    {
        const QList<mz::KeyComponent> &bound = statement_.components();
        group.forEachField([&](int j, const auto &m) {
            for (qsizetype i = 0; i < bound.size(); ++i)
                if (bound[i].field == j)
                    mz::field::toColumn(m, st_, int(i) + 1);
        });
        idColumn_ = statement_.columnOf(fieldOf(&Row::ID));
        size_t i = 0;
        ((fields_[i] = fieldOf(Fields), columns_[i] = statement_.columnOf(fields_[i]), ++i), ...);
        step();
    }
    // The rows of `worker` (workers asked in ascending order), valid until the next call.
    std::span<const Row> take(qint32 worker)
    {
        count_ = 0;
        while (has_ && nextId_ < worker)
            step();
        while (has_ && nextId_ == worker) {
            if (count_ == rows_.size()) {
                rows_.emplace_back();
                rows_.back().clear();
            }
            read(rows_[count_++]);
            step();
        }
        return std::span<const Row>(rows_.data(), count_);
    }
    // The next row, in order (false at the end).
    bool next(Row &row)
    {
        if (!has_)
            return false;
        read(row);
        step();
        return true;
    }

private:
    // The field of Row that `member` is.
    template <class T> static int fieldOf(T Row::*member)
    {
        Row probe;
        int found = -1;
        probe.forEachField([&](int j, const auto &m) {
            if (static_cast<const void *>(&m) == static_cast<const void *>(&(probe.*member)))
                found = j;
        });
        return found;
    }
    // The columns the statement reads: the worker's and those of `Fields`.
    static QStringList columnNames()
    {
        const mz::TableDef &table = Row::table();
        QStringList names{table.fields[size_t(fieldOf(&Row::ID))].name};
        (names.append(table.fields[size_t(fieldOf(Fields))].name), ...);
        return names;
    }
    // The next row, its worker as the field reads him (a number that is no whole one as
    // SQLite converts it, as a field read unchecked would hold it): his column is read
    // once, here, and the row takes him from there.
    void step()
    {
        has_ = statement_.step();
        if (has_)
            nextId_ = qint32(sqlite3_column_int64(st_, idColumn_));
    }
    void read(Row &row)
    {
        row.rowId = 0; // not read: nothing is written back
        row.forgetUnreadable();
        row.ID = nextId_;
        size_t i = 0;
        if (!mz::CheckedReads::active()) [[unlikely]] {
            ((mz::field::fromColumn(row.*Fields, st_, columns_[i]), ++i), ...);
            return;
        }
        ((readChecked(row, row.*Fields, i), ++i), ...);
    }
    template <class T> void readChecked(Row &row, T &m, size_t i)
    {
        if (!mz::field::fromColumnChecked(m, st_, columns_[i])) [[unlikely]]
            row.markUnreadable(fields_[i], st_, columns_[i]);
    }

    mz::GroupStatement statement_;
    sqlite3_stmt *st_;
    std::array<int, sizeof...(Fields)> fields_{}, columns_{};
    int idColumn_ = 0;
    bool has_ = false;
    qint32 nextId_ = 0;
    std::vector<Row> rows_;
    size_t count_ = 0;
};

// A pay run's slips, items and contribution lines: the month's rows.
template <class Row> Row monthOf(const PLACA &run)
{
    Row key;
    key.clear();
    key.LETO = run.LETO;
    key.MESEC = run.MESEC;
    return key;
}

void writeIncome(x::XmlWriter &xml, x::PlainLiteral type, const Decimal &amount)
{
    xml.createParentUtf8("podo:IncomeTax");
    xml.addParent();
    xml.addLiteralElement("podo:A051", type);
    xml.addAmount("podo:A052", amount, 14);
    xml.closeParent();
}

void writeBase(x::XmlWriter &xml, x::PlainLiteral kind, const Decimal &base)
{
    xml.createParentUtf8("podo:Contributions");
    xml.addParent();
    xml.addLiteralElement("podo:A061", kind);
    xml.addAmount("podo:A062", base, 14);
    xml.closeParent();
}

// Whether a text is ASCII alone (a worker's texts nearly always are): its characters are
// then its bytes.
bool ascii(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A field as x::text() files it (its characters, blanks to `width`), written through the
// writer's UTF-8 call when it is ASCII, which then writes and refuses what the QString
// call would.
void writeField(x::XmlWriter &xml, std::string_view element, const QString &field, int width)
{
    char bytes[64];
    if (width > int(sizeof bytes) || !ascii(field)) {
        xml.addElement(QString::fromLatin1(element.data(), qsizetype(element.size())), x::text(field, width));
        return;
    }
    const qsizetype given = std::min<qsizetype>(field.size(), width);
    const QChar *c = field.constData();
    for (qsizetype i = 0; i < given; ++i)
        bytes[i] = char(c[i].unicode());
    std::memset(bytes + given, ' ', size_t(width - given));
    xml.addElementUtf8(element, std::string_view(bytes, size_t(width)));
}

// The name as A003 files it: nameFirstWordLast() in capitals without its trailing blanks
// (x::upperUtf8), made in bytes for a name of ASCII alone.
void writeName(x::XmlWriter &xml, const QString &name)
{
    if (!ascii(name)) {
        xml.addElement(QStringLiteral("podo:A003"), x::upperUtf8(nameFirstWordLast(name)));
        return;
    }
    constexpr qsizetype kField = 60, kRest = 20;
    char stored[kField];
    const qsizetype given = std::min(name.size(), kField);
    const QChar *c = name.constData();
    for (qsizetype i = 0; i < given; ++i)
        stored[i] = char(c[i].unicode());
    std::memset(stored + given, ' ', size_t(kField - given));
    const qsizetype p = std::find(stored, stored + kField, ' ') - stored;
    const qsizetype after = std::min(p + 1, kField), rest = std::min(kField - after, kRest);
    char out[kRest + 1 + kField];
    std::memcpy(out, stored + after, size_t(rest));
    std::memset(out + rest, ' ', size_t(kRest + 1 - rest));
    std::memcpy(out + kRest + 1, stored, size_t(p));
    qsizetype n = kRest + 1 + p;
    for (qsizetype i = 0; i < n; ++i)
        if (out[i] >= 'a' && out[i] <= 'z')
            out[i] = char(out[i] - ('a' - 'A'));
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t'))
        --n;
    xml.addElementUtf8("podo:A003", std::string_view(out, size_t(n)));
}

QString workerWho(const DELAVCI &del)
{
    return QStringLiteral("delavca %1 (%2)").arg(mz::rightTrimmed(del.IME)).arg(del.ID);
}

// The numbers of a worker's rows the items file, as their service lists label them.
const codelists::FiledField kWorkerNumbers[] = {{"BREZSPLOSNEOLAJSAVE", "Nerezident (brez olajšav)"},
                                                {"SIFRADRZAVA", "Šifra države"}};
const codelists::FiledField kSlipNumbers[] = {{"BOD", "BOD"}, {"DOHODNINA", "Dohodnina"}};
const codelists::FiledField kItemNumbers[] = {{"BRUTO", "Bruto"}};
const codelists::FiledField kLineNumbers[] = {{"SIFRA", "Šifra"}, {"PROCENT", "Procent"}, {"ZNESEK", "Znesek"}};
const codelists::FiledField kContractNumbers[] = {{"DAVCNAOSNOVA", "Davčna osnova"},
                                                  {"DAVEKSPLOSNO", "Davčni odtegljaj po splošni stopnji"}};
constexpr const char *kMendWorker = "Popravite ga v obrazcu delavca (Šifranti › Plače › Delavci).";
constexpr const char *kMendRun = "Obračun in plačilne liste pripravite znova.";

// `del` stays as it is until the next recipient's (see RecipientRows): its name is
// formed only when one of its texts is refused. Its tax number is the file's A001 (eight
// digits with their check digit), its numbers read whole.
void writeRecipient(x::XmlWriter &xml, mz::Store &store, const DELAVCI &del)
{
    xml.setSubjectOf([of = &del] { return workerWho(*of); });
    const auto whose = [&del] { return workerWho(del); };
    const codelists::IdentifierCheck taxNumber = codelists::filedTaxNumber(del.DAVCNA, whose, false);
    if (!taxNumber.valid)
        throw codelists::FiledValueRefused(
            QStringLiteral("%1 %2").arg(taxNumber.message, QString::fromUtf8(kMendWorker)).toStdString());
    codelists::requireReadable(store, del, kWorkerNumbers, whose, kMendWorker);
    writeField(xml, "podo:A001", taxNumber.value, del.DAVCNA.length);
    if (!mz::rightTrimmed(del.IDENTIFIKACIJSKASTEVILKA).isEmpty())
        writeField(xml, "podo:A002", del.IDENTIFIKACIJSKASTEVILKA, del.IDENTIFIKACIJSKASTEVILKA.length);
    writeName(xml, del.IME);
    if (del.BREZSPLOSNEOLAJSAVE == 0) {
        xml.addLiteralElement("podo:A004", "R");
    } else {
        xml.addLiteralElement("podo:A004", "N");
        xml.addElement(QStringLiteral("podo:A004a"), x::country3(del.SIFRADRZAVA));
    }
    using namespace std::string_view_literals;
    for (const std::string_view e :
         {"podo:A005"sv, "podo:A011"sv, "podo:A012"sv, "podo:A013"sv, "podo:A014"sv, "podo:A015"sv, "podo:A016"sv})
        xml.addLiteralElement(e, "false");
}

// The element of the items' contributions (kEmployeeElements, then kEmployerElements,
// counted on) that carries the form line `line`, or -1 when none does.
int elementOfLine(int line)
{
    static const std::array<int, 200> byLine = [] {
        std::array<int, 200> out;
        out.fill(-1);
        int element = 0;
        for (const std::span<const ItemElement> list :
             {std::span<const ItemElement>(kEmployeeElements), std::span<const ItemElement>(kEmployerElements)})
            for (const ItemElement &e : list) {
                for (const int l : e.lines)
                    if (l >= 500 && l < 700)
                        out[size_t(l - 500)] = element;
                ++element;
            }
        return out;
    }();
    return line >= 500 && line < 700 ? byLine[size_t(line - 500)] : -1;
}

// The contribution amounts of a pay slip: one element per contribution of the items,
// employee's then employer's, each with the rate of its first line and the amount of every
// line on the form lines it carries (the pension contribution with those the employer
// bears on the unpaid difference and on unpaid absence, as the form's lines 505 and
// 506), with each side's sum after its elements.
void writeContributionAmounts(ExportContext &c, const LISTA &lis, RecipientRows &rows, const DELAVCI &del)
{
    const std::span<const POSTAVKELISTAPRISPEVKI> lines = rows.contributionLines(lis.ID);
    for (const POSTAVKELISTAPRISPEVKI &l : lines)
        codelists::requireReadable(
            c.store, l, kLineNumbers,
            [&] { return QStringLiteral("prispevka %1 na plačilni listi %2").arg(l.SIFRA).arg(workerWho(del)); },
            kMendRun);
    // Each element's lines added up in one pass over the slip's lines: the rate of its
    // first line and the sum of their amounts.
    struct Element {
        bool any = false;
        Decimal rate, amount;
    };
    std::array<Element, std::size(kEmployeeElements) + std::size(kEmployerElements)> sums{};
    for (const POSTAVKELISTAPRISPEVKI &l : lines) {
        const int element = elementOfLine(rows.formLine(l.SIFRA, l.TIP));
        if (element < 0)
            continue;
        Element &e = sums[size_t(element)];
        if (!e.any)
            e.rate = l.PROCENT;
        e.any = true;
        e.amount += l.ZNESEK;
    }
    auto elements = [&](std::span<const ItemElement> list, size_t first) {
        Decimal sum;
        for (size_t k = 0; k < list.size(); ++k) {
            const Element &e = sums[first + k];
            if (!e.any)
                continue;
            c.xml.addAmount(list[k].rate, e.rate, 14);
            c.xml.addAmount(list[k].calculated, e.amount, 14);
            c.xml.addAmount(list[k].paid, e.amount, 14);
            sum += e.amount;
        }
        return sum;
    };
    const Decimal employees = elements(kEmployeeElements, 0);
    c.xml.addAmount("podo:A075O", employees, 14);
    c.xml.addAmount("podo:A075P", employees, 14);
    const Decimal employers = elements(kEmployerElements, std::size(kEmployeeElements));
    c.xml.addAmount("podo:A086O", employers, 14);
    c.xml.addAmount("podo:A086P", employers, 14);
}

// Whether an item's code is `code`, three digits.
bool isCode(const QString &koda, const char (&code)[4])
{
    return koda.size() == 3 && koda[0] == QLatin1Char(code[0]) && koda[1] == QLatin1Char(code[1]) &&
           koda[2] == QLatin1Char(code[2]);
}

void writePayslipItem(ExportContext &c, const PLACA &run, const LISTA &lis, RecipientRows &rows, const DELAVCI &del)
{
    codelists::requireReadable(
        c.store, lis, kSlipNumbers, [&] { return QStringLiteral("plačilne liste %1").arg(workerWho(del)); }, kMendRun);
    Decimal benefits, holiday;
    for (const POSTAVKELISTA &pli : rows.items(lis.ID)) {
        codelists::requireReadable(
            c.store, pli, kItemNumbers,
            [&] { return QStringLiteral("postavke %1 plačilne liste %2").arg(QString(pli.KODA), workerWho(del)); },
            kMendRun);
        if (isCode(pli.KODA, "000")) {
            writeIncome(c.xml, "1102", pli.BRUTO);
            benefits += pli.BRUTO;
        } else if (isCode(pli.KODA, "026")) {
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

    writeContributionAmounts(c, lis, rows, del);

    c.xml.addAmount("podo:A091O", lis.DOHODNINA, 14);
    c.xml.addAmount("podo:A091P", lis.DOHODNINA, 14);
}

void writeManagementItem(ExportContext &c, const DRUGIPREJEMKI &dru, const DELAVCI &del)
{
    codelists::requireReadable(
        c.store, dru, kContractNumbers, [&] { return QStringLiteral("poslovodne pogodbe %1").arg(workerWho(del)); },
        "Popravite jo v Drugi prejemki.");
    if (!dru.DAVCNAOSNOVA.isZero()) {
        writeIncome(c.xml, "1109", dru.DAVCNAOSNOVA);
        writeBase(c.xml, "P04", dru.DAVCNAOSNOVA);
    }
    c.xml.addAmount("podo:A091O", dru.DAVEKSPLOSNO, 14);
    c.xml.addAmount("podo:A091P", dru.DAVEKSPLOSNO, 14);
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
    ByWorker<LISTA, &LISTA::BOD, &LISTA::DOHODNINA> slips(store, LISTA::KEY_LETOMESEC, 2, monthOf<LISTA>(run));
    LISTA lis;
    lis.clear();
    while (slips.next(lis))
        f(Recipient{lis.ID, &lis, nullptr});
}

QStringList nonResidentsWithoutCountry(mz::Store &store, const PLACA &run)
{
    // One query over the recipients' workers, in the recipients' order.
    QSqlQuery q =
        run.TIP == kManagement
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
    // The fields of a worker, an item and a contribution line an item reads.
    using Workers = ByWorker<DELAVCI, &DELAVCI::IME, &DELAVCI::DAVCNA, &DELAVCI::IDENTIFIKACIJSKASTEVILKA,
                             &DELAVCI::BREZSPLOSNEOLAJSAVE, &DELAVCI::SIFRADRZAVA>;
    using Items = ByWorker<POSTAVKELISTA, &POSTAVKELISTA::KODA, &POSTAVKELISTA::BRUTO>;
    using Lines = ByWorker<POSTAVKELISTAPRISPEVKI, &POSTAVKELISTAPRISPEVKI::TIP, &POSTAVKELISTAPRISPEVKI::SIFRA,
                           &POSTAVKELISTAPRISPEVKI::PROCENT, &POSTAVKELISTAPRISPEVKI::ZNESEK>;
    std::unique_ptr<Workers> workers;
    std::unique_ptr<Items> items;
    std::unique_ptr<Lines> lines;
    const Rek1Lines &form;
    DELAVCI worker; // the one looked up, or blank when missing
    // The form lines of the contributions met so far: a month's slips carry a few.
    struct Filed {
        qint16 code;
        char16_t side;
        int line;
    };
    std::vector<Filed> filed;
};

RecipientRows::RecipientRows(mz::Store &store, const PLACA &run, const Rek1Lines &form)
    : s_(new State{store, run.TIP != kManagement, nullptr, nullptr, nullptr, form, {}, {}})
{
    if (!s_->merged)
        return; // a management run's contracts are not in worker order: one look-up each
    DELAVCI anyone;
    anyone.clear();
    s_->workers = std::make_unique<State::Workers>(store, DELAVCI::KEY_SIFRA, 0, anyone);
    s_->items =
        std::make_unique<State::Items>(store, POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, 2, monthOf<POSTAVKELISTA>(run));
    s_->lines = std::make_unique<State::Lines>(store, POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, 2,
                                               monthOf<POSTAVKELISTAPRISPEVKI>(run));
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

int RecipientRows::formLine(qint16 code, QStringView side)
{
    if (side.size() > 1) // not a side the field holds
        return s_->form.formLine(code, side);
    const char16_t one = side.isEmpty() ? u'\0' : side.front().unicode();
    for (const State::Filed &f : s_->filed)
        if (f.code == code && f.side == one)
            return f.line;
    const int line = s_->form.formLine(code, side);
    s_->filed.push_back({code, one, line});
    return line;
}

std::span<const POSTAVKELISTAPRISPEVKI> RecipientRows::contributionLines(qint32 id)
{
    return s_->merged ? s_->lines->take(id) : std::span<const POSTAVKELISTAPRISPEVKI>{};
}

void writeAnalyticalItem(ExportContext &c, const PLACA &run, const Recipient &r, RecipientRows &rows,
                         QStringList &withoutCountry)
{
    const DELAVCI &del = rows.worker(r.worker);
    if (del.ID != r.worker || r.worker == 0) // an item of nobody's: no tax number, no name
        throw codelists::FiledValueRefused(
            QStringLiteral("Delavca s šifro %1 ni med delavci, obračun pa ima njegov prejemek. Delavca vpišite med "
                           "delavce ali pa obračun in plačilne liste pripravite znova.")
                .arg(r.worker)
                .toStdString());
    if (del.BREZSPLOSNEOLAJSAVE != 0 && del.SIFRADRZAVA == 0) [[unlikely]]
        withoutCountry << mz::rightTrimmed(del.IME);
    writeRecipient(c.xml, c.store, del);
    if (r.contract)
        writeManagementItem(c, *r.contract, del);
    else if (r.slip)
        writePayslipItem(c, run, *r.slip, rows, del);
}

} // namespace taxreturns::efiling
