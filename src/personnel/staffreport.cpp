/*
 * Prints the register of active workers as a landscape report whose lines are blocks of three
 * kinds. The reading hands out one block per call: it takes the next worker, looks up the names of
 * his codes, queues his contracts and then his permits, returns the worker, and empties the queue
 * before it reads another. The kind of a block picks the band, and with it the drawing function
 * and the height. Names found once are kept across workers, and one read transaction spans the
 * whole reading.
 */
#include "personnel/staffreport.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"
#include "platform/store/groupreader.h"
#include "platform/store/readtransaction.h"


#include <algorithm>
#include <deque>
#include <map>

namespace personnel {

using data::listing::sans;
using mz::report::Band;

namespace {

constexpr double kWidth = 270;
// The height of a text line. The y positions and the band heights are both worked out from it, so
// text and bands grow together when it changes.
constexpr double kLine = 3.8;

// One block of the report: a worker, or one of the worker's contracts or permits.
struct StaffLine {
    // Tells which rows hold data. A worker block fills worker, post, country and education; a
    // contract or permit block fills its own row alone and does not carry the worker.
    enum Kind { Worker, Contract, Permit } kind = Worker;
    DELAVCI worker;
    QString post;        // POS:NAZIV of the worker's postal code
    QString country;     // DRZ:NAZIV
    QString education;   // IZO:OPIS
    DELOVNEPOGODBE contract;
    DELOVNODOVOLJENJE permit;
};

// Filled by the source function of the report and read by the page header, which shares it by
// pointer.
struct Head {
    QString company;
};

// Both overloads end in the same display function, so a date kept as a day number and one kept as
// a QDate print alike.
QString dateText(qint64 day) { return mz::dateDisplay(mz::dateFromDayNumber(int(day))); }
QString dateText(const QDate &d) { return mz::dateDisplay(d); }
QString trimmed(const QString &s) { return mz::rightTrimmed(s); }

// The two lines of the worker's columns: (x, width) of each, headings in the order
// the values print.
struct Cell {
    // The heading is a UTF-8 literal and has to go through fromUtf8 before it is drawn, or the
    // Slovene letters come out wrong.
    double x, w;
    const char *heading;
};
// Nine cells that join without gaps up to the page width (245 + 25 = 270). The values in
// drawWorker follow this order by position, so a cell added or moved here needs the same change
// there.
constexpr Cell kFirst[] = {{0, 16, "Šifra"},          {16, 46, "Ime in priimek"}, {62, 24, "EMŠO"},
                           {86, 50, "Naslov"},        {136, 44, "Pošta"},         {180, 22, "Davčna številka"},
                           {202, 18, "Rojstvo"},      {220, 25, "Kraj rojstva"},  {245, 25, "Država rojstva"}};
// Six cells from 16 to 202 + 68 = 270, tied by position to the second list of values in
// drawWorker. They start at 16, which leaves the space under the worker's code empty.
constexpr Cell kSecond[] = {{16, 30, "Državljanstvo"},
                            {46, 40, "Država"},
                            {86, 50, "Izobrazba"},
                            {136, 44, "Naslov začasnega bivališča"},
                            {180, 22, "Kategorija"},
                            {202, 68, "Drugi delodajalec"}};

void drawHead(Band &b, const Head &h, const StaffReportInput &in)
{
    b.text(0, 0, 150, 4, h.company, sans(9, true));
    // Date and time come from the input and not from the clock, so each page of a run bears the
    // same stamp.
    b.text(150, 0, 40, 4, in.started.date().toString(QStringLiteral("dd.MM.yyyy")), sans(8));
    b.text(190, 0, 30, 4, in.started.time().toString(QStringLiteral("hh:mm:ss")), sans(8));
    b.text(235, 0, 35, 4, QStringLiteral("Stran %1").arg(b.pageNumber()), sans(8), data::listing::kRight);
    b.text(0, 5, kWidth, 6, QStringLiteral("Evidenca zaposlenih delavcev"), sans(12, true),
           Qt::AlignHCenter | Qt::AlignVCenter);
    b.line(0, 12, kWidth, 12);
    const auto head = sans(7, true);
    for (const Cell &c : kFirst)
        b.text(c.x, 13, c.w, kLine, QString::fromUtf8(c.heading), head);
    for (const Cell &c : kSecond)
        b.text(c.x, 13 + kLine, c.w, kLine, QString::fromUtf8(c.heading), head);
    // With 3.8 per line this rule lies at 13 + 7.6 + 0.5 = 21.1, inside a header band of 22.6.
    b.line(0, 13 + 2 * kLine + 0.5, kWidth, 13 + 2 * kLine + 0.5);
}

// A box with "X" in it when `on`, its text after it.
void mark(Band &b, double x, double y, const QString &text, bool on)
{
    // The box is drawn whether or not the mark is on. Moving it down by 0.4 centres its height of
    // 3 in the line of 3.8, so the centred X falls in its middle.
    b.box(x, y + 0.4, 3, 3);
    if (on)
        b.text(x, y, 3, kLine, QStringLiteral("X"), sans(7, true), Qt::AlignCenter);
    b.text(x + 4, y, 40, kLine, text, sans(7));
}

// True when `s` holds more than spaces, tabs and line breaks.
bool notBlank(const QString &s)
{
    // An empty text gives false, as there is no character to find. A no-break space is not in the
    // list and counts as content.
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        return c != u' ' && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r';
    });
}

