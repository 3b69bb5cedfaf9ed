// The calculation list and the worker calculation form over the test company: the
// sheet brought in line with the workers when the list opens, the totals and the net
// check, the preparation and the calculation run from the list, and the form's tabs,
// amounts from hours, days, "Uredba" limits, net-to-gross and commuting by hand.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/company_fixture.h"
#include "fixtures/store_contents.h"
#include "fixtures/stored_settings.h"
#include "fixtures/windows.h"
#include "payroll/engine/ui/obracunvudar.h"
#include "payroll/sheet.h"
#include "payroll/sheet/ui/obracunform.h"
#include "payroll/sheet/ui/obracunlist.h"
#include "payroll/ui/novaplaca.h"
#include "platform/core/daycount.h"
#include "platform/core/inifile.h"
#include "platform/store/database.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace mz;
using payroll::ui::F_ObracunVudar;
using payroll::ui::T_ObracunVudar;

namespace {

Decimal dec(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

// The company's data folder, built once; every test starts with the fixture's workers,
// no headers, no sheet and a settings file of its own.
struct Folder {
    fixtures::CompanyDatabase *company = nullptr;

    static Folder &fresh()
    {
        static Folder f;
        f.company = &fixtures::CompanyDatabase::fresh({&PLACA::table(), &OBRACUN::table(), &OBRACUNSTANJE::table()});
        Store &s = f.store();
        s.exec(QStringLiteral("DELETE FROM DELAVCI WHERE ID > ?"), {fixtures::kWorkerInactive});
        s.exec(QStringLiteral("UPDATE DELAVCI SET STATUS = CASE WHEN ID = ? THEN 0 ELSE 1 END"),
               {fixtures::kWorkerInactive});
        GLO::FAKTOR_NETO_BRUTO = dec("1.5");
        return f;
    }
    Store &store() { return company->store(); }
    void setting(const char *section, const char *key, const char *value)
    {
        IniFile ini(GLO::IMEINI.get());
        ini.write(section, key, value);
    }
    void header(int kind = 1) { fixtures::addJuneWindowHeader(store(), quint8(kind)); }
    OBRACUN row(qint32 id)
    {
        OBRACUN r;
        r.ID = id;
        store().fetch(OBRACUN::KEY_ID, r);
        return r;
    }
    void addRow(qint32 id, const char *name, const char *gross, const char *tax, const char *employee, const char *net)
    {
        OBRACUN r;
        r.ID = id;
        r.IME = QString::fromUtf8(name);
        r.OSEBNAOCEN = 100;
        r.NORMA = 100;
        r.BOD = dec(gross);
        r.DOHODNINA = dec(tax);
        r.PRISPEVKIIZPLACE = dec(employee);
        r.NETO = dec(net);
        r.NAKAZILO = dec(net);
        r.PRISPEVKINAPLACO = Decimal(r.BOD) * dec("0.161");
        r.OSTALIDODATKI = dec("80.00");
        store().add(r);
    }
    // The four workers of the sheet's tests, each with the figures of a calculated month.
    void addFourWorkers()
    {
        addRow(fixtures::kWorkerMonthly, "Novak Janez", "1500.00", "95.40", "331.50", "1073.10");
        addRow(fixtures::kWorkerHourly, "Kovač Marija", "1428.00", "40.12", "315.59", "1072.29");
        addRow(fixtures::kWorkerFlatRate, "Horvat Peter", "600.00", "94.88", "132.60", "372.52");
        addRow(fixtures::kWorkerLoan, "Zupan Ana", "1200.00", "70.20", "265.20", "864.60");
    }
};

QLineEdit *edit(Form &f, const char *field) { return qobject_cast<QLineEdit *>(f.field(field).editor()); }

void type(Form &f, const char *field, const QString &text)
{
    edit(f, field)->setText(text);
    f.acceptField(f.field(field));
}

QString shown(F_ObracunVudar &f, const char *field) { return edit(f, field)->text(); }

QPointer<T_ObracunVudar> openList(Context &ctx)
{
    QPointer<T_ObracunVudar> w = new T_ObracunVudar(ctx);
    if (!w->open())
        return nullptr;
    w->show();
    return w;
}

// The worker form for the row of `worker` with a request, as the list runs it.
QPointer<F_ObracunVudar> openForm(Folder &data, Context &ctx, qint32 worker, int request = ChangeRecord)
{
    OBRACUN &o = ctx.buf<OBRACUN>();
    o.clear();
    o.ID = worker;
    data.store().fetch(OBRACUN::KEY_ID, o);
    ctx.GlobalRequest = request;
    QPointer<F_ObracunVudar> f = new F_ObracunVudar(ctx);
    if (!f->open())
        return nullptr;
    f->show();
    return f;
}

// What the sheet shows: its period line, every cell of every row with its colour, and the
// totals.
QStringList shownSheet(T_ObracunVudar &w)
{
    list::ListModel &m = w.list()->model();
    QStringList shown{w.periodLabel()->text()};
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.data(m.index(r, c)).toString() + u'/' +
                         m.data(m.index(r, c), Qt::ForegroundRole).value<QColor>().name();
        shown << cells.join(u'|');
    }
    for (const Decimal &t : m.totals())
        shown << t.toString();
    return shown;
}

int rowOfName(list::ListModel &m, const QString &name)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 1)).toString() == name)
            return r;
    return -1;
}

} // namespace

class SheetWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listFollowsTheWorkersWhenItOpens();
    void aLeaverStaysOutHoweverOftenTheListOpens();
    void figuresNotCalculatedSinceThePreparationAreGrey();
    void totalsAndTheNetCheck();
    void emptySheet();
    void preparationAndCalculationFromTheList();
    void theBoxThatEndsARunStandsOverItsFigures();
    void uredbaLimits_data();
    void uredbaLimits();
    void amountsFollowTheHoursAndDays();
    void holidayRunShowsItsTabs();
    void netToGrossButton();
    void commutingAndMealsByHand();
    void reliefPercentShowsAsTheRowHoldsIt();
    void sickPayPercentsSayWhichSettingDecidesThem();
    void aSettingItsFieldCannotHoldKeepsTheFormShut();
    void aSettingItsFieldCannotHoldStopsThePreparationAndTheCalculationWindows();
    void aSettingItsFieldCannotHoldStopsThePreparationBeforeItAsks();
    void registeredByName();
};

void SheetWindowsTest::initTestCase()
{
    payroll::ui::registerSheetProcedures();
    payroll::ui::registerProcedures();
    payroll::ui::registerCalculationProcedures();
}

void SheetWindowsTest::listFollowsTheWorkersWhenItOpens()
{
    Folder &data = Folder::fresh();
    for (qint32 id :
         {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate, fixtures::kWorkerLoan})
        data.addRow(id, "", "1000.00", "50.00", "221.00", "729.00");
    // the loan worker leaves, a new worker comes
    DELAVCI del;
    del.ID = fixtures::kWorkerLoan;
    QVERIFY(data.store().fetch(DELAVCI::KEY_SIFRA, del));
    del.STATUS = 0;
    data.store().put(del);
    DELAVCI fresh;
    fresh.ID = 6;
    fresh.IME = QStringLiteral("Bizjak Tina");
    fresh.STATUS = 1;
    fresh.POGODBABTO = dec("1350.00");
    fresh.PROCENTOLAJSAVE = 100;
    data.store().add(fresh);

    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    list::ListModel &m = w->list()->model();
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(rowOfName(m, "Zupan Ana"), -1);
    const int r = rowOfName(m, "Bizjak Tina");
    QVERIFY(r >= 0);
    QCOMPARE(m.data(m.index(r, 0)).toString(), QString("6"));
    QCOMPARE(m.data(m.index(r, 2)).toString(), QString("1.350,00")); // "Masa OD" before any calculation
    QCOMPARE(m.data(m.index(r, 4)).toString(), QString());           // "Neto" blank while zero
    const OBRACUN added = data.row(6);
    QCOMPARE(Decimal(added.OSEBNAOCEN), Decimal(100));
    QCOMPARE(Decimal(added.NORMA), Decimal(100));
    QCOMPARE(Decimal(added.BOD), dec("1350.00"));
    // blank names were taken from the workers: the list is in name order
    QCOMPARE(m.data(m.index(0, 1)).toString(), QString("Bizjak Tina"));
    QVERIFY(messages.messages().isEmpty());
    delete w;
}

// A worker whose employment ended before the sheet's month (still marked active) is
// left out by its preparation and is not brought back by the list's opening, however
// often it opens.
void SheetWindowsTest::aLeaverStaysOutHoweverOftenTheListOpens()
{
    Folder &data = Folder::fresh();
    DELAVCI del;
    del.ID = fixtures::kWorkerLoan;
    QVERIFY(data.store().fetch(DELAVCI::KEY_SIFRA, del));
    del.DATUMODHODA = mz::dayNumber(QDate(2012, 11, 20));
    data.store().put(del);
    GLO::LETO = 2012;
    GLO::MESEC = 12;
    payroll::recordSheetPeriod(data.store(), 2012, 12, payroll::SheetState::Prepared);

    Context ctx(data.store());
    for (int opening = 1; opening <= 3; ++opening) {
        QPointer<T_ObracunVudar> w = openList(ctx);
        QVERIFY(w);
        list::ListModel &m = w->list()->model();
        QVERIFY2(rowOfName(m, "Zupan Ana") < 0, qPrintable(QStringLiteral("opening %1").arg(opening)));
        QCOMPARE(m.rowCount(), fixtures::kActiveWorkers - 1);
        delete w;
    }
    OBRACUN o;
    o.ID = fixtures::kWorkerLoan;
    QVERIFY(!data.store().fetch(OBRACUN::KEY_ID, o));
}

