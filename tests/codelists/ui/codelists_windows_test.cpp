// The code-list windows: every list of the menus opens and keeps its rows through its
// form, the worker window takes every payroll field of a worker, look-ups answer the
// request protocol, and the forms refuse what does not fit.

#include "data/tables.h"
#include "codelists/ui/codelists.h"
#include "data/loanrules.h"
#include "data/reliefs.h"
#include "fixtures/company_fixture.h"
#include "fixtures/windows.h"
#include "platform/core/daycount.h"
#include "platform/store/database.h"
#include "platform/ui/frame.h"
#include "platform/ui/message.h"
#include "platform/ui/modal.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QTest>

using namespace codelists;
using namespace mz;

namespace {

// The code-list items of the menus "Šifranti" (Skupni, Plače) and "Plače".
const QStringList kMenuProcedures{
    "VALPOSTA", "VALDRZAVA", "VALSM", "VALSTROSKOVNINOSILEC", "VALUPORABNIK", "T_KONTNI_PLAN", "VALPARTNER",
    "VALBANKA", "VALNAMEN", "VALIZDATKI", "VALKODANAMENA", "VALKATEGORIJANAMENA", "VALDELAVEC",
    "T_VZDRZEVANICLANI", "T_DOHODNINALESTVICA", "T_OLAJSAVELETA", "T_DOHODNINASEZNAM", "T_PRISPEVKI", "VALDAVEKNAPLACE",
    "VALKODEPLAC", "VALMALICA", "VALDNEVNICA", "VALKREDITOR", "VALKRAJEVNASKUPNOST", "VALSINDIKAT",
    "VALRELACIJA", "VALKILOMETRINA", "VALSTALNOST", "VALMINULODELO", "VALOBCINA", "VALDELOVNOMESTO",
    "VALDAVCNAIZPOSTAVA", "VALSKUPINEKOD", "VALPREJEMEK", "VALIZOBRAZBA", "T_ZADRZANOST", "T_VIRMANIVZORCI",
    "T_VIRMANI", "T_SEZNAMKREDITOV", "T_ZAVEZANCI_PLACA"};

const char *kValidIban = "SI56 0201 0001 2345 641";

// The form a list or a look-up has open, once it shows.
CodeListForm *openForm()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<CodeListForm *>(w); f && f->isOpen())
            return f;
    return nullptr;
}

CodeListWindow *openList(const QString &procedure)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<CodeListWindow *>(w); l && l->isOpen() && l->procedure() == procedure)
            return l;
    return nullptr;
}

// Runs `fill` on the form as soon as it shows and waits for no box it put up.
void whenFormShows(std::function<void(CodeListForm &)> fill)
{
    auto *timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fill] {
        if (CodeListForm *f = openForm(); f && !isBlocked(f)) {
            timer->stop();
            timer->deleteLater();
            fill(*f);
        }
    });
    timer->start();
}

QLineEdit *edit(FormField &f) { return qobject_cast<QLineEdit *>(f.editor()); }

// Turns the form to the page holding `w`, as Ctrl+PgDn does.
void showPageOf(QWidget *w)
{
    for (QWidget *page = w; page && page->parentWidget(); page = page->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
}

// Types `text` into the editor by keyboard, over what it shows, and leaves it with Tab.
void typeAndLeave(QLineEdit *e, const QString &text)
{
    showPageOf(e);
    e->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), e);
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// A value for each editable field that every list's form takes.
void fillSample(CodeListForm &form, const QString &text)
{
    const CodeList &d = form.description();
    for (FormField *f : form.fields()) {
        QLineEdit *e = edit(*f);
        if (!e || f->isReadOnly())
            continue;
        const FormItem *item = d.item(f->name());
        const FieldDef &fd = form.record().def().fields[f->index()];
        const bool required = d.required.contains(fd.name);
        if (item && item->lookupKey) {
            e->setText(required ? "1" : "");
        } else if (item && item->kind == FormItem::Account) {
            e->setText(kValidIban);
        } else if (item && (item->kind == FormItem::Purpose || item->kind == FormItem::Category)) {
            e->setText("SALA");
        } else if (item && item->kind == FormItem::Emso) {
            e->setText("0101980500129");
        } else if (item && item->kind == FormItem::TaxNumber) {
            e->setText("12345679");
        } else if (item && item->kind == FormItem::Model) {
            e->setText("SI00");
        } else if (item && item->kind == FormItem::Reference) {
            e->setText("");   // checked against its model on its own
        } else if (f->format() == FieldFormat::Whole) {
            qint64 v = 7;   // no code of the fixture's
            for (const auto &b : d.fieldBounds)
                if (b.first == fd.name && (v < b.second.lo || v > b.second.hi))
                    v = b.second.lo;
            e->setText(QString::number(v));
        } else if (f->format() == FieldFormat::Date) {
            e->setText("01.01.2012");
        } else if (f->format() == FieldFormat::Amount || f->format() == FieldFormat::Percent) {
            e->setText("1,00");
        } else {
            e->setText(text);
        }
    }
    for (const FormItem &i : d.items)
        if (i.kind == FormItem::DayDate)
            form.dayEditor(i.field)->setText("1.1.2012");
    if (form.yearEditor()) {
        form.yearEditor()->setText("2012");
        form.monthEditor()->setText("1");
    }
}

} // namespace

class CodeListWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyMenuCodeListAddsChangesDeletesAndSelects();
    void workerWindowTakesEveryPayrollField();
    void badAccountIsRefusedWithAMessage();
    void valuesThatDoNotFitAreRefusedNotWrapped_data();
    void valuesThatDoNotFitAreRefusedNotWrapped();
    void lookUpLeavesTheChosenRowInTheCallersBuffer();
    void aCodeInUseIsNotDeleted();
    void aCodeOtherRowsHoldIsNotChanged_data();
    void aCodeOtherRowsHoldIsNotChanged();
    void purposeCodesStartFilledAndAreChecked();
    void workerIdentifiersAreCheckedWhereTyped();
    void theScaleIsTypedByYearAndMonthAndListedByPeriod();
    void orderSettingsRowsSayWhatTheyPay();
    void aTaxYearsReliefsAreEnteredBesideTheScale();
    void contributionsShowTheirKindAndProposeTheNextCode();
    void referencesAreCheckedWhereTyped();
    void upnNamesKeepTheFormsCharactersAndRefuseMore();
    void aNameLongerThanTheUpnFormTakesIsShownAsItPrints();
    void twoRefusingFieldsAnswerOneAtATime();
    void aNumberItsMeaningRefusesIsRefusedAtTheFieldAndNothingStored_data();
    void aNumberItsMeaningRefusesIsRefusedAtTheFieldAndNothingStored();
    void aNumberStoredByOtherMeansIsShownAsItIsAndRefusedOnSaving_data();
    void aNumberStoredByOtherMeansIsShownAsItIsAndRefusedOnSaving();
    void aColumnTheFormDoesNotEditKeepsWhatIsStored_data();
    void aColumnTheFormDoesNotEditKeepsWhatIsStored();
    void aNewLoansRemainderIsWhatIsOwed_data();
    void aNewLoansRemainderIsWhatIsOwed();
    void aLoanThatTakesNoInstalmentIsNamedWhenSaved_data();
    void aLoanThatTakesNoInstalmentIsNamedWhenSaved();

private:
    Store &store() { return db->store(); }
    QStringList storedRows(const TableDef &table);
    int run(CodeListWindow &list, int request, std::function<void(CodeListForm &)> fill = {});
    // The loan list with the loan stored (or a new one for worker 1 and creditor 1) saved
    // through its form with `typed` (field=text, a choice by its index); the id of the row.
    qint64 saveLoan(CodeListWindow *&list, bool stored, const QStringList &typed);

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Frame> frame;
    std::unique_ptr<MessageRecorder> messages;
};

void CodeListWindowsTest::initTestCase()
{
    registerProcedures();
}

void CodeListWindowsTest::init()
{
    static int n = 0;
    db = std::make_unique<Database>(dir.filePath(QStringLiteral("data%1.db").arg(++n)), data::allTables());
    Database::setInstance(db.get());
    setSettingsPath(dir.filePath("Mezdovar.INI"));
    frame = std::make_unique<Frame>();
    frame->setStore(&store());
    frame->resize(1200, 900);
    frame->show();
    messages = std::make_unique<MessageRecorder>([](const Message &m) {
        return (m.buttons & YesButton) ? YesButton : OkButton;
    });
}

void CodeListWindowsTest::cleanup()
{
    messages.reset();
    frame.reset();
    Database::setInstance(nullptr);
    db.reset();
}

int CodeListWindowsTest::run(CodeListWindow &list, int request, std::function<void(CodeListForm &)> fill)
{
    if (fill)
        whenFormShows(std::move(fill));
    return list.list()->runRequest(request);
}

void CodeListWindowsTest::everyMenuCodeListAddsChangesDeletesAndSelects()
{
    QCOMPARE(procedureNames().size(), kMenuProcedures.size() + 1);   // and the ticket prices of a route
    // rows the required look-ups name
    fixtures::buildCompany(store());
    for (const QString &name : kMenuProcedures) {
        QVERIFY2(procedures::has(name), qPrintable(name));
        auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(name));
        QVERIFY2(list, qPrintable(name));
        const TableDef &table = *list->description().table;
        // the fixture's rows cleared, so that the walk works on its own row; the workers,
        // creditors and routes stay for the look-ups of the lists after them
        const qint64 before = store().count(table);
        if (before > 0 && name != "VALDELAVEC" && name != "VALKREDITOR" && name != "VALRELACIJA") {
            store().removeWhere(table, {});
            list->list()->refresh();
        }
        const qint64 start = store().count(table);

        QCOMPARE(run(*list, InsertRecord, [](CodeListForm &f) { fillSample(f, "Prvi"); f.save(); }),
                 int(RequestCompleted));
        QVERIFY2(messages->messages().isEmpty(), qPrintable(name + ": " + (messages->messages().isEmpty()
                                                                               ? QString()
                                                                               : messages->messages().first().text)));
        QCOMPARE(store().count(table), start + 1);
        const int row = list->list()->model().rowOf(list->list()->model().buffer().rowId);
        QVERIFY2(row >= 0, qPrintable(name));
        list->list()->setCurrentRow(row);

        QCOMPARE(run(*list, ChangeRecord, [](CodeListForm &f) { f.save(); }), int(RequestCompleted));
        QCOMPARE(store().count(table), start + 1);

        // chosen in a look-up: the row stands in the caller's buffer
        Context caller(store());
        caller.GlobalRequest = SelectRecord;
        auto *pick = qobject_cast<CodeListWindow *>(procedures::create(name, caller));
        QVERIFY(pick->open());
        pick->list()->setCurrentRow(row);
        pick->list()->selectCurrent();
        QCOMPARE(caller.GlobalResponse, int(RequestCompleted));
        QCOMPARE(caller.GlobalRequest, 0);
        QVERIFY(caller.findBuffer(list->description().prefix)->rowId > 0);
        delete pick;

        QVERIFY2(run(*list, DeleteRecord) == RequestCompleted,
                 qPrintable(name + ": " + (messages->messages().isEmpty() ? QString() : messages->messages().last().text)));
        QCOMPARE(store().count(table), start);
        messages->clear();
        list->finish(RequestCompleted);
    }
}

