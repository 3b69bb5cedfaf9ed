/*
 * Drives a list widget through its calls and through simulated keys and clicks, then checks what
 * it shows and what it leaves in the context, the ini file, the clipboard and an exported file.
 * Rows go into the store through the fixture, a list definition is adjusted, and the widget is
 * built from it on the shared context and ini path. Columns, buttons and the wanted request are
 * therefore set before construction. Rows changed under a living widget are followed by refresh()
 * before anything is checked. Expected row numbers rest on the opening order, which is by name.
 */
#include "platform/ui/list/listwidget.h"

#include "list_fixture.h"
#include "platform/core/inifile.h"
#include "platform/ui/list/sendtowindow.h"

#include <QClipboard>
#include <QFile>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace mz::list::test {
namespace {

class ListWidgetTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        ini = dir.filePath("Mezdovar.INI");
    }
    // Writes records 1 to n in one transaction, with code, name and gross all rising together, so
    // record i stands at row i - 1 by name. The number is padded to three digits because names
    // sort as text: unpadded, "Ime 10" would come before "Ime 2".
    void fill(int n)
    {
        Transaction tx(*store);
        for (int i = 1; i <= n; ++i)
            addPay(i, QStringLiteral("Ime %1").arg(i, 3, 10, QChar('0')), Decimal(i * 10), Decimal(0));
        tx.commit();
    }
    // The name also picks the ini section, "T_Pay.Columns" for "T_Pay", so two widgets made with
    // one name share a layout.
    ListDef sendList(const QString &name = "T_Pay")
    {
        ListDef d = payList(name);
        d.sendTo = true;
        d.headerSort = true;
        return d;
    }
    QString ini;
};

TEST_F(ListWidgetTest, ColumnLayoutIsKeptPerList)
{
    fill(3);
    {
        // The block destroys this widget before the ini file is looked at, so the layout has to be
        // written by then at the latest.
        ListWidget w(sendList("T_Pay"), *ctx, nullptr, ini);
        QHeaderView *h = w.view()->horizontalHeader();
        // moveSection() takes visual positions, so the logical column is translated first; the two
        // calls below take logical numbers. The order becomes 2, 0, 1, 3 and so on, which is why
        // position 1 is expected to hold column 0 later.
        h->moveSection(h->visualIndex(2), 0);   // gross first
        h->resizeSection(1, 217);
        h->setSectionHidden(5, true);
    }
    EXPECT_TRUE(IniFile(ini).hasKey("T_Pay.Columns", "Order"));
    {
        ListWidget w(sendList("T_Pay"), *ctx, nullptr, ini);
        QHeaderView *h = w.view()->horizontalHeader();
        EXPECT_EQ(h->logicalIndex(0), 2);
        EXPECT_EQ(h->logicalIndex(1), 0);
        EXPECT_EQ(h->sectionSize(1), 217);
        EXPECT_TRUE(h->isSectionHidden(5));
        EXPECT_FALSE(h->isSectionHidden(4));
        // the rows for "SendTo" follow the shown columns
        const Sheet s = w.sheet();
        EXPECT_EQ(s.headings.first(), "BOD");
        EXPECT_FALSE(s.headings.contains("Procent"));
    }
    {
        ListWidget other(sendList("T_Other"), *ctx, nullptr, ini);
        QHeaderView *h = other.view()->horizontalHeader();
        EXPECT_EQ(h->logicalIndex(0), 0) << "another list keeps its own layout";
        EXPECT_FALSE(h->isSectionHidden(5));
    }
}

TEST_F(ListWidgetTest, AKeptLayoutThatNoLongerFitsIsIgnored)
{
    fill(1);
    IniFile f(ini);
    f.write("T_Pay.Columns", "Order", "0,1,1,3,4,5,6,7");   // a column twice
    f.write("T_Pay.Columns", "Widths", "10,10,10,10,10,10,10,10");
    ListWidget w(sendList(), *ctx, nullptr, ini);
    // Applied as written, the order would put column 1 at position 2. The widths are well formed,
    // yet they are not taken either: a bad order discards the whole layout.
    EXPECT_EQ(w.view()->horizontalHeader()->logicalIndex(2), 2);
    EXPECT_NE(w.view()->horizontalHeader()->sectionSize(0), 10);
}

