// The REK-2 returns' windows over the test company's returns: the list's columns,
// order, locator and buttons; the form under each request; a delete giving the
// return's records back, or changing nothing when it fails; the print, orders and file
// buttons acting on the highlighted return; the administrator's raw view.

#include "fixtures/windows.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "returns_folder.h"
#include "taxreturns/rek2/ui/procedures.h"
#include "taxreturns/rek2/ui/returnwindows.h"
#include "taxreturns/rek2/ui/serviceview.h"
#include "taxreturns/ui/printprocedures.h"
#include "taxreturns/ui/procedures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <map>

using namespace mz;
using namespace taxreturns::rek2::ui;
using returnstest::Folder;

namespace {

// Holds returns 1, 2 and 3, which the lists show as rows 0, 1 and 2, and the records they
// reported. Each test makes its own, so changes do not carry over.
struct Rek2Folder : Folder {
    Rek2Folder() { fixtures::addOtherIncomeReturns(store()); }

    // Record -> the number of the return that reported it.
    std::map<qint32, qint32> marks()
    {
        // A record whose number is 0 has been reported by no return; a deletion should turn the
        // marks of its return into 0 and leave the others alone.
        std::map<qint32, qint32> out;
        DRUGIPREJEMKI d;
        for (Cursor c = store().read(DRUGIPREJEMKI::KEYID); c.next(d);)
            out[d.ID] = d.ID_REK2;
        return out;
    }
    REK2 row(qint32 number)
    {
        REK2 r;
        r.ID_REK2 = number;
        // QVERIFY leaves its function with a bare return, which does not compile where a REK2 is
        // to be returned, so it sits in a lambda. A failed fetch is recorded as a test failure,
        // but the caller still gets r back.
        [&] { QVERIFY(store().fetch(REK2::KEY_ID, r)); }();
        return r;
    }
};

// Reads the cells as displayed, so the tests compare the formatted text, such as "1.012,50", and
// not the stored values.
QStringList rowTexts(list::ListModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c)).toString();
    return out;
}

// Gives the numbers in list order. All rows are fetched before they are counted, so the result
// does not depend on how many the view had loaded so far.
QList<qint32> listedNumbers(list::ListModel &m)
{
    m.fetchAll();
    QList<qint32> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 0)).toInt();
    return out;
}

// Knows line edits and combo boxes; any other editor gives an empty string, which fails a
// comparison with an expected text.
QString shown(Form &f, const char *field)
{
    QWidget *e = f.field(field).editor();
    if (auto *edit = qobject_cast<QLineEdit *>(e))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(e))
        return combo->currentText();
    return {};
}

// A read-only line edit is still enabled, so line edits are asked about read-only and other
// editors about being enabled.
bool editable(Form &f, const char *field)
{
    QWidget *e = f.field(field).editor();
    if (auto *edit = qobject_cast<QLineEdit *>(e))
        return !edit->isReadOnly();
    return e->isEnabled();
}

// MZ_PRINT_OUTPUT_DIR has to be a string literal, as it is joined to the "/" at compile time. The
// result of saving is not checked, so no test depends on the picture.
void grab(QWidget &w, const QString &name)
{
    w.grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
}

// Highlights the row, runs the request and lets act work on the form it opens; the value returned
// is that of the request. The act has to close the form, by OK or Cancel, for the request to come
// to an end. F must be named in the call, since it cannot be deduced from a lambda.
template <class F, class W> int runForm(W &w, int request, int row, std::function<void(F &)> act)
{
    w.list()->setCurrentRow(row);
    return fixtures::onWindow<F>([&] { return w.list()->runRequest(request); }, act);
}

