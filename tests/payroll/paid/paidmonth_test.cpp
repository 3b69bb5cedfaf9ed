// A month whose pay slips are made says so before it is changed: the question's text
// for what has left the program (slips, orders, the REK-1 file), what the store and the
// REK-1 file tell of the fixture's June 2012, and the three windows that change a month
// (a sheet row, the calculation, the preparation) answered both ways: No changes
// nothing, Yes goes on as before.

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payroll/engine/ui/obracunvudar.h"
#include "payroll/sheet.h"
#include "payroll/sheet/ui/obracunform.h"
#include "payroll/sheet/ui/obracunlist.h"
#include "payroll/ui/novaplaca.h"
#include "platform/store/database.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mz;

namespace {

// The store-backed tests below work on this month; July of the same year serves as the month
// without slips.
constexpr int kYear = 2012, kMonth = 6;

// The order table NALOGI is named to the fixture because one test adds rows to it, after checking
// that June starts with no orders.
fixtures::CompanyDatabase &paidJune()
{
    return fixtures::CompanyDatabase::freshMonthWithSlips(kYear, kMonth, {&NALOGI::table()});
}

// Adds a payment order of 10.00 that belongs to June by its source fields (kind, year, month). The
// entry date plays no part in that: the test enters its orders in July and still finds them
// counted for June.
void addOrder(Store &s, qint32 number, const QDate &entered)
{
    NALOGI n;
    n.STEVILKA = number;
    n.DATUMVNOSA = entered;
    n.ZNESEK = Decimal(10);
    n.IZVOR = quint8(data::SourceKind::MonthPay);
    n.IZVORLETO = kYear;
    n.IZVORMESEC = kMonth;
    s.add(n);
}

// Writes a REK-1 file for the month given as "MM.yyyy" and returns its path. The name is fixed and
// Truncate drops the old content, so a second call in the same folder replaces the first file. The
// QFile closes when the function returns, so the content is on disk before the caller reads it.
QString writeRek1(const QTemporaryDir &dir, const char *monthYear)
{
    const QString path = dir.filePath(QStringLiteral("REK1.XML"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?><Envelope><body><REK_1><F11_MonthYearStart>")
            + monthYear + "</F11_MonthYearStart></REK_1></body></Envelope>");
    return path;
}

} // namespace

class PaidMonthTest : public QObject {
    Q_OBJECT
private slots:
    void theQuestionNamesWhatHasLeftTheProgram_data();
    void theQuestionNamesWhatHasLeftTheProgram();
    void theStoreAndTheRek1FileTellWhatIsMade();
    void theCalculationAsksFirst();
    void theSheetAsksBeforeARowIsChanged();
    void thePreparationAsksFirst();
};

// Rows for the test of the same name. The bars are part of the expected text: one before each
// further sentence on what is made and before the closing question, two before the advice on what
// to make again.
void PaidMonthTest::theQuestionNamesWhatHasLeftTheProgram_data()
{
    // The values streamed into each row must follow the order and types of these columns, and the
    // test fetches them by these names.
    QTest::addColumn<int>("orders");
    QTest::addColumn<bool>("rek1");
    QTest::addColumn<QString>("text");
    // The figures repeat what the test sets: 3 slips for November 2012, paid on 10 December.
    const QString slips = QStringLiteral("Plačilne liste za 11/2012 so že izdelane (3, izplačilo 10.12.2012).");
    const QString ask = QStringLiteral("|Ali želite kljub temu izračunati plačo znova?");
    QTest::newRow("slips only") << 0 << false
                                << slips + "||Kar je izdelano, ostane, kot je: po spremembi plačo znova izračunajte "
                                           "ter znova izdelajte plačilne liste." + ask;
    QTest::newRow("and orders") << 17 << false
                                << slips + "|Plačilni nalogi meseca so pripravljeni (nalogov: 17, vneseni "
                                           "od 11.12.2012 do 12.12.2012).||Kar je izdelano, ostane, kot je: po "
                                           "spremembi plačo znova izračunajte ter znova izdelajte plačilne liste in "
                                           "plačilne naloge." + ask;
    // With three things made, the advice joins them by a comma and puts "in" before the last only,
    // where the row above has "in" between two.
    QTest::newRow("and the REK-1 file") << 8 << true
                                        << slips + "|Plačilni nalogi meseca so pripravljeni (nalogov: 8, vneseni "
                                                   "od 11.12.2012 do 12.12.2012).|Datoteka REK-1 za eDavke je bila "
                                                   "zapisana 13.12.2012.||Kar je izdelano, ostane, kot je: po "
                                                   "spremembi plačo znova izračunajte ter znova izdelajte plačilne "
                                                   "liste, plačilne naloge in datoteko REK-1." + ask;
}

// Fills a PaidMonth by hand, so the wording is tested without a store.
void PaidMonthTest::theQuestionNamesWhatHasLeftTheProgram()
{
    QFETCH(int, orders);
    QFETCH(bool, rek1);
    QFETCH(QString, text);
    data::PaidMonth paid;
    paid.slips = 3;
    paid.paymentDate = QDate(2012, 12, 10);
    // The entry dates below are set even when this is 0, so the first row also shows that the
    // count decides whether the orders are mentioned.
    paid.orders.count = orders;
    paid.orders.firstEntered = QDate(2012, 12, 11);
    paid.orders.lastEntered = QDate(2012, 12, 12);
    if (rek1)
        paid.rek1File = QDate(2012, 12, 13);
    // The last argument is the action in words; it ends the question after "Ali želite kljub
    // temu".
    QCOMPARE(data::paidMonthQuestion({2012, 11}, paid, QStringLiteral("izračunati plačo znova")), text);
}

void PaidMonthTest::theStoreAndTheRek1FileTellWhatIsMade()
{
    fixtures::CompanyDatabase &company = paidJune();
    Store &s = company.store();
    QCOMPARE(data::paidMonth(s, {kYear, 7}).paid(), false);

    // No REK-1 path is given here, so the file's date must come back invalid.
    data::PaidMonth june = data::paidMonth(s, {kYear, kMonth});
    QVERIFY(june.paid());
    QCOMPARE(june.slips, s.count(LISTA::table(), data::Period{kYear, kMonth}.rows()));
    QCOMPARE(june.paymentDate, fixtures::kNetPayDate);
    QCOMPARE(june.orders.count, qint64(0));
    QVERIFY(!june.rek1File.isValid());

    addOrder(s, 1, QDate(2012, 7, 3));
    addOrder(s, 2, QDate(2012, 7, 4));
    // A PaidMonth is a reading taken at one moment; the orders just added show only after reading
    // again.
    june = data::paidMonth(s, {kYear, kMonth});
    QCOMPARE(june.orders.count, qint64(2));
    QCOMPARE(june.orders.lastEntered, QDate(2012, 7, 4));

    // The REK-1 file counts when it is June's; another month's, or none, does not.
    QTemporaryDir dir;
    // The file's content names only a month, so the date reported is the day it was written:
    // today.
    QCOMPARE(data::paidMonth(s, {kYear, kMonth}, writeRek1(dir, "06.2012")).rek1File, QDate::currentDate());
    // The same path now holds May, so it is the month inside the file that decides, not its name
    // or its being there.
    QVERIFY(!data::paidMonth(s, {kYear, kMonth}, writeRek1(dir, "05.2012")).rek1File.isValid());
    QVERIFY(!data::rek1FileOf(dir.filePath("NI.XML"), {kYear, kMonth}).isValid());
}

// Answers No to the calculation and checks that nothing ran: no job finished, the window still
// open, the sheet with as many rows as before.
void PaidMonthTest::theCalculationAsksFirst()
{
    fixtures::CompanyDatabase &company = paidJune();
    // This path is global to the program; emptied, it keeps a REK-1 file out of the question,
    // which then rests on the store alone.
    GLO::DATOTEKAREK1_XML = QString();
    Context ctx(company.store());
    const qint64 sheetRows = company.store().count(OBRACUN::table());

    MessageRecorder no([](const Message &) { return NoAnswerButton; });
    QPointer<payroll::ui::W_Obracun_Vudar> w = new payroll::ui::W_Obracun_Vudar(ctx);
    QVERIFY(w->open());
    // The spy must be connected before the click, or a job finished during it would go unseen.
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(no.messages().size(), 1);
    const Message &q = no.messages()[0];
    QCOMPARE(q.caption, data::paidMonthCaption());
    QVERIFY2(q.text.startsWith(QStringLiteral("Plačilne liste za 6/2012 so že izdelane")), qPrintable(q.text));
    QVERIFY(q.text.endsWith(QStringLiteral("Ali želite kljub temu izračunati plačo znova?")));
    // No is the default, so confirming without reading leaves the month as it is.
    QCOMPARE(q.defaultButton, NoAnswerButton);
    QCOMPARE(done.count(), 0);
    QVERIFY(w->isOpen());
    QCOMPARE(company.store().count(OBRACUN::table()), sheetRows);
    // Answering No leaves the window open, so the test closes it itself.
    w->finish(RequestCancelled);
}

void PaidMonthTest::theSheetAsksBeforeARowIsChanged()
{
    fixtures::CompanyDatabase &company = paidJune();
    Store &s = company.store();
    Context ctx(s);
    QPointer<payroll::ui::T_ObracunVudar> w = new payroll::ui::T_ObracunVudar(ctx);
    {
        // The month as its calculation left it: the list opens asking nothing, every
        // row with its net, none named in red.
        MessageRecorder none;
        QVERIFY(w->open());
        QVERIFY2(none.messages().isEmpty(), qPrintable(none.messages().value(0).text));
    }
    QVERIFY(w->periodLabel()->text().contains(QStringLiteral("Podatki za 06/2012 so izračunani.")));
    mz::list::ListModel &m = w->list()->model();
    QCOMPARE(m.rowCount(), 4);
    for (int r = 0; r < m.rowCount(); ++r) {
        QCOMPARE(m.data(m.index(r, 4)).toString(), QStringLiteral("640,54"));
        QVERIFY(!m.data(m.index(r, 1), Qt::BackgroundRole).isValid());
    }
    // The change requests below act on the current row, so one is chosen first.
    w->list()->setCurrentRow(0);

    // No: the form does not open, the row stays.
    {
        MessageRecorder no([](const Message &) { return NoAnswerButton; });
        QCOMPARE(w->list()->runRequest(ChangeRecord), int(RequestCancelled));
        QCOMPARE(no.messages().size(), 1);
        QVERIFY(no.messages()[0].text.endsWith(QStringLiteral("Ali želite kljub temu spremeniti podatke delavca?")));
        QVERIFY(!fixtures::findOpenWindow<payroll::ui::F_ObracunVudar>());
    }
    // Yes: the form opens as before.
    {
        MessageRecorder yes([](const Message &) { return YesButton; });
        // The second function presses Cancel on the form that the request opens. Yes therefore
        // ends in RequestCancelled just as No does, and what tells them apart is whether the form
        // opened.
        const int response = fixtures::onWindow<payroll::ui::F_ObracunVudar>(
            [&] { return w->list()->runRequest(ChangeRecord); },
            [](payroll::ui::F_ObracunVudar &f) { QTest::mouseClick(f.cancelButton(), Qt::LeftButton); });
        QCOMPARE(response, int(RequestCancelled));
        QCOMPARE(yes.messages().size(), 1);
    }
    // A QPointer does not own its window, so it is deleted here, while the Context it was built on
    // still exists.
    delete w;
}

void PaidMonthTest::thePreparationAsksFirst()
{
    fixtures::CompanyDatabase &company = paidJune();
    Context ctx(company.store());
    MessageRecorder no([](const Message &) { return NoAnswerButton; });
    QPointer<payroll::ui::W_Nova_Placa> w = new payroll::ui::W_Nova_Placa(ctx);
    QVERIFY(w->open());
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // Only the first message is checked, so others may follow it, unlike in the calculation's
    // test, which expects exactly one.
    QVERIFY(!no.messages().isEmpty());
    QVERIFY2(no.messages()[0].text.endsWith(QStringLiteral("Ali želite kljub temu podatke za obračun pripraviti na novo?")),
             qPrintable(no.messages()[0].text));
    QCOMPARE(done.count(), 0);
    w->finish(RequestCancelled);
}

// Supplies main() with the application object that the windows need. The .moc file included after
// it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PaidMonthTest)
#include "paidmonth_test.moc"