// The texts that are not blank, joined by ", ".
QString joinedNotBlank(const QString &a, const QString &b)
{
    // One blank text leaves the other as it stands and two blank ones give an empty string, so no
    // comma is printed without a text on both sides.
    if (!notBlank(a))
        return notBlank(b) ? b : QString();
    return notBlank(b) ? a + QStringLiteral(", ") + b : a;
}

void drawWorker(Band &b, const StaffLine &l)
{
    const DELAVCI &w = l.worker;
    const auto f = sans(7);
    // One value for each cell of kFirst, in its order; the loop below runs to a fixed 9. The
    // postal code and place are trimmed after they are joined, so a missing one leaves no stray
    // space.
    const QString first[] = {data::listing::workerCodeText(w.ID),
                             trimmed(w.IME),
                             trimmed(w.EMSO),
                             trimmed(w.NASLOV),
                             (postalCodeText(w.POSTA) + QLatin1Char(' ') + l.post).trimmed(),
                             trimmed(w.DAVCNA),
                             dateText(w.DATUMROJSTVA),
                             trimmed(w.KRAJROJSTVA),
                             trimmed(w.DRZAVAROJSTVA)};
    for (int i = 0; i < 9; ++i)
        b.text(kFirst[i].x, 0, kFirst[i].w, kLine, first[i], i == 1 ? sans(7, true) : f);
    // The code is padded to three digits: 40 with its name prints "040" and the name, 40 without a
    // known name just "040". Code 0 means no country and prints blank.
    const QString country =
        w.SIFRADRZAVA ? QStringLiteral("%1 %2").arg(w.SIFRADRZAVA, 3, 10, QLatin1Char('0')).arg(l.country).trimmed()
                      : QString();
    const QString other = joinedNotBlank(trimmed(w.DRUGIDELODAJALEC), trimmed(w.NASLOVDRUGIDELODAJALEC));
    // In the order of kSecond, with the fixed count of 6 in the loop below.
    const QString second[] = {trimmed(w.DRZAVLJANSTVO), country, l.education, trimmed(w.NASLOVZACASNO),
                              trimmed(w.KATEGORIJAINVALIDNOSTI), other};
    for (int i = 0; i < 6; ++i)
        b.text(kSecond[i].x, kLine, kSecond[i].w, kLine, second[i], f);
    // The marks stand at the left edges of the first three columns of the second line; a mark is
    // on at exactly 1.
    mark(b, 16, 2 * kLine, QStringLiteral("Invalid"), w.INVALID == 1);
    mark(b, 46, 2 * kLine, QStringLiteral("Delno upokojen"), w.DELNOUPOKOJEN == 1);
    mark(b, 86, 2 * kLine, QStringLiteral("Dopolnilno delo"), w.DOPOLNILNODELO == 1);
    b.line(0, 3 * kLine + 0.8, kWidth, 3 * kLine + 0.8);
}

