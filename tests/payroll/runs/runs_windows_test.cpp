// The pay-run list and form and the service views over the test company: the tabs'
// kinds of run, the fields a change keeps, the refusals, and the administrator's right.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/company_fixture.h"
#include "fixtures/windows.h"
#include "platform/ui/altkeys.h"
#include "platform/signin/access.h"
#include "payroll/payrun.h"
#include "payroll/runs/header.h"
#include "payroll/runs/ui/pregled.h"
#include "payroll/runs/ui/procedures.h"
#include "payroll/runs/ui/seznamplac.h"
#include "platform/core/daycount.h"
#include "platform/store/database.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "fixtures/run_rows.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>
#include <QTest>
#include <functional>

using namespace mz;
using namespace payroll::runs::ui;
using fixtures::kWholeRun;
using fixtures::rowsOf;

namespace {

// The company without runs, the administrator signed in; March 2012 the working period.
fixtures::CompanyDatabase &freshFolder()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::freshWithoutRuns({&DRUGIPREJEMKI::table()});
    db.users();
    // The working period is global state that a new header's form opens on. Every call resets it
    // to March 2012, so a test that needs another period sets GLO only after calling this.
    GLO::LETO = 2012;
    GLO::MESEC = 3;
    return db;
}

// Runs `request` on `row` of the list with `act` done on the form once it shows.
template <class F>
int runForm(mz::list::ListWindow &w, int request, int row, std::function<void(F &)> act)
{
    // The row is made current first because the request acts on the current row. Inserting needs
    // none, so callers pass -1 for it.
    w.list()->setCurrentRow(row);
    // The result is the request's own response, which is known only once the form has closed. So
    // `act` has to end with the form closed: by an accepted OK, or by cancel() or finish() where a
    // refusal leaves it open.
    return fixtures::onWindow<F>([&] { return w.list()->runRequest(request); }, act);
}

} // namespace

// Drives the real list and form windows and then reads the store back, so a check covers what was
// written and not just what was shown. Every slot except registeredByName starts from
// freshFolder(), so none depends on rows or a working period left by another. Rows are either put
// straight into the store or entered through runForm, which opens a form from its list and plays
// the clerk on it.
class RunsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void listTabsShowTheirKinds();
    void changeKeepsTheFieldsNotOnTheForm();
    void newHeaderWithItsDefaultsAndHours();
    void newHeaderProposesTheDaysOfTheMonthTyped();
    void holidayAllowanceGroupOfAStoredRun();
    void aHolidayAllowanceHeaderShowsItsGroupWholeWithTheFreePart();
    void choosingAHolidayAllowanceProposesTheFirstFreeMonthAbove12();
    void runWithSlipsKeepsItsPeriodAndIsNotDeletedAlone();
    void aNegativeAmountTypedIsRefusedNamingItsField();
    void managementReturnDeletedWithItsContractsReleased();
    void managementReturnKeepsItsKindWhileContractsCarryIt();
    void administratorsWindowsRefuseOthers();
    void serviceFormKeepsFieldsWithoutControl();
    void recapitulationOrderFollowsTheSort();
    void registeredByName();
};

void RunsWindowsTest::listTabsShowTheirKinds()
{
    fixtures::CompanyDatabase &data = freshFolder();
    // The headers go in out of order (January, February, then the December before), so the
    // expected order can come only from the list's own sorting.
    fixtures::addHeader(data.store(), 2012, 1, 1);
    fixtures::addHeader(data.store(), 2012, 2, 1);
    fixtures::addHeader(data.store(), 2011, 12, 1);
    // Kinds 2 and 3 share the second tab, where month 13 stands before month 6 because the months
    // of a year run downwards.
    fixtures::addHeader(data.store(), 2012, 6, 2);
    fixtures::addHeader(data.store(), 2012, 13, 3);
    fixtures::addHeader(data.store(), 2012, 51, 5);
    fixtures::addHeader(data.store(), 2012, 60, 4);   // no tab lists kind 4
    PLACA dated = fixtures::storedHeader(data.store(), 2012, 2);
    // REK1_5 holds a day number, not a date. The list shows it as a date in column 4 and leaves
    // the cell empty for headers that have none.
    dated.REK1_5 = dayNumber(QDate(2012, 3, 9));
    data.store().put(dated);

    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    list::ListModel &m = w->list()->model();
    QCOMPARE(w->list()->tabBar()->count(), 3);
    // Each row gives a tab with the kinds and periods expected there from top to bottom. Together
    // the three tabs show six of the seven headers.
    const struct { int tab; QStringList kinds, periods; } tabs[] = {
        // by year, the months of a year from the last
        {0, {"1", "1", "1"}, {"2011/12", "2012/02", "2012/01"}},
        {1, {"3", "2"}, {"2012/13", "2012/06"}},
        {2, {"5"}, {"2012/51"}},
    };
    for (const auto &t : tabs) {
        // The tab has to be set before the columns are read, since the model holds the rows of the
        // current tab only.
        m.setTab(t.tab);
        QCOMPARE(fixtures::listColumn(m, 0), t.kinds);
        QStringList periods;
        const QStringList years = fixtures::listColumn(m, 1), months = fixtures::listColumn(m, 2);
        // Year and month are joined by row, so one comparison checks both the order of the years
        // and that of the months within them.
        for (int i = 0; i < years.size(); ++i)
            periods << years[i] + "/" + months[i];
        QCOMPARE(periods, t.periods);
    }
    // The loop ends on the last tab, so the first is chosen again. Its second row is 2012/02, the
    // only header given a date.
    m.setTab(0);
    QCOMPARE(fixtures::listColumn(m, 4), (QStringList{"", "09.03.2012", ""}));
    w->close();
}