// After F5 the rows still hold what the last calculation left: until F3 their figures
// are grey and the line above the list says the month is prepared, not calculated; a
// row changed through the form makes the sheet so again.
void SheetWindowsTest::figuresNotCalculatedSinceThePreparationAreGrey()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addFourWorkers();
    payroll::recordSheetPeriod(data.store(), 2012, 5, payroll::SheetState::Calculated);
    GLO::LETO = 2012;
    GLO::MESEC = 6;
    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    list::ListModel &m = w->list()->model();
    // Every figure column of a row: black while calculated, grey while not; the name and
    // code never.
    const auto grey = [&](int row) {
        QList<bool> columns;
        for (int c = 0; c < m.columnCount(); ++c)
            columns << (m.data(m.index(row, c), Qt::ForegroundRole).value<QColor>() == QColor(0x80, 0x80, 0x80));
        return columns;
    };
    const QList<bool> none(m.columnCount(), false);
    QList<bool> figures = none;
    for (int c = 2; c < m.columnCount(); ++c)
        figures[c] = true;
    const int novak = rowOfName(m, "Novak Janez");
    QCOMPARE(grey(novak), none);
    QVERIFY(w->figuresCalculated());
    QVERIFY(w->periodLabel()->text().contains(QString::fromUtf8("Podatki za 05/2012 so izračunani.")));

    fixtures::onWindow<payroll::ui::W_Nova_Placa>(
        [&] { QTest::keyClick(w->list()->view(), Qt::Key_F5); },
        [](payroll::ui::W_Nova_Placa &p) { QTest::mouseClick(p.okButton(), Qt::LeftButton); });
    QVERIFY(!w->figuresCalculated());
    for (int r = 0; r < m.rowCount(); ++r)
        QCOMPARE(grey(r), figures);
    QVERIFY2(w->periodLabel()->text().contains(QString::fromUtf8("Podatki za 06/2012 so pripravljeni, a še niso "
                                                                 "izračunani (F3 Izračun)")),
             qPrintable(w->periodLabel()->text()));
    QVERIFY(w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/obracun_vudar_pripravljeno.png")));

    fixtures::onWindow<payroll::ui::W_Obracun_Vudar>(
        [&] { QTest::mouseClick(w->calculateButton(), Qt::LeftButton); },
        [](payroll::ui::W_Obracun_Vudar &c) { QTest::mouseClick(c.okButton(), Qt::LeftButton); });
    QVERIFY(w->figuresCalculated());
    for (int r = 0; r < m.rowCount(); ++r)
        QCOMPARE(grey(r), none);

    // a row changed by hand: the sheet is to be calculated again
    w->list()->setCurrentRow(rowOfName(m, "Kovač Marija"));
    fixtures::onWindow<F_ObracunVudar>([&] { return w->list()->runRequest(ChangeRecord); },
                                       [](F_ObracunVudar &f) {
                                           type(f, "K001_URE", "100");
                                           QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                       });
    QTRY_VERIFY(!w->figuresCalculated());
    QTRY_COMPARE(grey(rowOfName(m, "Novak Janez")), figures);
    delete w;
}