// A label and its value, the value after the label, each shown whole.
void pair(Band &b, double x, double y, double labelWidth, double valueWidth, const char *label, const QString &value)
{
    mz::report::wholeText(b, x, y, labelWidth, kLine, QString::fromUtf8(label), sans(7, true));
    mz::report::wholeText(b, x + labelWidth, y, valueWidth, kLine, value, sans(7), Qt::AlignLeft | Qt::AlignVCenter,
                          {5.5, 5, 4.5});
}

// Works downwards with y: the title, three lines of values, a rule, then the line on the end of
// the contract. The closing rule comes to 16.2 + 3.8 + 0.5 = 20.5, and the band set in staffReport
// is 21.5 high, so a further line needs a higher band.
void drawContract(Band &b, const StaffLine &l)
{
    const DELOVNEPOGODBE &c = l.contract;
    b.text(16, 0, 80, kLine, QStringLiteral("POGODBA O ZAPOSLITVI"), sans(7, true));
    double y = kLine;
    pair(b, 16, y, 24, 24, "Datum sklenitve:", dateText(c.DATUMSKLENITVE));
    pair(b, 66, y, 22, 24, "Datum nastopa:", dateText(c.DATUMNASTOPADELA));
    pair(b, 114, y, 20, 38, "Vrsta pogodbe:", trimmed(c.VRSTAPOGODBE));
    pair(b, 174, y, 32, 64, "Razlog za določen čas:", trimmed(c.RAZLOGDOLOCENCAS));
    y += kLine;
    pair(b, 16, y, 24, 26, "Poklic:", trimmed(c.POKLIC));
    pair(b, 66, y, 22, 26, "Usposobljenost:", trimmed(c.STROKOVNAUSPOSOBLJENOST));
    pair(b, 114, y, 20, 40, "Delovno mesto:", trimmed(c.DELOVNOMESTO));
    // Zero hours print as blank, not as "0".
    pair(b, 174, y, 32, 10, "Število ur:", c.URNATEDEN ? QString::number(c.URNATEDEN) : QString());
    y += kLine;
    pair(b, 16, y, 24, 26, "Razporeditev:", trimmed(c.RAZPOREDITEV));
    pair(b, 66, y, 22, 26, "Kraj dela:", trimmed(c.KRAJDELA));
    mark(b, 114, y, QStringLiteral("Konkurenčna klavzula"), c.KONKURENCANKLAVZULA == 1);
    y += kLine + 0.5;
    b.line(16, y, kWidth, y);
    y += 0.5;
    pair(b, 16, y, 24, 24, "Datum Prenehanja:", dateText(c.DATUMPRENEHANJA));
    pair(b, 66, y, 22, 60, "Način prenehanja:", trimmed(c.NACINPRENEHANJA));
    b.line(16, y + kLine + 0.5, kWidth, y + kLine + 0.5, 0.1);
}

// Indented by 16 like the contracts, so the block reads as part of the worker above it. The
// closing rule is at 8.1 in a band of 9.1.
void drawPermit(Band &b, const StaffLine &l)
{
    const DELOVNODOVOLJENJE &p = l.permit;
    b.text(16, 0, 80, kLine, QStringLiteral("DELOVNO DOVOLJENJE"), sans(7, true));
    pair(b, 16, kLine, 24, 26, "Vrsta dovoljenja:", trimmed(p.VRSTADOVOLJENJA));
    pair(b, 66, kLine, 28, 26, "Številka dovoljenja:", trimmed(p.STEVILKADOVOLJENJA));
    pair(b, 120, kLine, 20, 18, "Datum izdaje:", dateText(p.DATUMIZDAJE));
    pair(b, 158, kLine, 20, 18, "Datum izteka:", dateText(p.DATUMIZTEKA));
    pair(b, 196, kLine, 34, 40, "Organ izdaje dovoljenja:", trimmed(p.ORGANIZDAJE));
    b.line(16, 2 * kLine + 0.5, kWidth, 2 * kLine + 0.5, 0.1);
}