void CodeListWindowsTest::workerWindowTakesEveryPayrollField()
{
    fixtures::buildCompany(store());
    DELAVCI ref;
    ref.ID = fixtures::kWorkerHourly;
    QVERIFY(store().fetch(DELAVCI::KEY_SIFRA, ref));
    store().remove(ref);
    // every field of the worker set, the commuting and the other employer included
    ref.TRANSAKCIJSKIRACUN = "SI56020100012345641";
    ref.MODELSKLICA = "00";
    ref.EMSO = "0101980500129";
    ref.DAVCNA = "12345679";
    ref.IDENTIFIKACIJSKASTEVILKA = "SI12345678";
    ref.DELOVNADOBAMESECEV = 4;
    ref.DELOVNADOBADNI = 12;
    ref.DATUMODHODA = dayNumber(QDate(2013, 1, 31));
    ref.DATUMROJSTVA = dayNumber(QDate(1980, 1, 1));
    ref.TOCKE = Decimal::parse("120.50");
    ref.POGODBABTO = Decimal::parse("1234.56");
    ref.VNOSNETO = Decimal::parse("800.00");
    ref.KOLICNIK = Decimal::parse("1.23456");
    ref.SIFRASINDIKATA = quint8(fixtures::kUnion);
    ref.SIFRAOBCINA = fixtures::kMunicipality;
    ref.SIFRAKRAJEVNESKUPNOSTI = fixtures::kLocalCommunity;
    ref.DODATEKVZNESKU = 1;
    ref.DOHODNINAPAVSAL = 1;
    ref.BREZSPLOSNEOLAJSAVE = 1;
    ref.NEDODATNASPLOSNAOLAJSAVA = 1;
    ref.NACINPREVOZA = 1;
    ref.DOPUSTPRENOS = 3;
    ref.DOPUSTIZRABLJEN = 2;
    ref.TEDENSKISKLADUR = 40;
    ref.LETNISKLADUR = 2080;
    ref.INVALID = 1;
    ref.INVALIDDVOJNO = 1;
    ref.DELNOUPOKOJEN = 1;
    ref.TEKOCIRACUN = "123456";
    ref.EKSPOZITURA = "Center";

    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("VALDELAVEC"));
    QVERIFY(list);
    const int response = run(*list, InsertRecord, [&](CodeListForm &form) {
        QCOMPARE(form.field("STATUS").display(form.record().value("STATUS")), QString("aktiven"));
        for (FormField *f : form.fields()) {
            if (f->isReadOnly())
                continue;
            const QVariant v = ref.value(f->index());
            if (QLineEdit *e = edit(*f)) {
                e->setText(f->display(v));
            } else if (auto *combo = qobject_cast<QComboBox *>(f->editor())) {
                combo->setCurrentIndex(combo->findData(v.toInt()));
                QVERIFY2(combo->currentIndex() >= 0, qPrintable(f->name()));
            }
        }
        for (const char *day : {"DATUMPRIHODA", "DATUMODHODA", "DATUMROJSTVA"})
            form.dayEditor(day)->setText(
                dateDisplay(dateFromDayNumber(ref.value(ref.def().fieldIndex(day)).toInt())));
        form.save();
    });
    QCOMPARE(response, int(RequestCompleted));
    QVERIFY(messages->messages().isEmpty());

    DELAVCI got;
    got.ID = ref.ID;
    QVERIFY(store().fetch(DELAVCI::KEY_SIFRA, got));
    for (int i = 0; i < ref.def().fields.size(); ++i) {
        const QString name = ref.def().fields[i].name;
        if (name == "DOPUSTNAVOLJO")
            continue;
        QVERIFY2(got.sqlValue(i) == ref.sqlValue(i),
                 qPrintable(name + ": " + got.value(i).toString() + " != " + ref.value(i).toString()));
    }
    // 20 days + 3 carried over - 2 taken outside the pay runs
    QCOMPARE(int(got.DOPUSTNAVOLJO), 21);
    list->finish(RequestCompleted);
}

void CodeListWindowsTest::badAccountIsRefusedWithAMessage()
{
    fixtures::buildCompany(store());
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("VALBANKA"));
    QVERIFY(list);
    list->list()->setCurrentRow(0);
    bool stayedOpen = false;
    const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
        edit(form.field("RACUN"))->setText("SI56 0201 0001 2345 678");
        form.save();
        stayedOpen = form.isOpen();
        edit(form.field("RACUN"))->setText("si56 0201 0001 2345 641");
        form.save();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(response, int(RequestCompleted));
    QCOMPARE(messages->messages().size(), 1);
    QVERIFY(messages->messages().first().text.contains("Kontrolni števki"));
    BANKA b;
    b.SIFRA = fixtures::kBank;
    QVERIFY(store().fetch(BANKA::KSIFRA, b));
    QCOMPARE(QString(b.RACUN), QString("SI56020100012345641"));
    list->finish(RequestCompleted);
}

void CodeListWindowsTest::valuesThatDoNotFitAreRefusedNotWrapped_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // what the row holds after the form
    QTest::addColumn<QString>("says");     // what the refusal says (the value typed when blank)
    QTest::newRow("union code above the worker's byte") << "VALSINDIKAT" << "SIFRA" << "300" << "" << "";
    QTest::newRow("union code 0") << "VALSINDIKAT" << "SIFRA" << "0" << "" << "";
    QTest::newRow("union code that fits") << "VALSINDIKAT" << "SIFRA" << "12" << "12" << "";
    QTest::newRow("bank above the worker's short") << "VALBANKA" << "SIFRA" << "40000" << "" << "";
    QTest::newRow("rate with too many digits") << "VALSINDIKAT" << "PROCENT" << "1.000,00" << ""
                                               << "»Članarina« mora biti med 0 in 100";
}

void CodeListWindowsTest::valuesThatDoNotFitAreRefusedNotWrapped()
{
    QFETCH(QString, procedure);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, says);
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(procedure));
    QVERIFY(list);
    const TableDef &table = *list->description().table;
    const int response = run(*list, InsertRecord, [&](CodeListForm &form) {
        fillSample(form, "Sindikat");
        edit(form.field(field))->setText(typed);
        form.save();
        if (form.isOpen())
            form.cancel();
    });
    if (stored.isEmpty()) {
        QCOMPARE(response, int(RequestCancelled));
        QCOMPARE(store().count(table), 0);
        QVERIFY(!messages->messages().isEmpty());
        QVERIFY2(messages->messages().first().text.contains(says.isEmpty() ? typed : says),
                 qPrintable(messages->messages().first().text));
    } else {
        QCOMPARE(response, int(RequestCompleted));
        QCOMPARE(store().count(table, Where().eq(field, stored.toInt())), 1);
    }
    list->finish(RequestCompleted);
}

void CodeListWindowsTest::lookUpLeavesTheChosenRowInTheCallersBuffer()
{
    fixtures::buildCompany(store());
    Context ctx(store());
    Window caller("T_TEST", ctx);
    caller.show();
    for (bool choose : {true, false}) {
        ctx.buf<DELAVCI>().clear();
        ctx.buf<DELAVCI>().ID = fixtures::kWorkerFlatRate;
        ctx.GlobalRequest = SelectRecord;
        QTimer::singleShot(0, [choose] {
            CodeListWindow *l = openList("VALDELAVEC");
            QVERIFY(l);
            QCOMPARE(l->list()->model().buffer().value("ID").toInt(), fixtures::kWorkerFlatRate);
            if (choose) {
                QTest::keyClick(l->list()->view(), Qt::Key_Down);   // the next worker
                QTest::keyClick(l->list()->view(), Qt::Key_Return);
            } else {
                l->list()->closeButton()->click();
            }
        });
        const int response = callProcedure("VALDELAVEC", caller);
        QCOMPARE(ctx.GlobalRequest, 0);
        if (choose) {
            QCOMPARE(response, int(RequestCompleted));
            QCOMPARE(int(ctx.buf<DELAVCI>().ID), fixtures::kWorkerLoan);
            QCOMPARE(QString(ctx.buf<DELAVCI>().IME), QString("Zupan Ana"));
        } else {
            QCOMPARE(response, int(RequestCancelled));
            QCOMPARE(ctx.GlobalResponse, int(RequestCancelled));
        }
    }
}

void CodeListWindowsTest::aCodeInUseIsNotDeleted()
{
    fixtures::buildCompany(store());
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("VALBANKA"));
    QVERIFY(list);
    list->list()->setCurrentRow(0);
    QCOMPARE(run(*list, DeleteRecord), int(RequestCancelled));
    QCOMPARE(store().count(BANKA::table()), 2);   // the fixture's two banks
    QCOMPARE(messages->messages().size(), 1);
    QVERIFY(messages->messages().first().text.contains("delavci"));
    list->finish(RequestCompleted);
}