void SheetWindowsTest::totalsAndTheNetCheck()
{
    Folder &data = Folder::fresh();
    data.addFourWorkers();
    payroll::recordSheetPeriod(data.store(), 2012, 6, payroll::SheetState::Calculated);

    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    list::ListModel &m = w->list()->model();
    QCOMPARE(m.rowCount(), 4);
    QVERIFY(w->list()->sendButton()->isEnabled());
    QCOMPARE(fixtures::buttonRow(w->list()), QStringList({"&Dodaj", "&Spremeni", "&Briši", "F3 &Izračun",
                                                          "F5 &Nova plača", "&Pošlji ...", "F10 &Zapri"}));

    // each total is its column's sum
    const struct {
        int column;
        mz::Fixed<11, 2> T_ObracunVudar::Local::*total;
    } sums[] = {
        {2, &T_ObracunVudar::Local::SKUPAJMASAOD},   {3, &T_ObracunVudar::Local::BOD},
        {4, &T_ObracunVudar::Local::NETO},           {5, &T_ObracunVudar::Local::NAKAZILO},
        {6, &T_ObracunVudar::Local::NABOD},          {7, &T_ObracunVudar::Local::IZBOD},
        {8, &T_ObracunVudar::Local::DOHODNINA},      {9, &T_ObracunVudar::Local::ODBITKI},
        {10, &T_ObracunVudar::Local::OSTALIDODATKI},
    };
    for (const auto &s : sums) {
        Decimal column;
        for (int r = 0; r < m.rowCount(); ++r)
            column += list::toDecimal(m.data(m.index(r, s.column), list::ListModel::ValueRole));
        QCOMPARE(Decimal(w->local().*s.total), column);
    }
    QCOMPARE(w->local().STEVILOPLAC, 4);
    QCOMPARE(w->local().BOD, dec("4728.00"));
    QCOMPARE(w->local().SKUPAJMASAOD, dec("4728.00") + dec("761.21") + dec("320.00"));
    QCOMPARE(w->list()->totalLabel(1)->text(), QString("4.728,00"));

    // every row's net is gross less tax less contributions: no red name
    for (int r = 0; r < m.rowCount(); ++r)
        QVERIFY(!m.data(m.index(r, 1), Qt::BackgroundRole).isValid());

    // the net changed by hand through the form: the name turns red, the totals follow,
    // the sheet is no longer calculated
    const int row = rowOfName(m, "Horvat Peter");
    w->list()->setCurrentRow(row);
    const int changed = fixtures::onWindow<F_ObracunVudar>([&] { return w->list()->runRequest(ChangeRecord); },
                                                           [](F_ObracunVudar &f) {
                                                               QCOMPARE(f.windowTitle(), QString("Spreminjanje"));
                                                               type(f, "NETO", "380,00");
                                                               QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                                           });
    QCOMPARE(changed, int(RequestCompleted));
    const int after = rowOfName(m, "Horvat Peter");
    QCOMPARE(m.data(m.index(after, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!m.data(m.index(rowOfName(m, "Zupan Ana"), 1), Qt::BackgroundRole).isValid());
    QCOMPARE(Decimal(w->local().NETO), dec("3382.51") - dec("372.52") + dec("380.00"));
    QCOMPARE(payroll::sheetPeriod(data.store()).state, payroll::SheetState::Prepared);

    // cancelling the form changes nothing
    const int cancelled = fixtures::onWindow<F_ObracunVudar>([&] { return w->list()->runRequest(ChangeRecord); },
                                                             [](F_ObracunVudar &f) {
                                                                 type(f, "NETO", "1,00");
                                                                 QTest::mouseClick(f.cancelButton(), Qt::LeftButton);
                                                             });
    QCOMPARE(cancelled, int(RequestCancelled));
    QCOMPARE(Decimal(data.row(fixtures::kWorkerFlatRate).NETO), dec("380.00"));
    delete w;
}

void SheetWindowsTest::emptySheet()
{
    Folder &data = Folder::fresh();
    data.store().exec(QStringLiteral("UPDATE DELAVCI SET STATUS = 0"));
    Context ctx(data.store());
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    QCOMPARE(w->list()->model().rowCount(), 0);
    QCOMPARE(w->local().STEVILOPLAC, 0);
    QVERIFY(w->local().BOD.isZero());
    QVERIFY(w->local().SKUPAJMASAOD.isZero());
    QCOMPARE(w->list()->totalLabel(0)->text(), QString("0"));
    QVERIFY(!w->list()->sendButton()->isEnabled());
    QVERIFY(!w->list()->requestButton(ChangeRecord)->isEnabled());
    QVERIFY(w->list()->requestButton(InsertRecord)->isEnabled());
    delete w;
}

void SheetWindowsTest::preparationAndCalculationFromTheList()
{
    Folder &data = Folder::fresh();
    data.header();
    data.setting("Splosno", "Vnos BOD", "1");
    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    w->resize(1280, 520);
    list::ListModel &m = w->list()->model();
    QCOMPARE(m.rowCount(), fixtures::kActiveWorkers); // rows from the opening

    // F5: the preparation's window on the list's thread of work, then the list again
    fixtures::onWindow<payroll::ui::W_Nova_Placa>(
        [&] { QTest::keyClick(w->list()->view(), Qt::Key_F5); },
        [](payroll::ui::W_Nova_Placa &p) { QTest::mouseClick(p.okButton(), Qt::LeftButton); });
    QCOMPARE(payroll::sheetPeriod(data.store()).state, payroll::SheetState::Prepared);
    QVERIFY(data.row(fixtures::kWorkerHourly).K001_URE > Decimal(0));
    QVERIFY(w->local().NETO.isZero());

    // F3: the calculation, then the list shows the results and their totals
    fixtures::onWindow<payroll::ui::W_Obracun_Vudar>(
        [&] { QTest::mouseClick(w->calculateButton(), Qt::LeftButton); },
        [](payroll::ui::W_Obracun_Vudar &c) { QTest::mouseClick(c.okButton(), Qt::LeftButton); });
    QVERIFY(payroll::sheetCalculatedFor(data.store(), 2012, 6));
    QVERIFY(!w->local().NETO.isZero());
    Decimal net;
    for (int r = 0; r < m.rowCount(); ++r) {
        net += list::toDecimal(m.data(m.index(r, 4), list::ListModel::ValueRole));
        QVERIFY2(!m.data(m.index(r, 1), Qt::BackgroundRole).isValid(), qPrintable(m.data(m.index(r, 1)).toString()));
    }
    QCOMPARE(w->local().NETO, net);
    QCOMPARE(w->list()->view()->hasFocus() || !w->isActiveWindow(), true);

    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/obracun_vudar_list.png");
    QVERIFY(w->grab().save(png));
    qInfo("list saved to %s", qPrintable(png));
    delete w;
}

// The box that ends the preparation or the calculation is raised over the sheet as the run
// left it: the clerk reads under it the month the box speaks of, as after it is closed.
void SheetWindowsTest::theBoxThatEndsARunStandsOverItsFigures()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addFourWorkers();
    payroll::recordSheetPeriod(data.store(), 2012, 5, payroll::SheetState::Calculated);
    GLO::LETO = 2012;
    GLO::MESEC = 6;
    Context ctx(data.store());
    QPointer<T_ObracunVudar> w;
    QMap<QString, QStringList> underTheBox; // by the box's first line
    const QStringList ends{QString::fromUtf8(" Priprava za izračun plače je končana."),
                           QString::fromUtf8(" Obračun plač je končan! ")};
    MessageRecorder messages([&](const Message &m) {
        const QString first = m.text.section(u'|', 0, 0);
        if (ends.contains(first) && w)
            underTheBox[first] = shownSheet(*w);
        return effectiveDefault(m);
    });
    w = openList(ctx);
    QVERIFY(w);

    QStringList before = shownSheet(*w);
    fixtures::onWindow<payroll::ui::W_Nova_Placa>(
        [&] { QTest::keyClick(w->list()->view(), Qt::Key_F5); },
        [](payroll::ui::W_Nova_Placa &p) { QTest::mouseClick(p.okButton(), Qt::LeftButton); });
    QVERIFY(!w->figuresCalculated());
    QStringList after = shownSheet(*w);
    QVERIFY(after != before);
    QCOMPARE(underTheBox.value(ends[0]), after);

    before = after;
    fixtures::onWindow<payroll::ui::W_Obracun_Vudar>(
        [&] { QTest::mouseClick(w->calculateButton(), Qt::LeftButton); },
        [](payroll::ui::W_Obracun_Vudar &c) { QTest::mouseClick(c.okButton(), Qt::LeftButton); });
    QVERIFY(w->figuresCalculated());
    after = shownSheet(*w);
    QVERIFY(after != before);
    QCOMPARE(underTheBox.value(ends[1]), after);
    delete w;
}

void SheetWindowsTest::uredbaLimits_data()
{
    QTest::addColumn<QString>("limit"); // "" = not in the settings file
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("companion");
    QTest::addColumn<QString>("message");
    QTest::newRow("over the limit") << "300.00"
                                    << "500,00"
                                    << "300,00"
                                    << "200,00" << payroll::limitExcessText();
    QTest::newRow("no limit set") << ""
                                  << "500,00"
                                  << "0,00"
                                  << "15,00" << payroll::limitNotSetText();
    QTest::newRow("within") << "300.00"
                            << "250,00"
                            << "250,00"
                            << "15,00" << QString();
}

void SheetWindowsTest::uredbaLimits()
{
    QFETCH(QString, limit);
    QFETCH(QString, typed);
    QFETCH(QString, amount);
    QFETCH(QString, companion);
    QFETCH(QString, message);
    Folder &data = Folder::fresh();
    data.header();
    if (!limit.isEmpty())
        data.setting("Uredba", "Nagrada 10 let", limit.toLatin1().constData());
    data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
    OBRACUN r = data.row(fixtures::kWorkerMonthly);
    r.K051 = dec("15.00");
    data.store().put(r);

    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerMonthly);
    QVERIFY(f);
    type(*f, "K081", typed);
    QCOMPARE(shown(*f, "K081"), amount);
    QCOMPARE(shown(*f, "K051"), companion);
    if (message.isEmpty()) {
        QVERIFY(messages.messages().isEmpty());
    } else {
        QCOMPARE(messages.messages().size(), 1);
        const Message &m = messages.messages()[0];
        QCOMPARE(m.text, message);
        QCOMPARE(m.caption, QString(" Opozorilo!"));
        QCOMPARE(m.icon, MessageIcon::Question);
        QVERIFY(m.beep);
    }
    QTest::mouseClick(f->okButton(), Qt::LeftButton);
    QVERIFY(f.isNull() || f->hasEnded());
    QCOMPARE(Decimal(data.row(fixtures::kWorkerMonthly).K081), Decimal::parse(QString(amount).replace(',', '.')));

    // 084 has no limit
    messages.clear();
    f = openForm(data, ctx, fixtures::kWorkerMonthly);
    type(*f, "K084", "5000,00");
    QCOMPARE(shown(*f, "K084"), QString("5.000,00"));
    QVERIFY(messages.messages().isEmpty());
    f->cancel();
}