// A window standing in for a procedure built elsewhere: it notes the return in the
// caller's REK2 buffer and ends.
class Recorder : public Window {
public:
    // Keeps only a reference to the list of calls, so that list has to outlive each recorder.
    Recorder(const QString &name, Context &ctx, QList<std::pair<QString, qint32>> &calls)
        : Window(name, ctx),
          calls_(calls)
    {
    }

protected:
    // All the work is done here, and returning false ends the window without opening it, so the
    // click that called it needs no one to close anything.
    bool init() override
    {
        calls_ << std::pair{procedure(), ctx().buf<REK2>().ID_REK2};
        // What the procedure writes shows in the list afterwards.
        REK2 &r = ctx().buf<REK2>();
        // The contract return holds 2 here before the call, so 99 in the list can only come from
        // this write.
        r.REK2_013 = 99;
        ctx().store().put(r);
        return false;
    }

private:
    QList<std::pair<QString, qint32>> &calls_;
};

} // namespace

class Rek2WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. The second, unqualified call is the REK-2 windows' own
    // registration, found through the using directive above; the first registers the tax returns'
    // common procedures.
    void initTestCase()
    {
        taxreturns::ui::registerProcedures();
        registerProcedures();
    }
    void listShowsEveryReturnByNumber();
    void formUnderEachRequest();
    void aNegativeNumberTypedIsRefusedNamingItsField();
    void deleteGivesTheRecordsBackOrChangesNothing();
    void buttonsActOnTheHighlightedReturn();
    void administratorsRawView();
};

void Rek2WindowsTest::listShowsEveryReturnByNumber()
{
    Rek2Folder data;
    // This return brings together the values that are hard to show: a number of two digits, no
    // date, a negative amount and one that needs two thousands separators. It is added before the
    // window opens so that the first reading includes it.
    REK2 big;
    big.ID_REK2 = 10; // after 3, not between 1 and 2
    big.TIPPREJEMEK = 6;
    big.REK2_010 = QStringLiteral("1602-Dohodek zavezancev z upoštevanjem 70% normiranih odhodkov");
    big.REK2_011 = QStringLiteral("07.2012");
    big.REK2_013 = 12345;
    big.REK2_016 = Decimal::parse("-1234.56");
    big.REK2_101 = Decimal::parse("1234567.89");
    data.store().add(big);

    Context ctx(data.store());
    QPointer<T_REK2> w = new T_REK2(ctx);
    QVERIFY(w->open());
    w->resize(900, 300);
    w->show();
    QCOMPARE(w->windowTitle(), QString("REK 2"));
    list::ListModel &m = w->list()->model();
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, QStringList({"ID", "Tip", "Vrsta", "Obdobje", "Datum", "Število", "Neto izplačila", "Bruto"}));
    QCOMPARE(listedNumbers(m), QList<qint32>({1, 2, 3, 10}));
    // Amounts have a dot between thousands and a comma before the decimals, dates are day, month
    // and year, and the counts stay plain.
    QCOMPARE(rowTexts(m, 1), QStringList({"2", "3", "1501-Dohodek na podlagi pogodbenega razmerja", "06.2012",
                                          "20.06.2012", "2", "1.012,50", "1.500,00"}));
    // The date was never set and has to show as an empty cell. The count 12345 gets no separator,
    // while the amounts do.
    QCOMPARE(rowTexts(m, 3),
             QStringList({"10", "6", big.REK2_010, "07.2012", "", "12345", "-1.234,56", "1.234.567,89"}));
    // The columns of numbers are aligned to the right; column 2 holds text and is checked below
    // not to be.
    for (int c : {0, 1, 5, 6, 7})
        QVERIFY(m.data(m.index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    QVERIFY(!(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight));
    QCOMPARE(w->list()->view()->toolTip(), QString("Seznam REK2 "));

    // The step locator works on the number.
    w->list()->setCurrentRow(0);
    // Starting from row 0, typing 3 moves to the return numbered 3, which is at index 2. Going by
    // position would have ended elsewhere.
    QTest::keyClick(w->list()->view(), Qt::Key_3);
    QCOMPARE(w->list()->currentRow(), 2);

    // The buttons in their order; no "SendTo".
    QCOMPARE(fixtures::buttonRow(w->list()),
             QStringList({"&Vnos", "&Spremeni", "&Brisanje", "F9 &REK 2 ", "  &Priprava virmanov",
                          "Pr&iprava za eDavke", "F10 &Zapri"}));
    QVERIFY(!w->list()->sendButton());
    QVERIFY(w->list()->view()->contextMenuPolicy() != Qt::CustomContextMenu);
    grab(*w, "T_REK2");
    w->close();

    // Opened to view, the update buttons call nothing.
    Context viewing(data.store());
    // Set before the window is constructed, as the request in the context decides whether the list
    // may change anything.
    viewing.GlobalRequest = ViewRecord;
    QPointer<T_REK2> v = new T_REK2(viewing);
    QVERIFY(v->open());
    v->show();
    // Any box would be answered Yes, so a deletion that got as far as its question would go
    // through and show in the list below.
    MessageRecorder yes([](const Message &) { return YesButton; });
    bool formShown = false;
    // A form opened by mistake would keep runRequest from returning. The timer still fires inside
    // the form's event loop, notes the form and cancels it, so the mistake ends in a failed check
    // and not in a test that hangs.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (F_REK2 *f = fixtures::findOpenWindow<F_REK2>()) {
            formShown = true;
            f->cancel();
        }
    });
    poll.start(5);
    // A disabled button cannot be clicked, so the request is also run directly: it has to be
    // refused by the list itself and not just by the look of its button.
    for (int r : {InsertRecord, ChangeRecord, DeleteRecord}) {
        QVERIFY(!v->list()->requestButton(r)->isEnabled());
        v->list()->setCurrentRow(0);
        QCOMPARE(v->list()->runRequest(r), int(RequestCancelled));
    }
    QVERIFY(!formShown);
    QVERIFY(yes.messages().isEmpty());
    QCOMPARE(listedNumbers(v->list()->model()), QList<qint32>({1, 2, 3, 10}));
    v->close();
}