namespace {

// June 2012 of the fixture company half way through its month: the sheet calculated, and
// worker 1's slip with three items and a contribution line, worker 4's loan instalment on
// an item of his slip (owed to creditor 1), and the month's REK-1 line and municipal levy
// total, as the pay-slip run leaves them.
void addJuneSlips(Store &store)
{
    fixtures::addCalculatedSheet(store, 2012, 6);
    Transaction tx(store);
    for (qint32 worker : {fixtures::kWorkerMonthly, fixtures::kWorkerLoan}) {
        LISTA l;
        l.LETO = 2012;
        l.MESEC = 6;
        l.ID = worker;
        store.add(l);
    }
    for (const char *code : {"001", "191", "192"}) {
        POSTAVKELISTA i;
        i.LETO = 2012;
        i.MESEC = 6;
        i.ID = fixtures::kWorkerMonthly;
        i.KODA = QString::fromLatin1(code);
        store.add(i);
    }
    POSTAVKELISTA instalment;
    instalment.LETO = 2012;
    instalment.MESEC = 6;
    instalment.ID = fixtures::kWorkerLoan;
    instalment.KODA = QStringLiteral("180");
    instalment.IDKREDITORJA = fixtures::kCreditor;
    store.add(instalment);
    POSTAVKELISTAPRISPEVKI line;
    line.LETO = 2012;
    line.MESEC = 6;
    line.ID = fixtures::kWorkerMonthly;
    line.SIFRA = fixtures::kEmployeeHealth;
    store.add(line);
    POSTAVKEREK rek;
    rek.LETO = 2012;
    rek.MESEC = 6;
    rek.TIP = QStringLiteral("2");
    rek.SIFRA = fixtures::kEmployeeHealth;
    store.add(rek);
    PLACAZBIR levy;
    levy.LETO = 2012;
    levy.MESEC = 6;
    levy.KODA = QStringLiteral("191");
    levy.SIFRA = fixtures::kMunicipality;
    store.add(levy);
    tx.commit();
}

} // namespace

void CodeListWindowsTest::aCodeOtherRowsHoldIsNotChanged_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("field"); // the code's
    QTest::addColumn<int>("code");      // the row's
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // none: saved under the code typed
    const QString keep = QStringLiteral(", ki bi ostali brez nje.|Pustite šifro %1 ali prekličite spremembo.");
    QTest::newRow("a worker with his sheet row and June slip")
        << "VALDELAVEC" << "ID" << 1 << "77"
        << "Šifre 1 ni mogoče spremeniti v 77, ker jo uporabljajo vrstice obračuna (1), plačilne liste (1), "
           "postavke plačilnih list (3), prispevki plačilnih list (1), pogodbe o zaposlitvi (2), delovna dovoljenja (1) "
           "in evidenca delovnega časa (3)" + keep.arg(1);
    QTest::newRow("a worker with his loan")
        << "VALDELAVEC" << "ID" << 4 << "12345"
        << "Šifre 4 ni mogoče spremeniti v 12345, ker jo uporabljajo vrstice obračuna (1), plačilne liste (1), "
           "postavke plačilnih list (1) in krediti (1)" + keep.arg(4);
    QTest::newRow("a creditor of a loan and a slip's instalment")
        << "VALKREDITOR" << "ID" << 1 << "99"
        << "Šifre 1 ni mogoče spremeniti v 99, ker jo uporabljajo krediti (1) in postavke plačilnih list (1)" +
               keep.arg(1);
    QTest::newRow("a contribution on the slips and the REK-1")
        << "T_PRISPEVKI" << "SIFRA" << 301 << "399"
        << "Šifre 301 ni mogoče spremeniti v 399, ker jo uporabljajo prispevki plačilnih list (1) in vrstice REK-1 "
           "obračunanih mesecev (1)" + keep.arg(301);
    QTest::newRow("a municipality of a worker and the month's levy")
        << "VALOBCINA" << "SIFRA" << 1 << "9"
        << "Šifre 1 ni mogoče spremeniti v 9, ker jo uporabljajo delavci (1) in zbirni zneski obračunanih mesecev (1)" +
               keep.arg(1);
    QTest::newRow("a local community of a worker")
        << "VALKRAJEVNASKUPNOST" << "ID" << 1 << "9"
        << "Šifre 1 ni mogoče spremeniti v 9, ker jo uporabljajo delavci (1)" + keep.arg(1);
    QTest::newRow("a creditor nothing holds") << "VALKREDITOR" << "ID" << 2 << "99" << "";
    QTest::newRow("a worker's code with a point")
        << "VALDELAVEC" << "ID" << 1 << "12.345"
        << "Vrednost »12.345« v polju »Šifra« ni šifra: šifro vpišite s samimi števkami, brez pik.";
    QTest::newRow("a creditor's code with a point")
        << "VALKREDITOR" << "ID" << 2 << "12.345"
        << "Vrednost »12.345« v polju »Šifra« ni šifra: šifro vpišite s samimi števkami, brez pik.";
}

// A code the month's rows, the slips or the loans hold is theirs too: changed in its form
// alone, the worker's slips would belong to no worker and the loans to no creditor. The
// form refuses it on F2, naming every kind of row that holds it, and stores nothing; a
// code nothing holds changes. A code is typed as digits: "12.345" is refused where it is
// typed, never read as 12345.
void CodeListWindowsTest::aCodeOtherRowsHoldIsNotChanged()
{
    QFETCH(QString, procedure);
    QFETCH(QString, field);
    QFETCH(int, code);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    fixtures::buildCompany(store());
    addJuneSlips(store());
    const TableDef &table = *find(procedure)->table;
    QSqlQuery row = store().exec(QStringLiteral("SELECT ROW_ID FROM %1 WHERE %2 = ?").arg(table.name, field), {code});
    QVERIFY(row.next());
    const qint64 rowId = row.value(0).toLongLong();
    QStringList before;
    for (const TableDef *t : data::allTables())
        before << storedRows(*t);

    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(procedure));
    QVERIFY(list);
    list->list()->setCurrentRow(list->list()->model().rowOf(rowId));
    bool walked = false;
    const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
        struct Ends {
            CodeListForm &f;
            ~Ends() { if (f.isOpen()) f.cancel(); }
        } ends{form};
        QTRY_VERIFY(form.isVisible() && form.isActiveWindow());
        QLineEdit *e = edit(form.field(field));
        typeAndLeave(e, typed);
        form.save();
        walked = true;
        if (refusal.isEmpty())
            return;
        // refused on F2 (a code with a point where it is typed, and again on F2)
        QVERIFY(form.isOpen());
        QVERIFY(!messages->messages().isEmpty());
        for (const Message &m : messages->messages())
            QCOMPARE(m.text, refusal);
        QTRY_COMPARE(QApplication::focusWidget(), e);
    });
    QVERIFY(walked);
    QSqlQuery now = store().exec(QStringLiteral("SELECT %1 FROM %2 WHERE ROW_ID = ?").arg(field, table.name), {rowId});
    QVERIFY(now.next());
    if (refusal.isEmpty()) {
        QVERIFY2(messages->messages().isEmpty(), qPrintable(messages->messages().value(0).text));
        QCOMPARE(response, int(RequestCompleted));
        QCOMPARE(now.value(0).toString(), typed);
    } else {
        QCOMPARE(response, int(RequestCancelled));
        QStringList after;
        for (const TableDef *t : data::allTables())
            after << storedRows(*t);
        QCOMPARE(after, before);
    }
    list->finish(RequestCompleted);
}

void CodeListWindowsTest::purposeCodesStartFilledAndAreChecked()
{
    auto *codes = qobject_cast<CodeListWindow *>(frame->startProcedure("VALKODANAMENA"));
    QVERIFY(codes);
    QVERIFY(codes->list()->model().rowCount() > 10);
    codes->finish(RequestCompleted);

    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("VALKREDITOR"));
    const int response = run(*list, InsertRecord, [](CodeListForm &form) {
        fillSample(form, "Banka");
        edit(form.field("KODANAMENA"))->setText("XXXX");
        form.save();
        QVERIFY(form.isOpen());
        edit(form.field("KODANAMENA"))->setText("loar");
        form.save();
    });
    QCOMPARE(response, int(RequestCompleted));
    QCOMPARE(messages->messages().size(), 1);
    QVERIFY(messages->messages().first().text.contains("XXXX"));
    KREDITORJI k;
    QVERIFY(store().fetchFirst(k, {}));
    QCOMPARE(QString(k.KODANAMENA), QString("LOAR"));
    list->finish(RequestCompleted);
}

void CodeListWindowsTest::workerIdentifiersAreCheckedWhereTyped()
{
    fixtures::buildCompany(store());
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("VALDELAVEC"));
    QVERIFY(list);
    qint32 code = 0;
    const int response = run(*list, InsertRecord, [&](CodeListForm &form) {
        code = form.record().value("ID").toInt();   // the next free code, proposed
        auto typed = [&](const char *field, const char *text) {
            messages->clear();
            edit(form.field(field))->setText(QString::fromUtf8(text));
            form.acceptField(form.field(field));
            return messages->messages().isEmpty();   // taken without a word
        };
        const struct { const char *field, *text, *named; } refused[] = {
            {"EMSO", "2207975500138", "EMŠO"},       // the check digit is 7
            {"EMSO", "3102975500134", "EMŠO"},       // no 31 February
            {"EMSO", "220775050013", "EMŠO"},
            {"DAVCNA", "22222228", "Davčna številka"},
            {"DAVCNA", "SI12345679", "Davčna številka"},   // a worker's has no prefix
        };
        for (const auto &r : refused) {
            QVERIFY2(!typed(r.field, r.text), r.text);
            QCOMPARE(messages->messages().size(), 1);
            QVERIFY2(messages->messages()[0].text.startsWith(QString::fromUtf8(r.named)),
                     qPrintable(messages->messages()[0].text));
        }
        // a valid EMŠO fills the blank birth date, and offers to correct a different one
        QVERIFY(typed("EMSO", "2207975500137"));
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(form.dayEditor("DATUMROJSTVA")->text(), QString("22.07.1975"));
        form.dayEditor("DATUMROJSTVA")->setText("01011980");
        emit form.dayEditor("DATUMROJSTVA")->editingFinished();
        QCOMPARE(form.dayEditor("DATUMROJSTVA")->text(), QString("01.01.1980"));
        typed("EMSO", "2207975500137");
        QCOMPARE(messages->messages().size(), 1);   // the question, answered yes
        QVERIFY(messages->messages()[0].text.contains("22.07.1975"));
        QCOMPARE(form.dayEditor("DATUMROJSTVA")->text(), QString("22.07.1975"));
        QVERIFY(typed("DAVCNA", "12345679"));
        edit(form.field("IME"))->setText("Horvat Ana");
        form.save();
    });
    QCOMPARE(response, int(RequestCompleted));
    DELAVCI got;
    got.ID = code;
    QVERIFY(store().fetch(DELAVCI::KEY_SIFRA, got));
    QCOMPARE(QString(got.EMSO), QString("2207975500137"));
    QCOMPARE(QString(got.DAVCNA), QString("12345679"));
    QCOMPARE(dateFromDayNumber(got.DATUMROJSTVA), QDate(1975, 7, 22));
    // a new worker is active and takes the whole general relief unless the clerk says otherwise
    QCOMPARE(int(got.STATUS), 1);
    QCOMPARE(Decimal(got.PROCENTOLAJSAVE), Decimal(100));
    // the highest code the company had, and one more
    DELAVCI before;
    QVERIFY(store().fetchFirst(before, Where().lt("ID", code), &DELAVCI::table().keys.first(), Direction::Backward));
    QCOMPARE(code, qint32(before.ID) + 1);
    list->finish(RequestCompleted);
}

