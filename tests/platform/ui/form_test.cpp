// The generic form through the request protocol: rows in the store, responses,
// the delete confirmation, duplicate keys, formats, Enter, tabs, field history.

#include "fixture.h"
#include "platform/core/daycount.h"

#include "platform/ui/form.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace mz;

namespace {

// A worker form: the net amount is half the gross one (a calculated, read-only field).
class WorkerForm : public Form {
public:
    WorkerForm(Context &ctx, bool viewOnly = false) : Form("F_UiWorker", ctx, ctx.buf<UI_WORKER>())
    {
        setViewOnly(viewOnly);
        addField("Šifra", "SIFRA");
        addField("Priimek", "PRIIMEK");
        addTab("Plača", Qt::Key_F5);
        addField("Plača", "PLACA");
        addField("Neto", "NETO").readOnly();
        addTab("Ostalo", Qt::Key_F6);
        addField("Rojstvo", "ROJSTVO");
        addField("Vrsta", "VRSTA", FieldFormat::Choice, {{"R", "Redni"}, {"P", "Pogodbeni"}});
        addField("Nastop", "NASTOP", FieldFormat::DayNumber);
    }
    QString refuse;     // beforeSave refuses with this text
    int accepted = 0;

protected:
    void recalculate() override
    {
        auto &w = static_cast<UI_WORKER &>(record());
        w.NETO = Decimal(w.PLACA) / Decimal(2);
    }
    void fieldAccepted(FormField &) override { ++accepted; }
    bool beforeSave() override
    {
        if (refuse.isEmpty())
            return true;
        message(this, " Opozorilo!", refuse, MessageIcon::Warning);
        return false;
    }
};

QLineEdit *edit(Form &f, const char *field) { return qobject_cast<QLineEdit *>(f.field(field).editor()); }

// The worker form whose code takes 1 to 9999 and whose net is the cube of the gross
// over 10^18: a gross of nine digits fits its field, yet its cube is beyond what the
// program computes with.
class RangedForm : public WorkerForm {
public:
    explicit RangedForm(Context &ctx) : WorkerForm(ctx) { field("SIFRA").range(1, 9999); }

protected:
    void recalculate() override
    {
        auto &w = static_cast<UI_WORKER &>(record());
        const Decimal gross(w.PLACA);
        w.NETO = gross * gross * gross / Decimal::parse("1000000000000000000");
    }
};

} // namespace

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void insertThroughTheProtocol();
    void changeStoresTheEditedRow();
    void cancelLeavesTheCallersRow();
    void deleteAsksAndNeverShows_data();
    void deleteAsksAndNeverShows();
    void viewRequestStoresNothing();
    void viewOnlyFormRefusesInsertAndDelete_data();
    void viewOnlyFormRefusesInsertAndDelete();
    void duplicateKeyKeepsTheFormOpen();
    void beforeSaveMayRefuse();
    void formats_data();
    void formats();
    void invalidValueIsRefused();
    void inputThatCannotBeStoredKeepsTheFormOpen();
    void busyDataOffersARetry();
    void enterMovesPastSkippedFields();
    void functionKeysSwitchTabs();
    void ctrlHRecallsTheLastSavedRow();
    void typingReplacesWhatTheFieldShows();
    void closingAChangedFormAsks();
    void aPastedTextIsKeptAsOneLine();
    void aNumberOutsideItsRangeIsRefusedWhereTyped();
    void aFigureBeyondTheCalculationKeepsTheFormAndStoresNothing();
    void aSaveLeavesWhatItDoesNotChangeAsStored_data();
    void aSaveLeavesWhatItDoesNotChangeAsStored();
};

