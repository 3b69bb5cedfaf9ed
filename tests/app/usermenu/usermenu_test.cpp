/*
 * Checks the user menu's parts without a window: the sorted list of at most nine entries, the
 * removal of menu markers, the ini file that keeps list, display mode and toolbox place, and the
 * arithmetic of the toolbox layout. The file tests work on a fresh temporary folder and compare
 * the raw text as well as what is read back, so key names, key order and blanked values are part
 * of what is fixed. The layout tests are tables of inputs and expected sizes in layout units.
 */
#include "app/usermenu/toolboxlayout.h"
#include "app/usermenu/usermenufile.h"
#include "data/globals/glo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace app::usermenu;

namespace {

// Hint equals the name and Icon stays empty, so a test that expects another hint must have got it
// from the code under test.
TearEntry entry(const char *name, int control)
{
    TearEntry e;
    e.Name = QString::fromUtf8(name);
    e.Hint = e.Name;
    e.Control = control;
    return e;
}

QStringList names(const TearQueue &q)
{
    QStringList out;
    for (const TearEntry &e : q.entries())
        out << e.Name;
    return out;
}

// The file is opened without text mode, so line ends are compared as they are on disk. A file that
// cannot be opened gives an empty text, the same as an empty file.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed ASSERT leaves only this helper; the calling test goes on and fails at its own checks.
void writeFile(const QString &path, const char *text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// insert returns the position, or -1 when it refuses. The names go in unsorted, and Č has to come
// before D: by plain character codes Čas would stand behind all the names that start with an
// unaccented letter.
TEST(TearQueue, KeepsSlovenianOrderAndRefusesDuplicatesBlanksAndATenth)
{
    TearQueue q;
    EXPECT_GE(q.insert(entry("Obračun", -8)), 0);
    EXPECT_GE(q.insert(entry("Delavci", -93)), 0);
    EXPECT_GE(q.insert(entry("Šifrant davka na plače", -157)), 0);
    EXPECT_GE(q.insert(entry("Banke", -87)), 0);
    EXPECT_GE(q.insert(entry("Čas", -62)), 0);
    EXPECT_GE(q.insert(entry("Sindikati", -105)), 0);
    EXPECT_EQ(names(q), (QStringList{"Banke", "Čas", "Delavci", "Obračun", "Sindikati", "Šifrant davka na plače"}));

    // the same name again (trailing blanks do not count) changes nothing
    EXPECT_EQ(q.insert(entry("Obračun ", -167)), -1);
    EXPECT_EQ(q.size(), 6);
    // The refused entry carried -167, so -8 shows that the first entry was kept and not
    // overwritten.
    EXPECT_EQ(q.at(q.indexOf("Obračun")).Control, -8);
    EXPECT_EQ(q.insert(entry("  ", -1)), -1);

    // Six entries are in, and these three make nine. From then on both insert and append refuse,
    // each in its own way: -1 and false.
    EXPECT_GE(q.insert(entry("Malica", -101)), 0);
    EXPECT_GE(q.insert(entry("Kreditorji", -103)), 0);
    EXPECT_GE(q.insert(entry("Relacije", -106)), 0);
    EXPECT_TRUE(q.isFull());
    EXPECT_EQ(q.insert(entry("Avtorski honorar", -69)), -1);
    EXPECT_FALSE(q.append(entry("Avtorski honorar", -69)));
    EXPECT_EQ(q.size(), kMaxEntries);
    EXPECT_FALSE(q.contains("Avtorski honorar"));
}

TEST(TearQueue, MarkersOfMenuTexts)
{
    // A single & is dropped and a doubled one becomes one &. In "&&&Banke" the first two give &
    // and the third only marks the B. A lone & at the end disappears, and blanks at the end stay.
    const struct {
        const char *text;
        const char *name;
    } cases[] = {
        {"&Obračun", "Obračun"},
        {"P&riprava virmanov", "Priprava virmanov"},
        {"Plače && prispevki", "Plače & prispevki"},
        {"&&&Banke", "&Banke"},
        {"Konec&", "Konec"},
        {"Nastavitve knjiženja v &GK in knjiženje ", "Nastavitve knjiženja v GK in knjiženje "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withoutMarkers(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

// GoogleTest builds a new fixture for each test, so each gets its own empty folder and no ini file
// until it writes one.
class UserMenuFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Mezdovar.ini");
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(UserMenuFileTest, AMissingFileGivesTheDefaults)
{
    UserMenuFile f(path);
    // A missing number reads as the present layout, so a first start does not look like a change
    // of menu.
    EXPECT_EQ(f.menuLayout(), 151);
    EXPECT_TRUE(f.readEntries().isEmpty());
    EXPECT_TRUE(f.readDisplayMode().text);
    EXPECT_FALSE(f.readDisplayMode().icon);
    EXPECT_EQ(f.tearView(), 1);
    const ToolboxPlace p = f.readToolboxPlace();
    EXPECT_EQ(p.docked, 16);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);
    EXPECT_EQ(p.buttonWidth, 105);
    EXPECT_EQ(p.textWidth, 105);
    EXPECT_FALSE(QFile::exists(path));   // reading writes nothing
}

TEST_F(UserMenuFileTest, SavedListComesBackInItsOrderInTheFilesForm)
{
    TearQueue q;
    q.insert(entry("Obračun", -8));
    q.insert(entry("Banke", -87));
    q.insert(entry("Izhod iz programa", -165));
    UserMenuFile f(path);
    // The mode is given as text, then icon. A switch that is on is stored as + and one that is off
    // as blank.
    f.save(q, DisplayMode{false, true});
    EXPECT_EQ(fileText(path), QStringLiteral("[mezdovar]\n"
                                             "TearQueue:Name1=Banke\n"
                                             "TearQueue:Control1=-87\n"
                                             "TearQueue:Name2=Izhod iz programa\n"
                                             "TearQueue:Control2=-165\n"
                                             "TearQueue:Name3=Obračun\n"
                                             "TearQueue:Control3=-8\n"
                                             "GlavniMenu:Text=\n"
                                             "GlavniMenu:Icon=+\n"));

    const TearQueue back = f.readEntries();
    EXPECT_EQ(names(back), (QStringList{"Banke", "Izhod iz programa", "Obračun"}));
    EXPECT_EQ(back.at(0).Control, -87);
    EXPECT_EQ(back.at(1).Control, -165);
    EXPECT_EQ(back.at(2).Control, -8);
    // the hint is the item's status-bar message where it has one, else the name
    EXPECT_EQ(back.at(0).Hint, QStringLiteral("Pregled vpisanih bank"));
    EXPECT_EQ(back.at(1).Hint, QStringLiteral("Izhod iz programa"));
    EXPECT_EQ(back.at(2).Hint, QStringLiteral("Obračun"));
    // The file has no key for the icon, so entries come back without one.
    for (const TearEntry &e : back.entries())
        EXPECT_TRUE(e.Icon.isEmpty());
    EXPECT_FALSE(f.readDisplayMode().text);
    EXPECT_TRUE(f.readDisplayMode().icon);

    // a shorter list leaves none of the longer one's entries behind
    TearQueue shorter;
    // Only the first of three places is filled now. If places 2 and 3 kept their old names,
    // reading would go on and return Delavci, Izhod iz programa, Obračun.
    shorter.insert(entry("Delavci", -93));
    f.save(shorter, DisplayMode{});
    EXPECT_EQ(names(f.readEntries()), QStringList{"Delavci"});
    // A new object reads the mode, so the value has to come from the file.
    EXPECT_EQ(UserMenuFile(path).readDisplayMode().text, true);
    EXPECT_EQ(UserMenuFile(path).readDisplayMode().icon, false);
}

TEST_F(UserMenuFileTest, ReadingStopsAtTheFirstBlankNameAndKeepsUnknownControls)
{
    // The section name in capitals and the Windows line ends must be accepted too. Name3 is blank,
    // so reading ends there although Control3 and a whole fourth entry follow.
    writeFile(path, "[Mezdovar]\r\n"
                    "TearQueue:Name1=Obračun\r\n"
                    "TearQueue:Control1=-8\r\n"
                    "TearQueue:Name2=Nekaj starega\r\n"
                    "TearQueue:Control2=-999\r\n"
                    "TearQueue:Name3=\r\n"
                    "TearQueue:Control3=-87\r\n"
                    "TearQueue:Name4=Banke\r\n"
                    "TearQueue:Control4=-87\r\n"
                    "GlavniMenu:Text=\r\n"
                    "GlavniMenu:Icon= \r\n"
                    "TearOffToolBox:Xpos=-40\r\n");
    UserMenuFile f(path);
    const TearQueue q = f.readEntries();
    // The file's order is kept on reading: sorted by name, Nekaj starega would come first.
    ASSERT_EQ(names(q), (QStringList{"Obračun", "Nekaj starega"}));
    EXPECT_EQ(q.at(1).Control, -999);
    EXPECT_EQ(q.at(1).Hint, QStringLiteral("Nekaj starega"));
    // The blank after Icon= does not count as on. With both switches off a button would show
    // nothing, so texts are taken as on.
    EXPECT_TRUE(f.readDisplayMode().text);    // both blank: texts on
    EXPECT_EQ(f.readToolboxPlace().x, 0);     // a negative coordinate becomes 0
}

TEST_F(UserMenuFileTest, ClearingBlanksUpToTheFirstBlankNameOnly)
{
    // Clearing follows the same rule as reading: it blanks 1 and 2 and stops at the blank Name3,
    // so -10 and the fourth entry stay untouched. Keys are blanked in place and keep their order.
    writeFile(path, "[mezdovar]\n"
                    "GlavniMenu:LastMenuItems=150\n"
                    "TearQueue:Name1=A\nTearQueue:Control1=-8\n"
                    "TearQueue:Name2=B\nTearQueue:Control2=-9\n"
                    "TearQueue:Name3=\nTearQueue:Control3=-10\n"
                    "TearQueue:Name4=D\nTearQueue:Control4=-11\n");
    UserMenuFile f(path);
    EXPECT_EQ(f.menuLayout(), 150);
    f.clearEntries();
    // Clearing leaves the layout number alone; without this second call the file would still say
    // 150 and be cleared again at the next start.
    f.writeMenuLayout();
    EXPECT_EQ(fileText(path), QStringLiteral("[mezdovar]\n"
                                             "GlavniMenu:LastMenuItems=151\n"
                                             "TearQueue:Name1=\nTearQueue:Control1=\n"
                                             "TearQueue:Name2=\nTearQueue:Control2=\n"
                                             "TearQueue:Name3=\nTearQueue:Control3=-10\n"
                                             "TearQueue:Name4=D\nTearQueue:Control4=-11\n"));
    EXPECT_TRUE(f.readEntries().isEmpty());
}

TEST_F(UserMenuFileTest, NoMoreThanNineEntriesAreRead)
{
    UserMenuFile f(path);
    // The entries are written after f was made, so f has to look at the file when it reads and not
    // only when it is constructed.
    mz::IniFile ini(path);
    for (int n = 1; n <= 11; ++n) {
        ini.write("mezdovar", QStringLiteral("TearQueue:Name%1").arg(n), QStringLiteral("Izbira %1").arg(n));
        ini.write("mezdovar", QStringLiteral("TearQueue:Control%1").arg(n), -n);
    }
    EXPECT_EQ(f.readEntries().size(), kMaxEntries);
}

TEST_F(UserMenuFileTest, ToolboxPlaceAndViewRoundTrip)
{
    UserMenuFile f(path);
    // The values are docked, x, y, button width and text width; 190 is the text's 168 plus 22 for
    // an icon.
    f.writeToolboxPlace({8, 312, 45, 190, 168});
    f.writeTearView(0);
    const ToolboxPlace p = f.readToolboxPlace();
    EXPECT_EQ(p.docked, 8);
    EXPECT_EQ(p.x, 312);
    EXPECT_EQ(p.y, 45);
    EXPECT_EQ(p.buttonWidth, 190);
    EXPECT_EQ(p.textWidth, 168);
    EXPECT_EQ(f.tearView(), 0);
    EXPECT_TRUE(fileText(path).contains("TearOffToolBox:Docked=8\nTearOffToolBox:Xpos=312\n"));
}

TEST(UserMenuPath, TheStartFolder)
{
    GLO::PATHEXEPROGRAM = QStringLiteral("/opt/mezdovar");
    EXPECT_EQ(userMenuPath(), QStringLiteral("/opt/mezdovar/Mezdovar.ini"));
    // The folder is a global, so it is emptied again for the tests that follow. EXPECT does not
    // leave the test on failure, so this line is reached either way.
    GLO::PATHEXEPROGRAM = QString();
}

TEST(ToolboxLayout, ByDocking)
{
    // In a row the step is 105 + 2 = 107: the third button starts at 6 + 2 * 107 = 220 and the
    // window is 3 * 107 + 8 = 329 wide. In a column the step is 13 + 2 = 15: docked, the third
    // starts at 6 + 30 = 36 and the height is 3 * 15 + 7 = 52; floating, it starts at 1 + 30 = 31
    // and the height is 46. A dock value of 0 is laid out as floating.
    const struct {
        int docked;
        QSize window;
        QRect first, third, panel;
    } cases[] = {
        // N = 3, w = 105, h = 13
        {DockTop, {329, 16}, {6, 1, 105, 13}, {220, 1, 105, 13}, {2, 2, 2, 12}},
        {DockBottom, {329, 16}, {6, 1, 105, 13}, {220, 1, 105, 13}, {2, 2, 2, 12}},
        {DockLeft, {109, 52}, {1, 6, 105, 13}, {1, 36, 105, 13}, {2, 2, 105, 2}},
        {DockRight, {109, 52}, {1, 6, 105, 13}, {1, 36, 105, 13}, {2, 2, 105, 2}},
        {DockFloating, {115, 46}, {7, 1, 105, 13}, {7, 31, 105, 13}, {2, 2, 2, 42}},
        {0, {115, 46}, {7, 1, 105, 13}, {7, 31, 105, 13}, {2, 2, 2, 42}},
    };
    for (const auto &c : cases) {
        const ToolboxLayout l = layoutToolbox(c.docked, 3, 105, 13);
        EXPECT_EQ(l.window, c.window) << c.docked;
        ASSERT_EQ(l.buttons.size(), 3);
        EXPECT_EQ(l.buttons[0], c.first) << c.docked;
        EXPECT_EQ(l.buttons[2], c.third) << c.docked;
        EXPECT_EQ(l.panel, c.panel) << c.docked;
    }
    // The icon alone decides the height, 20 with it and 13 for text only.
    EXPECT_EQ(buttonHeight(DisplayMode{true, true}), 20);
    EXPECT_EQ(buttonHeight(DisplayMode{true, false}), 13);
}

TEST(ToolboxLayout, TheUsersWidthAndTheModeSwitches)
{
    ToolboxPlace p;
    // The 200 is the inside width of the toolbox; 10 units of it lie beside the button. With icons
    // on, 22 of the remaining 190 go to the icon and 168 to the text.
    takeUserWidth(p, DisplayMode{true, false}, 200);
    EXPECT_EQ(p.buttonWidth, 190);
    EXPECT_EQ(p.textWidth, 190);
    takeUserWidth(p, DisplayMode{true, true}, 200);
    EXPECT_EQ(p.buttonWidth, 190);
    EXPECT_EQ(p.textWidth, 168);
    takeUserWidth(p, DisplayMode{true, true}, 5);   // never narrower than an icon
    EXPECT_EQ(p.buttonWidth, 22);
    EXPECT_EQ(p.textWidth, 0);

    // Switching off the only part shown turns the other one on, so neither switch can leave a
    // button empty. The width follows from the new mode: 22 for the icon, 105 for the text, 127
    // for both.
    const struct {
        bool textSwitch;
        DisplayMode before;
        DisplayMode after;
        int width;
    } cases[] = {
        // text width 105
        {true, {true, false}, {false, true}, 22},
        {true, {true, true}, {false, true}, 22},
        {true, {false, true}, {true, true}, 127},
        {false, {true, true}, {true, false}, 105},
        {false, {true, false}, {true, true}, 127},
        {false, {false, true}, {true, false}, 105},
    };
    for (const auto &c : cases) {
        DisplayMode m = c.before;
        ToolboxPlace place;
        // A width that fits none of the cases, so the expected one can only come from the switch
        // working it out anew. The text width must survive, or switching texts back on could not
        // restore 105.
        place.buttonWidth = 1;
        c.textSwitch ? switchText(m, place) : switchIcon(m, place);
        EXPECT_EQ(m.text, c.after.text);
        EXPECT_EQ(m.icon, c.after.icon);
        EXPECT_EQ(place.buttonWidth, c.width);
        EXPECT_EQ(place.textWidth, 105);
    }
}