void Rek2WindowsTest::formUnderEachRequest()
{
    Rek2Folder data;
    Context ctx(data.store());
    QPointer<T_REK2> w = new T_REK2(ctx);
    QVERIFY(w->open());
    w->show();

    // Vnos: the next number, shown only; the kind chosen; no kind, no row.
    MessageRecorder messages;
    QCOMPARE(runForm<F_REK2>(*w, InsertRecord, 0,
                             [&](F_REK2 &f) {
                                 QCOMPARE(f.windowTitle(), QString("Vnos"));
                                 // The highest return is 3, so the form offers 4.
                                 QCOMPARE(shown(f, "ID_REK2"), QString("4"));
                                 QVERIFY(!editable(f, "ID_REK2"));
                                 QVERIFY(editable(f, "TIPPREJEMEK"));
                                 QCOMPARE(shown(f, "REK2_010A"), QString("NE"));
                                 QCOMPARE(f.tabs()->tabText(0), QString("&1 Splošno"));
                                 QCOMPARE(f.okButton()->text(), QString("F2 &OK"));
                                 QCOMPARE(f.okButton()->toolTip(), QString("Shrani podatke in zapri okno"));
                                 QCOMPARE(f.field("REK2_012B").editor()->toolTip(),
                                          QString("012b Zaporedna številka delnega plačila"));
                                 QCOMPARE(f.field("REK2_205R").editor()->toolTip(),
                                          QString("TRR in sklic za plačilo davkov"));
                                 fixtures::typeAccepted(f, "REK2_010", "1504-Dohodek za opravljeno avtorsko delo");
                                 fixtures::typeAccepted(f, "REK2_101", "1.000,00");
                                 // The first OK comes with the kind still unchosen. It has to give
                                 // one message and leave the form open with the entries kept,
                                 // since the second OK below saves the 1.000,00 typed before it.
                                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                 QVERIFY(f.isOpen());
                                 QCOMPARE(messages.messages().size(), 1);
                                 QCOMPARE(messages.messages()[0].text, QString("Izberite tip dokumenta."));
                                 auto *kind = qobject_cast<QComboBox *>(f.field("TIPPREJEMEK").editor());
                                 QCOMPARE(kind->count(), 5);
                                 // The entry is looked up by the kind it carries, not by its place
                                 // in the list. Setting the index from code emits no activated
                                 // signal, so acceptField is called to have the form take the
                                 // choice.
                                 kind->setCurrentIndex(kind->findData(2));
                                 QVERIFY(f.acceptField(f.field("TIPPREJEMEK")));
                                 fixtures::typeAccepted(f, "REK2_012", "15.7.2012");
                                 fixtures::typeAccepted(f, "REK2_201_STOPNJA", "25");
                                 fixtures::typeAccepted(f, "REK2_222_STOPNJA", "3,65");
                                 // An accepted rate is shown again in full form: "25" becomes
                                 // "25,00%", while the value stored further down is plain 25.
                                 QCOMPARE(shown(f, "REK2_201_STOPNJA"), QString("25,00%"));
                                 // Brings each page to the front before its picture is taken,
                                 // giving F_REK2_1, F_REK2_2 and so on.
                                 for (int t = 0; t < f.tabs()->count(); ++t) {
                                     f.tabs()->setCurrentIndex(t);
                                     grab(f, QStringLiteral("F_REK2_%1").arg(t + 1));
                                 }
                                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
                             }),
             int(RequestCompleted));
    // The return is saved under the number the form showed. REK2_010A was never touched, so its
    // "NE" below is the form's starting value being stored.
    REK2 added = data.row(4);
    QCOMPARE(int(added.TIPPREJEMEK), 2);
    QCOMPARE(added.REK2_101, Decimal(1000));
    QCOMPARE(added.REK2_107, Decimal(0)); // nothing computed
    QCOMPARE(added.REK2_201_STOPNJA, Decimal(25));
    // Parsed from text, so the expected value is exactly 3.65 and not the nearest binary fraction.
    QCOMPARE(added.REK2_222_STOPNJA, Decimal::parse("3.65"));
    QCOMPARE(added.REK2_012, QDate(2012, 7, 15));
    QCOMPARE(added.REK2_010A, QString("NE"));

    // Spremeni: number and kind stay; the values are stored as typed.
    QCOMPARE(runForm<F_REK2>(*w, ChangeRecord, 0,
                             [&](F_REK2 &f) {
                                 QCOMPARE(f.windowTitle(), QString("Spreminjanje"));
                                 QCOMPARE(shown(f, "TIPPREJEMEK"), QString("1 - Najemnina"));
                                 QVERIFY(!editable(f, "ID_REK2"));
                                 // On insertion the kind could be chosen; once the return exists
                                 // it is locked along with the number.
                                 QVERIFY(!editable(f, "TIPPREJEMEK"));
                                 QVERIFY(editable(f, "REK2_101"));
                                 fixtures::typeAccepted(f, "REK2_101", "2.500,00");
                                 fixtures::typeAccepted(f, "REK2_205R", "SI56 0110 0888 8000 035 19 50223054-42005");
                                 auto *averaging = qobject_cast<QComboBox *>(f.field("REK2_010A").editor());
                                 averaging->setCurrentIndex(averaging->findText("DA"));
                                 QVERIFY(f.acceptField(f.field("REK2_010A")));
                                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
                             }),
             int(RequestCompleted));
    REK2 changed = data.row(fixtures::kRek2Rent);
    QCOMPARE(int(changed.TIPPREJEMEK), 1);
    QCOMPARE(changed.REK2_101, Decimal(2500));
    QCOMPARE(changed.REK2_107, Decimal(1200)); // not taken again from the records
    QCOMPARE(changed.REK2_205R, QString("SI56 0110 0888 8000 035 19 50223054-42005"));
    QCOMPARE(changed.REK2_010A, QString("DA"));

    // Pregled: every entry read-only; OK only closes.
    QCOMPARE(runForm<F_REK2>(*w, ViewRecord, 1,
                             [&](F_REK2 &f) {
                                 QCOMPARE(f.windowTitle(), QString("Pregled"));
                                 for (FormField *field : f.fields())
                                     QVERIFY2(!editable(f, field->name().toLatin1().constData()),
                                              qPrintable(field->name()));
                                 // Read-only stops only the user's typing, not setText. The
                                 // changed text is planted so that an OK which saved would leave
                                 // 1,00 in the return in place of 1.500,00.
                                 qobject_cast<QLineEdit *>(f.field("REK2_101").editor())->setText("1,00");
                                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
                             }),
             int(RequestCancelled));
    // The planted amount was not stored, which agrees with the request ending as cancelled
    // although OK was clicked.
    QCOMPARE(data.row(fixtures::kRek2ContractWork).REK2_101, Decimal(1500));
    w->close();
}