// Stores a header with a value in each column the form does not show, changes two fields through
// the form and checks that the rest came back unchanged. The values differ from one another
// (REK1_124 holds 124, REK1_501 holds 501), so a column lost or written into its neighbour shows
// up.
void RunsWindowsTest::changeKeepsTheFieldsNotOnTheForm()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addHeader(data.store(), 2012, 3);
    // The row is fetched whole before it is filled, so put() writes it back with everything
    // addHeader gave it.
    PLACA p = fixtures::storedHeader(data.store(), 2012, 3);
    p.LETOOBRACUN = 2012;
    p.MESECOBRACUN = 2;
    p.REK1_013A = 5;
    p.REK1_124 = 124;
    p.REK1_501 = 501;
    p.REK1_507 = 507;
    p.REK1_601 = 601;
    p.REK1_607 = 607;
    p.AOP10 = 10;
    p.AOP11 = 11;
    p.ID_REK = 77;
    p.REK1_3 = QStringLiteral("Plača za marec");
    data.store().put(p);

    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    // Created before the form runs, so that any refusal or warning raised while saving is caught.
    // The test expects none.
    MessageRecorder messages;
    const int response = runForm<F_SeznamPlac>(*w, ChangeRecord, 0, [](F_SeznamPlac &f) {
        QCOMPARE(f.windowTitle(), QString("Spreminjanje"));
        fixtures::typeAccepted(f, "POVPRECNIBOD", "1500,00");
        fixtures::typeAccepted(f, "REK1_3", "Popravljen naziv");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(response, int(RequestCompleted));
    QVERIFY(messages.messages().isEmpty());
    // Read again from the store, so the values compared are those the form wrote and not the ones
    // it was handed.
    const PLACA after = fixtures::storedHeader(data.store(), 2012, 3);
    QCOMPARE(Decimal(after.POVPRECNIBOD), Decimal(1500));
    QCOMPARE(QString(after.REK1_3), QString("Popravljen naziv"));
    QCOMPARE(after.LETOOBRACUN, 2012);
    QCOMPARE(int(after.MESECOBRACUN), 2);
    QCOMPARE(after.REK1_013A, 5);
    QCOMPARE(Decimal(after.REK1_124), Decimal(124));
    QCOMPARE(Decimal(after.REK1_501), Decimal(501));
    QCOMPARE(Decimal(after.REK1_507), Decimal(507));
    QCOMPARE(Decimal(after.REK1_601), Decimal(601));
    QCOMPARE(Decimal(after.REK1_607), Decimal(607));
    QCOMPARE(Decimal(after.AOP10), Decimal(10));
    QCOMPARE(Decimal(after.AOP11), Decimal(11));
    QCOMPARE(after.ID_REK, 77);
    w->close();
}

// Follows one new header from its opening defaults through the proposals that move with the typed
// year and month to the stored row, then tries to enter the same month again. The order of typing
// matters: each step checks a proposal that depends on the year, month or relief left by the step
// before.
void RunsWindowsTest::newHeaderWithItsDefaultsAndHours()
{
    fixtures::CompanyDatabase &data = freshFolder();
    // Set after freshFolder(), which would put the period back to March 2012. The form therefore
    // opens on December 2006.
    GLO::LETO = 2006;
    GLO::MESEC = 12;
    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    const int response = runForm<F_SeznamPlac>(*w, InsertRecord, -1, [](F_SeznamPlac &f) {
        QCOMPARE(f.windowTitle(), QString("Vnos"));
        QVERIFY(f.field("STEVILOUR").isReadOnly());   // "Fiksno stevilo ur" 0
        // A new header starts as a regular run, for which the holiday allowance's fields stay
        // hidden.
        QVERIFY(f.holidayAllowanceGroup()->isHidden());
        // a month or a day count beyond one byte cannot be typed
        for (const char *field : {"MESEC", "STEVILODNI"}) {
            const QValidator *v = qobject_cast<QLineEdit *>(f.field(field).editor())->validator();
            QVERIFY(v);
            // 256 is the first number a quint8 cannot hold; cast to one it would become 0. The
            // validator must answer Invalid, not Intermediate, because a line edit still lets an
            // intermediate text be typed.
            QString text = "256";
            // validate() takes the text and the cursor position by reference, so both have to be
            // variables. 3 is the position after the last digit.
            int pos = 3;
            QCOMPARE(v->validate(text, pos), QValidator::Invalid);
        }
        // the relief follows the year typed while the clerk has not changed it, and one
        // proposed from another year than the one that taxes the run says so
        auto relief = [&f] { return qobject_cast<QLineEdit *>(f.field("SPLOSNAOLAJSAVAZNESEK").editor())->text(); };
        QVERIFY(f.generalReliefNote()->isHidden());
        // The month is still 12, and a December run is taxed by the next year's relief. That of
        // 2013 is not entered, so the 269,04 of 2012 is proposed and the note naming 2013 appears.
        fixtures::typeAccepted(f, "LETO", "2012");
        QCOMPARE(relief(), QString("269,04"));
        QVERIFY(!f.generalReliefNote()->isHidden());
        QVERIFY2(f.generalReliefNote()->text().startsWith(QString::fromUtf8("Splošna olajšava leta 2013")),
                 qPrintable(f.generalReliefNote()->text()));
        // November 2012 is taxed by 2012 itself, whose relief is known, so the note goes away.
        fixtures::typeAccepted(f, "MESEC", "11");
        QVERIFY(f.generalReliefNote()->isHidden());
        // From here the relief is the clerk's own figure. Going back to 2006 must leave it at
        // 270,00 and not bring back the tolar amount.
        fixtures::typeAccepted(f, "SPLOSNAOLAJSAVAZNESEK", "270");
        fixtures::typeAccepted(f, "LETO", "2006");
        QCOMPARE(relief(), QString("270,00"));
        fixtures::typeAccepted(f, "SPLOSNAOLAJSAVAZNESEK", "55915.20");
        fixtures::typeAccepted(f, "MESEC", "12");
        // 21 days with 1 holiday give 21 × 8 = 168 hours and (21 − 1) × 8 = 160 working hours. The
        // holiday count is typed because two are proposed for December 2006, which would give 152.
        fixtures::typeAccepted(f, "STEVILODNI", "21");
        fixtures::typeAccepted(f, "DNIPRAZNIKI", "1");
        // the hours follow the days at once
        QCOMPARE(qobject_cast<QLineEdit *>(f.field("STEVILOUR").editor())->text(), QString("168"));
        QCOMPARE(qobject_cast<QLineEdit *>(f.field("UREDELO").editor())->text(), QString("160"));
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(response, int(RequestCompleted));
    const PLACA p = fixtures::storedHeader(data.store(), 2006, 12);
    QCOMPARE(p.LETO, 2006);
    QCOMPARE(Decimal(p.SPLOSNAOLAJSAVAZNESEK), Decimal::parse("55915.20"));
    // The form was given only the days and holidays; the rest is derived from them: 21 − 1 = 20
    // working days and 1 × 8 = 8 holiday hours.
    QCOMPARE(int(p.DNIDELO), 20);
    QCOMPARE(int(p.STEVILOUR), 168);
    QCOMPARE(int(p.UREPRAZNIKI), 8);
    QCOMPARE(int(p.UREDELO), 160);
    QCOMPARE(w->list()->model().rowCount(), 1);

    // a second header of the same month is refused with its own message
    MessageRecorder messages;
    // The working period is still December 2006, so the form opens on the month just stored and OK
    // alone is enough to cause the refusal.
    runForm<F_SeznamPlac>(*w, InsertRecord, -1, [](F_SeznamPlac &f) {
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
        // A refusal keeps the form open so the clerk can correct the entry. The test therefore has
        // to cancel it for the request to return.
        QVERIFY(f.isOpen());
        f.cancel();
    });
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, payroll::runs::duplicateHeaderText(2006, 12));
    QCOMPARE(data.store().count(PLACA::table()), qint64(1));
    w->close();
}

// A new header opened on any working period (a month, a holiday allowance's 13 or its
// second part's 14) proposes the days, holidays and hours of the year and month typed
// into it, not those of the period it opened on; a day or hour figure the clerk typed
// stays whatever month he types after it.
void RunsWindowsTest::newHeaderProposesTheDaysOfTheMonthTyped()
{
    // Joins the five figures in the order of the `proposed` column below, so a single text
    // comparison covers them all and a failure prints them together.
    const auto shown = [](F_SeznamPlac &f) {
        QStringList out;
        for (const char *field : {"STEVILODNI", "DNIPRAZNIKI", "DNIDELO", "STEVILOUR", "UREDELO"})
            out << qobject_cast<QLineEdit *>(f.field(field).editor())->text();
        return out.join(QLatin1Char('/'));
    };
    // Worked example: June 2012 has 21 weekdays and 1 holiday, so 20 working days, 21 × 8 = 168
    // hours and 20 × 8 = 160 working hours. In the last row the holidays stay 0 although June has
    // one: once the clerk has typed the days, the holidays are not taken from the new month
    // either.
    const struct {
        int workingMonth;
        const char *typedDays;   // typed before the month, or none
        const char *year;        // typed before the month, or none
        int month;
        QString proposed;        // days/holidays/working days/hours/working hours
    } cases[] = {
        {5, nullptr, nullptr, 6, "21/1/20/168/160"},
        {13, nullptr, nullptr, 6, "21/1/20/168/160"},
        {14, nullptr, nullptr, 6, "21/1/20/168/160"},
        {13, nullptr, nullptr, 5, "23/2/21/184/168"},   // 1 and 2 May a Tuesday and a Wednesday
        {14, nullptr, "2013", 6, "20/1/19/160/152"},
        {13, "20", nullptr, 6, "20/0/20/160/160"},       // the clerk's days stay
    };
    for (const auto &c : cases) {
        // A fresh company for each case, as four of them store June 2012 and the second would be
        // refused as a duplicate.
        fixtures::CompanyDatabase &data = freshFolder();
        GLO::MESEC = c.workingMonth;
        Context ctx(data.store());
        QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
        QVERIFY(w->open());
        QString seen;
        const int response = runForm<F_SeznamPlac>(*w, InsertRecord, -1, [&](F_SeznamPlac &f) {
            // Days and year are typed before the month because the point is what the month, typed
            // last, changes and what it leaves alone.
            if (c.typedDays)
                fixtures::typeAccepted(f, "STEVILODNI", c.typedDays);
            if (c.year)
                fixtures::typeAccepted(f, "LETO", c.year);
            fixtures::typeAccepted(f, "MESEC", QString::number(c.month));
            // Taken before OK, so the proposal on the form and the stored row are checked
            // separately against the same text.
            seen = shown(f);
            QTest::mouseClick(f.okButton(), Qt::LeftButton);
        });
        QCOMPARE(response, int(RequestCompleted));
        const QString label = QStringLiteral("opened on %1, month %2").arg(c.workingMonth).arg(c.month);
        QVERIFY2(seen == c.proposed, qPrintable(label + ": " + seen));
        // c.year only tells whether a year was typed. 2013 is the one year the table uses, so a
        // case with another year needs this lookup changed too.
        const PLACA p = fixtures::storedHeader(data.store(), c.year ? 2013 : 2012, c.month);
        QVERIFY2(QStringList({QString::number(p.STEVILODNI), QString::number(p.DNIPRAZNIKI),
                              QString::number(p.DNIDELO), QString::number(p.STEVILOUR), QString::number(p.UREDELO)})
                         .join(QLatin1Char('/')) == c.proposed,
                 qPrintable(label));
        w->close();
    }
}

void RunsWindowsTest::holidayAllowanceGroupOfAStoredRun()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addHeader(data.store(), 2012, 13, 3);
    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    // A kind 3 header is listed on the second tab, so row 0 exists for the change only after
    // switching to it.
    w->list()->model().setTab(1);
    runForm<F_SeznamPlac>(*w, ChangeRecord, 0, [](F_SeznamPlac &f) {
        QVERIFY(!f.holidayAllowanceGroup()->isHidden());
        // The radio buttons are addressed by position: 0 is the regular run, 1 the holiday
        // allowance and 2 its second part. Reordering them on the form breaks the tests that click
        // by index.
        const auto kinds = f.field("TIP").editor()->findChildren<QRadioButton *>();
        QTest::mouseClick(kinds.at(0), Qt::LeftButton);
        QVERIFY(f.holidayAllowanceGroup()->isHidden());
        QTest::mouseClick(kinds.at(1), Qt::LeftButton);
        QVERIFY(!f.holidayAllowanceGroup()->isHidden());
        f.cancel();
    });
    // The form was cancelled with another kind selected, so the stored header must still have the
    // 3 it was added with.
    QCOMPARE(int(fixtures::storedHeader(data.store(), 2012, 13).TIP), 3);
    w->close();
}

// A new holiday allowance's header shows its group "Regres" whole at the form's first
// size (beside the fields: under them it was cut off below a window of the frame's
// height), with the note of the part free of contributions and the tips of the two
// percents the calculation does not use; a pay month typed moves a
// proposal the clerk has not changed, to 0 with a note where the law's figure is not
// carried.
void RunsWindowsTest::aHolidayAllowanceHeaderShowsItsGroupWholeWithTheFreePart()
{
    fixtures::CompanyDatabase &data = freshFolder();
    // With June as the working month, choosing the allowance makes 6/2012 its pay month. The first
    // proposal thus rests on the April wage: 70 % of 1.519,12 is 1.063,38.
    GLO::MESEC = 6;
    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    MessageRecorder messages;
    // What the form showed, checked once it is closed.
    QRect group, fields;
    // The lambda only collects values. A failed QVERIFY or QCOMPARE returns from the function it
    // stands in, which here would be the lambda, before it reached finish() and closed the form.
    bool groupShown = false;
    QStringList free, notes, tips;
    runForm<F_SeznamPlac>(*w, InsertRecord, -1, [&](F_SeznamPlac &f) {
        const auto kinds = f.field("TIP").editor()->findChildren<QRadioButton *>();
        QTest::mouseClick(kinds.at(1), Qt::LeftButton);
        // Gives the event loop time to show and lay out the group, since its visibility and
        // geometry are read next.
        QTest::qWait(50);
        // A picture for looking at the layout, saved beside the test program. No check depends on
        // it.
        f.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("F_SeznamPlac-regres.png"));
        QGroupBox *box = f.holidayAllowanceGroup();
        groupShown = box->isVisible();
        // Both rectangles are mapped to the form's coordinates, because the group and the field
        // may have different parents and their own positions could not be compared.
        group = QRect(box->mapTo(&f, QPoint(0, 0)), box->size());
        QWidget *last = f.field("VRSTAIZPLACILA").editor();
        fields = QRect(last->mapTo(&f, QPoint(0, 0)), last->size());
        tips << f.field("PROCENTDOHODNINE").editor()->toolTip() << f.field("PROCENTREGRESA").editor()->toolTip();
        // Found by object name. If the label is missing, an empty text is recorded below and the
        // comparison fails in place of a null pointer being used.
        auto *note = f.findChild<QLabel *>(QStringLiteral("REGRESBREZ_OPOMBA"));
        auto *amount = qobject_cast<QLineEdit *>(f.field("REGRESBREZ").editor());
        // The empty entry records the first proposal with nothing typed. Pay month 5 takes the
        // March wage, 70 % of 1.535,11 = 1.074,58; pay month 8 needs that of June, which is not
        // carried, so the amount falls to 0,00.
        for (const char *payMonth : {"", "5", "8"}) {
            if (*payMonth) {
                fixtures::typeInto(f, "LETOPLACE", "2012");
                fixtures::typeInto(f, "MESECPLACE", payMonth);
            }
            free << amount->text();
            notes << (note ? note->text() : QString());
        }
        // A figure the clerk typed stays when the pay month changes.
        fixtures::typeInto(f, "REGRESBREZ", "1000");
        // For June the proposal would be 1.063,38 again, so the 1.000,00 read next shows that the
        // typed figure was kept.
        fixtures::typeInto(f, "MESECPLACE", "6");
        free << amount->text();
        f.finish(RequestCancelled);
    });
    w->close();
    QVERIFY(groupShown);
    // The group takes no height below the tab's last field: it shows whenever they do.
    QVERIFY2(group.bottom() <= fields.bottom() && group.left() > fields.right(),
             qPrintable(QStringLiteral("group at %1,%2 to %3,%4; the last field to %5,%6")
                            .arg(group.left()).arg(group.top()).arg(group.right()).arg(group.bottom())
                            .arg(fields.right()).arg(fields.bottom())));
    // Four amounts but three notes: the last amount is the clerk's own, read after the loop that
    // collects the notes.
    QCOMPARE(free, (QStringList{"1.063,38", "1.074,58", "0,00", "1.000,00"}));
    // The two percents the calculation does not use say so.
    QCOMPARE(tips, (QStringList{payroll::averageTaxPercentTip(), payroll::allowancePercentTip()}));
    QCOMPARE(notes,
             (QStringList{QString::fromUtf8("70 % povprečne mesečne bruto plače v RS za 4/2012 (1.519,12 EUR), "
                                            "predpretekli mesec plače 6/2012."),
                          QString::fromUtf8("70 % povprečne mesečne bruto plače v RS za 3/2012 (1.535,11 EUR), "
                                            "predpretekli mesec plače 5/2012."),
                          QString::fromUtf8("Povprečne mesečne bruto plače v RS za 6/2012 (predpretekli mesec plače "
                                            "8/2012) program ne pozna: vpišite 70 % nje.")}));
}