void SheetWindowsTest::amountsFollowTheHoursAndDays()
{
    Folder &data = Folder::fresh();
    data.header();
    data.setting("Splosno", "Vnos BOD", "1");
    data.addRow(fixtures::kWorkerHourly, "Kovač Marija", "0", "0", "0", "0");
    data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
    Context ctx(data.store());
    MessageRecorder messages;

    QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerHourly);
    QVERIFY(f);
    // the amounts worked out from hours, percents and counts are not typed; the
    // disability pay, the amounts without a rule and every hours field are
    const struct {
        const char *field;
        bool typed;
    } fields[] = {
        {"K001", false},        {"K009", false}, {"K020", false}, {"K035", false},    {"K043", false},
        {"K060_OSNOVA", false}, {"K065", false}, {"K075", false}, {"K001_URE", true}, {"K066", true},
        {"K066_URE", true},     {"K021", true},  {"K076", true},  {"K080", true},     {"K044", true},
    };
    for (const auto &c : fields)
        QVERIFY2(edit(*f, c.field)->isEnabled() == c.typed, c.field);
    // prompts are the pay codes' texts
    QVERIFY(f->amountPrompt("010")->text().startsWith("010 "));
    QVERIFY(f->amountPrompt("402")->text().startsWith("402 "));
    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/obracun_vudar_bod.png");
    QVERIFY(f->grab().save(png));
    // the hourly rate 8,50 prices the hours as they are typed
    type(*f, "K001_URE", "100");
    QCOMPARE(shown(*f, "K001"), QString("850,00"));
    type(*f, "K010_URE", "12");
    QCOMPARE(shown(*f, "K010"), QString("102,00"));
    QCOMPARE(f->shownValue("LOC:K010_DNI")->text(), QString("1,5"));
    QCOMPARE(shown(*f, "STEVILOUR"), QString("112,00"));
    // Enter goes from the hours to the next hours: the amount is not typed
    edit(*f, "K001_URE")->setFocus();
    QTest::keyClick(edit(*f, "K001_URE"), Qt::Key_Return);
    QCOMPARE(f->focusWidget(), edit(*f, "K002_URE"));
    // benefits are summed as they are typed
    type(*f, "K000A", "100,00");
    type(*f, "K000CH", "20,50");
    QCOMPARE(shown(*f, "K000"), QString("120,50"));
    QTest::mouseClick(f->okButton(), Qt::LeftButton);
    const OBRACUN saved = data.row(fixtures::kWorkerHourly);
    QCOMPARE(Decimal(saved.K010), dec("102.00"));
    QCOMPARE(Decimal(saved.K000), dec("120.50"));

    // a worker without hours per day: the general 8 hours, and with none at all no division
    f = openForm(data, ctx, fixtures::kWorkerMonthly);
    type(*f, "K010_URE", "12");
    QCOMPARE(f->shownValue("LOC:K010_DNI")->text(), QString("1,5"));
    GLO::URNADAN = 0;
    type(*f, "K010_URE", "16");
    QCOMPARE(f->shownValue("LOC:K010_DNI")->text(), QString("0,0"));
    f->cancel();
    QVERIFY(messages.messages().isEmpty());
}

