/*
 * Condenses one worker's pay-slip items over a span of months into 22 fixed lines of hours and
 * amounts, stores them and prints them. The list in combinedCategories drives it all: its pay
 * codes decide where a sum goes, its line lists which lines are added up, and its order the places
 * in CombinedFigures. The path is combinedCard for the figures, writeCombinedLines to store them
 * under a mark, then combinedReport, which reads them back through cardRows with the same mark and
 * worker. The report calculates nothing, so the lines must be written first.
 */
#include "reports/cards/combinedcard.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/text.h"
#include "platform/store/rows.h"
#include "reports/cards/cardbuild.h"

#include <QHash>

#include <vector>

namespace reports::cards {

using data::listing::amountText;
using data::listing::kRight;
using data::listing::sans;
using data::listing::workerCodeText;
using mz::report::Band;

namespace {

QStringList codes(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out << QString::fromLatin1(c);
    return out;
}

// The two line lists at the end start empty; combinedCategories fills them for the lines that are
// sums of other lines. The texts are read as UTF-8 because they hold letters such as "Č", which
// Latin-1 lacks.
CombinedCategory category(const char *line, const char *text, const char *label, QStringList hours, QStringList amounts)
{
    return {QString::fromLatin1(line),
            QString::fromUtf8(text),
            QString::fromUtf8(label),
            std::move(hours),
            std::move(amounts),
            {},
            {}};
}

// For each pay code, the lines (0-based) taking its quantity and its gross.
struct CodeLines {
    QList<int> hours, amounts;
};

const QHash<QString, CodeLines> &linesOfCodes()
{
    static const QHash<QString, CodeLines> map = [] {
        QHash<QString, CodeLines> m;
        const auto &cats = combinedCategories();
        for (int i = 0; i < cats.size(); ++i) {
            for (const QString &c : cats[i].hourCodes)
                m[c].hours << i;
            for (const QString &c : cats[i].amountCodes)
                m[c].amounts << i;
        }
        return m;
    }();
    return map;
}

} // namespace

// A line's place here is also its index in the figures, and hourLines and amountLines name lines
// by place plus one. A line put in the middle therefore shifts every later index, and the numbers
// set at the end must be changed with it.
const QList<CombinedCategory> &combinedCategories()
{
    static const QList<CombinedCategory> list = [] {
        const QStringList regular = codes({"001", "002", "004", "006", "007", "008", "009", "010", "011", "020", "021",
                                           "025", "028", "030", "033", "035", "044", "045", "046"});
        const QStringList sickShort = codes({"060", "061", "062"});
        const QStringList sickLong = codes({"063", "064", "065"});
        QList<CombinedCategory> l{
            category("001", "01. Redno delo", "01.Redno delo ure/znesek:", codes({"001"}), codes({"001"})),
            category("002", "02. Čakanje", "02.Čakanje ure/znesek:", codes({"002"}), codes({"002"})),
            category("003", "03. Nadomeščanje", "03.Nadomeščanje znesek:", {}, codes({"003"})),
            category("004", "04. Praznik", "04.Praznik ure/znesek:", codes({"006"}), codes({"006"})),
            category("005", "05. Dopust", "05.Dopust ure/znesek:", codes({"010"}), codes({"010"})),
            category("006", "06. Izredni dopust", "06.Izredni dopust ure/znesek:", codes({"011"}), codes({"011"})),
            category("007", "07. Praznični, popoldanski, nočni dodatek", "07.Prazn.,pop.,noč. dodatek znesek:", {},
                     codes({"004", "007", "008", "009"})),
            category("008", "08. Pogodbeno delo", "08.Pogodbeno delo znesek:", {}, codes({"025"})),
            category("009", "09. Dodatki, popravki", "09.Dodatki, popravki znesek:", {},
                     codes({"021", "028", "044", "045", "046"})),
            category("010", "10. Osebna ocena", "10.Osebna ocena znesek:", {}, codes({"030"})),
            category("011", "11. Minulo delo", "11.Minulo delo znesek:", {}, codes({"033"})),
            category("012", "12. Stalnost", "12.Stalnost znesek:", {}, codes({"035"})),
            category("013", "I.  Redno delo", "I.Redno delo ure/znesek:", regular, regular),
            category("014", "II. Nadure", "II.Nadure ure/znesek:", codes({"040"}), codes({"040", "041", "042", "043"})),
            category("015", "    Bolniška do 30 dni", "Bolniška do 30 dni ure/znesek:", sickShort, sickShort),
            category("016", "    Bolniška nad 30 dni", "Bolniška nad 30 dni ure/znesek:", sickLong,
                     sickLong + codes({"047"})),
            category("017", "III.Bolniška", "III.Bolniška ure/znesek:", sickShort + sickLong,
                     sickShort + sickLong + codes({"047"})),
            category("018", "IV.Invalidnina", "IV.Invalidnina ure/znesek:", codes({"066"}), codes({"066"})),
            category("019", "   Redno delo in bolniška", "Redno delo in bolniška ure/znesek:", {}, {}),
            category("020", "   Redno delo, bolniška, invalidnina in nadure",
                     "Redno, bolniška, invalidnina in nadure:", {}, {}),
            category("021", "   Regres", "Regres:", {}, codes({"026"})),
            category("022", "   Bonitete", "Bonitete:", {}, codes({"000"})),
        };
        l[18].hourLines = {13, 15, 16, 18};
        l[18].amountLines = {13, 17, 18};
        l[19].amountLines = {13, 14, 17, 18};
        return l;
    }();
    return list;
}

// Works in two passes: first each code's sums go to the lines that list the code, then the sum
// lines add up finished lines. Nothing is written to the store here.
CombinedFigures combinedCard(mz::Store &store, const CombinedSpan &span, mz::JobControl &job)
{
    CombinedFigures f;
    // The worker's items of the span counted and summed by code through the year's key
    // by worker (the months held out of the index's choice: on the months' key the
    // worker's few items are sought among the whole year's). Amounts and quantities are
    // whole hundredths, so the sums are exact.
    struct CodeSums {
        QString code;
        qint64 hours, amount;
    };
    std::vector<CodeSums> byCode;
    // Counts items, not codes, and includes items whose code belongs to no line.
    qint64 total = 0;
    {
        mz::Rows sums(
            store,
            QStringLiteral("SELECT \"KODA\", SUM(\"KOLICINA\"), SUM(\"BRUTO\"), COUNT(*) FROM \"POSTAVKELISTA\" "
                           "WHERE \"LETO\" = ? AND \"ID\" = ? AND +\"MESEC\" >= ? AND +\"MESEC\" <= ? "
                           "GROUP BY \"KODA\""),
            {span.year, span.worker, span.fromMonth, span.toMonth});
        while (sums.next()) {
            // Trimmed to match the keys of linesOfCodes, which carry no blanks. Should two stored
            // forms trim to the same code, both entries are kept and the += below joins them.
            byCode.push_back({sums.text(0).trimmed(), sums.integer(1), sums.integer(2)});
            total += sums.integer(3);
        }
    }
    // The query has already done the reading by now, so the progress goes from nothing to full
    // with little between.
    job.progress(0, total);
    const auto &lines = linesOfCodes();
    for (const CodeSums &c : byCode) {
        const auto it = lines.constFind(c.code);
        // A code that no category lists, such as "195" or "196", adds to no line.
        if (it == lines.constEnd())
            continue;
        for (int i : it->hours)
            f.hours[size_t(i)] += mz::Decimal::fromUnits(c.hours, 2);
        for (int i : it->amounts)
            f.amounts[size_t(i)] += mz::Decimal::fromUnits(c.amount, 2);
    }
    job.progress(total, total);
    const auto &cats = combinedCategories();
    for (int i = 0; i < cats.size(); ++i) {
        for (int l : cats[i].hourLines)
            f.hours[size_t(i)] += f.hours[size_t(l - 1)];
        for (int l : cats[i].amountLines)
            f.amounts[size_t(i)] += f.amounts[size_t(l - 1)];
    }
    return f;
}

// Stores one row per category in a single transaction, so the lines appear together at the commit.
// Rows already under the mark are not removed first, so the mark should be a new one, as
// newCardMark gives; deleteCard removes the rows by it.
void writeCombinedLines(mz::Store &store, qint32 worker, qint32 mark, const CombinedFigures &figures)
{
    mz::Transaction tx(store);
    const auto &cats = combinedCategories();
    for (int i = 0; i < cats.size(); ++i) {
        KARTONDELAVCA r;
        r.GRADNJA = mark;
        r.ID_DELAVEC = worker;
        // KODA holds the line's number here, not a pay code. cardRows reads by the key on that
        // field, so the numbers "001" to "022" keep the print in list order.
        r.KODA = cats[i].line;
        r.OPIS = cats[i].text;
        // The figures cover the whole span but use the cells of column 1, which the report's
        // detail band reads back; the other columns are not set.
        r.KOLICINA_1 = figures.hours[size_t(i)];
        r.BOD_1 = figures.amounts[size_t(i)];
        store.add(r);
    }
    tx.commit();
}

// Gives no page setup of its own, unlike cardInfo; the bands of combinedReport are drawn 190 wide.
mz::report::ReportInfo combinedInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_ZdruzeniKartonDelavcev"), QStringLiteral("Karton delavca"),
                                QStringLiteral("Karton delavca"));
    info.cancelText = QStringLiteral("Prekliči");
    info.printJobName = QStringLiteral("Obrazec_PL");
    info.dialogTitle = QStringLiteral("Izberi Tiskalnik");
    return info;
}

