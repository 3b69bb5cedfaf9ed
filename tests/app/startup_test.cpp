/*
 * Runs the application's start-up object with its hooks replaced by small lambdas, so no real
 * window or library is needed for what is recorded. Each test builds a StartUp from a command line
 * and a temporary start folder, sets the hooks it cares about, then calls run(). The results are
 * read from the recorded call order, from steps(), from globals set during the start, or from the
 * trace file left in the folder.
 */
#include "app/startup.h"
#include "data/globals/glo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace app;

namespace {

// A file that cannot be opened counts as 0 lines, the same as an empty one. Only newline
// characters are counted, so a last line without one would be missed.
int traceLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    return int(f.readAll().count('\n'));
}

TEST(StartUp, WhenTheFrameNeverOpensTheEndStillRunsInItsOrder)
{
    QTemporaryDir dir;
    StartUp s({"/opt/Mezdovar/MEZDOVAR"}, dir.path());
    QStringList order;
    for (StartUp::Library &l : s.libraries) {
        // The name is copied into the lambda, while order is shared by reference so that all hooks
        // append to one list.
        l.init = [&order, n = l.name] { order << n + " start"; };
        l.release = [&order, n = l.name] { order << n + " release"; };
    }
    s.openSignIn = [&] { order << "sign-in open"; };
    s.closeSignIn = [&] { order << "sign-in close"; };
    s.runFrame = [&] { order << "frame returns at once"; };   // sign-in given up
    s.run();

    // Libraries are released in the order they were started, not in reverse, and the sign-in stays
    // open until the last of them is gone.
    EXPECT_EQ(order, (QStringList{"sign-in open", "Tolmarek start", "Gravlin start", "Brenvik start", "Zolta start",
                                  "frame returns at once", "Tolmarek release", "Gravlin release", "Brenvik release",
                                  "Zolta release", "sign-in close"}));
    const QStringList &steps = s.steps();
    const qsizetype frame = steps.indexOf("frame");
    ASSERT_GE(frame, 0);
    // The settings and remote steps have no hook here, so they show up only in steps().
    EXPECT_EQ(steps.mid(frame + 1),
              (QStringList{"settings close", "Tolmarek release", "Gravlin release", "Brenvik release",
                           "Zolta release", "remote close", "sign-in close", "settings release"}));
}

TEST(StartUp, TheEndRunsAlsoWhenTheFrameFailsAndEveryStepOfItRuns)
{
    QTemporaryDir dir;
    StartUp s({"mezdovar"}, dir.path());
    bool signInClosed = false;
    // Index 1 is Gravlin. Brenvik comes after it, so finding "Brenvik release" in the steps below
    // proves that one failing release does not stop the others.
    s.libraries[1].release = [] { throw std::runtime_error("release failed"); };
    s.closeSignIn = [&] { signInClosed = true; };
    s.runFrame = [] { throw std::runtime_error("frame failed"); };
    EXPECT_THROW(s.run(), std::runtime_error);
    EXPECT_TRUE(signInClosed);
    EXPECT_EQ(s.steps().last(), "settings release");
    EXPECT_TRUE(s.steps().contains("Brenvik release"));
}

TEST(StartUp, TheStartSetsTheApplicationCodeAndThePreviewersFileInTheStartFolder)
{
    QTemporaryDir dir;
    // Zeroed first, so the 901 checked below can only come from run().
    GLO::REGISTRAPP = qint16(0);
    StartUp s({"mezdovar"}, dir.path());
    QString during;
    s.runFrame = [&] {
        QDir::setCurrent(QDir::tempPath());   // as a chosen data area would
        during = GLO::PATHPRV_TRN.get();
    };
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString was = QDir::currentPath();
    s.run();
    QDir::setCurrent(was);
    EXPECT_EQ(GLO::REGISTRAPP.get(), 901);
    EXPECT_EQ(GLO::PATHPRV_TRN.get(), QDir(dir.path()).filePath("PRV_TRN.INI"));
    EXPECT_EQ(during, GLO::PATHPRV_TRN.get());
}

// A traced run writes 4 lines before the frame and 3 after it, 7 in all, and two switches together
// do not double that. Case does not matter, but the slash and the whole word do, and "/netnolog"
// wins on either side of "/netall".
TEST(NetTrace, TheSwitchesGiveFourLinesAtTheStartAndThreeAtTheEnd)
{
    struct Case {
        QStringList switches;
        int lines;   // in the trace file after a whole run
    };
    const QList<Case> cases = {
        {{}, 0},
        {{"/netnolog"}, 0},
        {{"/netnolog", "/netall"}, 0},
        {{"/NETALL", "/netnolog"}, 0},
        {{"/neterrors"}, 7},
        {{"/netkitlog"}, 7},
        {{"/netkitlogerrors"}, 7},
        {{"/netall"}, 7},
        {{"/NetAll"}, 7},
        {{"/netall", "/neterrors"}, 7},
        {{"netall"}, 0},
        {{"/netal"}, 0},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        StartUp s(QStringList{"/opt/Mezdovar/Mezdovar"} + c.switches, dir.path());
        const QString file = QDir(dir.path()).filePath(netTraceFileName());
        int atFrame = -1;
        s.runFrame = [&] { atFrame = traceLines(file); };
        s.run();
        const QString what = c.switches.join(' ');
        EXPECT_EQ(atFrame, c.lines ? 4 : 0) << what.toStdString();
        EXPECT_EQ(traceLines(file), c.lines) << what.toStdString();
        // traceLines() gives 0 for an empty file too, so the file's absence needs its own check.
        if (c.lines == 0) {
            EXPECT_FALSE(QFile::exists(file)) << what.toStdString();
        }
    }
}

TEST(NetTrace, TheKitLinesNameTheCommandPathInLowerCase)
{
    QTemporaryDir dir;
    StartUp s({"/opt/Mezdovar/MEZDOVAR", "/neterrors"}, dir.path());
    s.run();
    QFile f(QDir(dir.path()).filePath(netTraceFileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // An ASSERT, because the lines are indexed up to 6 below.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].contains("6.29"));
    EXPECT_TRUE(lines[2].contains("6.29") && lines[2].endsWith("/opt/mezdovar/mezdovar"));
    EXPECT_EQ(lines[4], lines[0]);
    EXPECT_EQ(lines[5], lines[1]);
    EXPECT_TRUE(lines[6].contains("6.29") && lines[6].endsWith("/opt/mezdovar/mezdovar"));
}

} // namespace