// A new header made a holiday allowance while it shows the working month moves to the
// first free month above 12 and names the working month as the pay it goes with (13,
// then 14 for the second part once 13 is taken); made a regular run again it shows what
// it showed before. A stored run keeps its month whatever its kind.
void RunsWindowsTest::choosingAHolidayAllowanceProposesTheFirstFreeMonthAbove12()
{
    fixtures::CompanyDatabase &data = freshFolder();
    GLO::MESEC = 10;
    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    // Shows the month, then the year and month of the pay it goes with. The last two are 0 while
    // none is named.
    const auto shown = [](F_SeznamPlac &f) {
        QStringList out;
        for (const char *field : {"MESEC", "LETOPLACE", "MESECPLACE"})
            out << qobject_cast<QLineEdit *>(f.field(field).editor())->text();
        return out.join(QLatin1Char('/'));
    };
    QStringList seen;
    runForm<F_SeznamPlac>(*w, InsertRecord, -1, [&](F_SeznamPlac &f) {
        const auto kinds = f.field("TIP").editor()->findChildren<QRadioButton *>();
        seen << shown(f);
        QTest::mouseClick(kinds.at(1), Qt::LeftButton);   // "Regres"
        seen << shown(f);
        QTest::mouseClick(kinds.at(0), Qt::LeftButton);   // "Redno izplačilo"
        seen << shown(f);
        QTest::mouseClick(kinds.at(1), Qt::LeftButton);
        // This last choice of the allowance is the one stored. It also takes month 13, which the
        // second part of the test relies on.
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    // Choosing the allowance moves 10 to 13 and names 2012/10 as its pay. Going back to a regular
    // run must undo all three fields, or the run would be stored as month 13 or with a pay month
    // of its own.
    QCOMPARE(seen, (QStringList{"10/0/0", "13/2012/10", "10/0/0"}));
    const PLACA first = fixtures::storedHeader(data.store(), 2012, 13);
    QCOMPARE(int(first.TIP), int(payroll::HolidayAllowanceRun));
    QCOMPARE(int(first.MESECPLACE), 10);

    seen.clear();
    runForm<F_SeznamPlac>(*w, InsertRecord, -1, [&](F_SeznamPlac &f) {
        // The form opens on October again, but 13 is now stored, so the second part gets 14.
        // Cancelling leaves 13 as the only header.
        QTest::mouseClick(f.field("TIP").editor()->findChildren<QRadioButton *>().at(2), Qt::LeftButton);
        seen << shown(f);
        f.cancel();
    });
    QCOMPARE(seen, QStringList{"14/2012/10"});

    // the stored run of month 10 made a holiday allowance keeps its month
    fixtures::addHeader(data.store(), 2012, 10);
    // The header was written past the list, straight into the store, so the list has to read its
    // rows again before row 0 can be changed.
    w->list()->refresh();
    seen.clear();
    runForm<F_SeznamPlac>(*w, ChangeRecord, 0, [&](F_SeznamPlac &f) {
        QTest::mouseClick(f.field("TIP").editor()->findChildren<QRadioButton *>().at(1), Qt::LeftButton);
        seen << shown(f);
        f.cancel();
    });
    QCOMPARE(seen, QStringList{"10/0/0"});
    w->close();
}

// Types a negative amount into two fields in turn, each refused with the field's own label, then
// makes a valid change to a row that already holds a negative value. A value that was negative
// before the form opened must not block the save, or such a run could no longer be changed.
void RunsWindowsTest::aNegativeAmountTypedIsRefusedNamingItsField()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addHeader(data.store(), 2012, 3);
    PLACA p = fixtures::storedHeader(data.store(), 2012, 3);
    p.REK1_19 = Decimal(-7);   // stored so by the program: not refused again
    data.store().put(p);
    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    const struct {
        const char *field, *typed, *label;
    } cases[] = {{"REK1_20", "-5,00", "REK1 20"}, {"ZNESEKKVOTEINVALIDI", "-5,00", "Znesek kvote invalidi"}};
    for (const auto &c : cases) {
        // A recorder for each case, so that the count of one message inside the form refers to
        // this case alone.
        MessageRecorder messages;
        runForm<F_SeznamPlac>(*w, ChangeRecord, 0, [&](F_SeznamPlac &f) {
            fixtures::typeAccepted(f, c.field, c.typed);
            QTest::mouseClick(f.okButton(), Qt::LeftButton);
            QVERIFY(f.isOpen());
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.messages()[0].text,
                     QStringLiteral("Vrednost v polju »%1« ne sme biti negativna.").arg(c.label));
            f.cancel();
        });
        // Both columns are checked after either case, so the refused amount must have reached
        // neither of them.
        QCOMPARE(fixtures::storedHeader(data.store(), 2012, 3).REK1_20, Decimal(0));
        QCOMPARE(fixtures::storedHeader(data.store(), 2012, 3).ZNESEKKVOTEINVALIDI, Decimal(0));
    }
    // A change elsewhere stores the row with the program's own negative value.
    QCOMPARE(runForm<F_SeznamPlac>(*w, ChangeRecord, 0, [&](F_SeznamPlac &f) {
                 fixtures::typeAccepted(f, "REK1_20", "5,00");
                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
             }),
             int(RequestCompleted));
    QCOMPARE(fixtures::storedHeader(data.store(), 2012, 3).REK1_20, Decimal(5));
    QCOMPARE(fixtures::storedHeader(data.store(), 2012, 3).REK1_19, Decimal(-7));
    w->close();
}

