/*
 * Builds three print-outs of a tax year: a statement for each worker, a list for the company with
 * totals by income code, and the lines of a text file. The first two are StoreReports: a function
 * run at the start reads the payer and opens a cursor, then gives one record per call, and the
 * bands registered afterwards draw those records. The payer, cursor and running state sit in
 * shared pointers because the bands and the record function use them after the building function
 * has returned. Grouping and code lookups count on the cursor's key order of year, worker and
 * code. The five amounts keep one column order throughout.
 */
#include "annual/incometax/reports/reports.h"

#include "data/company.h"
#include "data/currency.h"
#include "platform/core/codepage.h"
#include "platform/core/datafolders.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"
#include "platform/report/textlines.h"
#include "platform/store/groupreader.h"
#include "platform/store/store.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <QRegularExpression>

namespace annual::incometax {

using data::listing::amountText;
using data::listing::kRight;
using data::listing::lineNumberText;
using data::listing::sans;
using mz::report::Band;

namespace {

// An income type's text printed whole in its column: smaller when it is too long at
// 8 points, and on two lines (a taller line of the list) when it is longer still.
constexpr double kLine = 4.5, kTwoLines = 7.5;
// Widths of the income text column on the statement and on the list. The test for a tall line and
// the drawing must be given the same one, or a text could be split in a band made for a single
// line.
constexpr double kStatementText = 65, kListText = 73;

mz::report::FittedText incomeTextFitted(const QString &text, double width)
{
    return mz::report::fitText(text, sans(8), width - 0.5, {7, 7, 5});
}

// Decides the band's height before anything is drawn, with the same fitting that drawIncomeText()
// uses, so both agree on the number of lines.
bool onTwoLines(const QString &text, double width) { return incomeTextFitted(text, width).lines.size() > 1; }

void drawIncomeText(Band &b, double x, double width, double height, const QString &text)
{
    const mz::report::FittedText f = incomeTextFitted(text, width);
    const double line = height / f.lines.size();
    for (int i = 0; i < f.lines.size(); ++i)
        b.text(x, i * line, width, line, f.lines[i], f.font);
}

} // namespace

namespace {

constexpr double kPortraitWidth = 190;
constexpr double kLandscapeWidth = 277;

// The payer: the first company row in file order and its post office, read once when a
// report starts.
struct Payer {
    PODJETJE cfg;
    QString postName;