// Each row of "Nastavitve virmanov" says what the orders taking it pay: row 2 the
// income-tax advance of the pay; a row no order reads says so. The code's tip lists them.
void CodeListWindowsTest::orderSettingsRowsSayWhatTheyPay()
{
    for (qint32 id : {2, 3, 6}) {
        VIRMANINASTAVITEV row;
        row.ID = id;
        row.NAZIV = "Davčna uprava RS";
        store().add(row);
    }
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("T_VIRMANIVZORCI"));
    QVERIFY(list);
    QCOMPARE(list->list()->model().headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Plačuje"));
    const QStringList ids = fixtures::listColumn(list->list()->model(), 0);
    const QStringList pays = fixtures::listColumn(list->list()->model(), 1);
    QCOMPARE(ids.mid(0, 3), (QStringList{"2", "3", "6"}));
    QCOMPARE(pays.mid(0, 3), (QStringList{QString::fromUtf8("Akontacija dohodnine od plač in poslovodenja (REK-1)"),
                                          QString::fromUtf8("(noben nalog)"),
                                          QString::fromUtf8("Akontacija dohodnine od najemnin (REK-2)")}));
    QCOMPARE(run(*list, ChangeRecord, [](CodeListForm &f) {
                 QVERIFY(f.field("ID").editor()->toolTip().contains(
                     QString::fromUtf8("2: Akontacija dohodnine od plač in poslovodenja (REK-1); ")));
                 f.close();
             }),
             int(RequestCancelled));
    list->close();
}

// The income-tax scale's period is typed as a year and a month and kept as the key of
// its brackets (month x 10000 + year); the list shows it as "11.2012". A month or year
// that is none is refused with a message naming the field.
void CodeListWindowsTest::theScaleIsTypedByYearAndMonthAndListedByPeriod()
{
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("T_DOHODNINALESTVICA"));
    QVERIFY(list);
    const struct { const char *year, *month; const char *refused; } wrong[] = {
        {"2012", "13", "Mesec »13«"}, {"12", "11", "Leto »12«"}, {"2012", "", "Mesec »«"}, {"", "", "Leto"},
    };
    for (const auto &w : wrong) {
        messages->clear();
        QCOMPARE(run(*list, InsertRecord, [&](CodeListForm &f) {
                     f.yearEditor()->setText(w.year);
                     f.monthEditor()->setText(w.month);
                     f.save();
                     QVERIFY(f.isVisible());
                     f.close();
                 }),
                 int(RequestCancelled));
        QVERIFY2(!messages->messages().isEmpty() && messages->messages()[0].text.contains(QString::fromUtf8(w.refused)),
                 w.refused);
    }
    QCOMPARE(store().count(DAVCNALESTVICA::table()), qint64(0));

    QCOMPARE(run(*list, InsertRecord, [](CodeListForm &f) {
                 QCOMPARE(f.yearEditor()->objectName(), QString("MESECLETO_LETO"));
                 f.yearEditor()->setText("2012");
                 f.monthEditor()->setText("11");
                 edit(f.field("ID"))->setText("2");
                 edit(f.field("ZACETNAOSNOVA"))->setText("653,39");
                 edit(f.field("KONCNAOSNOVA"))->setText("1.306,75");
                 edit(f.field("STOPNJA"))->setText("27");
                 f.resize(f.sizeHint());
                 f.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_DOHODNINALESTVICA-form.png"));
                 f.save();
             }),
             int(RequestCompleted));
    DAVCNALESTVICA row;
    QVERIFY(store().fetchFirst(row, {}));
    QCOMPARE(row.MESECLETO, 112012);
    list->list()->refresh();
    QCOMPARE(fixtures::listColumn(list->list()->model(), 0), QStringList{"11.2012"});
    // Each bracket says which upgrade's law it is: this one is 2012's; one of another
    // law (December 2012 taxed by 2013's, typed by hand) is the clerk's.
    QCOMPARE(list->list()->model().headerData(5, Qt::Horizontal).toString(), QString("Vpisala"));
    QCOMPARE(fixtures::listColumn(list->list()->model(), 5), QStringList{"Nadgradnja plače 2012"});
    DAVCNALESTVICA typed;
    typed.clear();
    typed.ID = 1;
    typed.MESECLETO = 122012;
    typed.KONCNAOSNOVA = mz::Decimal::parse("668.45");
    typed.STOPNJA = 16;
    store().add(typed);
    list->list()->refresh();
    QCOMPARE(fixtures::listColumn(list->list()->model(), 5), (QStringList{"Nadgradnja plače 2012", "ročni vnos"}));
    list->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_DOHODNINALESTVICA.png"));
    store().removeWhere(DAVCNALESTVICA::table(), mz::Where().eq("MESECLETO", 122012).ge("ID", 0));
    list->list()->refresh();

    // Changed: the form shows the period as it is kept.
    QCOMPARE(run(*list, ChangeRecord, [](CodeListForm &f) {
                 QCOMPARE(f.yearEditor()->text(), QString("2012"));
                 QCOMPARE(f.monthEditor()->text(), QString("11"));
                 f.monthEditor()->setText("1");
                 f.save();
             }),
             int(RequestCompleted));
    QVERIFY(store().fetchFirst(row, {}));
    QCOMPARE(row.MESECLETO, 12012);
}

// A tax year's reliefs are one row of their own, entered beside the scale: the years
// the program carries say so, a year typed by hand is the clerk's.
void CodeListWindowsTest::aTaxYearsReliefsAreEnteredBesideTheScale()
{
    data::fillCarriedReliefsWhenEmpty(store());
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("T_OLAJSAVELETA"));
    QVERIFY(list);
    QCOMPARE(run(*list, InsertRecord, [](CodeListForm &f) {
                 const struct { const char *field, *text; } typed[] = {
                     {"LETO", "2013"},          {"SPLOSNA", "275,23"},    {"DODATNA1", "268,09"},
                     {"DODATNA1DO", "905,53"},  {"DODATNA2", "93,00"},    {"DODATNA2DO", "1.047,57"},
                     {"OTROK1", "203,08"},      {"OTROK2", "220,77"},     {"OTROK3", "368,21"},
                     {"OTROK4", "515,65"},      {"OTROK5", "663,10"},     {"OTROKNADALJNJI", "147,44"},
                 };
                 for (const auto &t : typed)
                     edit(f.field(t.field))->setText(QString::fromUtf8(t.text));
                 f.resize(f.sizeHint());
                 f.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_OLAJSAVELETA-form.png"));
                 f.save();
             }),
             int(RequestCompleted));
    const std::optional<OLAJSAVELETA> r = data::readTaxYearReliefs(store(), 2013);
    QVERIFY(r.has_value());
    QCOMPARE(mz::Decimal(r->SPLOSNA), mz::Decimal::parse("275.23"));
    QCOMPARE(mz::Decimal(r->DODATNA2DO), mz::Decimal::parse("1047.57"));
    QVERIFY(data::missingReliefs(*r).isEmpty());
    list->list()->refresh();
    list->list()->model().fetchAll();
    QCOMPARE(fixtures::listColumn(list->list()->model(), 0),
             (QStringList{"2007", "2008", "2010", "2011", "2012", "2013"}));
    const int by = list->list()->model().columnCount() - 1;
    QCOMPARE(list->list()->model().headerData(by, Qt::Horizontal).toString(), QString("Vpisala"));
    QCOMPARE(fixtures::listColumn(list->list()->model(), by).mid(4),
             (QStringList{"program (zakon leta 2012)", "ročni vnos"}));
    list->resize(1100, 320);
    list->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_OLAJSAVELETA.png"));
    list->finish(RequestCompleted);
}

