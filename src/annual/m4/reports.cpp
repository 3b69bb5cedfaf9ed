/*
 * Prepares two printed reports for one year, each made of a record source and the callbacks that
 * draw its bands. When a report starts, the source reads the company, sets the line counter back
 * to zero and opens a cursor; each row pulled from it is joined with its worker before it is
 * drawn. Source and callbacks share the company and the counter through shared pointers, so the
 * source has to run before the first band. One table of columns per report places both the
 * headings and the figures, and the figures are matched to the columns by their order.
 */
#include "annual/m4/reports.h"

#include "data/company.h"
#include "data/currency.h"
#include "platform/core/text.h"
#include "platform/store/store.h"

namespace annual::m4 {

using data::listing::kRight;
using data::listing::lineNumberText;
using data::listing::sans;
using mz::report::Band;

namespace {

// The company and its post office, read once when a report starts.
struct Company {
    PODJETJE cfg;
    QString postName;

    void read(mz::Store &store)
    {
        cfg = data::readCompany(store, 1);
        POSTA post;
        // The code is set first because the fetch looks the post office up by it. When no such
        // post office exists the name stays empty, and the page is still printed with the code
        // alone.
        post.SIFRA = cfg.SIFRAPOSTA;
        postName = store.fetch(POSTA::KSIFRA, post) ? mz::rightTrimmed(post.NAZIV) : QString();
    }
};

// The three lines of the company at the page's top; `middle` and `right` are where the
// numbers and the date stand.
void drawCompany(Band &b, const Company &c, double middle, const QDate *today, double right)
{
    const auto label = sans(8);
    const auto value = sans(8, true);
    b.text(0, 0, 32, 4.5, QStringLiteral("Naziv izplačevalca:"), label);
    // The value starts at 32 and stops 2 short of the numbers' block: with `middle` 120 it is 86
    // wide and ends at 118. The post office's name, starting at 46, uses `middle` - 48 to end at
    // the same place.
    b.text(32, 0, middle - 34, 4.5, mz::rightTrimmed(c.cfg.NAZIV), value);
    b.text(0, 4.5, 32, 4.5, QStringLiteral("Naslov izplačevalca:"), label);
    b.text(32, 4.5, middle - 34, 4.5, mz::rightTrimmed(c.cfg.NASLOVULICA), value);
    b.text(32, 9, 14, 4.5, mz::rightTrimmed(c.cfg.SIFRAPOSTA), value);
    b.text(46, 9, middle - 48, 4.5, c.postName, value);
    b.text(middle, 0, 28, 4.5, QStringLiteral("Davčna številka:"), label);
    b.text(middle + 28, 0, 30, 4.5, mz::rightTrimmed(c.cfg.DAVCNASTEVILKA), value);
    b.text(middle, 4.5, 28, 4.5, QStringLiteral("Matična številka:"), label);
    b.text(middle + 28, 4.5, 30, 4.5, mz::rightTrimmed(c.cfg.MATICNAST), value);
    // A null `today` leaves the date out, and `right` is then not used; the months report calls it
    // so.
    if (today) {
        b.text(right, 0, 22, 4.5, QStringLiteral("Datum izpisa:"), label);
        b.text(right + 22, 0, 20, 4.5, today->toString(QStringLiteral("dd.MM.yyyy")), value);
    }
}

// A column of the numbered table: its number, its heading's two lines, where it stands.
struct Column {
    // Printed under the heading, and also read by drawFigures, which leaves numbers below 4 to its
    // caller.
    int number;
    const char *upper, *lower;
    double x, w;
    // Sets the figures flush right instead of centred; the headings are centred either way.
    bool right;
};

// The heading's two lines, the column numbers and the rules around them, from `y`.
void drawHeadings(Band &b, const std::vector<Column> &columns, double y, double width, const QString &currency)
{
    const auto font = sans(7);
    // The three lines of text start at 0.5, 4.5 and 9 below `y`, each 4 high, so the lower rule at
    // 13.5 clears the last one. A band holding the headings needs that room: from 30 the rule
    // falls at 43.5 in the form's header of 46, from 7 at 20.5 in the group's header of 22.
    b.line(0, y, width, y);
    for (const Column &c : columns) {
        const Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter;
        QString lower = QString::fromUtf8(c.lower);
        // "EUR" in the column tables only marks where the currency goes. The tables are static and
        // serve every year, so the year's own currency is put in here and not in the table.
        if (lower == QLatin1String("EUR"))
            lower = currency;
        b.text(c.x, y + 0.5, c.w, 4, QString::fromUtf8(c.upper), font, align);
        b.text(c.x, y + 4.5, c.w, 4, lower, font, align);
        b.text(c.x, y + 9, c.w, 4, QString::number(c.number), font, align);
    }
    b.line(0, y + 13.5, width, y + 13.5);
}

// Pads to two digits, 3 giving "03" and 0 giving "00"; a longer number is not cut.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString blankWhenZero(qint64 n) { return n == 0 ? QString() : QString::number(n); }

// The figures of columns 4 to 13 of a year or month row, from the first column's place.
template <class Row>
void drawFigures(Band &b, const std::vector<Column> &columns, const Row &r)
{
    // One text per column from 4 to 13, in that order. A column table must therefore list all ten,
    // ascending and without a gap, or the figures land under the wrong headings. Day and month
    // share a column: ODDAN 1 with ODMESEC 3 prints "01 03".
    const QString values[] = {
        two(r.ODDAN) + QLatin1Char(' ') + two(r.ODMESEC),
        two(r.DODAN) + QLatin1Char(' ') + two(r.DOMESEC),
        QString::number(r.REDNOURE),
        QString::number(r.NADUREURE),
        r.BRUTO.toDisplay(2),
        r.PRISPEVKI.toDisplay(2),
        blankWhenZero(r.NADOMESTILOURE),
        blankWhenZero(r.LETOOSNOVE),
        QString::number(r.NADOMESTILOURE2),
        blankWhenZero(r.LETOOSNOVE2),
    };
    const auto font = sans(8);
    int i = 0;
    for (const Column &c : columns) {
        // `i` moves on only for a column drawn here, so column 4 gets the first text whether it is
        // the fourth entry, as in formColumns, or the second, as in monthColumns.
        if (c.number < 4)
            continue;
        // One unit is kept free at the right so that a figure set flush right doesn't touch the
        // next column.
        b.text(c.x, 0, c.w - 1, 4.5, values[i++], font, c.right ? kRight : Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

const std::vector<Column> &formColumns()
{
    // Built at the first call and then shared, since the callbacks ask for it at every line. The
    // last column ends at 257 + 12 = 269, inside kFormWidth; a wider column means moving those
    // after it.
    static const std::vector<Column> c = {
        {1, "Zap.", "Št.", 0, 12, false},
        {2, "Enotna matična", "številka občana", 13, 30, false},
        {3, "", "Priimek in ime", 44, 60, false},
        {4, "", "Od", 105, 14, false},
        {5, "", "Do", 120, 14, false},
        {6, "", "ure redno", 135, 15, true},
        {7, "", "nadure", 151, 14, true},
        {8, "Plača", "EUR", 166, 26, true},
        {9, "Plačani prispevki", "EUR", 193, 26, true},
        {10, "Št. ur", "nadom. 1", 220, 12, true},
        {11, "", "Leto", 233, 10, true},
        {12, "Št. ur", "nadom. 2", 244, 12, true},
        {13, "", "Leto", 257, 12, true},
    };
    return c;
}

const std::vector<Column> &monthColumns()
{
    // Columns 2 and 3 are absent because the worker stands in the group's header. The last column
    // ends at 165 + 14 = 179, inside kMonthsWidth.
    static const std::vector<Column> c = {
        {1, "Zap.", "Št.", 0, 10, false},
        {4, "", "Od", 11, 14, false},
        {5, "", "Do", 26, 14, false},
        {6, "", "ure redno", 41, 15, true},
        {7, "", "nadure", 57, 14, true},
        {8, "Plača", "EUR", 72, 24, true},
        {9, "Plačani prispevki", "EUR", 97, 24, true},
        {10, "Št. ur", "nadom. 1", 122, 14, true},
        {11, "", "Leto", 137, 12, true},
        {12, "Št. ur", "nadom. 2", 150, 14, true},
        {13, "", "Leto", 165, 14, true},
    };
    return c;
}

// The worker of a row: EMŠO and name, blank when missing.
void readWorker(mz::Store &store, qint32 id, QString *emso, QString *name)
{
    DELAVCI del;
    del.ID = id;
    if (store.fetch(DELAVCI::KEY_SIFRA, del)) {
        *emso = mz::rightTrimmed(del.EMSO);
        *name = mz::rightTrimmed(del.IME);
    } else {
        // Both texts are emptied because the months report passes the same record again for the
        // next worker; otherwise a missing worker would be printed under the previous one's name.
        emso->clear();
        name->clear();
    }
}

constexpr double kFormWidth = 270;
constexpr double kMonthsWidth = 180;

} // namespace

// Only the heading depends on this: drawFigures prints the amounts as they are stored, without
// converting them.
QString currencyHeading(qint32 year) { return data::runStoredInTolars(year) ? QStringLiteral("SIT") : QStringLiteral("EUR"); }

mz::report::ReportInfo formInfo()
{
    return mz::report::ReportInfo(QStringLiteral("R_M4_Obrazec"), QStringLiteral("M4 obrazec"),
                                  QStringLiteral("M4 obrazec"), mz::report::PageSetup::a4(mz::report::Orientation::Landscape));
}

mz::report::ReportInfo monthsInfo()
{
    return mz::report::ReportInfo(QStringLiteral("R_M4_Promet"), QStringLiteral("M4 promet"),
                                  QStringLiteral("M4 promet"));
}

std::unique_ptr<data::listing::StoreReport<FormLine>> formReport(const QString &databasePath, qint32 year,
                                                                  const QDate &today)
{
    // The lambdas outlive this function inside the report, so they hold the company and the
    // counter jointly instead of referring to locals.
    auto company = std::make_shared<Company>();
    auto number = std::make_shared<qint64>(0);
    auto report = std::make_unique<data::listing::StoreReport<FormLine>>(
        formInfo(), databasePath, [year, company, number](mz::Store &store) {
            company->read(store);
            *number = 0;
            // The same condition serves the cursor and the count below, so that the number of
            // records announced agrees with the rows read.
            const mz::Where where = mz::Where().eq("LETO", year);
            auto rows = std::make_shared<mz::Cursor>(store.read(M4::K_LETODELAVEC, where));
            return mz::report::RecordSource<FormLine>{
                [&store, rows](std::stop_token) -> std::optional<FormLine> {
                    FormLine line;
                    if (!rows->next(line.row))
                        return std::nullopt;
                    // A row whose worker isn't found is not dropped: it is printed with the EMŠO
                    // and name blank.
                    readWorker(store, line.row.ID_DELAVEC, &line.emso, &line.name);
                    return line;
                },
                store.count(M4::table(), where)};
        });
    const QString currency = currencyHeading(year);
    report->pageHeader(46, [company, today, currency](Band &b, const FormLine &l) {
        drawCompany(b, *company, 120, &today, 220);
        b.text(0, 16, kFormWidth, 5,
               QStringLiteral("PRIJAVA PODATKOV IN SPREMEMB PODATKOV O PLAČI, PLAČANEM PRISPEVKU IN OBDOBJU ZAVAROVANJA"),
               sans(9, true), Qt::AlignHCenter | Qt::AlignVCenter);
        b.text(105, 22, 20, 5, QStringLiteral("ZA LETO:"), sans(9, true));
        b.text(125, 22, 20, 5, data::listing::yearText(l.row.LETO), sans(9, true));
        drawHeadings(b, formColumns(), 30, kFormWidth, currency);
    });
    report->detail(5, [number](Band &b, const FormLine &l) {
        const auto font = sans(8);
        const auto &c = formColumns();
        // The counter rises as the line is drawn, so the first line gets 1 and the numbers run on
        // over the pages.
        b.text(c[0].x, 0, c[0].w, 4.5, lineNumberText(++*number), font);
        b.text(c[1].x, 0, c[1].w, 4.5, l.emso, font);
        b.text(c[2].x, 0, c[2].w, 4.5, l.name, font);
        drawFigures(b, c, l.row);
    });
    return report;
}

std::unique_ptr<data::listing::StoreReport<MonthLine>> monthsReport(const QString &databasePath, qint32 year)
{
    auto company = std::make_shared<Company>();
    auto number = std::make_shared<qint64>(0);
    auto report = std::make_unique<data::listing::StoreReport<MonthLine>>(
        monthsInfo(), databasePath, [year, company, number](mz::Store &store) {
            company->read(store);
            *number = 0;
            const mz::Where where = mz::Where().eq("LETO", year);
            // The grouping and the lookup done once per worker both need a worker's month rows to
            // come one after another, so the key read by must keep them together.
            auto rows = std::make_shared<mz::Cursor>(store.read(PM4::K_LETODELAVEC, where));
            auto last = std::make_shared<MonthLine>();
            // No row is expected to carry the code -1, so the first row always counts as a new
            // worker and is looked up.
            last->row.ID_DELAVEC = -1;
            return mz::report::RecordSource<MonthLine>{
                [&store, rows, last](std::stop_token) -> std::optional<MonthLine> {
                    PM4 row;
                    if (!rows->next(row))
                        return std::nullopt;
                    // The worker and the year row once per worker.
                    if (row.ID_DELAVEC != last->row.ID_DELAVEC) {
                        readWorker(store, row.ID_DELAVEC, &last->emso, &last->name);
                        M4 y;
                        y.LETO = row.LETO;
                        y.ID_DELAVEC = row.ID_DELAVEC;
                        last->yearRowYear = store.fetch(M4::K_LETODELAVEC, y) ? y.LETO : 0;
                    }
                    // Stored only after the comparison above; any earlier and the codes would
                    // always agree, and no worker would be looked up. `last` stays for the next
                    // call, and the report gets a copy.
                    last->row = row;
                    return *last;
                },
                store.count(PM4::table(), where)};
        });
    const QString currency = currencyHeading(year);
    report->pageHeader(24, [company](Band &b, const MonthLine &l) {
        drawCompany(b, *company, 110, nullptr, 0);
        b.text(0, 16, 150, 5, QStringLiteral("PODATKI O PLAČI, PLAČANEM PRISPEVKU IN OBDOBJU ZAVAROVANJA"), sans(9, true));
        b.text(150, 16, 18, 5, QStringLiteral("ZA LETO:"), sans(9, true));
        // This is the year found in the worker's year row, not the year asked for, so it is 0 when
        // the page's record has no year row.
        b.text(168, 16, 12, 5, data::listing::yearText(l.yearRowYear), sans(9, true));
    });
    report->group([](const MonthLine &l) { return QVariant(l.row.ID_DELAVEC); })
        .header(22,
                [currency](Band &b, const MonthLine &l) {
                    b.text(0, 1, 30, 5, l.emso, sans(9, true));
                    b.text(32, 1, 148, 5, l.name, sans(9, true));
                    drawHeadings(b, monthColumns(), 7, kMonthsWidth, currency);
                })
        .footer(3, [](Band &b, const MonthLine &) { b.line(0, 1.5, kMonthsWidth, 1.5); });
    report->detail(5, [number](Band &b, const MonthLine &l) {
        const auto &c = monthColumns();
        // The counter doesn't restart with the group: after a first worker with 3 month rows, the
        // next worker's lines begin at 4.
        b.text(c[0].x, 0, c[0].w, 4.5, lineNumberText(++*number), sans(8));
        drawFigures(b, c, l.row);
    });
    return report;
}

} // namespace annual::m4