    // Must run before a header is drawn, as the headers take their texts from here. When the post
    // office is missing only its name is blank; the company's own post code is still printed.
    void read(mz::Store &store)
    {
        cfg = data::readFirstCompany(store);
        POSTA post;
        post.SIFRA = cfg.SIFRAPOSTA;
        postName = store.fetch(POSTA::KSIFRA, post) ? mz::rightTrimmed(post.NAZIV) : QString();
    }
};

QString title(qint32 year)
{
    return QStringLiteral("Povzetek obračuna dohodkov, izplačanih v obdobju od 01.01. do 31.12. %1")
        .arg(data::listing::yearText(year));
}

// Pads with zeros to at least four digits, so 7 gives 0007, while 1101 stays as it is.
QString codeText(qint32 code) { return QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0')); }

// An amount without points between thousands (the foreign-tax columns).
QString ungroupedAmountText(const mz::Decimal &amount) { return amountText(amount).remove(u'.'); }

// The five amount columns of a line: gross, costs, contributions, advance, foreign tax.
struct Amounts {
    // Left edges in `x` and widths in `w`, index by index in the column order above. The texts are
    // set to the right, so it is x + w that lines up the figures.
    double x[5];
    double w[5];
};

// Takes the values in column order. Index 4, the foreign tax, is the one printed without points,
// so 1.234,50 appears there as 1234,50.
void drawAmounts(Band &b, const Amounts &at, double y, const mz::Decimal (&v)[5], const mz::report::FontSpec &font)
{
    for (int i = 0; i < 5; ++i)
        b.text(at.x[i], y, at.w[i], 4.5, i == 4 ? ungroupedAmountText(v[i]) : amountText(v[i]), font, kRight);
}

// The headings over the five amount columns, two lines from `y`.
void drawAmountHeadings(Band &b, const Amounts &at, double y, const char *contributions)
{
    // Each column's heading is split over the two arrays at the same index. The gross column has
    // nothing in the upper line, and the caller gives the lower half of the contributions heading.
    const char *upper[] = {"", "Normirani", "Prispevki za", "Akontacija", "Odbit. davka"};
    const char *lower[] = {"Dohodek", "stroški", contributions, "dohodnine", "plač. v tujini"};
    const auto font = sans(8);
    for (int i = 0; i < 5; ++i) {
        b.text(at.x[i], y, at.w[i], 4, QString::fromUtf8(upper[i]), font, kRight);
        b.text(at.x[i], y + 4, at.w[i], 4, QString::fromUtf8(lower[i]), font, kRight);
    }
}

// ---- the workers' statements ----

const Amounts kStatementAmounts = {{96, 114, 132, 150, 168}, {18, 18, 18, 18, 22}};

// The running total of a group, column by column. The report's sum() needs a value that starts at
// zero and can be added, which is why the five amounts are wrapped in a type.
struct Sums {
    mz::Decimal v[5];
    Sums operator+(const Sums &o) const
    {
        Sums s;
        for (int i = 0; i < 5; ++i)
            s.v[i] = v[i] + o.v[i];
        return s;
    }
};

// The order here is that of the columns: contributions come before the advance, unlike in the
// total's own fields. Swapping two of them would print right figures under wrong headings, in the
// lines and in both footers, since all of these go through this function.
Sums itemSums(const StatementLine &l)
{
    return Sums{{l.item.BRUTO, l.item.STROSKI, l.item.PRISPEVKI, l.item.AKONTACIJA, l.item.AKONTACIJATUJINA}};
}

// Drawn from the first line of a worker's group, so the name, address and tax number must already
// be in that line. The lowest text starts at 48.5 and is 4 high, which fits in the band of 54
// given where the header is registered.
void drawStatementHeader(Band &b, const Payer &p, const QDate &today, qint32 year, const StatementLine &l)
{
    const auto label = sans(8);
    const auto value = sans(8, true);
    b.text(0, 0, 35, 4.5, QStringLiteral("Naziv izplačevalca:"), label);
    b.text(35, 0, 100, 4.5, mz::rightTrimmed(p.cfg.NAZIV), value);
    b.text(140, 0, 22, 4.5, QStringLiteral("Datum izpisa:"), label);
    b.text(162, 0, 28, 4.5, today.toString(QStringLiteral("dd.MM.yyyy")), label);
    b.text(0, 4.5, 35, 4.5, QStringLiteral("Naslov izplačevalca:"), label);
    b.text(35, 4.5, 100, 4.5, mz::rightTrimmed(p.cfg.NASLOVULICA), value);
    b.text(35, 9, 12, 4.5, mz::rightTrimmed(p.cfg.SIFRAPOSTA).left(5), label);
    b.text(47, 9, 88, 4.5, p.postName, label);
    b.text(0, 13.5, 35, 4.5, QStringLiteral("Davčna številka:"), label);
    b.text(35, 13.5, 60, 4.5, mz::rightTrimmed(p.cfg.DAVCNASTEVILKA), label);
    b.text(0, 21, kPortraitWidth, 5, title(year) + QStringLiteral(" za REZIDENTE RS:"), sans(9, true));
    b.text(0, 29, 35, 4.5, QStringLiteral("Priimek in ime:"), label);
    b.text(35, 29, 120, 4.5, l.workerName, value);
    b.text(0, 33.5, 35, 4.5, QStringLiteral("Naslov:"), label);
    b.text(35, 33.5, 120, 4.5, l.workerAddress, value);
    b.text(0, 38, 35, 4.5, QStringLiteral("Davčna številka:"), label);
    b.text(35, 38, 60, 4.5, l.workerTaxNumber, label);
    b.text(120, 38, 70, 4.5, currencyNote(year), label, kRight);
    b.line(0, 43.5, kPortraitWidth, 43.5);
    b.text(0, 44.5, 90, 4, QStringLiteral("Vrsta dohodka"), label);
    b.text(0, 48.5, 90, 4, QStringLiteral("Oznaka in opis"), label);
    drawAmountHeadings(b, kStatementAmounts, 44.5, "soc. varnost");
}

// ---- the company list ----

const Amounts kListAmounts = {{169, 190.6, 212.2, 233.8, 255.4}, {21.6, 21.6, 21.6, 21.6, 21.6}};

// Takes no record, since it says nothing about a worker and is the same on every page. The lower
// rule lies at 23 + 9 = 32, inside the page header's 33; another row of headings would need a
// taller band.
void drawListHeader(Band &b, const Payer &p, const QDate &today, qint32 year)
{
    const auto label = sans(8);
    const auto value = sans(8, true);
    b.text(0, 0, 35, 4.5, QStringLiteral("Naziv izplačevalca:"), label);
    b.text(35, 0, 110, 4.5, mz::rightTrimmed(p.cfg.NAZIV), value);
    b.text(150, 0, 28, 4.5, QStringLiteral("Davčna številka:"), label);
    b.text(178, 0, 40, 4.5, mz::rightTrimmed(p.cfg.DAVCNASTEVILKA), value);
    b.text(230, 0, 22, 4.5, QStringLiteral("Datum izpisa:"), label);
    b.text(252, 0, 25, 4.5, today.toString(QStringLiteral("dd.MM.yyyy")), label);
    b.text(0, 4.5, 35, 4.5, QStringLiteral("Naslov izplačevalca:"), label);
    b.text(35, 4.5, 110, 4.5, mz::rightTrimmed(p.cfg.NASLOVULICA), value);
    b.text(150, 4.5, 28, 4.5, QStringLiteral("Matična številka:"), label);
    b.text(178, 4.5, 40, 4.5, mz::rightTrimmed(p.cfg.MATICNAST), value);
    b.text(35, 9, 14, 4.5, mz::rightTrimmed(p.cfg.SIFRAPOSTA), value);
    b.text(49, 9, 96, 4.5, p.postName, value);
    b.text(0, 16, 200, 5, title(year), sans(9, true));
    b.text(200, 16, 77, 5, currencyNote(year), label, kRight);
    b.line(0, 22, kLandscapeWidth, 22);
    const double y = 23;
    b.text(0, y, 10, 4, QStringLiteral("Zap."), label);
    b.text(0, y + 4, 10, 4, QStringLiteral("Št."), label);
    b.text(11, y, 18, 4, QStringLiteral("Davčna"), label);
    b.text(11, y + 4, 18, 4, QStringLiteral("številka"), label);
    b.text(30, y + 4, 42, 4, QStringLiteral("Priimek in ime"), label);
    b.text(73, y + 4, 11, 4, QStringLiteral("Oznaka"), label);
    b.text(85, y + 4, 80, 4, QStringLiteral("Vrsta dohodka"), label);
    drawAmountHeadings(b, kListAmounts, y, "soc. varnost");
    b.line(0, y + 9, kLandscapeWidth, y + 9);
}

// Draws both a worker's line and a code total. They share the columns for number, code, text and
// amounts, and differ in the name, the tax number and the way the foreign tax is printed.
void drawListLine(Band &b, const CompanyLine &l)
{
    // The band registered for the line tells which of the two heights was chosen, so the text need
    // not be measured for it again. The other columns stay on the first 4.5 in either case.
    const double height = b.height() < kTwoLines ? kLine : kTwoLines;
    const auto font = sans(8);
    b.text(0, 0, 10, 4.5, lineNumberText(l.number), font);
    if (l.kind == CompanyLine::Kind::Total) {
        b.text(11, 0, 18, 4.5, l.taxNumber, font);
        // The name is to stay on one line: whatever parts the fitting gives are joined again with
        // a space and drawn in the font it chose.
        const mz::report::FittedText name = mz::report::fitText(l.name, font, 41.5, {6, 6, 6});
        b.text(30, 0, 42, 4.5, name.lines.join(u' '), name.font);
        b.text(73, 0, 11, 4.5, QStringLiteral(" R "), font);
    } else {
        b.text(30, 0, 42, 4.5, QStringLiteral("Skupaj:"), font);
    }
    b.text(85, 0, 9, 4.5, codeText(l.code), font);
    drawIncomeText(b, 95, kListText, height, l.incomeText);
    const mz::Decimal v[5] = {l.bruto, l.costs, l.contributions, l.advance, l.foreignTax};
    if (l.kind == CompanyLine::Kind::Total) {
        drawAmounts(b, kListAmounts, 0, v, font);
    } else {
        // Not drawAmounts(), because a code total keeps the points between thousands in the
        // foreign tax column as well.
        for (int i = 0; i < 5; ++i)
            b.text(kListAmounts.x[i], 0, kListAmounts.w[i], 4.5, amountText(v[i]), font, kRight);
    }
}

// The worker of a row, blank when missing.
DELAVCI readWorker(mz::Store &store, qint32 id)
{
    // Clearing after a failed fetch also takes away the id set for the search, so the caller gets
    // a wholly blank record and prints blanks instead of stopping.
    DELAVCI del;
    del.ID = id;
    if (!store.fetch(DELAVCI::KEY_SIFRA, del))
        del.clear();
    return del;
}

// A code without a row in the table gives an empty text. The line is still printed with its code
// and amounts.
QString readIncomeText(mz::Store &store, qint32 code)
{
    PREJEMEK pre;
    pre.SIFRA = code;
    return store.fetch(PREJEMEK::KEY_SIFRA, pre) ? mz::rightTrimmed(pre.OPIS) : QString();
}

// The print-out of VIR.DAT: the file's lines, then the year's totals only for the progress.
class VirFilePrint : public data::listing::ListingReport {
public:
    VirFilePrint(QString filePath, QString databasePath, qint32 year)
        : info_(virPrintInfo()), file_(std::move(filePath)), database_(std::move(databasePath)), year_(year)
    {
        // The band is tied to `lines_` once, here; layout() then only begins, feeds and ends it.
        mz::report::addTextLineBand(lines_, info_, kVirPrintedColumns);
    }

    const mz::report::ReportInfo &info() const override { return info_; }

    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override
    {
        error_.clear();
        writer.setTitle(info_.title);
        lines_.begin(writer);
        QByteArray bytes;
        // The path is checked before the file is opened. When it leads to a database, the reason
        // is kept as the error, `bytes` stays empty and no line is printed from it.
        if (const QString db = mz::datafolders::databaseBehind(file_); !db.isEmpty()) {
            error_ = mz::datafolders::databaseFileReason(db);   // never read the open database
        } else {
            QFile f(file_);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        // Decoded before it is split, so that the cut below counts characters of the text.
        const QString text = mz::fromCp1250(bytes);
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
        // A text ending in a line break splits into one part too many: "A\r\nB\r\n" gives A, B and
        // an empty part. An empty text gives a single empty part, so the list is never empty when
        // last() is called, and afterwards no line is left to feed. Blank lines inside the file
        // are kept.
        if (lines.last().isEmpty())
            lines.removeLast();   // the end of the last line
        for (const QString &line : lines) {
            if (control.cancelled())
                return;
            // Cut first and padded second: a long line loses what lies beyond the printed
            // characters, and a short one is filled with spaces to the full number of columns.
            lines_.feed(line.left(kVirPrintedCharacters).leftJustified(kVirPrintedColumns, u' '));
        }
        lines_.end();
        try {
            // Opened only after the lines have been laid out, so a store error here is reported
            // without taking back what was already given to the writer.
            mz::Store store(database_);
            const mz::Where where = mz::Where().eq("LETO", year_);
            const qint64 total = store.count(DOHODNINA::table(), where);
            mz::Cursor rows = store.read(DOHODNINA::K_LETODELAVEC, where);
            DOHODNINA row;
            qint64 done = 0;
            // Announced before the first row, so a year without rows still reports 0 of 0. The
            // rows themselves put nothing on the page.
            control.progress(0, total);
            while (!control.cancelled() && rows.next(row))
                control.progress(++done, total);
        } catch (const mz::StoreError &e) {
            error_ = QString::fromUtf8(e.what());
        }
    }

private:
    mz::report::ReportInfo info_;
    QString file_, database_;
    qint32 year_;
    mz::report::Layout<QString> lines_;
};

} // namespace

// Asks about the year alone, so the note names the currency the year is kept in. No amount is
// converted for these reports; they print what the rows hold.
QString currencyNote(qint32 year)
{
    return data::runStoredInTolars(year) ? QStringLiteral("v tolarjih na dve decimalni mesti")
                                         : QStringLiteral("v eurih na dve decimalni mesti");
}

mz::report::ReportInfo statementsInfo()
{
    return mz::report::ReportInfo(QStringLiteral("R_Dohodnina_Delavci"), QStringLiteral("Dohodnina delavci"),
                                  QStringLiteral("Dohodnina za delavce"));
}

mz::report::ReportInfo companyListInfo()
{
    return mz::report::ReportInfo(QStringLiteral("R_Dohodnina_Podjetje"), QStringLiteral("Dohodnina podjetje"),
                                  QStringLiteral("Dohodnina za podjetje"),
                                  mz::report::PageSetup::a4(mz::report::Orientation::Landscape));
}

mz::report::ReportInfo virPrintInfo()
{
    return mz::report::ReportInfo(QStringLiteral("R_Dohodnina_Disketa_DURS"), QStringLiteral("Vsebina VIR.DAT"),
                                  QStringLiteral("Vsebina VIR.DAT"));
}

// Gives one record per item, not per total. The worker's particulars and the two amounts found
// only in the total are carried along on each record, so that the headers and footers can print
// them from whichever line they are handed.
std::unique_ptr<data::listing::StoreReport<StatementLine>> workerStatements(const QString &databasePath, qint32 year,
                                                                            const QDate &today)
{
    // Still empty while the report is being put together. The function below fills it when the
    // report starts, and the headers, which hold the same object, see the values then.
    auto payer = std::make_shared<Payer>();
    auto report = std::make_unique<data::listing::StoreReport<StatementLine>>(
        statementsInfo(), databasePath, [year, payer](mz::Store &store) {
            payer->read(store);
            const mz::Where where = mz::Where().eq("LETO", year);
            // The key order brings a worker's items together and, within them, those of a code.
            // Both groups below depend on it: in another order a worker would get several pages
            // and several partial sums.
            auto items = std::make_shared<mz::Cursor>(store.read(DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, where));
            auto last = std::make_shared<StatementLine>();
            // With -1 in both fields the first item differs from the line before it, so its
            // worker, text and total are read like those of any other change.
            last->item.ID_DELAVEC = -1;
            last->item.ID_PREJEMEK = -1;
            return mz::report::RecordSource<StatementLine>{
                [&store, items, last](std::stop_token) -> std::optional<StatementLine> {
                    DOHODNINAPOSTAVKA item;
                    if (!items->next(item))
                        return std::nullopt;
                    // The worker once per worker, the income type and the total once per code.
                    const bool newWorker = item.ID_DELAVEC != last->item.ID_DELAVEC;
                    if (newWorker) {
                        const DELAVCI del = readWorker(store, item.ID_DELAVEC);
                        last->workerName = mz::rightTrimmed(del.IME);
                        last->workerAddress = mz::rightTrimmed(del.NASLOV);
                        last->workerTaxNumber = mz::rightTrimmed(del.DAVCNA);
                    }
                    // The code alone is not enough. If one worker ends with 1101 and the next
                    // begins with 1101, the text would be the same but the total is another
                    // worker's, so a new worker also forces the read.
                    if (newWorker || item.ID_PREJEMEK != last->item.ID_PREJEMEK) {
                        last->incomeText = readIncomeText(store, item.ID_PREJEMEK);
                        DOHODNINA total;
                        total.LETO = item.LETO;
                        total.ID_DELAVEC = item.ID_DELAVEC;
                        total.ID_PREJEMEK = item.ID_PREJEMEK;
                        // The key was set for the search, and a missing total is cleared to zeros.
                        // The footer then leaves out the two extra amounts instead of showing
                        // those of the code before.
                        if (!store.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total))
                            total.clear();
                        last->selfContributions = total.SAMOPRISPEVKI;
                        last->unionDues = total.SINDIKATCLANARINA;
                    }
                    // Stored only now, because the comparisons above need the item before. The
                    // fields read for an earlier item of the same code stay in `last` and go out
                    // with this one as well.
                    last->item = item;
                    return *last;
                },
                store.count(DOHODNINAPOSTAVKA::table(), where)};
        });

    auto &r = *report;
    // Groups are registered from the outside in: the worker first, on a new page, and the code
    // within it. Each adds up the same item amounts over its own range, so items of 100 and 50
    // under one code and 30 under another give code sums of 150 and 30 and a worker sum of 180.
    auto &worker = r.group([](const StatementLine &l) { return QVariant(l.item.ID_DELAVEC); }).newPage();
    auto &workerSums = worker.sum(itemSums);
    auto &code = r.group([](const StatementLine &l) { return QVariant(l.item.ID_PREJEMEK); });
    auto &codeSums = code.sum(itemSums);
    worker.header(54, [payer, today, year](Band &b, const StatementLine &l) {
        drawStatementHeader(b, *payer, today, year, l);
    });
    code.header(2.5, [](Band &b, const StatementLine &) {
        b.line(0, 0.5, kPortraitWidth, 0.5);
        b.line(0, 1.5, kPortraitWidth, 1.5);
    });
    // One drawing function for both heights, as only the income text depends on the height. An
    // item without a valid date leaves its column blank.
    const auto statementLine = [](Band &b, const StatementLine &l) {
        const auto font = sans(8);
        b.text(0, 0, 9, 4.5, codeText(l.item.ID_PREJEMEK), font);
        drawIncomeText(b, 10, kStatementText, b.height() < kTwoLines ? kLine : kTwoLines, l.incomeText);
        b.text(76, 0, 18, 4.5,
               l.item.DATUM.isValid() ? l.item.DATUM.toString(QStringLiteral("dd.MM.yy")) : QString(), font);
        drawAmounts(b, kStatementAmounts, 0, itemSums(l).v, font);
    };
    // This test and the next are exact opposites, so each item is printed by one of them and by no
    // more than one. Changing the width in one alone would print some items twice or not at all.
    r.detailIf([](const StatementLine &l) { return !onTwoLines(l.incomeText, kStatementText); }, kLine, statementLine);
    r.detailIf([](const StatementLine &l) { return onTwoLines(l.incomeText, kStatementText); }, kTwoLines,
               statementLine);
    // The two extra amounts come from the stored total, not from adding up lines: every line of
    // the code carries the same figure, and a sum over three items would triple it. Each is
    // printed only when it is not zero. The second stands at 6 and is 4.5 high, which makes up the
    // band's 10.5.
    code.footer(10.5, [&codeSums](Band &b, const StatementLine &l) {
        const auto font = sans(8);
        b.line(0, 0.5, kPortraitWidth, 0.5);
        if (!l.selfContributions.isZero()) {
            b.text(10, 1.5, 45, 4.5, QStringLiteral("Dodatno.zdrav.zavarovanje:"), font);
            b.text(55, 1.5, 20, 4.5, amountText(l.selfContributions), font, kRight);
        }
        drawAmounts(b, kStatementAmounts, 1.5, codeSums.value().v, font);
        if (!l.unionDues.isZero()) {
            b.text(10, 6, 45, 4.5, QStringLiteral("Članarina sindikatom:"), font);
            b.text(55, 6, 20, 4.5, amountText(l.unionDues), font, kRight);
        }
    });
    worker.footer(6.5, [&workerSums](Band &b, const StatementLine &) {
        const auto font = sans(8, true);
        b.line(0, 0.5, kPortraitWidth, 0.5);
        b.text(10, 1.5, 40, 4.5, QStringLiteral("SKUPAJ:"), font);
        drawAmounts(b, kStatementAmounts, 1.5, workerSums.value().v, font);
    });
    return report;
}

// Gives one line per total row, then a rule, a total for each code and a closing rule. The code
// totals are added up while the rows pass by, so the table is read once and they can be given only
// after the last row.
std::unique_ptr<data::listing::StoreReport<CompanyLine>> companyList(const QString &databasePath, qint32 year,
                                                                     const QDate &today)
{
    auto payer = std::make_shared<Payer>();
    auto report = std::make_unique<data::listing::StoreReport<CompanyLine>>(
        companyListInfo(), databasePath, [year, payer](mz::Store &store) {
            payer->read(store);
            const mz::Where where = mz::Where().eq("LETO", year);
            struct State {
                State(mz::Cursor c, mz::Store &store)
                    : rows(std::move(c)),
                      workers(store, DELAVCI::KEY_SIFRA, 1, mz::Where(),
                              {QStringLiteral("ID"), QStringLiteral("DAVCNA"), QStringLiteral("IME")})
                {
                }
                mz::Cursor rows;
                // Only the fields a line takes: the tax number and the name.
                mz::GroupReader<DELAVCI> workers;
                // Runs on from the workers' lines into the code totals: after three rows the first
                // code total is number 4.
                qint64 number = 0;
                std::vector<CompanyLine> codes;   // first-met order
                std::size_t next = 0;            // the code total to give after the first rule
                // Tells which stage the list is in: 0 while rows are given, 1 for the code totals
                // after the first rule, 2 when the closing rule has been given and the list is at
                // its end.
                int rules = 0;
                qint32 lastWorker = -1;
                DELAVCI worker;
            };
            auto st = std::make_shared<State>(store.read(DOHODNINA::K_LETODELAVECPREJEMEK, where), store);
            return mz::report::RecordSource<CompanyLine>{
                [&store, st](std::stop_token) -> std::optional<CompanyLine> {
                    CompanyLine line;
                    DOHODNINA row;
                    // Once a rule has been given the cursor is not asked again, because `rules` is
                    // tested first.
                    if (st->rules == 0 && st->rows.next(row)) {
                        if (row.ID_DELAVEC != st->lastWorker) {
                            DELAVCI key;
                            key.ID = row.ID_DELAVEC;
                            // Read only when the worker changes; a worker with several codes has
                            // them in a row in key order. One not found leaves a blank name and
                            // tax number, and the amounts are listed and added up all the same.
                            const std::span<const DELAVCI> found = st->workers.read(key);
                            st->worker = found.empty() ? DELAVCI() : found.front();
                            st->lastWorker = row.ID_DELAVEC;
                        }
                        line.number = ++st->number;
                        line.code = row.ID_PREJEMEK;
                        line.taxNumber = mz::rightTrimmed(st->worker.DAVCNA);
                        line.name = mz::rightTrimmed(st->worker.IME);
                        line.bruto = row.BRUTO;
                        line.costs = row.STROSKI;
                        line.contributions = row.PRISPEVKI;
                        line.advance = row.AKONTACIJA;
                        line.foreignTax = row.AKONTACIJATUJINA;
                        // A code's text is read once, when its total is begun: the list
                        // has few codes and every worker's lines name them again.
                        auto known = std::find_if(st->codes.begin(), st->codes.end(),
                                                  [&](const CompanyLine &c) { return c.code == line.code; });
                        const QString text =
                            known == st->codes.end() ? readIncomeText(store, line.code) : known->incomeText;
                        line.incomeText = text;
                        if (known == st->codes.end()) {
                            // The copy already holds this row's amounts, so the first row of a
                            // code is not added again. Rows of 100 and 50 under one code start the
                            // total at 100 and bring it to 150. The worker's name and tax number
                            // are removed, and the number is replaced when the total is given.
                            CompanyLine sum = line;
                            sum.kind = CompanyLine::Kind::CodeTotal;
                            sum.taxNumber.clear();
                            sum.name.clear();
                            sum.incomeText = text;
                            st->codes.push_back(sum);
                        } else {
                            known->bruto += line.bruto;
                            known->costs += line.costs;
                            known->contributions += line.contributions;
                            known->advance += line.advance;
                            known->foreignTax += line.foreignTax;
                        }
                        return line;
                    }
                    if (st->rules == 0 || (st->rules == 1 && st->next == st->codes.size())) {
                        ++st->rules;
                        line.kind = CompanyLine::Kind::Rule;
                        return line;
                    }
                    if (st->rules == 1) {
                        // Code totals come in the order in which the codes were first met among
                        // the rows, which need not be ascending: a first worker with 1103 alone
                        // puts it ahead of 1101.
                        line = st->codes[st->next++];
                        line.number = ++st->number;
                        return line;
                    }
                    return std::nullopt;
                },
                store.count(DOHODNINA::table(), where)};
        });
    report->pageHeader(33, [payer, today, year](Band &b, const CompanyLine &) { drawListHeader(b, *payer, today, year); });
    // The three tests share out the lines without overlap. The kind has to be asked here too,
    // since a rule has an empty income text and could otherwise pass for an ordinary short line.
    report->detailIf(
        [](const CompanyLine &l) { return l.kind != CompanyLine::Kind::Rule && !onTwoLines(l.incomeText, kListText); },
        kLine, drawListLine);
    report->detailIf(
        [](const CompanyLine &l) { return l.kind != CompanyLine::Kind::Rule && onTwoLines(l.incomeText, kListText); },
        kTwoLines, drawListLine);
    report->detailIf([](const CompanyLine &l) { return l.kind == CompanyLine::Kind::Rule; }, 2,
                     [](Band &b, const CompanyLine &) { b.line(0, 1, kLandscapeWidth, 1); });
    return report;
}

// Only keeps the paths and the year; neither the file nor the database is opened until the report
// is laid out.
std::unique_ptr<data::listing::ListingReport> virFilePrint(const QString &filePath, const QString &databasePath,
                                                           qint32 year)
{
    return std::make_unique<VirFilePrint>(filePath, databasePath, year);
}

} // namespace annual::incometax