void SheetWindowsTest::holidayRunShowsItsTabs()
{
    for (int kind : {1, 2, 3}) {
        Folder &data = Folder::fresh();
        data.header(kind);
        data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
        OBRACUN r = data.row(fixtures::kWorkerMonthly);
        r.K026 = dec("700.00");
        data.store().put(r);
        Context ctx(data.store());
        QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerMonthly);
        QVERIFY(f);
        QTabWidget *t = f->tabs();
        QStringList visible;
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                visible << withoutAltMark(t->tabText(i));
        if (kind == 1) {
            QCOMPARE(visible.size(), 7);
            QVERIFY(!t->isTabEnabled(F_ObracunVudar::HolidayTab));
        } else {
            QCOMPARE(visible, QStringList({"Regres (F8)", "Podatki"}));
            QCOMPARE(t->currentIndex(), int(F_ObracunVudar::HolidayTab));
        }
        if (kind == 3) {
            // the second part is typed apart; 026 shows the whole an earlier calculation
            // worked out, never proposed as the second part
            QVERIFY(edit(*f, "K026")->isReadOnly());
            QCOMPARE(shown(*f, "K026_VNOS"), QString("0,00"));
            type(*f, "K026_VNOS", "300,00");
            QTest::mouseClick(f->okButton(), Qt::LeftButton);
            QCOMPARE(Decimal(data.row(fixtures::kWorkerMonthly).K026_VNOS), dec("300.00"));
            QCOMPARE(Decimal(data.row(fixtures::kWorkerMonthly).K026), dec("700.00"));
        } else {
            QVERIFY(f->labelOf(f->field("K026_VNOS"))->isHidden());
            f->cancel();
        }
    }
}

void SheetWindowsTest::netToGrossButton()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
    Context ctx(data.store());
    QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerMonthly);
    QVERIFY(f);
    QCOMPARE(f->shownValue("GLO:FAKTOR_NETO_BRUTO")->text(), QString("1,50000"));
    edit(*f, "K047_NETO")->setText("100,00");
    QTest::mouseClick(f->netToGrossButton(), Qt::LeftButton);
    QCOMPARE(shown(*f, "K047"), QString("150,00"));
    f->cancel();
}

