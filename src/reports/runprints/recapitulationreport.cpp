/*
 * Prints one month's PLACAREKAPITULACIJA rows as a listing. recapitulationReport hands the report
 * a store callback that reads the company, the PLACA run and a cursor over the lines. The callback
 * fills a shared RecapitulationHead that the page-header painter reads later, so it has to run
 * before the first header is drawn. Each row then passes through three bands, an optional rule,
 * the line itself and another optional rule, and recapitulationLineStyle decides from the row's
 * code which rules appear and whether the text is bold.
 */
#include "reports/runprints/recapitulationreport.h"

#include "data/company.h"
#include "data/companytown.h"
#include "platform/core/text.h"

namespace reports::runprints {

using data::listing::amountText;
using data::listing::kRight;
using data::listing::sans;
using data::listing::serif;
using mz::report::Band;

namespace {

// What the page header prints: the run's month text and the company.
struct RecapitulationHead {
    QString monthPaid;   // PLA:REK1_3
    QString period;      // "2012/ 6"
    PODJETJE company;
};

// The lowest rule is drawn at 40, the same height recapitulationReport gives the header band.
// Moving anything further down here needs that number raised as well.
void drawHead(Band &b, const RecapitulationHead &h)
{
    const auto title = sans(12, true);
    b.setFont(title);
    b.textUnclipped(1, 1, 52, 6, QStringLiteral("REKAPITULACIJA PLAČE"));
    b.text(55, 1, 112, 6, mz::rightTrimmed(h.monthPaid), title);
    b.text(169, 1, 21, 6, h.period, title);
    b.text(1, 10, 150, 4, mz::rightTrimmed(h.company.NAZIV), sans(9, true));
    b.text(1, 14, 150, 4, mz::rightTrimmed(h.company.NASLOVULICA), sans());
    const QString post = mz::rightTrimmed(h.company.SIFRAPOSTA);
    // A post code is filled to four places, so "850" prints as "0850"; a blank one stays blank
    // instead of turning into "0000".
    b.text(1, 18, 10, 4, post.isEmpty() ? QString() : post.rightJustified(4, QLatin1Char('0')), sans());
    b.text(12, 18, 140, 4, mz::rightTrimmed(h.company.NASELJE), sans());
    b.text(1, 24, 24, 4, QStringLiteral("Davčna št.:"), sans());
    b.text(26, 24, 60, 4, mz::rightTrimmed(h.company.DAVCNASTEVILKA), sans());
    b.text(1, 28, 24, 4, QStringLiteral("Matična št.:"), sans());
    b.text(26, 28, 60, 4, mz::rightTrimmed(h.company.MATICNAST), sans());
    b.line(0, 35, 190, 35);
    b.text(10, 36, 60, 4, QStringLiteral("Naziv kode"), sans(9, true));
    b.text(106, 36, 20, 4, QStringLiteral("Količina"), sans(9, true));
    b.text(139, 36, 22, 4, QStringLiteral("Za podjetje"), sans(9, true));
    b.text(162, 36, 26, 4, QStringLiteral("Za zaposlene"), sans(9, true));
    b.line(0, 40, 190, 40);
}

// Numbers are right-aligned, so the right edges of their boxes (117, 132, 157 and 187) form the
// columns; keep them when changing a width. Bold reaches the name and the two amounts, while the
// code, quantity and rate stay regular.
void drawLine(Band &b, const PLACAREKAPITULACIJA &r, bool bold)
{
    const auto number = serif(9);
    const auto amount = serif(9, bold);
    b.text(2, 0, 8, 4, mz::rightTrimmed(r.KODA), number);
    b.text(10, 0, 90, 4, mz::rightTrimmed(r.NAZIV), sans(9, bold));
    b.text(100, 0, 17, 4, amountText(r.KOLICINA), number, kRight);
    const QString rate = amountText(r.STOPNJA);
    // The percent sign is added only to a rate that has text, so an empty rate does not leave a
    // lone "%".
    b.text(117, 0, 15, 4, rate.isEmpty() ? rate : rate + QLatin1Char('%'), number, kRight);
    b.text(133, 0, 24, 4, amountText(r.ZNESEKPODJETJE), amount, kRight);
    b.text(159, 0, 28, 4, amountText(r.ZNESEKZAPOSLENI), amount, kRight);
}

} // namespace

QString runPeriodText(int year, int month)
{
    return QStringLiteral("%1/%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2);
}

// The three lists are independent of each other: 110 gets both rules and bold, 310 both rules
// without bold, 360 bold and a rule after, 900 bold alone. A code in none of them prints plain.
// Where 310 is directly followed by 320, two rules stand between them.
RecapitulationLineStyle recapitulationLineStyle(const QString &code)
{
    static const QStringList before{"110", "310", "320", "410", "600", "710", "810"};
    static const QStringList bold{"110", "360", "600", "900", "910", "920"};
    static const QStringList after{"110", "290", "310", "320", "360", "370", "410", "600", "710", "810", "910", "920"};
    // Trailing blanks are cut first, since "110 " would match no entry.
    const QString c = mz::rightTrimmed(code);
    return {before.contains(c), bold.contains(c), after.contains(c)};
}

mz::report::ReportInfo recapitulationInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_Rekapitulacija_Vudar"), QStringLiteral("Rekapitulacija plače"),
                                QStringLiteral("Rekapitulacija plače"));
    info.margins.bottom = 297 - 270;   // the (empty) page footer stands at 270 mm
    return info;
}