// A row stored by something other than the forms (an import, an older version's folder, a
// hand edit) may hold in a number's column what its field cannot: a text, a fraction, a
// number wider than the field. Saving the row with another field changed leaves such a
// column off the form as it was stored, whether it writes back the whole row or only what
// it changed; one the form shows is named as it opens and the save is refused until the
// clerk types over it, the row staying as stored.
void FormTest::aSaveLeavesWhatItDoesNotChangeAsStored_data()
{
    QTest::addColumn<bool>("changedOnly");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("shown");
    const struct {
        const char *name, *column;
        QVariant stored;
        bool shown;
    } cases[] = {
        {"a column off the form holding a text", "OBCINA", QVariant("abc"), false},
        {"a column off the form holding a fraction", "OBCINA", QVariant(12.5), false},
        {"a column off the form beyond its field", "OBCINA", QVariant(qlonglong(1000000000000)), false},
        {"a date shown untouched holding a text", "ROJSTVO", QVariant("31.02.2012"), true},
        {"an amount shown untouched holding a fraction of a cent", "PLACA", QVariant(612.5), true},
    };
    for (const bool changedOnly : {false, true})
        for (const auto &c : cases)
            QTest::addRow("%s, %s", changedOnly ? "changed fields only" : "the whole row", c.name)
                << changedOnly << QString::fromLatin1(c.column) << c.stored << c.shown;
}

void FormTest::aSaveLeavesWhatItDoesNotChangeAsStored()
{
    QFETCH(bool, changedOnly);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(bool, shown);
    MessageRecorder messages;
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    const auto held = [&] {
        QSqlQuery q = data.store().exec(
            QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM UI_WORKER WHERE SIFRA = 5").arg(column));
        return q.next() ? q.value(0).toString() : QString();
    };
    data.store().exec(QStringLiteral("UPDATE UI_WORKER SET %1 = ? WHERE SIFRA = 5").arg(column), {stored});
    const QString before = held();
    QVERIFY(!before.startsWith("integer:0"));

    Context ctx(data.store());
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 5;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));
    ctx.GlobalRequest = ChangeRecord;
    auto *form = new WorkerForm(ctx);
    form->setWriteBackChangedOnly(changedOnly);
    QVERIFY(form->open());
    edit(*form, "PRIIMEK")->setText("Horvat");
    form->save();
    if (shown) {
        // refused on saving, naming what is stored
        QTRY_VERIFY(!messages.messages().isEmpty());
        QVERIFY(!form->hasEnded());
        form->cancel();
        QCOMPARE(data.workerName(5), QString("Novak"));
    } else {
        QVERIFY(form->hasEnded());
        QCOMPARE(ctx.GlobalResponse, int(RequestCompleted));
        QCOMPARE(data.workerName(5), QString("Horvat"));
        QVERIFY(messages.messages().isEmpty());
    }
    QCOMPARE(held(), before);
}

void FormTest::insertThroughTheProtocol()
{
    DataFolder &data = DataFolder::fresh();
    Context ctx(data.store());
    procedures::add("F_UiWorker", [](Context &c) { return new WorkerForm(c); });
    auto *caller = new Window("T_UiWorker", ctx);
    caller->open();
    caller->show();

    int seenRequest = -1, seenResponse = -1;
    QTimer::singleShot(0, [&] {
        WorkerForm *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<WorkerForm *>(w); f && f->isOpen())
                form = f;
        QVERIFY(form);
        seenRequest = ctx.GlobalRequest;
        seenResponse = ctx.GlobalResponse;
        QCOMPARE(form->windowTitle(), QString("Vnos"));
        edit(*form, "SIFRA")->setText("12");
        edit(*form, "PRIIMEK")->setText("Kovač");
        edit(*form, "PLACA")->setText("1.234,56");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    ctx.buf<UI_WORKER>().SIFRA = 99;   // an insert starts from a cleared row
    ctx.GlobalRequest = InsertRecord;
    ctx.GlobalResponse = 7;
    const int response = callProcedure("F_UiWorker", *caller);

    QCOMPARE(seenRequest, 0);     // the form took the request
    QCOMPARE(seenResponse, 0);
    QCOMPARE(response, int(RequestCompleted));
    QCOMPARE(ctx.GlobalResponse, int(RequestCompleted));
    QCOMPARE(data.workers(), 1);
    UI_WORKER w;
    w.SIFRA = 12;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));
    QCOMPARE(QString(w.PRIIMEK), QString("Kovač"));
    QCOMPARE(Decimal(w.PLACA), Decimal::fromUnits(123456, 2));
    QCOMPARE(Decimal(w.NETO), Decimal::fromUnits(61728, 2));   // recalculated before saving
    QCOMPARE(ctx.buf<UI_WORKER>().rowId, w.rowId);
    procedures::remove("F_UiWorker");
    delete caller;
}