void SheetWindowsTest::commutingAndMealsByHand()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addRow(fixtures::kWorkerHourly, "Kovač Marija", "0", "0", "0", "0");
    OBRACUN r = data.row(fixtures::kWorkerHourly);
    r.STEVILOPREVOZOVNADELO = 21;
    r.STEVILOMALIC = 21;
    data.store().put(r);
    Context ctx(data.store());

    // off: the numbers are typed, the entered amounts are not offered
    QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerHourly);
    QVERIFY(f);
    QVERIFY(edit(*f, "STEVILOPREVOZOVNADELO")->isEnabled());
    QVERIFY(f->labelOf(f->field("K070_VNOS"))->isHidden());
    QCOMPARE(shown(*f, "PREVOZNADELOKM"), QString("252")); // 21 trips x 12 km
    f->cancel();

    GLO::VNOSPREVOZ = 1;
    GLO::VNOSMALICA = 1;
    f = openForm(data, ctx, fixtures::kWorkerHourly);
    QVERIFY(!edit(*f, "STEVILOPREVOZOVNADELO")->isEnabled());
    QVERIFY(!edit(*f, "STEVILOMALIC")->isEnabled());
    QCOMPARE(shown(*f, "STEVILOPREVOZOVNADELO"), QString("1"));
    QCOMPARE(shown(*f, "STEVILOMALIC"), QString("1"));
    QCOMPARE(shown(*f, "PREVOZNADELOKM"), QString("12"));
    QVERIFY(!f->labelOf(f->field("K070_VNOS"))->isHidden());
    QVERIFY(!edit(*f, "K070_VNOS")->isReadOnly());
    type(*f, "K070_VNOS", "45,00");
    type(*f, "K071_VNOS", "6,50");
    QTest::mouseClick(f->okButton(), Qt::LeftButton);
    const OBRACUN saved = data.row(fixtures::kWorkerHourly);
    QCOMPARE(int(saved.STEVILOPREVOZOVNADELO), 1);
    QCOMPARE(int(saved.STEVILOMALIC), 1);
    QCOMPARE(Decimal(saved.K070_VNOS), dec("45.00"));
    QCOMPARE(Decimal(saved.K071_VNOS), dec("6.50"));
}

// The worker's relief percent shows as the row holds it, a whole relief as 100,00.
void SheetWindowsTest::reliefPercentShowsAsTheRowHoldsIt()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
    for (const char *percent : {"100", "50.5", "0"}) {
        OBRACUN r = data.row(fixtures::kWorkerMonthly);
        r.PROCENTOLAJSAVE = dec(percent);
        data.store().put(r);
        Context ctx(data.store());
        QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerMonthly);
        QVERIFY(f);
        QCOMPARE(shown(*f, "PROCENTOLAJSAVE"), Decimal::parse(QString::fromLatin1(percent)).toDisplay(2));
        if (QByteArray(percent) == "100")
            f->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("F_ObracunVudar_olajsava.png"));
        f->cancel();
    }
}

// The sick-pay percents are the settings': a percent typed over one is not taken, so
// the field takes no typing, looks as the form's other read-only values and says which
// setting of "Nastavitve plač" decides it.
void SheetWindowsTest::sickPayPercentsSayWhichSettingDecidesThem()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
    Context ctx(data.store());
    QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerMonthly);
    QVERIFY(f);
    const struct {
        const char *name, *setting, *value;
    } cases[] = {
        {"LOC:PROCENTBOLNISKEDO1", "Bolniška do 30 dni (1)", "100,00"},
        {"LOC:PROCENTBOLNISKEDO3", "Bolniška do 30 dni (3)", "70,00"},
        {"LOC:PROCENTBOLNISKENAD3", "Procent bolniške nad 30 (3)", "80,00"},
    };
    for (const auto &c : cases) {
        auto *e = f->findChild<QLineEdit *>(QString::fromLatin1(c.name));
        QVERIFY2(e, c.name);
        QCOMPARE(e->text(), QString::fromLatin1(c.value));
        QVERIFY(e->isReadOnly());
        QCOMPARE(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window));
        QCOMPARE(e->toolTip(), QString::fromUtf8("Procent določa nastavitev »%1« (Šifranti › Plače › Nastavitve "
                                                 "programa, zavihek »2 Bolniške«); tu ga ni mogoče spremeniti.")
                                   .arg(QString::fromUtf8(c.setting)));
        e->selectAll();
        QTest::keyClicks(e, "80");
        QCOMPARE(e->text(), QString::fromLatin1(c.value));
    }
    f->cancel();
}