std::unique_ptr<data::listing::ListingReport> recapitulationReport(const QString &databasePath, int year, int month,
                                                                   qint16 company)
{
    // Shared by the store callback, which fills it, and the header painter, which reads it; both
    // outlive this function.
    auto head = std::make_shared<RecapitulationHead>();
    mz::report::ReportInfo info = recapitulationInfo();
    info.fileName = mz::report::periodFileName(info.title, year, month);
    auto report = std::make_unique<data::listing::StoreReport<PLACAREKAPITULACIJA>>(
        info, databasePath, [year, month, company, head](mz::Store &store) {
            head->company = data::readCompany(store, company);
            // The town is looked up from the company record just read and replaces its NASELJE, so
            // these two calls cannot change places.
            head->company.NASELJE = data::companyTown(store, head->company);
            PLACA run;
            run.clear();
            run.LETO = year;
            run.MESEC = quint8(month);
            // Without a stored run the header shows a blank month text and "0000/ 0". The lines
            // are still looked for, because their filter uses the arguments and not the run.
            if (!store.fetch(PLACA::KEY_LETOMESEC, run))
                run.clear();
            head->monthPaid = run.REK1_3;
            head->period = runPeriodText(run.LETO, run.MESEC);
            const mz::Where lines = mz::Where().eq("LETO", year).eq("MESEC", month);
            const qint64 n = store.count(PLACAREKAPITULACIJA::table(), lines);
            // The reader returned below goes on after this callback has ended, so it keeps the
            // cursor alive through the shared pointer. The cursor uses the same filter as the
            // count.
            auto cursor = std::make_shared<mz::Cursor>(store.read(PLACAREKAPITULACIJA::KEY_LETOMESECSORT, lines));
            return mz::report::RecordSource<PLACAREKAPITULACIJA>{
                [cursor](std::stop_token) -> std::optional<PLACAREKAPITULACIJA> {
                    PLACAREKAPITULACIJA r;
                    if (!cursor->next(r))
                        return std::nullopt;
                    return r;
                },
                n};
        });
    report->pageHeader(40, [head](Band &b, const PLACAREKAPITULACIJA &) { drawHead(b, *head); });
    // A rule before and after the lines of the subtotals and totals; those lines bold.
    auto rule = [](Band &b, const PLACAREKAPITULACIJA &) { b.line(0, 1, 190, 1); };
    // The bands print in the order they are added. A 110 line takes 2 + 4 + 2 = 8 in height, an
    // unlisted code just 4.
    report->detailIf([](const PLACAREKAPITULACIJA &r) { return recapitulationLineStyle(r.KODA).ruleBefore; }, 2, rule);
    report->detail(4, [](Band &b, const PLACAREKAPITULACIJA &r) { drawLine(b, r, recapitulationLineStyle(r.KODA).bold); });
    report->detailIf([](const PLACAREKAPITULACIJA &r) { return recapitulationLineStyle(r.KODA).ruleAfter; }, 2, rule);
    return report;
}

} // namespace reports::runprints