void Rek2WindowsTest::aNegativeNumberTypedIsRefusedNamingItsField()
{
    Rek2Folder data;
    // A value the program stored itself is not refused again.
    REK2 stored = data.row(fixtures::kRek2Rent);
    // This amount stays negative through all three changes below, and each of them still has to be
    // saved: the check must look at what was typed and not at every amount in the return.
    stored.REK2_POSEBNIDAVEKOSNOVA = Decimal(-10);
    data.store().put(stored);
    Context ctx(data.store());
    QPointer<T_REK2> w = new T_REK2(ctx);
    QVERIFY(w->open());
    // An amount, a rate and the smallest negative amount with two decimals, each with the number
    // its message has to begin with.
    const struct {
        const char *field, *typed, *label;
    } cases[] = {{"REK2_101", "-1.000,00", "101"}, {"REK2_201_STOPNJA", "-25", "201"}, {"REK2_221", "-0,01", "221"}};
    for (const auto &c : cases) {
        // A new recorder for each case, so exactly one message is expected every time.
        MessageRecorder messages;
        QCOMPARE(runForm<F_REK2>(*w, ChangeRecord, 0,
                                 [&](F_REK2 &f) {
                                     fixtures::typeAccepted(f, c.field, c.typed);
                                     QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                     QVERIFY(f.isOpen());
                                     QCOMPARE(messages.messages().size(), 1);
                                     const QString text = messages.messages()[0].text;
                                     // Only the number at the start of the field's label is
                                     // compared; the rest of the label between the two quoted ends
                                     // is left open.
                                     QVERIFY2(text.startsWith(QStringLiteral("Vrednost v polju »%1").arg(c.label)) &&
                                                  text.endsWith(QStringLiteral("« ne sme biti negativna.")),
                                              qPrintable(text));
                                     // The same form is corrected and accepted, which shows that
                                     // the refusal left it usable and that nought is the lowest
                                     // value allowed.
                                     fixtures::typeAccepted(f, c.field, "0");
                                     QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                 }),
                 int(RequestCompleted));
    }
    const REK2 after = data.row(fixtures::kRek2Rent);
    QCOMPARE(after.REK2_101, Decimal(0));
    QCOMPARE(after.REK2_POSEBNIDAVEKOSNOVA, Decimal(-10));
    w->close();
}