// The list shows a contribution's kind as its text; a new one proposes the code after the
// highest; no column shows its values cut, also in a list first opened empty.
void CodeListWindowsTest::contributionsShowTheirKindAndProposeTheNextCode()
{
    auto *empty = qobject_cast<CodeListWindow *>(frame->startProcedure("T_PRISPEVKI"));
    QVERIFY(empty);
    empty->finish(RequestCompleted);   // its widths kept while it had no rows

    fixtures::buildCompany(store());
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure("T_PRISPEVKI"));
    QVERIFY(list);
    mz::list::ListModel &m = list->list()->model();
    m.fetchAll();
    QVERIFY(m.rowCount() > 0);
    for (int r = 0; r < m.rowCount(); ++r) {
        const QString kind = m.data(m.index(r, 2)).toString();   // "Vrsta"
        QVERIFY2(kind == "na plačo (delodajalec)" || kind == "iz plače (delavec)", qPrintable(kind));
    }
    QTableView *view = list->list()->view();
    const QFontMetrics fm(view->font());
    for (int c = 0; c + 1 < m.columnCount(); ++c)
        for (int r = 0; r < m.rowCount(); ++r)
            QVERIFY2(fm.horizontalAdvance(m.data(m.index(r, c)).toString()) <= view->columnWidth(c),
                     qPrintable(m.data(m.index(r, c)).toString()));
    list->show();
    QCoreApplication::processEvents();
    list->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_PRISPEVKI.png"));

    // The form says what the code's rule charges beside the pay, whatever the yes/no
    // fields above it say: 301, the first row, also unpaid absence; a new code nothing.
    const QString rule = QStringLiteral("Po pravilu šifre tudi od");
    QString shown;
    run(*list, ChangeRecord, [&](CodeListForm &form) {
        shown = form.noteText(rule);
        form.cancel();
    });
    QCOMPARE(shown, QStringLiteral("neplačane odsotnosti (po pravilu šifre 301)"));

    PRISPEVKI highest;
    QVERIFY(store().fetchFirst(highest, {}, &PRISPEVKI::KEY_SIFRA.def(), Direction::Backward));
    qint32 proposed = 0;
    run(*list, InsertRecord, [&](CodeListForm &form) {
        proposed = form.record().value("SIFRA").toInt();
        shown = form.noteText(rule);
        form.cancel();
    });
    QCOMPARE(proposed, qint32(highest.SIFRA) + 1);
    QCOMPARE(shown, QStringLiteral("–"));
    list->finish(RequestCompleted);
}

// A reference is checked against its model where it is typed; the message names the field.
// A model is typed with "SI" in front or not and kept as its two digits.
void CodeListWindowsTest::referencesAreCheckedWhereTyped()
{
    fixtures::buildCompany(store());
    struct Typed {
        const char *model, *text;
        const char *named;   // the start of the message; nullptr when taken
    };
    const struct {
        const char *procedure, *modelField, *field;
        QList<Typed> typed;
        const char *kept;
    } lists[] = {
        {"VALKREDITOR", "MODELSKLICA", "SKLIC",
         {{"19", "50223054-40003", "Sklic: kontrolna številka dela sklica »40003«"},
          {"S19", "50223054-40002", "Model sklica »S19« ni pravilen"},
          {"19", "SI50223054-40002", "Sklic: sklic »SI50223054-40002« ima lahko le številke"},
          {"12", "2012-04", "Sklic: sklic modela 12"},
          {"12", "2012049", nullptr},
          {"SI19", "5022 3054-40002", nullptr}},
         "50223054-40002"},
        {"T_PRISPEVKI", "UPNMODEL", "UPNSKLIC2",
         {{"19", "45005", "Sklic UPN (skupni nalog): kontrolna številka dela sklica »45005« se ne ujema: pravilen sklic je 45004"},
          {"12", "45004", "Sklic UPN (skupni nalog): model 12"},
          {"SI 19", "45004", nullptr}},
         "45004"},
        {"T_VIRMANIVZORCI", "UPNMODEL", "UPNSKLIC",
         {{"19", "40003", "Sklic (ločen nalog): kontrolna številka"},
          {"19", "40002-1205-1", "Sklic (ločen nalog): sklic »40002-1205-1« ima lahko za davčno številko"},
          {"si19", "40002", nullptr}},
         "40002"},
    };
    for (const auto &l : lists) {
        auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(l.procedure));
        QVERIFY(list);
        list->list()->setCurrentRow(0);
        const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
            for (const Typed &t : l.typed) {
                messages->clear();
                edit(form.field(l.modelField))->setText(QString::fromLatin1(t.model));
                form.acceptField(form.field(l.modelField));
                edit(form.field(l.field))->setText(QString::fromUtf8(t.text));
                form.acceptField(form.field(l.field));
                if (!t.named) {
                    QVERIFY2(messages->messages().isEmpty(), t.text);
                    continue;
                }
                QCOMPARE(messages->messages().size(), 1);
                QVERIFY2(messages->messages()[0].text.startsWith(QString::fromUtf8(t.named)),
                         qPrintable(messages->messages()[0].text));
            }
            form.save();
        });
        QCOMPARE(response, int(RequestCompleted));
        auto row = list->description().make();
        QVERIFY(store().fetchFirst(*row, {}));
        QCOMPARE(row->value(l.field).toString().trimmed(), QString::fromUtf8(l.kept));
        QCOMPARE(row->value(l.modelField).toString().trimmed(), QStringLiteral("19"));
        list->finish(RequestCompleted);
    }
}

// Every name, street and place that reaches a UPN form takes the form's 33 characters as
// typed and keeps them whole; a text longer than its field holds is refused where it is
// typed, the field's length named beside it (the union's name, printed on its lists,
// the same).
void CodeListWindowsTest::upnNamesKeepTheFormsCharactersAndRefuseMore()
{
    fixtures::buildCompany(store());
    const QString typed = QStringLiteral("Davčna uprava Republike Slovenije");
    QCOMPARE(typed.size(), 33);
    const struct {
        const char *procedure;
        QList<const char *> fields;
    } lists[] = {
        {"T_PRISPEVKI", {"PREJEMNIKNAZIV", "PREJEMNIKULICA", "PREJEMNIKKRAJ"}},
        {"T_VIRMANIVZORCI", {"NAZIV", "ULICA", "KRAJ", "PREJEMNIK", "PREJEMNIKULICA", "PREJEMNIKKRAJ"}},
        {"VALKRAJEVNASKUPNOST", {"NAZIV", "ULICA", "KRAJ"}},
        {"VALOBCINA", {"PREJEMNIK", "ULICA", "KRAJ"}},
        {"VALKREDITOR", {"NAZIV", "ULICA", "KRAJ"}},
        {"VALBANKA", {"NAZIV", "NASLOV", "POSTA"}},
        {"VALDELAVEC", {"IME", "NASLOV"}},
        {"VALSINDIKAT", {"NAZIV"}},
    };
    for (const auto &l : lists) {
        auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(QString::fromLatin1(l.procedure)));
        QVERIFY2(list, l.procedure);
        list->list()->setCurrentRow(0);
        const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
            for (const char *field : l.fields) {
                QLineEdit *e = edit(form.field(QString::fromLatin1(field)));
                QVERIFY2(e, field);
                e->clear();
                fixtures::typeKeys(e, typed);
                QVERIFY2(e->text() == typed, qPrintable(QStringLiteral("%1.%2: %3").arg(l.procedure, field, e->text())));
                // typed on beyond the field's length: refused, the length named
                const int length = e->maxLength();
                fixtures::typeKeys(e, QString(length - typed.size() + 3, u'x'));
                QCOMPARE(e->text().size(), length);
                QVERIFY2(QToolTip::isVisible()
                             && QToolTip::text().contains(QStringLiteral("največ %1 znakov").arg(length)),
                         qPrintable(QStringLiteral("%1.%2: %3").arg(l.procedure, field, QToolTip::text())));
                e->setText(typed);
                form.acceptField(form.field(QString::fromLatin1(field)));
            }
            form.save();
        });
        QCOMPARE(response, int(RequestCompleted));
        auto row = list->description().make();
        QVERIFY(store().fetchFirst(*row, {}));
        for (const char *field : l.fields)
            QCOMPARE(row->value(QString::fromLatin1(field)).toString().trimmed(), typed);
        list->finish(RequestCompleted);
    }
}

// Every name, street and place of a recipient that the payment orders print on the UPN
// form, where the row keeps more than the form's 33 characters: while the text typed is
// longer, the line under the field says so and shows the 33 characters the form prints
// (the clerk shortens it as he likes); a text of 33 shows no line. Fields of 33 or fewer
// get no line at all.
void CodeListWindowsTest::aNameLongerThanTheUpnFormTakesIsShownAsItPrints()
{
    fixtures::buildCompany(store());
    const QString whole = QStringLiteral("Davčna uprava Republike Slovenije");
    const QString longer = QStringLiteral("Krajevna skupnost Črnuče Šiška Žale in okolica, Lj");
    QCOMPARE(longer.size(), 50);
    const struct {
        const char *procedure;
        QList<const char *> longFields;    // kept longer than the form's line
        QList<const char *> shortFields;   // kept in the form's line or fewer
    } lists[] = {
        {"VALKRAJEVNASKUPNOST", {"NAZIV"}, {"ULICA", "KRAJ"}},
        {"VALKREDITOR", {"NAZIV", "ULICA", "KRAJ"}, {}},
        {"VALBANKA", {"NAZIV", "NASLOV", "POSTA"}, {}},
        {"VALDELAVEC", {"IME", "NASLOV"}, {}},
        {"VALOBCINA", {}, {"PREJEMNIK", "ULICA", "KRAJ"}},
        {"T_PRISPEVKI", {}, {"PREJEMNIKNAZIV", "PREJEMNIKULICA", "PREJEMNIKKRAJ"}},
    };
    for (const auto &l : lists) {
        auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(QString::fromLatin1(l.procedure)));
        QVERIFY2(list, l.procedure);
        list->list()->setCurrentRow(0);
        const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
            for (const char *field : l.shortFields)
                QVERIFY2(!form.field(QString::fromLatin1(field)).printedNote(), field);
            for (const char *field : l.longFields) {
                const QString where = QStringLiteral("%1.%2").arg(l.procedure, field);
                FormField &f = form.field(QString::fromLatin1(field));
                QLineEdit *e = edit(f);
                QLabel *note = f.printedNote();
                QVERIFY2(note, qPrintable(where));
                e->clear();
                fixtures::typeKeys(e, whole);
                QVERIFY2(note->isHidden(), qPrintable(where));
                const QString typed = longer.left(e->maxLength());
                e->clear();
                fixtures::typeKeys(e, typed);
                QVERIFY2(!note->isHidden(), qPrintable(where));
                QCOMPARE(note->text(), QStringLiteral("Nalog UPN izpiše le prvih 33 od %1 znakov:\n»Krajevna skupnost "
                                                      "Črnuče Šiška Ža«")
                                           .arg(typed.size()));
                // Shortened by the clerk to what he wants printed: the line goes.
                e->setText(QStringLiteral("KS Črnuče"));
                QVERIFY2(note->isHidden(), qPrintable(where));
            }
            form.cancel();
        });
        QCOMPARE(response, int(RequestCancelled));
        list->finish(RequestCompleted);
    }
}