void FormTest::changeStoresTheEditedRow()
{
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Context ctx(data.store());
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 5;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));

    ctx.GlobalRequest = ChangeRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    QCOMPARE(form->windowTitle(), QString("Spreminjanje"));
    QCOMPARE(edit(*form, "PRIIMEK")->text(), QString("Novak"));
    edit(*form, "PRIIMEK")->setText("Horvat");
    form->save();
    QVERIFY(form->hasEnded());
    QCOMPARE(ctx.GlobalResponse, int(RequestCompleted));
    QCOMPARE(data.workerName(5), QString("Horvat"));
    QCOMPARE(data.workers(), 1);
}

void FormTest::cancelLeavesTheCallersRow()
{
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Context ctx(data.store());
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 5;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));
    const qint64 row = w.rowId;

    for (int request : {int(ChangeRecord), int(InsertRecord)}) {
        ctx.GlobalRequest = request;
        auto *form = new WorkerForm(ctx);
        QVERIFY(form->open());
        edit(*form, "PRIIMEK")->setText("Horvat");
        form->acceptField(form->field("PRIIMEK"));
        QTest::keyClick(edit(*form, "PRIIMEK"), Qt::Key_F10);
        QVERIFY(form->hasEnded());
        QCOMPARE(ctx.GlobalResponse, int(RequestCancelled));
        QCOMPARE(QString(w.PRIIMEK), QString("Novak"));
        QCOMPARE(int(w.SIFRA), 5);
        QCOMPARE(w.rowId, row);
    }
    QCOMPARE(data.workerName(5), QString("Novak"));
}

void FormTest::deleteAsksAndNeverShows_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("response");
    QTest::addColumn<qint64>("left");
    QTest::newRow("yes") << int(YesButton) << int(RequestCompleted) << qint64(1);
    QTest::newRow("no") << int(NoAnswerButton) << int(RequestCancelled) << qint64(2);
}

void FormTest::deleteAsksAndNeverShows()
{
    QFETCH(int, answer);
    QFETCH(int, response);
    QFETCH(qint64, left);
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    data.addWorker(6, "Horvat");
    Context ctx(data.store());
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 5;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));

    MessageRecorder messages([&](const Message &) { return MessageButton(answer); });
    ctx.GlobalRequest = DeleteRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(!form->open());
    QVERIFY(!form->isVisible());
    QCOMPARE(ctx.GlobalRequest, 0);
    QCOMPARE(ctx.GlobalResponse, response);
    QCOMPARE(data.workers(), left);
    QCOMPARE(data.workerName(6), QString("Horvat"));
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].buttons, int(YesButton | NoAnswerButton));
    QCOMPARE(effectiveDefault(messages.messages()[0]), NoAnswerButton);
    QCOMPARE(messages.messages()[0].text, Form::deleteQuestion());
    delete form;
}

void FormTest::viewRequestStoresNothing()
{
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Context ctx(data.store());
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 5;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));

    ctx.GlobalRequest = ViewRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    QCOMPARE(form->windowTitle(), QString("Pregled"));
    for (FormField *f : form->fields())
        QVERIFY2(f->isReadOnly(), qPrintable(f->name()));
    edit(*form, "PRIIMEK")->setText("Horvat");   // read-only: only a program can do this
    form->save();
    QVERIFY(form->hasEnded());
    QCOMPARE(ctx.GlobalResponse, int(RequestCancelled));
    QCOMPARE(data.workerName(5), QString("Novak"));
}

void FormTest::viewOnlyFormRefusesInsertAndDelete_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("insert") << int(InsertRecord);
    QTest::newRow("delete") << int(DeleteRecord);
}

void FormTest::viewOnlyFormRefusesInsertAndDelete()
{
    QFETCH(int, request);
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Context ctx(data.store());
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 5;
    QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));

    MessageRecorder messages([](const Message &) { return YesButton; });   // "yes" to anything
    ctx.GlobalRequest = request;
    auto *form = new WorkerForm(ctx, true);
    QVERIFY(!form->open());
    delete form;
    QCOMPARE(ctx.GlobalResponse, int(RequestCancelled));
    QCOMPARE(ctx.GlobalRequest, 0);
    QCOMPARE(data.workers(), 1);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);

    // a change request on a view-only form completes and stores the row as it was
    ctx.GlobalRequest = ChangeRecord;
    form = new WorkerForm(ctx, true);
    QVERIFY(form->open());
    form->save();
    QCOMPARE(ctx.GlobalResponse, int(RequestCompleted));
    QCOMPARE(data.workerName(5), QString("Novak"));
}