// A list's own buttons stand in the order they were added, after the request buttons
// and before "Pošlji ..." and the close button.
TEST_F(ListWidgetTest, OwnButtonsKeepTheOrderTheyWereAddedIn)
{
    ListDef d = sendList();
    d.buttons = {{InsertRecord, "&Vnos"}, {ChangeRecord, "&Spremeni"}};
    d.closeText = "F10 &Zapri";
    ListWidget w(d, *ctx, nullptr, ini);
    for (const char *text : {"F9 Izpis", "Prvi", "Drugi"})
        w.addButton(QString::fromLatin1(text), [] {});
    w.show();
    // findChildren() follows the object tree, not the screen, so the buttons are sorted by x. That
    // works only after show(), when the layout has placed them.
    QList<QPushButton *> buttons = w.findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList order;
    for (QPushButton *b : buttons)
        order << b->text();
    EXPECT_EQ(order, QStringList({"&Vnos", "&Spremeni", "F9 Izpis", "Prvi", "Drugi", "Pošlji ...", "F10 &Zapri"}));
}

TEST_F(ListWidgetTest, SendButtonOnlyWhileTheListHasRows)
{
    ListWidget w(sendList(), *ctx, nullptr, ini);
    ASSERT_NE(w.sendButton(), nullptr);
    EXPECT_EQ(w.sendButton()->text(), "Pošlji ...");
    EXPECT_FALSE(w.sendButton()->isEnabled());
    EXPECT_EQ(w.totalLabel(0)->text(), "0");
    EXPECT_EQ(w.totalLabel(1)->text(), "0,00");
    // The rows arrive after the widget was built; refresh() brings the button and the totals up to
    // date.
    fill(2);
    w.refresh();
    EXPECT_TRUE(w.sendButton()->isEnabled());
    EXPECT_EQ(w.totalLabel(0)->text(), "2");

    // Without sendTo the button is not made at all, so sendButton() returns null rather than a
    // disabled button.
    ListDef plain = payList("T_Plain");
    ListWidget noSend(plain, *ctx, nullptr, ini);
    EXPECT_EQ(noSend.sendButton(), nullptr);
    EXPECT_EQ(noSend.view()->contextMenuPolicy(), Qt::DefaultContextMenu) << "no pop-up without SendTo";
}

TEST_F(ListWidgetTest, HeadingClicksSortShiftAddsAndTheCycleEndsInKeyOrder)
{
    addPay(1, "C", Decimal(300), Decimal(0));
    addPay(2, "A", Decimal(100), Decimal(0));
    addPay(3, "B", Decimal(300), Decimal(0));
    ListWidget w(sendList(), *ctx, nullptr, ini);
    w.resize(900, 400);
    w.show();
    QHeaderView *h = w.view()->horizontalHeader();
    auto click = [&](int column, Qt::KeyboardModifiers mods = {}) {
        // Aims at the middle of the heading, since a press near its edge would grab the resize
        // handle instead of sorting.
        const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, p);
    };
    auto first = [&] { return w.model().data(w.model().index(0, 0)).toString(); };
    EXPECT_EQ(first(), "000 002");
    click(2);                                  // gross ascending
    EXPECT_EQ(first(), "000 002");
    click(2);                                  // descending: 300s, by name among them
    // Records 1 (C) and 3 (B) tie at 300. The name decides between them, so B leads; adding the
    // code as a second column then puts record 1 first.
    EXPECT_EQ(first(), "000 003");
    click(0, Qt::ShiftModifier);               // then by code
    EXPECT_EQ(first(), "000 001");
    EXPECT_EQ(w.model().sortColumns().size(), 2);
    click(2);                                  // plain click: one column again
    click(2);
    click(2);                                  // cleared: the key's order
    // The first row alone would not prove the sort is cleared: record 2 leads both by name and by
    // ascending gross.
    EXPECT_TRUE(w.model().sortColumns().isEmpty());
    EXPECT_EQ(first(), "000 002");
}