// A wrong account left for a wrong reference (the messages answered by the recorder):
// the account's message alone, the keyboard back in the account; the reference is not
// checked in the middle of the account's check, which used to recurse until the stack
// ran out, and keeps what was typed into it. With the account right, saving gets the
// reference's message.
void CodeListWindowsTest::twoRefusingFieldsAnswerOneAtATime()
{
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    const struct {
        const char *procedure, *code, *account, *model, *reference;
    } lists[] = {
        {"VALOBCINA", "SIFRA", "TRANSRACUN", "MODELSKLICA", "SKLIC"},
        {"VALKRAJEVNASKUPNOST", "ID", "TRANSRACUN", "MODELSKLICA", "SKLIC"},
        {"VALBANKA", "SIFRA", "RACUN", "SKLICSEZNAM1", "SKLICSEZNAM2"},
        {"VALKREDITOR", "ID", "TRANSRACUN", "MODELSKLICA", "SKLIC"},
    };
    for (const auto &l : lists) {
        auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(l.procedure));
        QVERIFY2(list, l.procedure);
        bool checked = false;
        run(*list, InsertRecord, [&](CodeListForm &form) {
            // the form ends however the steps end, so that the list's wait does
            struct Ends {
                CodeListForm &f;
                ~Ends() { f.cancel(); }
            } ends{form};
            QLineEdit *account = edit(form.field(l.account));
            QLineEdit *reference = edit(form.field(l.reference));
            QTRY_VERIFY(form.isVisible() && form.isActiveWindow());
            QVERIFY(fixtures::typeInto(form, l.code, "7"));
            QVERIFY(fixtures::typeInto(form, l.model, "19"));
            messages->clear();
            account->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), account);
            reference->setText("50223054-40003");
            account->setText("SI56 0201 0001 2345 678");
            reference->setFocus();   // the clerk leaves the account for the reference
            QTRY_COMPARE(QApplication::focusWidget(), account);
            QCOMPARE(messages->messages().size(), 1);
            QVERIFY2(messages->messages()[0].text.contains("Kontrolni števki"),
                     qPrintable(messages->messages()[0].text));
            QCOMPARE(reference->text(), QStringLiteral("50223054-40003"));   // kept as typed

            // the account put right, the reference is left again unchanged: its check,
            // put off while the account's box was up, runs now
            account->setText(kValidIban);
            reference->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), reference);
            QCOMPARE(messages->messages().size(), 1);
            account->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), reference);
            QCOMPARE(messages->messages().size(), 2);
            QVERIFY2(messages->messages()[1].text.startsWith("Sklic: kontrolna številka"),
                     qPrintable(messages->messages()[1].text));
            QCOMPARE(reference->text(), QStringLiteral("50223054-40003"));
            QVERIFY(form.isEnabled());

            // and saving checks it too
            form.save();
            QVERIFY(form.isOpen());
            QTRY_COMPARE(QApplication::focusWidget(), reference);
            QCOMPARE(messages->messages().size(), 3);
            QVERIFY2(messages->messages()[2].text.startsWith("Sklic: kontrolna številka"),
                     qPrintable(messages->messages()[2].text));
            QVERIFY(form.isEnabled());
            checked = true;
        });
        QVERIFY2(checked, l.procedure);
        list->finish(RequestCompleted);
    }
}

// The table's rows as they are stored, to see that nothing changed.
QStringList CodeListWindowsTest::storedRows(const TableDef &table)
{
    QStringList rows;
    QSqlQuery q = store().exec(QStringLiteral("SELECT * FROM %1 ORDER BY ROW_ID").arg(table.name));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        rows << row.join(u'|');
    }
    return rows;
}

// The rates, amounts and counts of the code lists are what their meaning lets them be: a
// rate a share of the pay from 0 to 100 %, an amount, a price or a count never below 0
// (save a loan's remainder, which the pay runs work out and may take below 0). A per cent
// is never rounded to the places its field keeps, nor is a point before three digits read
// as one or the other meaning. Typed by keyboard and left with Tab, a number that cannot be
// so is refused at the field, naming it as the form labels it, the keyboard back in it;
// saving refuses it again and the row stays as it was stored. The row is the company's
// own where the list has one, else a new one.
void CodeListWindowsTest::aNumberItsMeaningRefusesIsRefusedAtTheFieldAndNothingStored_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // blank: taken
    QTest::addColumn<QString>("stored");  // what a value taken is stored as
    const auto between = [](const char *label, const char *range) {
        return QStringLiteral("Vrednost v polju »%1« mora biti med %2.").arg(QString::fromUtf8(label), range);
    };
    const auto unclear = [](const char *label, const char *typed) {
        const QString t = QString::fromUtf8(typed);
        return QStringLiteral("Vrednost »%1« v polju »%2« je dvoumna: pika pred tremi števkami loči tisočice, "
                              "decimalke odstotka loči vejica (%3).")
            .arg(t, QString::fromUtf8(label), QString(t).replace(u'.', u','));
    };
    const auto places = [](const char *label, const char *typed, const char *kept) {
        return QStringLiteral("Vrednost »%1« v polju »%2« ima preveč decimalk: polje hrani le %3.")
            .arg(QString::fromUtf8(typed), QString::fromUtf8(label), QString::fromUtf8(kept));
    };
    const auto refused = [](const char *name, const char *procedure, const char *field, const char *typed,
                            const QString &refusal) {
        QTest::newRow(name) << procedure << field << typed << refusal << QString();
    };
    const auto taken = [](const char *name, const char *procedure, const char *field, const char *typed,
                          const char *stored) {
        QTest::newRow(name) << procedure << field << typed << QString() << stored;
    };
    const char *const percent = "0 in 100";
    const char *const narrowPercent = "0 in 99,999"; // a rate of two digits and three places
    refused("contribution, a rate below 0", "T_PRISPEVKI", "PROCENT", "-8", between("Stopnja", percent));
    refused("contribution, a rate over 100 %", "T_PRISPEVKI", "PROCENT", "100,5", between("Stopnja", percent));
    refused("contribution, thousands in a rate", "T_PRISPEVKI", "PROCENT", "1.000,5", between("Stopnja", percent));
    refused("contribution, a point before three digits", "T_PRISPEVKI", "PROCENT", "12.345",
            unclear("Stopnja", "12.345"));
    refused("contribution, more places than kept", "T_PRISPEVKI", "PROCENT", "12,3456",
            places("Stopnja", "12,3456", "3 decimalke"));
    taken("contribution, a rate", "T_PRISPEVKI", "PROCENT", "15,5", "15.5");
    refused("union, dues below 0", "VALSINDIKAT", "PROCENT", "-8", between("Članarina", percent));
    refused("union, a point before three digits", "VALSINDIKAT", "PROCENT", "12.345", unclear("Članarina", "12.345"));
    refused("union, more places than kept", "VALSINDIKAT", "PROCENT", "1,255", places("Članarina", "1,255", "2 decimalki"));
    refused("municipality, a rate below 0", "VALOBCINA", "PROCENT", "-0,5", between("Stopnja samoprispevka", narrowPercent));
    refused("municipality, a rate over 100 %", "VALOBCINA", "PROCENT", "150", between("Stopnja samoprispevka", narrowPercent));
    refused("municipality, a point before three digits", "VALOBCINA", "PROCENT", "0.125",
            unclear("Stopnja samoprispevka", "0.125"));
    taken("municipality, a rate of three places", "VALOBCINA", "PROCENT", "0,125", "0.125");
    refused("local community, a rate over 100 %", "VALKRAJEVNASKUPNOST", "PROCENT", "101",
            between("Stopnja samoprispevka", narrowPercent));
    refused("tenure, a rate below 0", "VALSTALNOST", "PROCENT", "-1", between("Odstotek", narrowPercent));
    refused("seniority, a point before three digits", "VALMINULODELO", "PROCENT", "12.345",
            unclear("Odstotek", "12.345"));
    refused("income-tax scale, a rate over 100 %", "T_DOHODNINALESTVICA", "STOPNJA", "150", between("Stopnja", percent));
    refused("income-tax scale, a base below 0", "T_DOHODNINALESTVICA", "ZACETNAOSNOVA", "-8",
            between("Od osnove", "0 in 999.999.999,99"));
    refused("payroll tax, a rate below 0", "VALDAVEKNAPLACE", "STOPNJA", "-8", between("Stopnja", percent));
    refused("payroll tax, a pay below 0", "VALDAVEKNAPLACE", "KONCNAPLACA", "-8",
            between("Do plače", "0 in 999.999.999,99"));
    refused("payroll tax, a count below 0", "VALDAVEKNAPLACE", "KOLICINA", "-1", between("Količina", "0 in 2147483647"));
    refused("meal, an amount below 0", "VALMALICA", "ZNESEK", "-8,00", between("Znesek na dan", "0 in 99.999,99"));
    taken("meal, an amount", "VALMALICA", "ZNESEK", "6,12", "6.12");
    refused("per diem below 0", "VALDNEVNICA", "DNEVNICA", "-8", between("Dnevnica", "0 in 99.999,99"));
    refused("half per diem below 0", "VALDNEVNICA", "POLDNEVNICA", "-8", between("Poldnevnica", "0 in 99.999,99"));
    refused("reduced per diem below 0", "VALDNEVNICA", "ZNIZANADNEVNICA", "-8",
            between("Znižana dnevnica", "0 in 99.999,99"));
    refused("mileage below 0", "VALKILOMETRINA", "KILOMETRINA", "-0,29", between("Kilometrina", "0 in 99.999,99"));
    refused("commuting mileage below 0", "VALKILOMETRINA", "KILOMETRINAPREVOZ", "-0,15",
            between("Za prevoz na delo", "0 in 99.999,99"));
    refused("route, a length below 0", "VALRELACIJA", "KILOMETRI", "-8", between("Kilometrov", "0 in 32767"));
    refused("route, a ticket price below 0", "VALRELACIJESTROSKI", "ZNESEK", "-8",
            between("Cena vozovnice", "0 in 99.999,99"));
    refused("reliefs, the general one below 0", "T_OLAJSAVELETA", "SPLOSNA", "-8",
            between("Splošna olajšava na mesec", "0 in 9.999.999,99"));
    refused("reliefs, a further child's below 0", "T_OLAJSAVELETA", "OTROKNADALJNJI", "-8",
            between("Vsak nadaljnji otrok: več kot prejšnji", "0 in 9.999.999,99"));
    refused("loan, an amount below 0", "T_SEZNAMKREDITOV", "ZNESEKKREDITA", "-8",
            between("Znesek kredita", "0 in 9.999.999,99"));
    refused("loan, instalments below 0", "T_SEZNAMKREDITOV", "STEVILOOBROKOV", "-1",
            between("Število obrokov", "0 in 2147483647"));
    refused("loan, an instalment below 0", "T_SEZNAMKREDITOV", "OBROK1", "-8",
            between("1. stopnja: obrok", "0 in 999.999.999,99"));
    refused("loan, a stage's instalments below 0", "T_SEZNAMKREDITOV", "STEVILOOBROKOV2", "-1",
            between("2. stopnja: obrokov", "0 in 32767"));
    taken("loan, more paid than lent", "T_SEZNAMKREDITOV", "ZNESEKPREOSTALIH", "-8", "-8");
    refused("worker, a relief per cent with a point before three digits", "VALDELAVEC", "PROCENTOLAJSAVE", "12.345",
            unclear("Odstotek splošne olajšave", "12.345"));
}