// The name of a code-list row, blank when the code names none.
template <class T, class Fill, class Name>
QString nameOf(mz::Store &store, mz::KeyRef key, Fill fill, Name name)
{
    // Cleared first, because fill sets just the code. The caller also says which column holds the
    // name, since the tables differ in it (NAZIV, OPIS).
    T buf;
    buf.clear();
    fill(buf);
    return store.fetch(key, buf) ? mz::rightTrimmed(name(buf)) : QString();
}

// A name looked up once for the whole reading: the workers share few codes.
template <class Code, class Lookup>
QString remembered(std::map<Code, QString> &names, const Code &code, Lookup lookup)
{
    // The lookup runs only for a code not met before. A blank answer is kept as well, so a code
    // that names no row is also searched for just once.
    auto at = names.find(code);
    if (at == names.end())
        at = names.emplace(code, lookup()).first;
    return at->second;
}

// What the reading keeps between workers.
struct Reading {
    // Members are built in the order they are declared, so the transaction begins before the
    // cursor and the group readers open, and ends after they are destroyed. Keep it declared
    // first.
    explicit Reading(mz::Store &store)
        : transaction(store), store(store), workers(store.read(DELAVCI::KEY_AKTIVNI, mz::Where().eq("STATUS", 1))),
          contracts(store, DELOVNEPOGODBE::KEY_SDELAVEC, 1), permits(store, DELOVNODOVOLJENJE::KEY_SDELAVEC, 1)
    {
    }

    // The report only reads: one picture of the data for the whole report, which also
    // spares SQLite taking and leaving its read lock for every statement.
    mz::ReadTransaction transaction;
    // A reference only: the store has to outlive this object.
    mz::Store &store;
    mz::Cursor workers;
    mz::GroupReader<DELOVNEPOGODBE> contracts;
    mz::GroupReader<DELOVNODOVOLJENJE> permits;
    std::map<QString, QString> posts;
    // Kept apart because the same number can stand for a country and for an education.
    std::map<qint64, QString> countries, educations;
    std::deque<StaffLine> pending;   // the blocks of the worker read last, after the worker's own