TEST_F(ListWidgetTest, EnterSelectsWhenOpenedToSelect)
{
    fill(5);
    // The name in the buffer and the request are both read when the widget is built, so they are
    // set before it. The highlight then opens on "Ime 003", row 2.
    ctx->buf<TST_PAY>().IME = "Ime 003";
    ctx->GlobalRequest = SelectRecord;
    ListDef d = payList();
    d.buttons = {{SelectRecord, "&Select"}, {InsertRecord, "&Insert"}};
    ListWidget w(d, *ctx, nullptr, ini);
    EXPECT_FALSE(w.requestButton(SelectRecord)->isHidden());
    QSignalSpy finished(&w, &ListWidget::finished);
    EXPECT_EQ(w.currentRow(), 2);
    QTest::keyClick(w.view(), Qt::Key_Down);
    QTest::keyClick(w.view(), Qt::Key_Return);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), RequestCompleted);
    // The choice comes back in the context's buffer: Down moved from row 2 to row 3, which is
    // record 4.
    EXPECT_EQ(ctx->buf<TST_PAY>().ID, 4);
    EXPECT_EQ(ctx->GlobalResponse, RequestCompleted);

    // With no request to select, the same definition keeps its select button but hides it. Closing
    // also reports RequestCompleted, so that value alone does not tell a choice from a plain
    // close.
    ctx->GlobalRequest = 0;
    ListWidget plain(d, *ctx, nullptr, ini);
    EXPECT_TRUE(plain.requestButton(SelectRecord)->isHidden());
    QSignalSpy closed(&plain, &ListWidget::finished);
    plain.closeButton()->click();
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().first().toInt(), RequestCompleted);
}

TEST_F(ListWidgetTest, TypingInTheLocatorFieldMovesTheHighlight)
{
    fill(40);
    ListWidget w(sendList(), *ctx, nullptr, ini);
    w.show();
    ASSERT_TRUE(w.locatorField()->isVisibleTo(&w));
    // The first name starting with "Ime 03" is "Ime 030", at row 29.
    QTest::keyClicks(w.locatorField(), "Ime 03");
    EXPECT_EQ(w.currentRow(), 29);
    // the second tab steps by the first character typed on the list
    w.tabBar()->setCurrentIndex(1);
    EXPECT_FALSE(w.locatorField()->isVisibleTo(&w));
    QTest::keyClick(w.view(), Qt::Key_3);
    EXPECT_EQ(w.currentRow(), 2);
}