void FormTest::duplicateKeyKeepsTheFormOpen()
{
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Context ctx(data.store());
    MessageRecorder messages;
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    edit(*form, "SIFRA")->setText("5");
    edit(*form, "PRIIMEK")->setText("Kranjc");
    form->save();

    QVERIFY(!form->hasEnded());
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.messages()[0].text.contains("že obstaja"), qPrintable(messages.messages()[0].text));
    QCOMPARE(data.workers(), 1);
    QCOMPARE(data.workerName(5), QString("Novak"));

    // the user corrects the code and saves again
    edit(*form, "SIFRA")->setText("6");
    form->save();
    QVERIFY(form->hasEnded());
    QCOMPARE(ctx.GlobalResponse, int(RequestCompleted));
    QCOMPARE(data.workerName(6), QString("Kranjc"));
}

void FormTest::beforeSaveMayRefuse()
{
    DataFolder &data = DataFolder::fresh();
    Context ctx(data.store());
    MessageRecorder messages;
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    form->refuse = "Manjka priimek!";
    QVERIFY(form->open());
    edit(*form, "SIFRA")->setText("8");
    form->save();
    QVERIFY(!form->hasEnded());
    QCOMPARE(data.workers(), 0);
    QCOMPARE(messages.messages().value(0).text, QString("Manjka priimek!"));
    form->refuse.clear();
    form->save();
    QCOMPARE(data.workers(), 1);
}

void FormTest::formats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("amount grouped") << "PLACA" << "1.234,56" << QVariant::fromValue(Decimal::fromUnits(123456, 2)) << "1.234,56";
    QTest::newRow("amount plain") << "PLACA" << "-1234,5" << QVariant::fromValue(Decimal::fromUnits(-123450, 2)) << "-1.234,50";
    QTest::newRow("amount blank") << "PLACA" << "" << QVariant::fromValue(Decimal()) << "0,00";
    // A '.' groups thousands as a Slovenian clerk types them; one with one or two digits
    // after it is the point.
    QTest::newRow("amount thousands") << "PLACA" << "1.500" << QVariant::fromValue(Decimal(1500)) << "1.500,00";
    QTest::newRow("amount thousands, cents") << "PLACA" << "1.500,25" << QVariant::fromValue(Decimal::fromUnits(150025, 2)) << "1.500,25";
    QTest::newRow("amount dot point") << "PLACA" << "12.5" << QVariant::fromValue(Decimal::fromUnits(1250, 2)) << "12,50";
    QTest::newRow("amount comma point") << "PLACA" << "12,5" << QVariant::fromValue(Decimal::fromUnits(1250, 2)) << "12,50";
    QTest::newRow("amount negative cent") << "PLACA" << "-0,01" << QVariant::fromValue(Decimal::fromUnits(-1, 2)) << "-0,01";
    QTest::newRow("whole") << "SIFRA" << "1.234" << QVariant(1234) << "1234";
    QTest::newRow("date") << "ROJSTVO" << "3.2.1975" << QVariant(QDate(1975, 2, 3)) << "03.02.1975";
    QTest::newRow("no date") << "ROJSTVO" << "" << QVariant(QDate()) << "";
    QTest::newRow("day number") << "NASTOP" << "1.3.2005" << QVariant(mz::dayNumber(QDate(2005, 3, 1))) << "01.03.2005";
    QTest::newRow("no day") << "NASTOP" << "" << QVariant(0) << "";
    QTest::newRow("text cut") << "PRIIMEK" << "Abcdefghijklmno" << QVariant(QString("Abcdefghij")) << "Abcdefghij";
}