// Covers both refusals for a run that has pay slips, moving it to another month and deleting its
// header, and then the plain header that may be deleted. Slips and the other derived rows carry
// the year and month of their run, so a header moved or removed alone would leave them without
// one.
void RunsWindowsTest::runWithSlipsKeepsItsPeriodAndIsNotDeletedAlone()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addRun(data.store(), 2012, 3);
    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    // Answers Yes to whatever is asked. If the deletion below only asked for confirmation it would
    // go through, so the cancelled response shows a real refusal.
    MessageRecorder messages([](const Message &) { return YesButton; });
    runForm<F_SeznamPlac>(*w, ChangeRecord, 0, [](F_SeznamPlac &f) {
        fixtures::typeAccepted(f, "MESEC", "7");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
        QVERIFY(f.isOpen());
        f.cancel();
    });
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, payroll::runs::periodOfRunWithSlipsText(2012, 3));

    messages.clear();
    w->list()->setCurrentRow(0);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCancelled));
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, payroll::runs::deleteRunWithSlipsText(2012, 3));
    // Compares the row counts of all eight tables of the run, so a deletion that removed only some
    // of its derived rows would be noticed too.
    QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);

    // a header without slips is deleted through the form after its confirmation
    fixtures::addHeader(data.store(), 2012, 4);
    w->list()->refresh();
    messages.clear();
    w->list()->setCurrentRow(0);   // 2012/04 comes first: months of a year from the last
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, Form::deleteQuestion());
    // A blank row with year 0 comes back when there is no such header, which is how the deletion
    // is recognised.
    QCOMPARE(fixtures::storedHeader(data.store(), 2012, 4).LETO, 0);
    QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);
    w->close();
}

