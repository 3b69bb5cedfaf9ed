/*
 * Prints the stored contributions of one month as a grouped report with sums.
 * contributionsReport() only describes the report: the functions it hands over run later, when the
 * report reads its rows and draws its bands. The reading function also fills a shared header
 * record, which the page header draws from, so it has to run before the first page is drawn. The
 * sums are collected row by row and read by the footers, which relies on rows of one group
 * arriving together.
 */
#include "reports/runprints/contributionsreport.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/text.h"

namespace reports::runprints {

using data::listing::kRight;
using data::listing::sans;
using data::listing::serif;
using mz::Decimal;
using mz::report::Band;

namespace {

// What the page header prints besides the month: the company and its post office.
struct ContributionsHead {
    // Shared by the function that reads the store and the one that draws the page header, so the
    // header needs no access to the database.
    PODJETJE company;
    QString place;
};

// The titles are centred over this width and the horizontal rules span it, so they stay aligned
// when it changes.
constexpr double kWidth = 185;

// The stamp comes from `in.opened` and not from the clock, so every page of a printout bears the
// same date and time.
void drawHead(Band &b, const ContributionsHead &h, const ContributionsInput &in)
{
    const auto small = serif(8);
    b.text(2, 1, 120, 3.5, mz::rightTrimmed(h.company.NAZIV), small);
    b.text(126, 4, 30, 3.5, in.opened.date().toString(QStringLiteral("dd.MM.yyyy")), small, kRight);
    b.text(2, 5, 120, 3.5, mz::rightTrimmed(h.company.NASLOVULICA), small);
    b.text(124, 8, 30, 3.5, in.opened.time().toString(QStringLiteral("hh:mm:ss")), small, kRight);
    b.text(2, 9, 11, 3.5, postalCodeNumber(h.company.SIFRAPOSTA), small);
    b.text(14, 9, 100, 3.5, h.place, small);
    b.text(2, 14, 25, 4, QStringLiteral("Davčna številka:"), sans(9));
    b.text(27, 14, 60, 4, mz::rightTrimmed(h.company.DAVCNASTEVILKA), sans(9));
    b.text(2, 19, 25, 4, QStringLiteral("Šifra dejavnosti:"), sans(9));
    b.text(27, 19, 60, 4, mz::rightTrimmed(h.company.SIFRADEJAVNOSTI), sans(9));
    b.text(0, 33, kWidth, 6, QStringLiteral("REKAPITULACIJA PRISPEVKOV IN DAVKOV"), serif(12, true),
           Qt::AlignHCenter | Qt::AlignVCenter);
    b.text(63, 38, 11, 5, QStringLiteral("Leto:"), serif(12));
    b.text(74, 38, 12, 5, QString::number(in.year), serif(12, true), kRight);
    b.text(88, 38, 14, 5, QStringLiteral("Mesec:"), serif(12));
    b.text(103, 38, 7, 5, QString::number(in.month), serif(12, true), kRight);
    b.line(0, 50, kWidth, 50);
    b.text(5, 53, 60, 4, QStringLiteral("Prispevek ali davek"), serif(9, true));
    b.text(107, 53, 11, 4, QStringLiteral("%"), serif(9, true), kRight);
    b.text(142, 53, 26, 4, QStringLiteral("Znesek"), serif(9, true), kRight);
    b.line(0, 59, kWidth, 59);
}

// The rate and the amount at their columns, on a line `y` of the band.
void drawFigures(Band &b, double y, const Decimal &rate, const Decimal &amount, const mz::report::FontSpec &font)
{
    // A zero rate gives an empty text and its place is left unprinted, while the amount is printed
    // even when it is 0,00.
    if (const QString r = contributionRateText(rate); !r.isEmpty())
        b.text(106, y, 16, 4, r, font, kRight);
    b.text(141, y, 27, 4, contributionAmountText(amount), font, kRight);
}

} // namespace

QString contributionRateText(const Decimal &rate)
{
    return rate.isZero() ? QString() : rate.toDisplay(3) + QLatin1Char('%');
}

QString contributionAmountText(const Decimal &amount) { return amount.toDisplay(2); }

// The whole trimmed text must be a number: " 1000 " gives "1000", but "1000a" fails the conversion
// and gives blank. 0, negative numbers and anything above 99999 are blank too, and leading zeros
// are lost, so "0100" gives "100".
QString postalCodeNumber(const QString &code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok && n > 0 && n <= 99999 ? QString::number(n) : QString();
}

mz::report::ReportInfo contributionsInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_SpPrispevkiRek"), QStringLiteral("Rekapitulacija prispevkov za s.p."),
                                QStringLiteral("Rekapitulacija prispevkov"));
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    info.printJobName = QStringLiteral("Rekapitulacija prispevkov");
    info.dialogTitle = QStringLiteral("Izberi tiskalnik");
    // An A4 page is 297 mm high, so this leaves 32 mm at the bottom and the bands end above the
    // footer's place.
    info.margins.bottom = 297 - 265;   // the (empty) page footer stands at 265 mm
    return info;
}