void FormTest::formats()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    DataFolder &data = DataFolder::fresh();
    Context ctx(data.store());
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    auto *e = qobject_cast<QLineEdit *>(form->field(field).editor());
    e->setMaxLength(100);   // as if pasted past the editor's limit
    e->setText(typed);
    QVERIFY(form->acceptField(form->field(field)));
    const QVariant v = form->record().value(field);
    if (stored.canConvert<Decimal>() && stored.userType() == qMetaTypeId<Decimal>())
        QCOMPARE(v.value<Decimal>(), stored.value<Decimal>());
    else if (stored.typeId() == QMetaType::QDate)
        QCOMPARE(v.toDate(), stored.toDate());
    else
        QCOMPARE(v.toString().trimmed(), stored.toString());
    QCOMPARE(e->text(), shown);
    delete form;
}

void FormTest::invalidValueIsRefused()
{
    // A date that does not exist, a number the field cannot hold (never wrapped), and
    // amounts that are no amount; the message names the field by its label.
    const struct { const char *field, *text, *label; } cases[] = {
        {"ROJSTVO", "31.2.2020", "Rojstvo"}, {"SIFRA", "3000000000", "Šifra"}, {"NASTOP", "32.1.2020", "Nastop"},
        {"PLACA", "1.2.3", "Plača"},         {"PLACA", "abc", "Plača"},        {"PLACA", "1.5000", "Plača"}};
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        MessageRecorder messages;
        ctx.GlobalRequest = InsertRecord;
        auto *form = new WorkerForm(ctx);
        QVERIFY(form->open());
        edit(*form, "SIFRA")->setText("7");
        edit(*form, c.field)->setText(c.text);
        form->save();
        QVERIFY(!form->hasEnded());
        QCOMPARE(data.workers(), 0);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains(QString::fromUtf8(c.label)));
        delete form;
    }
}

void FormTest::inputThatCannotBeStoredKeepsTheFormOpen()
{
    // An amount beyond what the program computes with, one wider than its field, and
    // texts outside code page 1250: each is refused naming the field (and the character),
    // every save again gives the same message, and the corrected input is stored.
    const struct { const char *field, *text, *label, *shown; } cases[] = {
        {"PLACA", "99999999999999999999", "Plača", nullptr},
        {"PLACA", "999999999999", "Plača", nullptr},
        {"PRIIMEK", "Novak\U0001F600", "Priimek", "\U0001F600"},
        {"PRIIMEK", "Жан", "Priimek", "Ж"},
    };
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        MessageRecorder messages;
        ctx.GlobalRequest = InsertRecord;
        auto *form = new WorkerForm(ctx);
        QVERIFY(form->open());
        edit(*form, "SIFRA")->setText("7");
        edit(*form, c.field)->setText(QString::fromUtf8(c.text));
        form->save();
        form->save(); // F2 again
        QVERIFY(!form->hasEnded());
        QCOMPARE(data.workers(), 0);
        QCOMPARE(messages.messages().size(), 2);
        const QString text = messages.messages()[0].text;
        QVERIFY2(text.contains(QString::fromUtf8(c.label)), qPrintable(text));
        if (c.shown)
            QVERIFY2(text.contains(QString::fromUtf8(c.shown)), qPrintable(text));
        QVERIFY(edit(*form, c.field)->text().remove(u'.').startsWith(QString::fromUtf8(c.text))); // input kept
        edit(*form, c.field)->setText(QString(c.field) == "PLACA" ? "1.000,00" : "Novak");
        form->save();
        QVERIFY(form->hasEnded());
        QCOMPARE(data.workers(), 1);
    }
}

void FormTest::busyDataOffersARetry()
{
    // Another connection holds the data: the wait ends in the busy message with a retry;
    // the first answer gives up (the form stays with its input), the retry after the
    // other writer has finished stores the row.
    DataFolder &data = DataFolder::fresh();
    Store store(data.dir.filePath("data.db"), 100);
    Store other(data.dir.filePath("data.db"), 100);
    other.exec("BEGIN IMMEDIATE");
    Context ctx(store);
    QList<MessageButton> answers{CancelButton, RetryButton};
    MessageRecorder messages([&](const Message &m) {
        const MessageButton a = answers.takeFirst();
        if (answers.isEmpty())
            other.exec("COMMIT");
        return m.buttons & RetryButton ? a : OkButton;
    });
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    edit(*form, "SIFRA")->setText("9");
    edit(*form, "PRIIMEK")->setText("Zupan");
    form->save();
    QVERIFY(!form->hasEnded());
    QCOMPARE(edit(*form, "PRIIMEK")->text(), QString("Zupan"));
    form->save();
    QVERIFY(form->hasEnded());
    QCOMPARE(messages.messages().size(), 2);
    QVERIFY(messages.messages()[0].text.startsWith("Podatki so zasedeni"));
    QCOMPARE(messages.messages()[0].buttons, int(RetryButton | CancelButton));
    QCOMPARE(data.workerName(9), QString("Zupan"));
}