// A management return deleted from the pay-run list gives its contracts back to be
// reported again, as its own list does; other kinds' records keep their number.
void RunsWindowsTest::managementReturnDeletedWithItsContractsReleased()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Store &s = data.store();
    fixtures::addManagementContracts(s);
    DRUGIPREJEMKI work;
    work.ID = fixtures::kContractWork;
    QVERIFY(s.fetch(DRUGIPREJEMKI::KEYID, work));
    // Sharing the number makes sure the release goes by the kind of record as well. Matching on
    // ID_REK1 alone would clear this one too.
    work.ID_REK1 = fixtures::kReportedReturn;   // a contract-work record carrying the same number
    s.put(work);
    fixtures::addHeader(s, 2012, 51, 5);
    PLACA ret = fixtures::storedHeader(s, 2012, 51);
    // ID_REK of the header is matched by ID_REK1 on the contracts; with it set, this header is the
    // return they were reported in.
    ret.ID_REK = fixtures::kReportedReturn;
    s.put(ret);
    const auto markOf = [&](qint32 id) {
        DRUGIPREJEMKI d;
        d.ID = id;
        // -1 stands for a missing record, so a contract that was deleted is not mistaken for one
        // released with 0.
        return s.fetch(DRUGIPREJEMKI::KEYID, d) ? d.ID_REK1 : -1;
    };

    Context ctx(data.store());
    QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
    QVERIFY(w->open());
    w->list()->model().setTab(2);
    bool answer = false;
    // The lambda holds `answer` by reference, so one recorder declines the first deletion and
    // confirms the second. Its messages add up, hence the two expected at the end.
    MessageRecorder messages([&](const Message &) { return answer ? YesButton : NoAnswerButton; });
    w->list()->setCurrentRow(0);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCancelled));
    QCOMPARE(fixtures::storedHeader(s, 2012, 51).ID_REK, fixtures::kReportedReturn);
    QCOMPARE(markOf(fixtures::kManagementReported), fixtures::kReportedReturn);

    answer = true;
    w->list()->setCurrentRow(0);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].text, Form::deleteQuestion());
    QCOMPARE(fixtures::storedHeader(s, 2012, 51).LETO, 0);
    QCOMPARE(markOf(fixtures::kManagementReported), 0);
    QCOMPARE(markOf(fixtures::kContractWork), fixtures::kReportedReturn);
    w->close();
}