    // Answers nothing only when the queue is empty and the workers have run out, so the blocks of
    // the last worker are still handed out.
    std::optional<StaffLine> next()
    {
        if (!pending.empty()) {
            StaffLine l = std::move(pending.front());
            pending.pop_front();
            return l;
        }
        StaffLine l;
        if (!workers.next(l.worker))
            return std::nullopt;
        const DELAVCI &w = l.worker;
        // The stored code is both the key of the map and the key of the search; postalCodeText
        // shapes only what is printed. A blank code is not looked up and the place stays empty.
        if (!mz::rightTrimmed(w.POSTA).isEmpty())
            l.post = remembered(posts, QString(w.POSTA), [&] {
                return nameOf<POSTA>(store, POSTA::KSIFRA, [&](POSTA &p) { p.SIFRA = w.POSTA; },
                                     [](const POSTA &p) { return QString(p.NAZIV); });
            });
        if (w.SIFRADRZAVA)
            l.country = remembered(countries, qint64(w.SIFRADRZAVA), [&] {
                return nameOf<DRZAVA>(store, DRZAVA::KEY_SIFRADRZ, [&](DRZAVA &d) { d.SIFRADRZ = w.SIFRADRZAVA; },
                                      [](const DRZAVA &d) { return QString(d.NAZIV); });
            });
        if (w.SIFRAIZOBRAZBE)
            l.education = remembered(educations, qint64(w.SIFRAIZOBRAZBE), [&] {
                return nameOf<IZOBRAZBA>(store, IZOBRAZBA::KEY_SIFRA, [&](IZOBRAZBA &e) { e.SIFRA = w.SIFRAIZOBRAZBE; },
                                         [](const IZOBRAZBA &e) { return QString(e.OPIS); });
            });
        // One block serves first as the search row, holding the worker's ID, and then as the
        // carrier of each contract found; push_back copies it, so the queued blocks are
        // independent.
        StaffLine block;
        block.kind = StaffLine::Contract;
        block.contract.clear();
        block.contract.SDELAVEC = w.ID;
        for (const DELOVNEPOGODBE &c : contracts.read(block.contract)) {
            block.contract = c;
            pending.push_back(block);
        }
        // Starts afresh, so that no contract data travels along in the permit blocks.
        block = StaffLine();
        block.kind = StaffLine::Permit;
        block.permit.clear();
        block.permit.SDELAVEC = w.ID;
        for (const DELOVNODOVOLJENJE &p : permits.read(block.permit)) {
            block.permit = p;
            pending.push_back(block);
        }
        // The worker goes out first; what was queued above follows in the next calls, contracts
        // before permits.
        return l;
    }
};

} // namespace

QString postalCodeText(const QString &code)
{
    const QString t = code.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // Covers a code with letters, an empty one and a number too large for an int: each is returned
    // trimmed but otherwise unchanged.
    if (!ok)
        return t;
    // "01000" gives "1000", while "0000" and a negative number give a blank.
    return n > 0 ? QString::number(n) : QString();
}

mz::report::ReportInfo staffReportInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_KE_Delavci"), QStringLiteral("Kadrovska evidenca - Delavci"),
                                QStringLiteral("Evidenca zaposlenih delavcev"),
                                mz::report::PageSetup::a4(mz::report::Orientation::Landscape));
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    return info;
}

std::unique_ptr<data::listing::ListingReport> staffReport(const QString &databasePath, const StaffReportInput &in)
{
    auto head = std::make_shared<Head>();
    auto report = std::make_unique<data::listing::StoreReport<StaffLine>>(
        staffReportInfo(), databasePath, [in, head](mz::Store &store) {
            head->company = mz::rightTrimmed(data::readCompany(store, in.company).NAZIV);
            // The returned function holds the reading, which keeps the transaction and the cursors
            // open until the report lets go of that function.
            auto reading = std::make_shared<Reading>(store);
            // The same condition as the cursor of the workers. Contracts and permits are counted
            // for inactive workers too, so the total may exceed the blocks printed: 10 active
            // workers, 25 contracts and 5 permits give 40.
            const mz::Where active = mz::Where().eq("STATUS", 1);
            // the progress counts the blocks: every contract and permit at most
            const qint64 n = store.count(DELAVCI::table(), active) + store.count(DELOVNEPOGODBE::table()) +
                             store.count(DELOVNODOVOLJENJE::table());
            return mz::report::RecordSource<StaffLine>{[reading](std::stop_token) { return reading->next(); }, n};
        });
    report->pageHeader(13 + 2 * kLine + 2, [head, in](Band &b, const StaffLine &) { drawHead(b, *head, in); });
    // The three conditions exclude one another, so a block is drawn by one band. A new kind of
    // block needs its own band here, or it matches none of them.
    report->detailIf([](const StaffLine &l) { return l.kind == StaffLine::Worker; }, 3 * kLine + 2, drawWorker);
    report->detailIf([](const StaffLine &l) { return l.kind == StaffLine::Contract; }, 5 * kLine + 2.5, drawContract);
    report->detailIf([](const StaffLine &l) { return l.kind == StaffLine::Permit; }, 2 * kLine + 1.5, drawPermit);
    return report;
}

} // namespace personnel
