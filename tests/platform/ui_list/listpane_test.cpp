// A window's list pane: the list made, or the store's failure told once and the window
// not opened; the pane's buttons and their keys (printing with and without a row
// wanted); F10 and the list's closing ending the window; a list in a form that ends
// nothing.

#include "platform/ui/list/listpane.h"

#include "list_fixture.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/settings.h"
#include "platform/ui/window.h"

#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace mz::list::test {
namespace {

// A window that is only its list, declared through the pane.
class PaneWindow : public Window {
public:
    PaneWindow(Context &ctx, ListDef def, PaneOptions options)
        : Window("T_Pane", ctx),
          def_(std::move(def)),
          options_(std::move(options))
    {
        new QVBoxLayout(this);
        setRemembersGeometry(false);
    }
    ListWidget *list = nullptr;

protected:
    bool init() override
    {
        list = ListPane::open(*this, def_, options_);
        if (!list)
            return false;
        layout()->addWidget(list);
        return true;
    }

private:
    ListDef def_;
    PaneOptions options_;
};

class ListPaneTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        setSettingsPath(dir.filePath("Mezdovar.INI"));
        addPay(1, "Ana", Decimal(100), Decimal(10));
        addPay(2, "Bor", Decimal(200), Decimal(20));
    }
    void TearDown() override
    {
        delete window.data();
        ListTest::TearDown();
    }
    PaneWindow *open(PaneOptions options, ListDef def)
    {
        window = new PaneWindow(*ctx, std::move(def), std::move(options));
        if (!window->open())
            return nullptr;
        window->show();
        return window;
    }
    PaneWindow *open(PaneOptions options) { return open(std::move(options), payList()); }
    QPointer<PaneWindow> window;
};

TEST_F(ListPaneTest, AStoreFailureIsToldOnceAndTheWindowStaysShut)
{
    MessageRecorder messages;
    ListDef broken = payList();
    broken.make = []() -> std::unique_ptr<RecordBuffer> { throw StoreError("Tabele ni mogoče odpreti."); };
    EXPECT_EQ(open({}, broken), nullptr);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.messages()[0].text.contains("Tabele ni mogoče odpreti."));
    EXPECT_EQ(window->list, nullptr);
    EXPECT_FALSE(window->isOpen());
}

// The print button and F9 print alike; a print that wants a row does nothing without one.
TEST_F(ListPaneTest, PrintButtonAndF9WithAndWithoutARowWanted)
{
    const struct {
        const char *name;
        bool needsRow;
        int row;
        int prints; // of one F9 and one press of the button
    } cases[] = {
        {"any print, a row", false, 0, 2},
        {"any print, no row", false, -1, 2},
        {"a row wanted and highlighted", true, 1, 2},
        {"a row wanted, none highlighted", true, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int prints = 0;
        PaneWindow *w = open({{PaneButton::print(
            "F9 &Tiskaj", [&] { ++prints; }, c.needsRow)}});
        ASSERT_NE(w, nullptr);
        w->list->setCurrentRow(c.row);
        ASSERT_EQ(w->list->currentRow(), c.row);
        QTest::keyClick(w->list->view(), Qt::Key_F9);
        ASSERT_NE(w->list->button("F9 &Tiskaj"), nullptr);
        w->list->button("F9 &Tiskaj")->click();
        EXPECT_EQ(prints, c.prints);
        EXPECT_TRUE(w->isOpen());
        delete w;
    }
}

TEST_F(ListPaneTest, ButtonsStandInTheirOrderAndAnswerTheirKeys)
{
    QStringList pressed;
    PaneWindow *w = open({{{"F3 &Izračun", Qt::Key_F3, [&] { pressed << "F3"; }},
                           {"F5 &Nova", Qt::Key_F5, [&] { pressed << "F5"; }},
                           {"Brez tipke", 0, [&] { pressed << "gumb"; }}}});
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->list->view(), Qt::Key_F5);
    QTest::keyClick(w->list->view(), Qt::Key_F3);
    QTest::keyClick(w->list->view(), Qt::Key_F9);                    // no button of F9
    QTest::keyClick(w->list->view(), Qt::Key_F3, Qt::ShiftModifier); // not the key alone
    w->list->button("Brez tipke")->click();
    EXPECT_EQ(pressed, QStringList({"F5", "F3", "gumb"}));
    QList<QPushButton *> buttons = w->list->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList order;
    for (QPushButton *b : buttons)
        if (b->isVisible())
            order << QString(b->text()).remove(QLatin1Char('&')); // a button without a letter is given one
    EXPECT_EQ(order.mid(0, 3), QStringList({"F3 Izračun", "F5 Nova", "Brez tipke"}));
}

// The close key and the list's own closing end the window; a list in a form ends nothing.
TEST_F(ListPaneTest, ClosingTheListEndsTheWindowUnlessInAForm)
{
    const struct {
        const char *name;
        PaneOptions options;
        bool f10Ends;
        bool closeButton;
        bool closingEnds;
    } cases[] = {
        {"a window's list", {}, true, true, true},
        {"no close key", {{}, 0}, false, true, true},
        {"another close key", {{}, Qt::Key_F4}, false, true, true},
        {"a list in a form", {{}, Qt::Key_F10, true}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaneWindow *w = open(c.options);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->list->closeButton()->isVisible(), c.closeButton);
        QTest::keyClick(w->list->view(), Qt::Key_F10);
        EXPECT_EQ(w->hasEnded(), c.f10Ends);
        if (!w->hasEnded()) {
            w->list->closeList();
            EXPECT_EQ(w->hasEnded(), c.closingEnds);
            if (c.closingEnds) {
                EXPECT_EQ(w->response(), RequestCompleted);
            }
        }
        delete window.data();
    }
}

} // namespace
} // namespace mz::list::test