void CodeListWindowsTest::aNumberItsMeaningRefusesIsRefusedAtTheFieldAndNothingStored()
{
    QFETCH(QString, procedure);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    fixtures::buildCompany(store());
    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(procedure));
    QVERIFY(list);
    const TableDef &table = *list->description().table;
    const QStringList before = storedRows(table);
    const bool change = !before.isEmpty();
    if (change)
        list->list()->setCurrentRow(0);
    qint64 rowId = 0;
    bool walked = false;
    const int response = run(*list, change ? ChangeRecord : InsertRecord, [&](CodeListForm &form) {
        struct Ends {
            CodeListForm &f;
            ~Ends() { if (f.isOpen()) f.cancel(); }
        } ends{form};
        QTRY_VERIFY(form.isVisible() && form.isActiveWindow());
        if (!change)
            fillSample(form, "Vnos");
        QLineEdit *e = edit(form.field(field));
        QVERIFY(e);
        typeAndLeave(e, typed);
        if (refusal.isEmpty()) {
            QVERIFY2(messages->messages().isEmpty(), qPrintable(messages->messages().value(0).text));
            form.save();
            rowId = form.record().rowId;
            walked = true;
            return;
        }
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QCOMPARE(messages->messages().size(), 1);
        QCOMPARE(messages->messages()[0].text, refusal);
        QCOMPARE(e->text(), typed); // kept as typed, to be put right
        form.save();
        QVERIFY(form.isOpen());
        QCOMPARE(messages->messages().size(), 2);
        QCOMPARE(messages->messages()[1].text, refusal);
        QTRY_COMPARE(QApplication::focusWidget(), e);
        walked = true;
    });
    QVERIFY(walked);
    if (refusal.isEmpty()) {
        QCOMPARE(response, int(RequestCompleted));
        std::unique_ptr<RecordBuffer> row = list->description().make();
        QVERIFY(store().fetchRow(*row, rowId));
        const QVariant v = row->value(field);
        QCOMPARE(v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString(), stored);
    } else {
        QCOMPARE(response, int(RequestCancelled));
        QCOMPARE(storedRows(table), before);
    }
    list->finish(RequestCompleted);
}

// A row stored by something other than the form (an older version's folder, an import, a
// hand edit) may hold a number its field cannot hold (a text, a fraction, more digits than
// its column, below 0 in an unsigned field) or one its meaning refuses. The form shows it
// as it is stored and names it as it opens, with the keyboard in the field; F2 refuses it,
// naming what is stored, and stores nothing until the clerk types a value, whatever it is
// (a 0 over a text read as 0 included), which is then stored.
void CodeListWindowsTest::aNumberStoredByOtherMeansIsShownAsItIsAndRefusedOnSaving_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("kept");  // what the column is given
    QTest::addColumn<QString>("shown");  // what the field shows, and the box names
    QTest::addColumn<QString>("typed");  // the value the clerk types then
    QTest::addColumn<QString>("stored"); // and the column holds
    // each form with a number field, and a field where nothing below 0 is (an unsigned
    // one where the form has one) with what -5 there shows as
    const struct {
        const char *procedure, *field, *label, *unitsOfOneAndAHalf, *negativeField, *negativeLabel, *negativeShown;
        const char *negativeTyped; // what the clerk types there (a loan of no instalments would say so on saving)
    } forms[] = {
        {"VALDELAVEC", "POGODBABTO", "Pogodbena bruto plača za polni delovni čas", "150", "DOPUST",
         "Letni dopust (dni)", "-5", "0"},
        {"T_PRISPEVKI", "PROCENT", "Stopnja", "1500", "SKUPINA", "Skupina (s.p.)", "-5", "0"},
        {"VALKRAJEVNASKUPNOST", "PROCENT", "Stopnja samoprispevka", "1500", "PROCENT", "Stopnja samoprispevka",
         "-0,005%", "0"},
        {"T_SEZNAMKREDITOV", "ZNESEKKREDITA", "Znesek kredita", "150", "STEVILOOBROKOV1", "1. stopnja: obrokov", "-5",
         "12"},
    };
    for (const auto &f : forms) {
        const QString form = QString::fromLatin1(f.procedure);
        const QString label = QString::fromUtf8(f.label);
        QTest::addRow("%s as a text", f.procedure) << form << f.field << label << QVariant("abc") << "abc" << "0"
                                                   << "0";
        QTest::addRow("%s as a fraction", f.procedure)
            << form << f.field << label << QVariant(12.345) << "12.345" << "0" << "0";
        QTest::addRow("%s beyond every number", f.procedure)
            << form << f.field << label << QVariant(1e20) << "1.0e+20" << "1,5" << f.unitsOfOneAndAHalf;
        QTest::addRow("%s below 0 where none is", f.procedure)
            << form << f.negativeField << QString::fromUtf8(f.negativeLabel) << QVariant(-5)
            << QString::fromUtf8(f.negativeShown) << f.negativeTyped << f.negativeTyped;
    }
    QTest::newRow("union dues below 0 by their meaning")
        << "VALSINDIKAT" << "PROCENT" << "Članarina" << QVariant(-800) << "-8,00%" << "0,8" << "80";
    QTest::newRow("a municipal rate beyond its column")
        << "VALOBCINA" << "PROCENT" << "Stopnja samoprispevka" << QVariant(1000000) << "1.000,000" << "1" << "1000";
    QTest::newRow("a worker's start as a text")
        << "VALDELAVEC" << "DATUMPRIHODA" << "Datum nastopa na delo" << QVariant("abc") << "abc" << "1.3.2012"
        << QString::number(dayNumber(QDate(2012, 3, 1)));
}

void CodeListWindowsTest::aNumberStoredByOtherMeansIsShownAsItIsAndRefusedOnSaving()
{
    QFETCH(QString, procedure);
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QVariant, kept);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    fixtures::buildCompany(store());
    const TableDef &table = *find(procedure)->table;
    QSqlQuery first = store().exec(QStringLiteral("SELECT MIN(ROW_ID) FROM %1").arg(table.name));
    QVERIFY(first.next());
    const qint64 rowId = first.value(0).toLongLong();
    const auto column = [&] {
        QSqlQuery q = store().exec(QStringLiteral("SELECT %1 FROM %2 WHERE ROW_ID = ?").arg(field, table.name), {rowId});
        return q.next() ? q.value(0) : QVariant();
    };
    store().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ROW_ID = ?").arg(table.name, field), {kept, rowId});
    const QStringList before = storedRows(table);
    const QString notice = QStringLiteral("»%1« ni število, ki ga polje lahko hrani: shranjeno je »%2«.|Okno kaže, "
                                          "kar je shranjeno. Vpišite vrednost, ki naj velja, preden zapis shranite "
                                          "s F2; F10 pusti zapis, kot je.")
                               .arg(label, shown);
    const QString refusal = QStringLiteral("V polju »%1« je shranjeno »%2«, česar polje ne more hraniti.|Vpišite "
                                           "vrednost, ki naj velja.")
                                .arg(label, shown);

    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(procedure));
    QVERIFY(list);
    const int row = list->list()->model().rowOf(rowId);
    QVERIFY(row >= 0);
    list->list()->setCurrentRow(row);
    bool walked = false;
    const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
        struct Ends {
            CodeListForm &f;
            ~Ends() { if (f.isOpen()) f.cancel(); }
        } ends{form};
        QTRY_VERIFY(form.isVisible() && form.isActiveWindow());
        QLineEdit *e = form.dayEditor(field);
        if (!e)
            e = edit(form.field(field));
        // named as it opens, shown as stored, the keyboard in it
        QTRY_COMPARE(messages->messages().size(), 1);
        QCOMPARE(messages->messages()[0].text, notice);
        QCOMPARE(e->text(), shown);
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QVERIFY(!form.hasUnsavedChanges());

        form.save();
        QVERIFY(form.isOpen());
        QCOMPARE(messages->messages().size(), 2);
        QCOMPARE(messages->messages()[1].text, refusal);
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->text(), shown);
        QCOMPARE(storedRows(table), before);

        typeAndLeave(e, typed);
        QVERIFY2(messages->messages().size() == 2, qPrintable(messages->messages().last().text));
        form.save();
        QVERIFY2(messages->messages().size() == 2, qPrintable(messages->messages().last().text));
        walked = true;
    });
    QVERIFY(walked);
    QCOMPARE(response, int(RequestCompleted));
    QCOMPARE(column().toString(), stored);
    list->finish(RequestCompleted);
}

