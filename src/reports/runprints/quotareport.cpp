/*
 * Prints a statement for one stored payroll run: a header with the company, a table of the quota's
 * figures and a footer for signing. The source delivers the run's record at most once, so there is
 * one detail band or none. Before that it fills a shared company record, which the page header and
 * footer read when they are drawn. The figures are printed as stored except the base in row 6,
 * which is worked out from the minimum pay and the share given in the input.
 */
#include "reports/runprints/quotareport.h"

#include "data/company.h"
#include "data/companytown.h"
#include "data/tables.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"

namespace reports::runprints {

using data::listing::kRight;
using data::listing::sans;
using mz::Decimal;
using mz::report::Band;

namespace {

QString amount(const Decimal &d) { return d.toDisplay(2); }
QString whole(qint64 n) { return QString::number(n); }

// Labels end before x = 41, where the values start; a company field that is empty leaves its place
// blank while its label stays.
void drawHead(Band &b, const PODJETJE &cfg, const PLACA &run)
{
    const auto label = sans(10);
    const auto value = sans(10, true);
    b.text(0, 19, 190, 6, QStringLiteral("OBRAČUN KVOTE ZA INVALIDE"), sans(11, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const struct {
        double y;
        const char *label;
    } labels[] = {{39, "Pravna oseba:"},          {59, "Transakcijski račun:"}, {66, "Ident. št. za DDV:"},
                  {73, "Izplačilo plač za mesec:"}, {80, "Datum izplačila:"},     {88, "Število zaposlenih:"}};
    for (const auto &l : labels)
        mz::report::wholeText(b, 3, l.y, 37.5, 5, QString::fromUtf8(l.label), label);
    b.text(41, 39, 149, 5, mz::rightTrimmed(cfg.NAZIV), sans(11, true));
    b.text(41, 44, 149, 5, mz::rightTrimmed(cfg.NASLOVULICA), value);
    const QString post = mz::rightTrimmed(cfg.SIFRAPOSTA);
    // Padded to four digits, so "100" prints as "0100". An empty code is tested first, as padding
    // would turn it into "0000".
    b.text(41, 49, 10, 5, post.isEmpty() ? QString() : post.rightJustified(4, QLatin1Char('0')), value);
    b.text(51, 49, 139, 5, mz::rightTrimmed(cfg.NASELJE), value);
    b.text(41, 59, 149, 5, mz::rightTrimmed(cfg.RACUN1), value);
    b.text(41, 66, 149, 5, mz::rightTrimmed(cfg.DAVCNASTEVILKA), value);
    b.text(41, 73, 149, 5, mz::rightTrimmed(run.REK1_3), value);
    // The run keeps the payment day as a day number; one that gives no valid date prints blank.
    const QDate paid = mz::dateFromDayNumber(run.REK1_5);
    b.text(41, 80, 149, 5, paid.isValid() ? paid.toString(QStringLiteral("dd.MM.yyyy")) : QString(), value);
    b.text(41, 88, 40, 5, whole(run.STEVILOIZPLACIL), value);
}

void drawTable(Band &b, const PLACA &run, const Decimal &share, const Decimal &base)
{
    const auto label = sans(10);
    b.box(5, 5, 180, 55);
    b.line(125, 5, 125, 60);
    // Six rules divide the frame, which runs from y = 5 to 60, into the seven rows whose labels
    // follow.
    for (double y : {12.0, 20.0, 28.0, 36.0, 44.0, 52.0})
        b.line(5, y, 185, y);
    // The values start at their columns and end together before the frame.
    auto value = [&](double x, double y, const QString &t, bool bold = false) {
        // The width shrinks as x grows, so all values end at 182, just inside the frame's edge at
        // 185: from x = 159 the width is 23, from 146 it is 36.
        b.text(x, y, 182 - x, 5, t, sans(10, bold), kRight);
    };
    const struct {
        double y;
        const char *text;
    } labels[] = {{6, "1. Število izplačil"},   {14, "2. Število invalidov"}, {22, "3. Kvota invalidov"},
                  {29, "4. Delež kvote"},        {38, "5. Obračunana kvota"},  {45, "6. Minimalna plača"},
                  {53, "7. Znesek kvote za plačilo"}};
    for (const auto &l : labels)
        b.text(7, l.y, 53, 5, QString::fromUtf8(l.text), label);
    value(159, 6, whole(run.STEVILOIZPLACIL));
    value(159, 14, whole(run.STEVILOINVALIDOV));
    value(159, 22, whole(run.KVOTAINVALIDOV));
    value(153, 29, amount(run.DELEZKVOTEINVALIDI) + QStringLiteral(" %"));
    value(159, 38, whole(run.KVOTAOBRACUN), true);
    // Row 6 holds three figures: the minimum pay and the share left of the dividing line at 125,
    // and the base they give in the value column.
    b.text(61, 45, 30, 5, amount(run.MINIMALNAPLACA), label, kRight);
    b.text(98, 45, 25, 5, amount(share) + QStringLiteral(" %"), label, kRight);
    value(146, 45, amount(base));
    value(146, 53, amount(run.ZNESEKKVOTEINVALIDI), true);
}

} // namespace

// Rounds once, after multiplying and dividing, so no cents are lost on the way: 1000,01 at a share
// of 70 gives 700,007 and so 700,01.
Decimal quotaMinimumPayBase(const Decimal &minimumPay, const Decimal &share)
{
    return (minimumPay * share / Decimal(100)).roundPlaces(2);
}

mz::report::ReportInfo quotaInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_Kvote_Placa"), QStringLiteral("Kvota"), QStringLiteral("Kvota"));
    info.progressTitle = QStringLiteral("Napredovanje...");
    info.cancelText = QStringLiteral("Prekliči");
    // The footer is 48 high and starts at 234, so it ends at 282 and 15 of the page's 297 mm
    // remain as the margin.
    info.margins.bottom = 297 - 234 - 48;   // the page footer stands at 234 mm
    return info;
}

std::unique_ptr<data::listing::ListingReport> quotaReport(const QString &databasePath, const QuotaStatementInput &in)
{
    // Shared by three functions that outlive this call: the source fills it, the page header and
    // the page footer read it.
    auto company = std::make_shared<PODJETJE>();
    mz::report::ReportInfo info = quotaInfo();
    info.fileName = mz::report::periodFileName(info.title, in.year, in.month);
    auto report = std::make_unique<data::listing::StoreReport<PLACA>>(
        info, databasePath, [in, company](mz::Store &store) {
            // The statement names the first company of the table, whichever is chosen.
            *company = data::readFirstCompany(store);
            // Replaces the town in this copy alone, after the company has been read, since the
            // lookup needs its fields. The header and the footer both print the result.
            company->NASELJE = data::companyTown(store, *company);
            auto run = std::make_shared<PLACA>();
            // Cleared before the key is set, so the record holds nothing but the year and month
            // sought when it goes to the fetch.
            run->clear();
            run->LETO = in.year;
            run->MESEC = quint8(in.month);
            const bool stored = store.fetch(PLACA::KEY_LETOMESEC, *run);
            auto given = std::make_shared<bool>(false);
            return mz::report::RecordSource<PLACA>{[run, stored, given](std::stop_token) -> std::optional<PLACA> {
                                                       // The source is asked again until it answers with
                                                       // nothing, so the flag ends it after the one record;
                                                       // a run that was not found ends it at once, with a
                                                       // count of 0. The flag is shared so that copies of
                                                       // the function agree on it.
                                                       if (!stored || *given)
                                                           return std::nullopt;
                                                       *given = true;
                                                       return *run;
                                                   },
                                                   stored ? 1 : 0};
        });
    // Copied out so that the detail band does not hold a reference to the caller's input, which
    // may be gone when it is drawn.
    const Decimal share = in.minimumPayShare;
    report->pageHeader(109, [company](Band &b, const PLACA &run) { drawHead(b, *company, run); });
    report->detail(70, [share](Band &b, const PLACA &run) {
        // The base is computed from the record being drawn, while the amount to pay in row 7 comes
        // from the run as stored and does not depend on this result.
        drawTable(b, run, share, quotaMinimumPayBase(run.MINIMALNAPLACA, share));
    });
    // The date is the one given in the input and not the clock's, so a statement can be printed
    // again with the same day.
    report->pageFooter(48, [company, today = in.today](Band &b, const PLACA &) {
        const QString place = mz::rightTrimmed(company->NASELJE) + QStringLiteral(", ") +
                              today.toString(QStringLiteral("dd.MM.yyyy"));
        mz::report::wholeText(b, 2, 40, 99, 5, place, sans(10));
        b.text(103, 40, 30, 5, QStringLiteral("Žig"), sans(10));
        b.text(144, 40, 46, 5, QStringLiteral("Odgovorna oseba"), sans(10));
    });
    return report;
}

} // namespace reports::runprints