void FormTest::enterMovesPastSkippedFields()
{
    DataFolder &data = DataFolder::fresh();
    Context ctx(data.store());
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    form->field("PRIIMEK").skip();
    QVERIFY(form->open());
    form->show();
    form->tabs()->setCurrentIndex(0);
    edit(*form, "SIFRA")->setFocus();
    QCOMPARE(form->focusWidget(), edit(*form, "SIFRA"));
    edit(*form, "SIFRA")->setText("3");
    QTest::keyClick(edit(*form, "SIFRA"), Qt::Key_Return);
    // past the skipped name, into the first field of the first tab
    QCOMPARE(form->focusWidget(), edit(*form, "PLACA"));
    QCOMPARE(int(static_cast<UI_WORKER &>(form->record()).SIFRA), 3);   // taken on the way out
    edit(*form, "PLACA")->setText("10,00");
    QTest::keyClick(edit(*form, "PLACA"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(form->focusWidget(), edit(*form, "ROJSTVO"));              // past the read-only NETO
    QCOMPARE(form->tabs()->currentIndex(), 1);                          // onto the next tab
    QCOMPARE(edit(*form, "NETO")->text(), QString("5,00"));             // recalculated
    QVERIFY(form->accepted >= 2);

    // without the option Enter stays in the field
    form->setEnterMovesToNextField(false);
    QTest::keyClick(edit(*form, "ROJSTVO"), Qt::Key_Return);
    QCOMPARE(form->focusWidget(), edit(*form, "ROJSTVO"));
    delete form;
}

void FormTest::functionKeysSwitchTabs()
{
    DataFolder &data = DataFolder::fresh();
    Context ctx(data.store());
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    form->show();
    QTest::keyClick(edit(*form, "SIFRA"), Qt::Key_F6);
    QCOMPARE(form->tabs()->currentIndex(), 1);
    QTest::keyClick(edit(*form, "SIFRA"), Qt::Key_F5);
    QCOMPARE(form->tabs()->currentIndex(), 0);
    QTest::keyClick(edit(*form, "SIFRA"), Qt::Key_F7);   // no tab of its own: nothing
    QCOMPARE(form->tabs()->currentIndex(), 0);
    QCOMPARE(form->okButton()->text(), QString("F2 &V Redu"));
    QCOMPARE(form->cancelButton()->text(), QString("F10 &Preklic"));
    delete form;
}

void FormTest::ctrlHRecallsTheLastSavedRow()
{
    DataFolder &data = DataFolder::fresh();
    Context ctx(data.store());
    Context other(data.store());

    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    QTest::keyClick(edit(*form, "PRIIMEK"), Qt::Key_H, Qt::ControlModifier);   // nothing saved yet
    QCOMPARE(edit(*form, "PRIIMEK")->text(), QString());
    edit(*form, "SIFRA")->setText("1");
    edit(*form, "PRIIMEK")->setText("Zupan");
    edit(*form, "PLACA")->setText("800,00");
    QTest::keyClick(edit(*form, "SIFRA"), Qt::Key_F2);
    QCOMPARE(ctx.GlobalResponse, int(RequestCompleted));

    ctx.GlobalRequest = InsertRecord;
    form = new WorkerForm(ctx);
    QVERIFY(form->open());
    QTest::keyClick(edit(*form, "PRIIMEK"), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(edit(*form, "PRIIMEK")->text(), QString("Zupan"));
    QCOMPARE(form->record().value("PRIIMEK").toString().trimmed(), QString("Zupan"));
    QCOMPARE(edit(*form, "SIFRA")->text(), QString("0"));   // only the field asked for
    QTest::keyClick(edit(*form, "PLACA"), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(edit(*form, "PLACA")->text(), QString("800,00"));
    QCOMPARE(edit(*form, "NETO")->text(), QString("400,00"));   // the recalled value counts
    delete form;

    // another thread of work keeps its own history
    other.GlobalRequest = InsertRecord;
    form = new WorkerForm(other);
    QVERIFY(form->open());
    QTest::keyClick(edit(*form, "PRIIMEK"), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(edit(*form, "PRIIMEK")->text(), QString());
    delete form;
}

void FormTest::typingReplacesWhatTheFieldShows()
{
    // However a number or date field gets the focus, what the clerk types replaces the
    // "0" or date it shows; a date is typed with or without its dots.
    enum How { Opened, Tab, Click };
    const struct { How how; const char *field, *typed, *stored; } cases[] = {
        {Opened, "SIFRA", "301", "301"},
        {Click, "SIFRA", "302", "302"},
        {Click, "PLACA", "1.500", "1500"},
        {Tab, "ROJSTVO", "10.12.2012", "2012-12-10"},
        {Click, "ROJSTVO", "10122012", "2012-12-10"},
    };
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        ctx.GlobalRequest = InsertRecord;
        auto *form = new WorkerForm(ctx);
        QVERIFY(form->open());
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QLineEdit *e = edit(*form, c.field);
        if (c.how == Tab) {
            form->tabs()->setCurrentIndex(1);
            e->setFocus(Qt::TabFocusReason);
        } else if (c.how == Click) {
            form->tabs()->setCurrentWidget(e->parentWidget()->parentWidget());
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() / 2, e->height() / 2));
        }
        QTRY_VERIFY(e->hasFocus());
        QTRY_COMPARE(e->selectedText(), e->text());
        QTest::keyClicks(e, c.typed);
        form->save();
        QVERIFY2(form->hasEnded(), c.typed);
        const RecordBuffer &row = ctx.buf<UI_WORKER>();
        const QVariant v = row.value(QString::fromLatin1(c.field));
        const QString stored = v.typeId() == QMetaType::QDate      ? v.toDate().toString(Qt::ISODate)
                             : v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString()
                                                                    : QString::number(v.toLongLong());
        QCOMPARE(stored, QString::fromLatin1(c.stored));
        delete form;
    }
}

void FormTest::closingAChangedFormAsks()
{
    // Closing the window or pressing Esc (not "Prekliči") with a changed field asks
    // whether to save it: "Da" stores, "Ne" keeps nothing, "Prekliči" goes back to the
    // form. A form nothing was typed into closes without a question.
    const struct { const char *typed; MessageButton answer; bool asked, closed; const char *stored; } cases[] = {
        {"Kranjc", YesButton, true, true, "Kranjc"},
        {"Kranjc", NoAnswerButton, true, true, "Novak"},
        {"Kranjc", CancelButton, true, false, "Novak"},
        {nullptr, YesButton, false, true, "Novak"},
    };
    for (const bool escape : {false, true})
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        data.addWorker(5, "Novak");
        Context ctx(data.store());
        MessageRecorder messages([&](const Message &) { return c.answer; });
        UI_WORKER &w = ctx.buf<UI_WORKER>();
        w.SIFRA = 5;
        QVERIFY(data.store().fetch(UI_WORKER::KEY_SIFRA, w));
        ctx.GlobalRequest = ChangeRecord;
        QPointer<WorkerForm> form = new WorkerForm(ctx);
        QVERIFY(form->open());
        form->show();
        if (c.typed)
            edit(*form, "PRIIMEK")->setText(c.typed);   // not yet taken: still counts
        if (escape)
            QTest::keyClick(edit(*form, "PRIIMEK"), Qt::Key_Escape);
        else
            form->close();
        QCOMPARE(messages.messages().size(), c.asked ? 1 : 0);
        if (c.asked)
            QCOMPARE(messages.messages()[0].text, QString("Ali želite shraniti spremembe?"));
        QCOMPARE(form.isNull() || form->hasEnded(), c.closed);
        QCOMPARE(data.workerName(5), QString(c.stored));
        if (c.answer == NoAnswerButton)
            QCOMPARE(QString(w.PRIIMEK).trimmed(), QString("Novak"));   // the caller's row as it was
        if (form && !form->hasEnded())
            form->cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void FormTest::aPastedTextIsKeptAsOneLine()
{
    // A paste (from a spreadsheet cell, a paragraph) shows at once without its control
    // characters: line breaks and tabs become one blank, the others go; a text that
    // reaches the field otherwise (set by the program) is cleaned when the field is left.
    const struct { const char *pasted, *kept; } cases[] = {
        {"Nov\r\nak", "Nov ak"}, {"Nov\tak", "Nov ak"},     {"Nov\x1b" "ak", "Novak"},
        {"Nov\r\n\t\nak\x07", "Nov ak"}, {"\x7f" "Novak\r\n", "Novak "},
    };
    for (const bool paste : {true, false})
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        MessageRecorder messages;
        ctx.GlobalRequest = InsertRecord;
        auto *form = new WorkerForm(ctx);
        QVERIFY(form->open());
        edit(*form, "SIFRA")->setText("7");
        QVERIFY(form->acceptField(form->field("SIFRA")));
        QLineEdit *name = edit(*form, "PRIIMEK");
        if (paste) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            name->paste();
            QCOMPARE(name->text(), QString::fromLatin1(c.kept));
        } else {
            name->setText(QString::fromLatin1(c.pasted));
            QVERIFY(form->acceptField(form->field("PRIIMEK")));
            QCOMPARE(name->text(), QString::fromLatin1(c.kept).trimmed());   // shown as kept
        }
        form->save();
        QVERIFY(form->hasEnded());
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(data.workerName(7), QString::fromLatin1(c.kept).trimmed());
        delete form;
    }
}

void FormTest::aNumberOutsideItsRangeIsRefusedWhereTyped()
{
    // Below, above, and beyond what the field's type holds: refused when the field is
    // left, naming the field and the range, the focus kept there; the edges are taken.
    // A blank is 0: taken unless the range checks it.
    const struct { const char *typed; bool taken; FormField::Blank blank = FormField::BlankPasses; } cases[] = {
        {"-1", false}, {"0", false}, {"10000", false}, {"99999999999", false}, {"1", true}, {"9999", true},
        {"", true}, {"  ", true}, {"", false, FormField::BlankChecked}, {"  ", false, FormField::BlankChecked},
        {"1", true, FormField::BlankChecked},
    };
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        MessageRecorder messages;
        ctx.GlobalRequest = InsertRecord;
        auto *form = new RangedForm(ctx);
        form->field("SIFRA").range(1, 9999, c.blank);
        QVERIFY(form->open());
        edit(*form, "SIFRA")->setText(c.typed);
        QCOMPARE(form->acceptField(form->field("SIFRA")), c.taken);
        if (c.taken) {
            QVERIFY(messages.messages().isEmpty());
            QCOMPARE(ctx.buf<UI_WORKER>().SIFRA, QString(c.typed).trimmed().toInt());
        } else {
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.messages()[0].text, QString("Vrednost v polju »Šifra« mora biti med 1 in 9999."));
            QCOMPARE(ctx.buf<UI_WORKER>().SIFRA, 0);
        }
        form->cancel();
        delete form;
    }
}

