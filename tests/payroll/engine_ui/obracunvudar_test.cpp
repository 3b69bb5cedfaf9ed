// The calculation's window over the test company: OK calculates the month as one job
// and shows the run's messages after it; a month without a header offers the header
// form and touches nothing when it is cancelled.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payroll/engine/ui/obracunvudar.h"
#include "payroll/sheet.h"
#include "payroll/ui/placapodatki.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using payroll::ui::W_Obracun_Vudar;

namespace {

// The company's data folder without a header and sheet rows.
fixtures::CompanyDatabase &freshFolder()
{
    return fixtures::CompanyDatabase::fresh({&PLACA::table(), &OBRACUN::table()});
}

void addRow(Store &s, qint32 worker)
{
    OBRACUN r;
    r.ID = worker;
    r.OSEBNAOCEN = 100;
    r.NORMA = 100;
    r.K001 = 1000;
    s.add(r);
}

} // namespace

class ObracunVudarTest : public QObject {
    Q_OBJECT
private slots:
    void calculatesTheMonthAsOneJob();
    void theEndMessageNamesWorkersWithoutAGross();
    void aCancelledHeaderFormTouchesNothing();
    void aDecemberWithoutItsScaleSaysWhichYearTaxesIt();
};

void ObracunVudarTest::calculatesTheMonthAsOneJob()
{
    fixtures::CompanyDatabase &data = freshFolder();
    PLACA h = fixtures::addSheetHeader(data.store(), 2012, 6);
    h.SPLOSNAOLAJSAVAZNESEK = mz::Decimal::parse("269.04");   // the law's of 2012: nothing to warn
    h.MINIMALNAPLACA = mz::Decimal::parse("763.06");          // the minimum wage of 2012: nothing to warn
    data.store().put(h);
    addRow(data.store(), fixtures::kWorkerMonthly);
    addRow(data.store(), fixtures::kWorkerLoan);
    IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1"); // the entered gross counts

    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<W_Obracun_Vudar> w = new W_Obracun_Vudar(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->monthEdit()->text(), QString("6"));
    const fixtures::BatchRun run = fixtures::runFromOk(*w);
    QCOMPARE(run.jobs, 1);
    QCOMPARE(int(run.result.outcome), int(JobResult::Done));
    QCOMPARE(run.finished.size(), 1);
    QVERIFY(!run.messages.isEmpty());
    QCOMPARE(run.messages.last().text, QString(" Obračun plač je končan! "));

    OBRACUN r;
    r.ID = fixtures::kWorkerLoan;
    QVERIFY(data.store().fetch(OBRACUN::KEY_ID, r));
    QVERIFY(!r.NETO.isZero());
    QCOMPARE(r.KREDIT.toString(2), QString("100.00"));
    QVERIFY(payroll::sheetCalculatedFor(data.store(), 2012, 6));
}

// With the default settings a worker with hours but no hourly rate, contract gross or
// entered amount ends with a gross of 0: the end message shows it in its box, naming
// the worker (the box as a picture beside the test).
void ObracunVudarTest::theEndMessageNamesWorkersWithoutAGross()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addSheetHeader(data.store(), 2012, 6);
    addRow(data.store(), fixtures::kWorkerMonthly);
    OBRACUN points;
    points.ID = fixtures::kWorkerLoan;
    points.OSEBNAOCEN = 100;
    points.NORMA = 100;
    points.K001_URE = 168;
    data.store().add(points);
    QFile::remove(GLO::IMEINI.get());   // the default settings

    Context ctx(data.store());
    QPointer<W_Obracun_Vudar> w = new W_Obracun_Vudar(ctx);
    QVERIFY(w->open());
    w->show();
    QString shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                shown = box->text();
                box->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/obracun_konec_opozorilo.png"));
                box->buttons().first()->click();
            }
    });
    answer.start(50);
    QSignalSpy finished(w.data(), &Window::finished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    answer.stop();
    QVERIFY(shown.startsWith(QStringLiteral(" Obračun plač je končan! ")));
    QVERIFY(shown.contains(QStringLiteral("Zupan Ana")));
    QVERIFY(!shown.contains(QStringLiteral("Novak Janez")));
    // the header was added without a relief: the run took 2012's and the box says so
    QVERIFY2(shown.contains(QStringLiteral("»Znesek splošne olajšave« v podatkih o plači je bil 0,00: obračun je "
                                           "upošteval splošno olajšavo leta 2012, 269,04 na mesec")),
             qPrintable(shown));
}

void ObracunVudarTest::aCancelledHeaderFormTouchesNothing()
{
    fixtures::CompanyDatabase &data = freshFolder();
    addRow(data.store(), fixtures::kWorkerMonthly);
    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<W_Obracun_Vudar> w = new W_Obracun_Vudar(ctx);
    QVERIFY(w->open());
    w->show();
    QSignalSpy finished(w.data(), &Window::finished);
    // The header form shows; cancel it.
    fixtures::onWindow<payroll::ui::W_Placa_Podatki>([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); },
                                                     [](payroll::ui::W_Placa_Podatki &f) { f.finish(RequestCancelled); });
    QTRY_COMPARE(finished.count(), 1);
    QStringList texts;
    for (const auto &m : messages.messages())
        texts << m.text;
    QCOMPARE(texts, QStringList({"Vnos podatkov o plači je bil prekinjen!",
                                 " Nisem našel skupnih podatkov o plači za: 2012-06"}));
    OBRACUN r;
    r.ID = fixtures::kWorkerMonthly;
    QVERIFY(data.store().fetch(OBRACUN::KEY_ID, r));
    QVERIFY(r.NETO.isZero());
}

// December 2012 is paid, and taxed, in 2013, whose scale the program does not carry:
// the refusal in its box names that year and where its scale and relief are entered
// (the box as a picture beside the test).
void ObracunVudarTest::aDecemberWithoutItsScaleSaysWhichYearTaxesIt()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addSheetHeader(data.store(), 2012, 12);
    data.store().removeWhere(DAVCNALESTVICA::table(), Where().eq("MESECLETO", 12 * 10000 + 2012).ge("ID", 0));
    addRow(data.store(), fixtures::kWorkerMonthly);
    payroll::recordSheetPeriod(data.store(), 2012, 12, payroll::SheetState::Prepared);
    GLO::LETO = 2012;
    GLO::MESEC = 12;

    Context ctx(data.store());
    QPointer<W_Obracun_Vudar> w = new W_Obracun_Vudar(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->monthEdit()->text(), QString("12"));
    QString shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                shown = box->text();
                box->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/obracun_december_lestvica.png"));
                box->buttons().first()->click();
            }
    });
    answer.start(50);
    QSignalSpy finished(w.data(), &Window::finished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    answer.stop();
    QVERIFY2(shown.contains(QStringLiteral("Plača za december 2012 se izplača v letu 2013")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Lestvico leta 2013 vnesite v Šifranti › Plače › Dohodnina › Davčna "
                                           "lestvica (Dohodnina) za leto 2012, mesec 12")),
             qPrintable(shown));
    OBRACUN r;
    r.ID = fixtures::kWorkerMonthly;
    QVERIFY(data.store().fetch(OBRACUN::KEY_ID, r));
    QVERIFY(r.NETO.isZero());
}

QTEST_MAIN(ObracunVudarTest)
#include "obracunvudar_test.moc"