// Expects the lines of span.worker to be stored under `mark` already. The year and months of the
// span are only printed in the header and do not select rows, so they should be those the figures
// were made with.
std::unique_ptr<data::listing::ListingReport> combinedReport(const QString &databasePath, const CombinedSpan &span,
                                                             qint32 mark)
{
    struct Head {
        QString company, worker;
    };
    // Shared because the loader fills it when the report runs, after this function has returned,
    // and the page header reads it later.
    auto head = std::make_shared<Head>();
    auto report = std::make_unique<data::listing::StoreReport<KARTONDELAVCA>>(
        combinedInfo(), databasePath, [span, mark, head](mz::Store &store) {
            head->company = mz::rightTrimmed(data::readFirstCompany(store).NAZIV);   // the first in the file
            DELAVCI worker;
            worker.ID = span.worker;
            // Without a worker record the name stays empty; the header still shows the code from
            // the span.
            head->worker = store.fetch(DELAVCI::KEY_SIFRA, worker) ? mz::rightTrimmed(worker.IME) : QString();
            return cardRows(store, mark, span.worker);
        });
    report->pageHeader(40, [head, span](Band &b, const KARTONDELAVCA &) {
        b.text(0, 0, 190, 8, QStringLiteral("KARTON DELAVCA"), sans(14, true), Qt::AlignHCenter | Qt::AlignVCenter);
        b.text(0, 12, 20, 5, QStringLiteral("Delavec:"), sans(10));
        b.text(20, 12, 20, 5, workerCodeText(span.worker), sans(10, true));
        b.text(42, 12, 120, 5, head->worker, sans(10, true));
        b.text(0, 18, 12, 5, QStringLiteral("Leto:"), sans(10));
        b.text(12, 18, 12, 5, QStringLiteral("%1").arg(span.year, 4, 10, QLatin1Char('0')), sans(10, true));
        b.text(30, 18, 22, 5, QStringLiteral("Od meseca:"), sans(10));
        // Padded with a blank, not a zero: month 3 prints as " 3".
        b.text(52, 18, 8, 5, QStringLiteral("%1").arg(span.fromMonth, 2), sans(10, true));
        b.text(64, 18, 22, 5, QStringLiteral("Do meseca:"), sans(10));
        b.text(86, 18, 8, 5, QStringLiteral("%1").arg(span.toMonth, 2), sans(10, true));
        b.text(0, 25, 150, 5, head->company, sans(10));
        b.text(120, 33, 25, 5, QStringLiteral("Ure"), sans(10, true), kRight);
        b.text(150, 33, 38, 5, QStringLiteral("Znesek"), sans(10, true), kRight);
        b.line(0, 39, 190, 39);
    });
    // Each row draws its own bottom rule and both side lines over its full height of 6, so rows
    // below one another join into one frame.
    report->detail(6, [](Band &b, const KARTONDELAVCA &r) {
        b.text(2, 1, 115, 5, mz::rightTrimmed(r.OPIS), sans(10));
        b.text(120, 1, 25, 5, amountText(r.KOLICINA_1), sans(10), kRight);
        b.text(150, 1, 38, 5, amountText(r.BOD_1), sans(10), kRight);
        b.line(0, 6, 190, 6);
        b.line(0, 0, 0, 6);
        b.line(190, 0, 190, 6);
    });
    return report;
}

} // namespace reports::cards