void FormTest::aFigureBeyondTheCalculationKeepsTheFormAndStoresNothing()
{
    // A gross wider than its field is refused where it is typed; one that fits but whose
    // calculation goes beyond the program's numbers says so, the form stays open and OK
    // stores nothing until the gross is mended.
    const struct { const char *typed, *said; } cases[] = {
        {"1234567890", "je prevelika: pred decimalno vejico ima lahko največ 9 mest"},
        {"99999999999999999999", "je prevelika"},
        {"500.000.000", "Izračuna ni mogoče narediti"},
    };
    for (const auto &c : cases) {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        MessageRecorder messages;
        ctx.GlobalRequest = InsertRecord;
        auto *form = new RangedForm(ctx);
        QVERIFY(form->open());
        edit(*form, "SIFRA")->setText("7");
        edit(*form, "PLACA")->setText(c.typed);
        QVERIFY(!form->acceptField(form->field("PLACA")));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.messages()[0].text.contains(QString::fromUtf8(c.said)), qPrintable(messages.messages()[0].text));
        form->save();
        QVERIFY(!form->hasEnded());
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(data.workers(), 0);
        edit(*form, "PLACA")->setText("1.000,00");
        form->save();
        QVERIFY(form->hasEnded());
        QCOMPARE(data.workers(), 1);
        delete form;
    }
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