// The pay-run form refuses to change the kind of a management return whose contracts
// carry its number, with the message the returns' own form gives; a return without
// contracts, or a change that keeps the kind, is stored.
void RunsWindowsTest::managementReturnKeepsItsKindWhileContractsCarryIt()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Store &s = data.store();
    fixtures::addManagementContracts(s);   // contract 504 carries return 7
    fixtures::addHeader(s, 2012, 51, 5);
    PLACA ret = fixtures::storedHeader(s, 2012, 51);
    ret.ID_REK = fixtures::kReportedReturn;
    s.put(ret);
    // The second return differs only in that no contract carries its number, so its kind may be
    // changed.
    fixtures::addHeader(s, 2012, 52, 5);
    PLACA empty = fixtures::storedHeader(s, 2012, 52);
    empty.ID_REK = 30;   // a return no contract carries
    s.put(empty);

    // The first two cases are refused and must leave the row as it was, so the third can use the
    // same return. The third shows that contracts block only a change of kind, not other changes.
    const struct {
        int month;
        const char *kind;     // the radio button clicked; null: the kind stays
        const char *refusal;  // null: stored
    } cases[] = {
        {51, "Redno izplačilo", "Obračun REK 1 številka 7 vsebuje pogodb o poslovodenju: 1."},
        {51, "Regres", "Obračun REK 1 številka 7 vsebuje pogodb o poslovodenju: 1."},
        {51, nullptr, nullptr},
        {52, "Redno izplačilo", nullptr},
    };
    for (const auto &c : cases) {
        Context ctx(data.store());
        QPointer<T_SeznamPlac> w = new T_SeznamPlac(ctx);
        QVERIFY(w->open());
        w->list()->model().setTab(2);
        // The row is looked up by its month, since the months run downwards and return 52 stands
        // above 51.
        const QStringList months = fixtures::listColumn(w->list()->model(), 2);
        MessageRecorder messages;
        const int response = runForm<F_SeznamPlac>(*w, ChangeRecord, months.indexOf(QString::number(c.month)),
                                                   [&](F_SeznamPlac &f) {
            if (c.kind)
                for (QRadioButton *b : f.field("TIP").editor()->findChildren<QRadioButton *>())
                    if (b->text() == QString::fromUtf8(c.kind))
                        b->click();
            // Typed in every case: it gives the form something to store when the kind stays, and
            // after a refusal the stored 21 shows that no part of the change was written.
            fixtures::typeAccepted(f, "STEVILODNI", QStringLiteral("20"));
            f.save();
            // A successful save has already closed the form, so only a refused one is left to
            // cancel.
            if (f.isOpen())
                f.cancel();
        });
        const PLACA after = fixtures::storedHeader(s, 2012, c.month);
        if (c.refusal) {
            QCOMPARE(response, int(RequestCancelled));
            QCOMPARE(messages.messages().size(), 1);
            // Only the start is compared, because the message may go on after the number of
            // contracts.
            QVERIFY2(messages.messages().first().text.startsWith(QString::fromUtf8(c.refusal)),
                     qPrintable(messages.messages().first().text));
            QCOMPARE(after.TIP, quint8(5));
            QCOMPARE(after.STEVILODNI, quint8(21));
        } else {
            QCOMPARE(response, int(RequestCompleted));
            QCOMPARE(messages.messages().size(), 0);
            QCOMPARE(after.STEVILODNI, quint8(20));
            // The one stored case that changes the kind chooses the regular run, whose kind is 1;
            // the other keeps 5.
            QCOMPARE(after.TIP, quint8(c.kind ? 1 : 5));
            // Put the row back for the next case.
            PLACA back = after;
            back.TIP = 5;
            back.STEVILODNI = 21;
            s.put(back);
        }
        w->close();
    }
    // The contract must still carry its return after all the attempts, so a refused change of kind
    // has not released it on the way.
    QCOMPARE(s.count(DRUGIPREJEMKI::table(), Where().eq("ID_REK1", fixtures::kReportedReturn)), 1);
}