std::unique_ptr<data::listing::ListingReport> contributionsReport(const QString &databasePath,
                                                                  const ContributionsInput &in)
{
    auto head = std::make_shared<ContributionsHead>();
    mz::report::ReportInfo info = contributionsInfo();
    info.fileName = mz::report::periodFileName(info.title, in.year, in.month);
    // `in` is captured by value because the reading function runs after this call has returned,
    // when the caller's input may be gone.
    auto report = std::make_unique<data::listing::StoreReport<SPPRISPEVKIREK>>(
        info, databasePath, [in, head](mz::Store &store) {
            // The company and its post office, read once: a missing one prints blank.
            head->company = data::readCompany(store, in.company);
            head->place.clear();
            POSTA post;
            post.clear();
            post.SIFRA = head->company.SIFRAPOSTA;
            // A blank code is not looked up at all, and a failed fetch leaves `place` as cleared
            // above. The name is cut to 40 characters.
            if (!mz::rightTrimmed(post.SIFRA).isEmpty() && store.fetch(POSTA::KSIFRA, post))
                head->place = mz::rightTrimmed(post.NAZIV).left(40);
            const mz::Where month = mz::Where().eq("LETO", in.year).eq("MESEC", in.month);
            // Counted with the same condition as the rows are read with, so the number given with
            // the source agrees with what the cursor delivers.
            const qint64 n = store.count(SPPRISPEVKIREK::table(), month);
            // The group below breaks whenever SKUPINA changes, so equal groups must come one after
            // another: an order of 1, 2, 1 would print three group footers instead of two. Hence
            // the reading by this key.
            auto cursor = std::make_shared<mz::Cursor>(store.read(SPPRISPEVKIREK::KEY_LETOMESECSKUPINA, month));
            // The function shares ownership of the cursor, which therefore lives as long as the
            // source does; an empty optional marks the end of the rows.
            return mz::report::RecordSource<SPPRISPEVKIREK>{
                [cursor](std::stop_token) -> std::optional<SPPRISPEVKIREK> {
                    SPPRISPEVKIREK r;
                    if (!cursor->next(r))
                        return std::nullopt;
                    return r;
                },
                n};
        });
    report->pageHeader(60, [head, in](Band &b, const SPPRISPEVKIREK &) { drawHead(b, *head, in); });
    report->detail(4, [](Band &b, const SPPRISPEVKIREK &r) {
        b.text(5, 0, 100, 4, mz::rightTrimmed(r.NAZIV), serif(9));
        drawFigures(b, 0, r.PROCENT, r.ZNESEK, serif(9));
    });
    auto &all = report->sum([](const SPPRISPEVKIREK &r) { return Decimal(r.ZNESEK); });
    // The closing footer is the footer of a group that never breaks.
    auto &whole = report->group([](const SPPRISPEVKIREK &) { return QVariant(0); });
    // Declared after `whole` and so nested in it. With amounts 10,00 and 20,00 in group 1 and 5,00
    // in group 2, the group footers show 30,00 and 5,00 and the closing one 35,00.
    auto &group = report->group([](const SPPRISPEVKIREK &r) { return QVariant(int(r.SKUPINA)); });
    // The rates of a group are added, not averaged: 10 and 5,5 print as "15,500%".
    auto &groupRate = group.sum([](const SPPRISPEVKIREK &r) { return Decimal(r.PROCENT); });
    auto &groupAmount = group.sum([](const SPPRISPEVKIREK &r) { return Decimal(r.ZNESEK); });
    // The sums are captured by reference because their values are wanted when the footer is drawn;
    // at this point no row has been read. They must stay alive as long as the footers can run.
    group.footer(19, [&groupRate, &groupAmount](Band &b, const SPPRISPEVKIREK &) {
        b.line(0, 2, kWidth, 2);
        b.text(83, 3, 22, 4, QStringLiteral("S K U P A J :"), serif(10));
        drawFigures(b, 3, groupRate.value(), groupAmount.value(), serif(9));
    });
    whole.footer(30, [&all](Band &b, const SPPRISPEVKIREK &) {
        b.line(0, 1, kWidth, 1);
        b.text(5, 3, 80, 6, QStringLiteral("Skupaj prispevki in davki:"), serif(12, true));
        b.text(140, 3, 28, 6, contributionAmountText(all.value()), serif(10, true), kRight);
        b.line(0, 11, kWidth, 11);
        b.text(13, 20, 20, 5, QStringLiteral("Datum :"), serif(12));
        b.text(68, 20, 20, 5, QStringLiteral("Žig :"), serif(12));
        b.text(126, 20, 40, 5, QStringLiteral("Odgovorna oseba:"), serif(12));
    });
    return report;
}

} // namespace reports::runprints