void Rek2WindowsTest::deleteGivesTheRecordsBackOrChangesNothing()
{
    Rek2Folder data;
    Context ctx(data.store());
    QPointer<T_REK2> w = new T_REK2(ctx);
    QVERIFY(w->open());
    w->show();
    // Confirms each deletion; it also records the failure message checked at the end.
    MessageRecorder yes([](const Message &) { return YesButton; });

    // Row 1 is return 2. Once it is gone, its records are marked 0, while those of returns 1 and 3
    // keep their marks.
    w->list()->setCurrentRow(1);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    QCOMPARE(listedNumbers(w->list()->model()), QList<qint32>({1, 3}));
    QCOMPARE(data.marks(), (std::map<qint32, qint32>{{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 3}, {6, 0}, {7, 0}}));

    // The row's deletion fails after the records were given back: nothing changes.
    yes.clear();
    // In SQLite, RAISE(ABORT) undoes just the statement that failed and leaves the transaction
    // open. The marks come back only if the deletion rolls the whole transaction back, and the
    // depth of 0 below shows that it was also closed.
    data.store().exec(QStringLiteral(
        "CREATE TRIGGER rek2_locked BEFORE DELETE ON REK2 BEGIN SELECT RAISE(ABORT, 'zaklenjeno'); END"));
    const auto before = data.marks();
    w->list()->setCurrentRow(0);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCancelled));
    QCOMPARE(data.marks(), before);
    QCOMPARE(listedNumbers(w->list()->model()), QList<qint32>({1, 3}));
    QCOMPARE(data.store().transactionDepth(), 0);
    QCOMPARE(yes.messages().size(), 2); // the question, then the failure
    // The text raised by the trigger has to reach the clerk within the message.
    QVERIFY(yes.messages()[1].text.contains("zaklenjeno"));
    w->close();
}