void RunsWindowsTest::administratorsWindowsRefuseOthers()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addRun(data.store(), 2012, 3);
    // The windows are handed over as functions because each needs a Context, which the helper
    // supplies when it creates them.
    fixtures::expectAdministratorsOnly(data.store(), data.users(),
                                       {[](Context &c) { return new T_Pregled_Obracun(c); },
                                        [](Context &c) { return new T_Pregled_Rekapitulacija(c); }});
    // the pay-run list is every user's
    fixtures::SignedInUsers &users = data.users();
    for (qint32 who : {users.clerk, users.admin}) {
        // The user is switched before the Context and the list are made, so each list opens under
        // the user just set.
        users.current = who;
        Context ctx(data.store());
        QPointer<T_SeznamPlac> list = new T_SeznamPlac(ctx);
        QVERIFY(list->open());
        list->close();
    }
    QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);
}

// Changes two fields of a wide row through the service form and checks that columns without a
// control survive. Each of those holds its own number from 11 to 24, so a column that is cleared
// or mixed up with another is told apart.
void RunsWindowsTest::serviceFormKeepsFieldsWithoutControl()
{
    fixtures::CompanyDatabase &data = freshFolder();
    OBRACUN o;
    o.ID = 999;   // no such worker: stored as it is
    o.IME = QStringLiteral("Nekdo Tretji");
    o.NETO = 100;
    o.VNOSNETO = 11;
    o.K000A = 12;
    o.K000H = 13;
    o.K047_NETO = 14;
    o.K051 = 15;
    o.K055 = 16;
    o.K069 = 17;
    o.K086 = 18;
    o.PLACAENAPRISPEVKI = 19;
    o.PLACAENADOHODNINA = 20;
    o.PREVOZNADELOKM = 21;
    o.ZNESEKDODATNEOLAJSAVE = 22;
    o.K070_VNOS = 23;
    o.K026_VNOS = 24;
    data.store().add(o);

    Context ctx(data.store());
    QPointer<T_Pregled_Obracun> w = new T_Pregled_Obracun(ctx);
    QVERIFY(w->open());
    QCOMPARE(w->windowTitle(), QString("Obračun"));
    const int response = runForm<F_Pregled_Obracun>(*w, ChangeRecord, 0, [](F_Pregled_Obracun &f) {
        QCOMPARE(f.windowTitle(), QString("Spreminjanje: Obračun"));
        // These counts and positions pin the layout of the form. Adding, removing or moving a
        // field or tab means changing them here as well; index 13 is the last of the 14 tabs.
        QCOMPARE(f.fields().size(), 139);
        QCOMPARE(f.tabs()->count(), 14);
        QCOMPARE(withoutAltMark(f.tabs()->tabText(13)), QString("Splošno (nad. 13)"));
        QCOMPARE(f.fields()[40]->name(), QString("TOCKENADOMESCANJE"));   // "Splošno (nad. 4)" starts here
        QCOMPARE(f.fields().last()->name(), QString("REGRESPROCENTDAVKA"));
        fixtures::typeAccepted(f, "NETO", "1234,56");
        fixtures::typeAccepted(f, "K001_URE", "160,5");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(response, int(RequestCompleted));
    // Only the key is filled in before the fetch, so every other value compared below comes from
    // the store.
    OBRACUN after;
    after.ID = 999;
    QVERIFY(data.store().fetch(OBRACUN::KEY_ID, after));
    QCOMPARE(Decimal(after.NETO), Decimal::parse("1234.56"));
    QCOMPARE(Decimal(after.K001_URE), Decimal::parse("160.5"));
    const struct { Decimal value; int expected; } kept[] = {
        {after.VNOSNETO, 11}, {after.K000A, 12}, {after.K000H, 13}, {after.K047_NETO, 14},
        {after.K051, 15}, {after.K055, 16}, {after.K069, 17}, {after.K086, 18},
        {after.PLACAENAPRISPEVKI, 19}, {after.PLACAENADOHODNINA, 20}, {Decimal(after.PREVOZNADELOKM), 21},
        {after.ZNESEKDODATNEOLAJSAVE, 22}, {after.K070_VNOS, 23}, {after.K026_VNOS, 24},
    };
    for (const auto &k : kept)
        QCOMPARE(k.value, Decimal(k.expected));
    w->close();
}

// Raises the sort of code 010 from 10 to 30 and checks the two tabs, one ordered by code and the
// other by sort.
void RunsWindowsTest::recapitulationOrderFollowsTheSort()
{
    fixtures::CompanyDatabase &data = freshFolder();
    for (auto [code, sort] : {std::pair{"010", 10}, std::pair{"020", 20}}) {
        PLACAREKAPITULACIJA r;
        r.LETO = 2012;
        r.MESEC = 3;
        r.KODA = QString::fromLatin1(code);
        r.SORT = sort;
        // A value the change does not touch, checked at the end to show that the rest of the row
        // was kept.
        r.SESTEVEK = 1;
        data.store().add(r);
    }
    Context ctx(data.store());
    QPointer<T_Pregled_Rekapitulacija> w = new T_Pregled_Rekapitulacija(ctx);
    QVERIFY(w->open());
    list::ListModel &m = w->list()->model();
    // Row 0 is code 010 when the list opens. With its sort at 30 it falls behind code 020, which
    // keeps 20.
    runForm<F_Pregled_Rekapitulacija>(*w, ChangeRecord, 0, [](F_Pregled_Rekapitulacija &f) {
        fixtures::typeAccepted(f, "SORT", "30");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    // By code the order stays 010, 020. By sort it turns round to 020, 010, and column 2 shows the
    // sort filled to three digits: 020, 030.
    m.setTab(0);
    QCOMPARE(fixtures::listColumn(m, 3), (QStringList{"010", "020"}));
    m.setTab(1);
    QCOMPARE(fixtures::listColumn(m, 3), (QStringList{"020", "010"}));
    QCOMPARE(fixtures::listColumn(m, 2), (QStringList{"020", "030"}));
    PLACAREKAPITULACIJA r;
    QVERIFY(data.store().fetchFirst(r, Where().eq("KODA", "010")));
    QCOMPARE(int(r.SESTEVEK), 1);
    w->close();
}

void RunsWindowsTest::registeredByName()
{
    // Has to run before the lookups, as this is the call expected to enter the windows under their
    // names.
    registerProcedures();
    for (const char *name : {"T_SeznamPlac", "F_SeznamPlac", "T_Pregled_Obracun", "F_Pregled_Obracun",
                             "T_Pregled_Rekapitulacija", "F_Pregled_Rekapitulacija"})
        QVERIFY2(procedures::has(name), name);
}

// Provides main() for the test class. As the class is declared in a .cpp, its generated moc code
// has to be included below; without it the class would have no meta-object and the program would
// not link.
QTEST_MAIN(RunsWindowsTest)
#include "runs_windows_test.moc"