// A read-only field or a tick box the clerk leaves alone may hold what its field cannot
// (stored by something other than the forms): saving the row with another field changed
// leaves that column exactly as it was stored, never the 0 or the cut number it was read as.
void CodeListWindowsTest::aColumnTheFormDoesNotEditKeepsWhatIsStored_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("column");   // the column left alone
    QTest::addColumn<QVariant>("kept");    // what it is given
    QTest::addColumn<QString>("field");    // the field changed
    QTest::addColumn<QString>("typed");
    QTest::newRow("a worker's days of leave used as a text")
        << "VALDELAVEC" << "DOPUSTPORABLJEN" << QVariant("abc") << "DOPUST" << "25";
    QTest::newRow("a worker's days of leave used beyond their field")
        << "VALDELAVEC" << "DOPUSTPORABLJEN" << QVariant(300) << "DOPUST" << "25";
    QTest::newRow("a worker's days of leave used as a fraction")
        << "VALDELAVEC" << "DOPUSTPORABLJEN" << QVariant(2.5) << "DOPUST" << "25";
    QTest::newRow("a creditor's tick box as a text")
        << "VALKREDITOR" << "SAMOPRISPEVEK" << QVariant("da") << "NAZIV" << "Posojilnica";
}

void CodeListWindowsTest::aColumnTheFormDoesNotEditKeepsWhatIsStored()
{
    QFETCH(QString, procedure);
    QFETCH(QString, column);
    QFETCH(QVariant, kept);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    fixtures::buildCompany(store());
    const TableDef &table = *find(procedure)->table;
    QSqlQuery first = store().exec(QStringLiteral("SELECT MIN(ROW_ID) FROM %1").arg(table.name));
    QVERIFY(first.next());
    const qint64 rowId = first.value(0).toLongLong();
    QVERIFY(rowId > 0);
    const auto held = [&](const QString &name) {
        QSqlQuery q = store().exec(
            QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM %2 WHERE ROW_ID = ?").arg(name, table.name),
            {rowId});
        return q.next() ? q.value(0).toString() : QString();
    };
    store().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ROW_ID = ?").arg(table.name, column), {kept, rowId});
    const QString before = held(column);

    auto *list = qobject_cast<CodeListWindow *>(frame->startProcedure(procedure));
    QVERIFY(list);
    const int row = list->list()->model().rowOf(rowId);
    QVERIFY(row >= 0);
    list->list()->setCurrentRow(row);
    bool walked = false;
    const int response = run(*list, ChangeRecord, [&](CodeListForm &form) {
        struct Ends {
            CodeListForm &f;
            ~Ends() { if (f.isOpen()) f.cancel(); }
        } ends{form};
        QTRY_VERIFY(form.isVisible() && form.isActiveWindow());
        typeAndLeave(edit(form.field(field)), typed);
        form.save();
        QVERIFY2(messages->messages().isEmpty(), qPrintable(messages->messages().value(0).text));
        walked = true;
    });
    QVERIFY(walked);
    QCOMPARE(response, int(RequestCompleted));
    QVERIFY(held(field).contains(typed));
    QCOMPARE(held(column), before);
    list->finish(RequestCompleted);
}

// A loan entered without its state owes what was lent less what was repaid before the
// payroll took it over: the list shows it so under "Preostalo", not as paid off. What the
// clerk types there, and what a loan already stored holds, is kept.
qint64 CodeListWindowsTest::saveLoan(CodeListWindow *&list, bool stored, const QStringList &typed)
{
    list = qobject_cast<CodeListWindow *>(frame->startProcedure("T_SEZNAMKREDITOV"));
    if (!list)
        return 0;
    if (stored)
        list->list()->setCurrentRow(0);
    qint64 rowId = 0;
    const int response = run(*list, stored ? ChangeRecord : InsertRecord, [&](CodeListForm &form) {
        struct Ends {
            CodeListForm &f;
            ~Ends()
            {
                if (f.isOpen())
                    f.cancel();
            }
        } ends{form};
        QTRY_VERIFY(form.isVisible() && form.isActiveWindow());
        QStringList entries = typed;
        if (!stored)
            entries << "DELAVEC=1"
                    << "IDKREDITORJA=1";
        for (const QString &t : entries) {
            QWidget *editor = form.field(t.section(u'=', 0, 0)).editor();
            if (auto *choice = qobject_cast<QComboBox *>(editor))
                choice->setCurrentIndex(t.section(u'=', 1).toInt());   // "Ne", "Da"
            else
                edit(form.field(t.section(u'=', 0, 0)))->setText(t.section(u'=', 1));
        }
        form.save();
        rowId = form.record().rowId;
    });
    return response == RequestCompleted ? rowId : 0;
}

void CodeListWindowsTest::aNewLoansRemainderIsWhatIsOwed_data()
{
    QTest::addColumn<bool>("stored");        // a loan already stored, changed
    QTest::addColumn<QStringList>("typed");  // field=text
    QTest::addColumn<QString>("amountLeft"); // as the list shows it
    QTest::addColumn<int>("countLeft");
    const QStringList loan{"ZNESEKKREDITA=1.200,00", "STEVILOOBROKOV=20", "STEVILOOBROKOV1=20", "OBROK1=60,00"};
    QTest::newRow("new, its state left blank") << false << loan << "1.200,00" << 20;
    QTest::newRow("new, part repaid before")
        << false << loan + QStringList{"STEVILOPREJPLACANIH=5", "ZNESEKPREJPLACANIH=300,00"} << "900,00" << 15;
    QTest::newRow("new, its remainder typed")
        << false << loan + QStringList{"STEVILOPREOSTALIH=8", "ZNESEKPREOSTALIH=480,00"} << "480,00" << 8;
    QTest::newRow("new, repaid before in full")
        << false << loan + QStringList{"STEVILOPREJPLACANIH=20", "ZNESEKPREJPLACANIH=1.200,00"} << "0,00" << 0;
    QTest::newRow("stored, paid off, changed") << true << loan << "0,00" << 0;
}

void CodeListWindowsTest::aNewLoansRemainderIsWhatIsOwed()
{
    QFETCH(bool, stored);
    QFETCH(QStringList, typed);
    QFETCH(QString, amountLeft);
    QFETCH(int, countLeft);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    fixtures::buildCompany(store());
    store().removeWhere(KREDIT::table(), {});
    if (stored) {
        KREDIT k;
        k.DELAVEC = 1;
        k.IDKREDITORJA = 1;
        store().add(k);
    }
    CodeListWindow *list = nullptr;
    const qint64 rowId = saveLoan(list, stored, typed);
    QVERIFY(list);
    QVERIFY2(messages->messages().isEmpty(), qPrintable(messages->messages().value(0).text));
    KREDIT k;
    QVERIFY(store().fetchRow(k, rowId));
    QCOMPARE(k.ZNESEKKREDITA.toString(), QString("1200"));
    QCOMPARE(k.STEVILOPREOSTALIH, countLeft);
    list->list()->refresh();
    list::ListModel &m = list->list()->model();
    const int row = m.rowOf(rowId);
    QVERIFY(row >= 0);
    QCOMPARE(m.headerData(4, Qt::Horizontal).toString(), QString("Preostalo"));
    QCOMPARE(m.data(m.index(row, 4)).toString(), amountLeft);
    list->finish(RequestCompleted);
}

// A loan whose first stage has no instalments takes nothing each month, whatever its count
// ("Število obrokov" 0 reads as a standing deduction): its form says so once it is saved,
// and stores it all the same. A standing deduction, a loan with instalments and a
// graduated loan the payroll has paid off are saved without a word. Whether the form
// speaks is whether the calculation takes nothing.
void CodeListWindowsTest::aLoanThatTakesNoInstalmentIsNamedWhenSaved_data()
{
    QTest::addColumn<bool>("stored");       // a loan already stored (paid through the payroll), changed
    QTest::addColumn<QStringList>("typed"); // field=text
    QTest::addColumn<bool>("named");
    QTest::newRow("no count, no instalments in the first stage")
        << false << QStringList{"STEVILOOBROKOV=0", "STEVILOOBROKOV1=0", "OBROK1=50,00"} << true;
    QTest::newRow("a count, no instalments in the first stage")
        << false << QStringList{"STEVILOOBROKOV=12", "STEVILOOBROKOV1=0", "OBROK1=50,00"} << true;
    QTest::newRow("graduated, no instalments in the first stage")
        << false << QStringList{"STOPNJEVANO=1", "STEVILOOBROKOV1=0", "STEVILOOBROKOV2=6", "OBROK2=50,00"} << true;
    QTest::newRow("a standing deduction")
        << false << QStringList{"STEVILOOBROKOV=0", "STEVILOOBROKOV1=1", "OBROK1=50,00"} << false;
    QTest::newRow("a count and its instalments")
        << false << QStringList{"STEVILOOBROKOV=12", "STEVILOOBROKOV1=12", "OBROK1=50,00"} << false;
    QTest::newRow("graduated, paid off through the payroll") << true << QStringList{"PARTIJAKREDITA=77"} << false;
}

void CodeListWindowsTest::aLoanThatTakesNoInstalmentIsNamedWhenSaved()
{
    QFETCH(bool, stored);
    QFETCH(QStringList, typed);
    QFETCH(bool, named);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    fixtures::buildCompany(store());
    store().removeWhere(KREDIT::table(), {});
    if (stored) {
        KREDIT k;
        k.DELAVEC = 1;
        k.IDKREDITORJA = 1;
        k.STOPNJEVANO = 1;
        k.STEVILOPLACANIH = 6;
        k.ZNESEKPLACANIH = mz::Decimal::parse("300");
        store().add(k);
    }
    CodeListWindow *list = nullptr;
    const qint64 rowId = saveLoan(list, stored, typed);
    QVERIFY(list);
    KREDIT k;
    QVERIFY(store().fetchRow(k, rowId));
    QCOMPARE(data::takesInstalment(k), !named && !stored);
    QStringList texts;
    for (const Message &m : messages->messages())
        texts << m.text;
    QCOMPARE(texts, named ? QStringList{noInstalmentText()} : QStringList{});
    if (named)
        QCOMPARE(messages->messages().first().icon, MessageIcon::Information);
    list->finish(RequestCompleted);
}

QTEST_MAIN(CodeListWindowsTest)
#include "codelists_windows_test.moc"