void Rek2WindowsTest::buttonsActOnTheHighlightedReturn()
{
    Rek2Folder data;
    QList<std::pair<QString, qint32>> calls;
    // Registers a recorder under each of the two names the buttons call. The name is captured by
    // value and points to a string literal, so it stays valid after the loop; the list of calls is
    // captured by reference.
    for (const char *name : {"W_REK2_Priprava_Virman", "W_REK2_XML"})
        procedures::add(QString::fromLatin1(name),
                        [&calls, name](Context &c) { return new Recorder(QString::fromLatin1(name), c, calls); });
    QStringList printed;
    // Takes the place of printing: the report is laid out in memory, and its name and the texts of
    // its first page are noted as one line. A report without pages leaves just the name and a
    // space.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter writer(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(writer, control);
        const report::Document d = writer.finish();
        printed << job.info().name + QLatin1Char(' ') + (d.empty() ? QString() : d.pages[0].texts().join('|'));
    });

    Context ctx(data.store());
    QPointer<T_REK2> w = new T_REK2(ctx);
    QVERIFY(w->open());
    w->show();
    w->list()->setCurrentRow(1); // contract work
    QTest::mouseClick(w->button("F9 &REK 2 "), Qt::LeftButton);
    QCOMPARE(printed.size(), 1);
    QVERIFY(printed[0].startsWith("R_Rek_2 "));
    QVERIFY(printed[0].contains("1501-Dohodek na podlagi pogodbenega razmerja"));
    QVERIFY(!printed[0].contains("1701-"));
    // After the report the keyboard is back in the list, so the clerk can go on without a click.
    QCOMPARE(w->focusWidget(), w->list()->view());

    QTest::mouseClick(w->button("  Priprava virmanov"), Qt::LeftButton);
    QTest::mouseClick(w->button("Priprava za eDavke"), Qt::LeftButton);
    // Both procedures found the highlighted return in the REK2 buffer, in the order in which the
    // buttons were clicked.
    QCOMPARE(calls, (QList<std::pair<QString, qint32>>{{"W_REK2_Priprava_Virman", fixtures::kRek2ContractWork},
                                                       {"W_REK2_XML", fixtures::kRek2ContractWork}}));
    // The list re-read what the procedures wrote, and stayed on its row.
    QCOMPARE(rowTexts(w->list()->model(), 1).at(5), QString("99"));
    QCOMPARE(w->list()->currentRow(), 1);
    QCOMPARE(w->focusWidget(), w->list()->view());

    // F9 on another row prints that return.
    w->list()->setCurrentRow(2);
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printed.size(), 2);
    QVERIFY(printed[1].contains("1504-Dohodek za opravljeno avtorsko delo"));
    // The runner and the two procedures refer to local variables of this test, so they are taken
    // out before it ends; left in place, they would be called later with dead references.
    taxreturns::ui::setReportRunner({});
    for (const char *name : {"W_REK2_Priprava_Virman", "W_REK2_XML"})
        procedures::remove(QString::fromLatin1(name));
    w->close();
}