// The worker form works its amounts out with the settings: one whose stored value its
// field cannot hold keeps the form from opening, with a message naming the setting as the
// settings window labels it, what is stored and where to mend it; the row, the store and
// the file stay as they were. What the field holds shows as the form's percent.
void SheetWindowsTest::aSettingItsFieldCannotHoldKeepsTheFormShut()
{
    Folder &data = Folder::fresh();
    data.header();
    data.addRow(fixtures::kWorkerMonthly, "Novak Janez", "0", "0", "0", "0");
    const QString ini = GLO::IMEINI.get();
    for (const fixtures::StoredSetting &c : fixtures::kStoredSettings) {
        const QByteArray what = QByteArray(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what;
        QVERIFY(fixtures::writeStoredSettings(ini, c));
        const QStringList before = fixtures::storeContents(data.store());
        Context ctx(data.store());
        MessageRecorder messages;
        QPointer<F_ObracunVudar> f = openForm(data, ctx, fixtures::kWorkerMonthly);
        if (c.taken) {
            QVERIFY2(f, what.constData());
            QVERIFY2(messages.messages().isEmpty(), what.constData());
            if (QByteArray(c.key) == "Bolniska do (1)")
                QCOMPARE(f->findChild<QLineEdit *>("LOC:PROCENTBOLNISKEDO1")->text(),
                         Decimal::parse(c.taken).toDisplay(2));
            f->cancel();
            continue;
        }
        QVERIFY2(!f || f->hasEnded(), what.constData());
        QCOMPARE(messages.messages().size(), 1);
        const Message &m = messages.messages()[0];
        for (const QString &part : fixtures::refusalParts(c))
            QVERIFY2(m.text.contains(part), qPrintable(m.text));
        QCOMPARE(fixtures::storeContents(data.store()), before);
        QCOMPARE(fixtures::readAll(ini), fixtures::storedSettingsFile(c));
        delete f;
    }

    // Deleting a row works out nothing: it is not held up by the settings.
    QVERIFY(fixtures::writeStoredSettings(ini, fixtures::kStoredSettings[3]));
    Context ctx(data.store());
    MessageRecorder messages([](const Message &) { return YesButton; });
    delete openForm(data, ctx, fixtures::kWorkerMonthly, DeleteRecord);
    QCOMPARE(data.row(fixtures::kWorkerMonthly).ID, 0);
}

// The preparation's and the calculation's windows read the settings before their jobs
// start: a value its field cannot hold stops each there, with the message naming it, and
// nothing of the store or the file changes.
void SheetWindowsTest::aSettingItsFieldCannotHoldStopsThePreparationAndTheCalculationWindows()
{
    Folder &data = Folder::fresh();
    data.header();
    const fixtures::StoredSetting &bad = fixtures::kStoredSettings[3]; // "Bolniska do (1)=100 %"
    QVERIFY(!bad.taken);
    const QString ini = GLO::IMEINI.get();
    QVERIFY(fixtures::writeStoredSettings(ini, bad));
    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    const QStringList before = fixtures::storeContents(data.store());
    fixtures::onWindow<payroll::ui::W_Nova_Placa>([&] { QTest::keyClick(w->list()->view(), Qt::Key_F5); },
                                                  [](payroll::ui::W_Nova_Placa &p) {
                                                      QTest::mouseClick(p.okButton(), Qt::LeftButton);
                                                      QVERIFY(!p.hasEnded()); // the window stays for the clerk to close
                                                      QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
                                                  });
    fixtures::onWindow<payroll::ui::W_Obracun_Vudar>([&] { QTest::mouseClick(w->calculateButton(), Qt::LeftButton); },
                                                     [](payroll::ui::W_Obracun_Vudar &c) {
                                                         QTest::mouseClick(c.okButton(), Qt::LeftButton);
                                                         QVERIFY(!c.hasEnded());
                                                         QTest::mouseClick(c.cancelButton(), Qt::LeftButton);
                                                     });
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[0].caption, QStringLiteral(" Nova plača!"));
    QCOMPARE(messages.messages()[1].caption, QStringLiteral(" Izračun ni možen!"));
    for (const Message &m : messages.messages())
        for (const QString &part : fixtures::refusalParts(bad))
            QVERIFY2(m.text.contains(part), qPrintable(m.text));
    QCOMPARE(fixtures::storeContents(data.store()), before);
    // the settings as they were; the windows' places follow them
    QVERIFY(fixtures::readAll(ini).startsWith(fixtures::storedSettingsFile(bad)));
    delete w;
}

// Over a month without its header, a setting the preparation cannot read stops it before
// the clerk is asked whether he enters the header now: one message, the refusal, and no
// header form.
void SheetWindowsTest::aSettingItsFieldCannotHoldStopsThePreparationBeforeItAsks()
{
    Folder &data = Folder::fresh();
    const fixtures::StoredSetting &bad = fixtures::kStoredSettings[3]; // "Bolniska do (1)=100 %"
    const QString ini = GLO::IMEINI.get();
    QVERIFY(fixtures::writeStoredSettings(ini, bad));
    Context ctx(data.store());
    MessageRecorder messages([](const Message &) { return YesButton; });
    QPointer<T_ObracunVudar> w = openList(ctx);
    QVERIFY(w);
    const QStringList before = fixtures::storeContents(data.store());
    fixtures::onWindow<payroll::ui::W_Nova_Placa>([&] { QTest::keyClick(w->list()->view(), Qt::Key_F5); },
                                                  [](payroll::ui::W_Nova_Placa &p) {
                                                      QTest::mouseClick(p.okButton(), Qt::LeftButton);
                                                      QVERIFY(!p.hasEnded());
                                                      QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
                                                  });
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    for (const QString &part : fixtures::refusalParts(bad))
        QVERIFY2(messages.messages()[0].text.contains(part), qPrintable(messages.messages()[0].text));
    QCOMPARE(fixtures::storeContents(data.store()), before);
    delete w;
}

void SheetWindowsTest::registeredByName()
{
    Folder &data = Folder::fresh();
    Context ctx(data.store());
    for (const char *name : {"T_ObracunVudar", "F_ObracunVudar"}) {
        QVERIFY2(procedures::has(name), name);
        std::unique_ptr<Window> w(procedures::create(name, ctx));
        QVERIFY(w);
        QCOMPARE(w->procedure(), QString(name));
    }
}

QTEST_MAIN(SheetWindowsTest)
#include "sheet_windows_test.moc"