TEST_F(ListWidgetTest, DoubleClickOnAHeadingFitsTheColumnToItsTexts)
{
    addPay(1, "Zelo dolgo ime in priimek, ki ne gre v ozek stolpec", Decimal(1), Decimal(0));
    ListDef d = payList();
    d.columns[1] = Column::of("Ime", "TPY", "IME");
    ListWidget w(d, *ctx, nullptr, ini);
    w.resize(900, 400);
    w.show();
    QHeaderView *h = w.view()->horizontalHeader();
    // Narrowed first, so that a wide column afterwards can only come from the double click.
    h->resizeSection(1, 20);
    const QPoint p(h->sectionViewportPosition(1) + 10, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_GT(h->sectionSize(1), w.view()->fontMetrics().horizontalAdvance("Zelo dolgo ime in priimek"));
}

// Columns fit the texts of the first rows as they arrive: a long name read with a later
// page widens its column, one beyond the rows measured does not, and rows read anew
// are measured anew.
TEST_F(ListWidgetTest, ColumnsFitTheFirstRowsAsTheyArriveAndAsTheyAreReadAgain)
{
    const QString longer = "Dolgo ime in priimek";
    const QString longest = "Še daljše ime in priimek";
    {
        Transaction tx(*store);
        for (int i = 1; i <= 400; ++i)   // by name: row i - 1
            addPay(i, QStringLiteral("Ime %1").arg(i, 3, 10, QChar('0')), Decimal(i), Decimal(0));
        tx.commit();
    }
    ListDef d = payList();
    d.columns[1] = Column::of("Ime", "TPY", "IME");
    ListWidget w(d, *ctx, nullptr, ini);
    QHeaderView *h = w.view()->horizontalHeader();
    const QFontMetrics fm(w.view()->font());
    const int opened = h->sectionSize(1);
    // Guards the later checks: if the column already had room for the longer name, its growth
    // would prove nothing.
    EXPECT_LT(opened, fm.horizontalAdvance(longer));

    // a row the second page brings (within the rows measured), and one far beyond them
    TST_PAY p;
    p.ID = 150;
    ASSERT_TRUE(store->fetch(TST_PAY::KEY_ID, p));
    // Keeping the "Ime 150 " prefix leaves the record at row 149 in name order; record 380
    // likewise stays at row 379.
    p.IME = "Ime 150 " + longer;
    store->put(p);
    p.ID = 380;
    ASSERT_TRUE(store->fetch(TST_PAY::KEY_ID, p));
    p.IME = "Ime 380 " + longest;
    store->put(p);
    w.refresh();
    EXPECT_EQ(h->sectionSize(1), opened) << "only the first page is read";
    // Reading all the pages brings in both long names. Row 149 has to widen the column and row 379
    // must not, so the last measured row lies between them.
    w.model().fetchAll();
    const int fetched = h->sectionSize(1);
    EXPECT_GE(fetched, fm.horizontalAdvance("Ime 150 " + longer));
    EXPECT_LT(fetched, fm.horizontalAdvance("Ime 380 " + longest)) << "beyond the rows measured";

    // read again: the first rows now hold the longest name
    p.IME = "Ime 001 " + longest;
    // p still holds record 380. Its new name sorts right after "Ime 001", which moves it from row
    // 379 to row 1, well inside the first page.
    store->put(p);
    w.refresh();
    EXPECT_GE(h->sectionSize(1), fm.horizontalAdvance(p.IME));
    // Fitting has an upper limit in average character widths, and the longest name must fit within
    // it.
    EXPECT_LE(h->sectionSize(1), fm.averageCharWidth() * ListWidget::kMaxColumnChars);
}

TEST_F(ListWidgetTest, SendToWindowHandsTheShownRowsToTheClipboardAndToAFile)
{
    addPay(1, "Novak", Decimal::parse("1234.5"), Decimal(0));
    addPay(2, "Horvat", Decimal(10), Decimal(0));
    ListDef d = payList();
    d.columns[1] = Column::of("Ime", "TPY", "IME");
    d.sendTo = true;
    ListWidget w(d, *ctx, nullptr, ini);
    // With the code column hidden, both exports must begin with the name.
    w.view()->horizontalHeader()->setSectionHidden(0, true);

    SendToWindow *s = w.openSendTo();
    ASSERT_NE(s, nullptr);
    s->setTarget(SendToWindow::Clipboard);
    s->send();
    const QString clip = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(clip.startsWith("Ime\tBOD\tNeto")) << clip.toStdString();
    // Rows go out in the list's order, so Horvat precedes Novak, with amounts as displayed: tabs
    // between cells and a decimal comma.
    EXPECT_TRUE(clip.contains("\nHorvat\t10,00\t10,00\t")) << clip.toStdString();

    s = w.openSendTo();
    const QString path = dir.filePath("izvoz.csv");
    QString suggested;
    // Stands in for the file dialog: it notes the suggested name and answers at once through
    // done(), so the file can be read right after send().
    s->setFileChooser([&](SendToWindow *, SendToWindow::Target t, const QString &name, auto done) {
        EXPECT_EQ(t, SendToWindow::Csv);
        suggested = name;
        done(path);
    });
    s->setTarget(SendToWindow::Csv);
    s->send();
    EXPECT_TRUE(suggested.endsWith("Plače.csv")) << suggested.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Drops three bytes, the length of a UTF-8 byte order mark, before comparing the text.
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Ime;BOD;Neto"));
    EXPECT_TRUE(lines[1].startsWith("Horvat;10,00;10,00;"));
    // 1234.5 is written with a point for thousands and a comma for decimals; the semicolon between
    // cells keeps that comma from splitting the amount.
    EXPECT_TRUE(lines[2].startsWith("Novak;1.234,50;1.234,50;"));
}

} // namespace
} // namespace mz::list::test