void Rek2WindowsTest::administratorsRawView()
{
    Rek2Folder data;
    // The windows are passed as functions that make them, because each has to be constructed on a
    // context supplied by the helper.
    fixtures::expectAdministratorsOnly(
        data.store(), *data.users,
        {[](Context &c) { return new T_REK2_Pregled(c); }, [](Context &c) { return new F_REK2_Pregled(c); }},
        ChangeRecord);
    // Adds returns 14 and 16, which come after 1, 2 and 3 and so are rows 3 and 4. The fields set
    // here besides the kind are ones the raw form does not show, to be looked at again after
    // saving.
    for (quint8 kind : {4, 6}) {
        REK2 r;
        r.ID_REK2 = 10 + kind;
        r.TIPPREJEMEK = kind;
        r.REK2_010A = QStringLiteral("DA");
        r.REK2_012A = QDate(2012, 7, 31);
        r.REK2_012B = 2;
        r.REK2_205R = QStringLiteral("SI56 0110 0888 9000 008 19 50223054-42102");
        data.store().add(r);
    }
    Context ctx(data.store());
    QPointer<T_REK2_Pregled> w = new T_REK2_Pregled(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->windowTitle(), QString("REK-2"));
    QCOMPARE(w->list()->tabBar()->tabText(0), QString("&1) ID"));
    QVERIFY(!w->list()->requestButton(SelectRecord)->isVisible());
    QCOMPARE(listedNumbers(w->list()->model()), QList<qint32>({1, 2, 3, 14, 16}));

    // Kinds 4 and 6 show none of the three choices and keep their kind.
    for (int row : {3, 4}) {
        // Saving with no choice checked must not put one of the three offered kinds, or 0, in
        // place of the kind stored. Changing REK2_101 as well makes sure that a save really
        // happens.
        QCOMPARE(runForm<F_REK2_Pregled>(*w, ChangeRecord, row,
                                         [&](F_REK2_Pregled &f) {
                                             QCOMPARE(f.windowTitle(), QString("Spreminjanje zapisa"));
                                             const auto choices =
                                                 f.field("TIPPREJEMEK").editor()->findChildren<QRadioButton *>();
                                             QCOMPARE(choices.size(), 3);
                                             for (QRadioButton *b : choices)
                                                 QVERIFY(!b->isChecked());
                                             fixtures::typeAccepted(f, "REK2_101", "50,00");
                                             // One picture is enough, so only the first of the two
                                             // rows is taken.
                                             if (row == 3)
                                                 grab(f, "F_REK2_Pregled");
                                             QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                         }),
                 int(RequestCompleted));
    }
    // Reads both returns back from the store: the amount typed has arrived, and everything the
    // form could not show is as it was added.
    for (quint8 kind : {4, 6}) {
        const REK2 r = data.row(10 + kind);
        QCOMPARE(int(r.TIPPREJEMEK), int(kind));
        QCOMPARE(r.REK2_101, Decimal(50));
        // Fields the form does not show keep what they held.
        QCOMPARE(r.REK2_010A, QString("DA"));
        QCOMPARE(r.REK2_012A, QDate(2012, 7, 31));
        QCOMPARE(int(r.REK2_012B), 2);
        QCOMPARE(r.REK2_205R, QString("SI56 0110 0888 9000 008 19 50223054-42102"));
    }
    // A rent return shows its choice; the view is read-only.
    runForm<F_REK2_Pregled>(*w, ViewRecord, 0, [&](F_REK2_Pregled &f) {
        QCOMPARE(f.windowTitle(), QString("Pregled zapisa"));
        const auto choices = f.field("TIPPREJEMEK").editor()->findChildren<QRadioButton *>();
        // The first choice stands for kind 1, the rent return in row 0.
        QVERIFY(choices[0]->isChecked());
        QVERIFY(!editable(f, "REK2_101"));
        QTest::mouseClick(f.cancelButton(), Qt::LeftButton);
    });

    // Its delete gives the records back too.
    MessageRecorder yes([](const Message &) { return YesButton; });
    // Row 1 is again return 2, so the marks expected are the same as after deleting it from the
    // clerk's list. The two added returns reported no records and do not appear among the marks.
    w->list()->setCurrentRow(1);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    QCOMPARE(data.marks(), (std::map<qint32, qint32>{{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 3}, {6, 0}, {7, 0}}));
    QCOMPARE(listedNumbers(w->list()->model()), QList<qint32>({1, 3, 14, 16}));
    grab(*w, "T_REK2_Pregled");
    w->close();
}

QTEST_MAIN(Rek2WindowsTest)
#include "rek2_windows_test.moc"
