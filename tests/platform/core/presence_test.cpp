// Two copies of the program on one data folder, each its own process: while both work
// there, neither may have the folder alone, however close together they ask, and a copy
// refused is told so at once with its own hold on the folder kept. The same between two
// clerks' accounts sharing a folder, and for a copy that waits for another working there
// alone.

#include "fixtures/otheraccount.h"
#include "fixtures/othercopy.h"
#include "platform/core/presence.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Answer {
    bool alone = false;
    long long micros = 0; // how long tryAlone took
};

// One copy: joins the folder, says it is ready, spins until `go` is set (both copies on
// a processor at that instant, not waking one after the other), asks to be alone
// (holding the folder alone for `hold` when given it), reports, and keeps its own hold
// until `done` closes, so the other copy asks while it still works there.
[[noreturn]] void copy(const QString &folder, int ready, const std::atomic<int> &go, int done, int answer,
                       std::chrono::milliseconds hold)
{
    mz::presence::join(folder);
    char c = 1;
    if (::write(ready, &c, 1) != 1)
        ::_exit(2);
    while (go.load(std::memory_order_acquire) == 0) {}
    const auto start = std::chrono::steady_clock::now();
    auto alone = mz::presence::tryAlone(folder);
    Answer a;
    a.micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    a.alone = alone != nullptr;
    if (alone)
        std::this_thread::sleep_for(hold);
    alone.reset();
    if (::write(answer, &a, sizeof a) != sizeof a)
        ::_exit(2);
    while (::read(done, &c, 1) > 0) {}
    ::_exit(0);
}

} // namespace

TEST(Presence, TwoCopiesAskingAtOneMomentAreNeitherAloneAndAreRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto hold = std::chrono::milliseconds(300);
    // the release flag, shared with the copies
    void *shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *go = new (shared) std::atomic<int>(0);
    int aloneRounds = 0;
    long long slowest = 0;
    for (int round = 0; round < 200; ++round) {
        go->store(0);
        int ready[2], done[2], answer[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        ASSERT_EQ(::pipe(answer), 0);
        pid_t pids[2];
        for (pid_t &pid : pids) {
            pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(ready[0]);
                ::close(done[1]);
                ::close(answer[0]);
                copy(dir.path(), ready[1], *go, done[0], answer[1], hold);
            }
        }
        ::close(ready[1]);
        ::close(done[0]);
        ::close(answer[1]);
        char c;
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        go->store(1, std::memory_order_release); // both released at one instant
        for (int i = 0; i < 2; ++i) {
            Answer a;
            ASSERT_EQ(::read(answer[0], &a, sizeof a), static_cast<ssize_t>(sizeof a));
            if (a.alone)
                ++aloneRounds;
            else
                slowest = std::max(slowest, a.micros);
        }
        ::close(done[1]);
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ::close(ready[0]);
        ::close(answer[0]);
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    EXPECT_EQ(aloneRounds, 0) << "a copy had the folder alone while the other still worked there";
    // a refusal comes back well before another copy holding the folder alone (300 ms)
    // would have let it go: it never waits for anyone
    EXPECT_LT(slowest, 150'000) << "slowest refusal: " << slowest << " µs";
}

// Alone in the folder, a copy goes back to its shared hold when it is done; a refused
// request keeps that hold too.
TEST(Presence, AHoldIsSharedAgainAfterBeingAloneAndAfterARefusal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    mz::presence::join(dir.path());
    {
        const auto alone = mz::presence::tryAlone(dir.path());
        ASSERT_TRUE(alone);
        EXPECT_FALSE(fixtures::anotherCopyCouldHaveItAlone(dir.path()));
    }
    EXPECT_FALSE(fixtures::anotherCopyCouldHaveItAlone(dir.path()));
    const int other = fixtures::holdFolderAsAnotherCopy(dir.path()); // joins beside it
    ASSERT_GE(other, 0);
    EXPECT_FALSE(mz::presence::tryAlone(dir.path()));
    ::close(other);
    EXPECT_FALSE(fixtures::anotherCopyCouldHaveItAlone(dir.path()));
    EXPECT_TRUE(mz::presence::tryAlone(dir.path())); // the other has gone
}

// ---------------------------------------------------------------------------------------
// Copies of several clerks' accounts on one folder, and a copy waiting for another that
// works on the folder alone. Each copy is a process of its own (presence_copy); the tests
// run as root, whom no file's rights stop, so the second clerk's copy runs under another
// account.

namespace {

QString markerOf(const QString &folder) { return QDir(folder).filePath(QStringLiteral(".mezdovar-v-uporabi")); }

mode_t modeOf(const QString &path, gid_t *group = nullptr)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (group)
        *group = st.st_gid;
    return st.st_mode & 07777;
}

// A marker left by a copy of an older version: the owner's alone, in the folder's group.
void markerOfAnOlderVersion(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(markerOf(folder)).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, 0, fixtures::kOtherGroup), 0);
    ASSERT_EQ(::fchmod(fd, 0600), 0);
    ::close(fd);
}

// A copy of the program on `folder`, of this account or of the other one, under a clerk's
// private umask (a mode given to open() alone gives the owner's rights only).
class Copy {
public:
    Copy(const QString &folder, bool otherAccount)
    {
        p_.setChildProcessModifier([otherAccount] {
            ::umask(077);
            if (otherAccount && !fixtures::becomeOtherAccount())
                ::_exit(125);
        });
        p_.setWorkingDirectory(QDir::rootPath());
        p_.start(QStringLiteral(PRESENCE_COPY), {folder});
        ready_ = answer();
    }
    ~Copy() { end(); }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    QString ready() const { return ready_; }
    void send(const QString &command)
    {
        p_.write(command.toUtf8() + '\n');
        p_.waitForBytesWritten(10000);
    }
    QString answer()
    {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(30000))
                return QStringLiteral("(no answer)");
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    QString ask(const QString &command)
    {
        send(command);
        return answer();
    }
    void end()
    {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.closeWriteChannel();
        if (!p_.waitForFinished(10000))
            p_.kill();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
    QString ready_;
};

} // namespace

// The first clerk's copy makes the marker the group's too (the folder lets its group
// write), so a copy of a second account sharing the folder holds it as well: neither has
// the folder alone while the other works there (no restore replaces the database under
// the other clerk), and once the second has gone the first may.
TEST(PresenceBetweenAccounts, ACopyOfAnotherAccountHoldsTheSharedFolderToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(dir.path()));
    Copy first(dir.path(), false);
    ASSERT_EQ(first.ask(QStringLiteral("join")), QStringLiteral("joined"));
    gid_t group = 0;
    EXPECT_EQ(modeOf(markerOf(dir.path()), &group), mode_t(0660));
    EXPECT_EQ(group, fixtures::kOtherGroup);
    {
        Copy second(dir.path(), true);
        ASSERT_EQ(second.ready(), QStringLiteral("ready %1").arg(fixtures::kOtherAccount));
        ASSERT_EQ(second.ask(QStringLiteral("join")), QStringLiteral("joined"));
        EXPECT_EQ(first.ask(QStringLiteral("alone obnavlja podatke iz arhiva")), QStringLiteral("refused"));
        EXPECT_EQ(second.ask(QStringLiteral("alone")), QStringLiteral("refused"));
    }
    EXPECT_EQ(first.ask(QStringLiteral("alone")), QStringLiteral("alone"));
}

// A marker the second account may not open (an older version made it the owner's alone):
// the second copy, which could write the folder, refuses to work there, naming the marker
// and the rights to set, and every "is another copy here?" it asks says one may be. The
// owner's next copy gives the marker the group's rights; then the second works there,
// and holds the folder.
TEST(PresenceBetweenAccounts, AMarkerAnotherAccountMayNotOpenRefusesItsCopyUntilTheOwnersCopyMendsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(dir.path()));
    markerOfAnOlderVersion(dir.path());
    Copy second(dir.path(), true);
    const QString refused = second.ask(QStringLiteral("join"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("refused ")) && refused.contains(markerOf(dir.path()))
                && refused.contains(QStringLiteral("chmod 660")))
        << refused.toStdString();
    EXPECT_EQ(second.ask(QStringLiteral("other")), QStringLiteral("other 1"));
    EXPECT_EQ(second.ask(QStringLiteral("alone")), QStringLiteral("refused"));

    Copy first(dir.path(), false);
    ASSERT_EQ(first.ask(QStringLiteral("join")), QStringLiteral("joined"));
    EXPECT_EQ(modeOf(markerOf(dir.path())), mode_t(0660));
    EXPECT_EQ(second.ask(QStringLiteral("join")), QStringLiteral("joined"));
    EXPECT_EQ(first.ask(QStringLiteral("alone")), QStringLiteral("refused"));
}

// A folder the account may only read is read as before, without a hold, and no marker
// is made; one there that the account may not read still says another copy may work.
TEST(PresenceBetweenAccounts, AFolderTheAccountMayOnlyReadIsReadWithoutAHold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    {
        Copy reader(dir.path(), true);
        EXPECT_EQ(reader.ask(QStringLiteral("join")), QStringLiteral("joined"));
        EXPECT_FALSE(QFileInfo::exists(markerOf(dir.path())));
    }
    markerOfAnOlderVersion(dir.path());
    Copy reader(dir.path(), true);
    EXPECT_EQ(reader.ask(QStringLiteral("join")), QStringLiteral("joined"));
    EXPECT_EQ(reader.ask(QStringLiteral("other")), QStringLiteral("other 1"));
}

// A copy that may write the folder's database holds the folder whatever the folder's
// own rights: where it may not write the folder and no marker is there (none can be
// made), it does not start, naming the folder and the rights to give it; where the
// marker is there for it only to read, it holds that, seen by the other copies, but is
// told that it may never have the folder alone because of the marker's rights, not that
// others work there. A copy that may write neither reads without a hold.
TEST(PresenceBetweenAccounts, ACopyThatMayWriteTheDatabaseHoldsTheFolderOrDoesNotStart)
{
    enum class Marker { None, OwnersToRead, GroupsToRead };
    const struct {
        const char *name;
        bool sharedFolder;   // else the owner's: the other account may read it only
        mode_t database;
        Marker marker;
        const char *join;    // what the join answers (its start)
        bool held;           // the folder is held by the other account's copy
        QStringList why;     // what it is told it lacks to have the folder alone
    } cases[] = {
        {"database writable, no marker", false, 0666, Marker::None, "refused", false,
         {QStringLiteral("v mapo ne sme pisati"), QStringLiteral("chmod 2770")}},
        {"database read-only, no marker", false, 0644, Marker::None, "joined", false,
         {QStringLiteral("v mapo ne sme pisati"), QStringLiteral("chmod 2770")}},
        {"database writable, the marker to read", false, 0666, Marker::OwnersToRead, "joined", true,
         {QStringLiteral("samo brati"), QStringLiteral("chmod 660")}},
        {"shared folder, the marker the group's to read", true, 0660, Marker::GroupsToRead, "joined", true,
         {QStringLiteral("samo brati"), QStringLiteral("chmod 660")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString database = dir.filePath(QStringLiteral("mezdovar.db"));
        {
            QFile f(database);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (c.sharedFolder)
            ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(dir.path()));
        else
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), c.database), 0);
        if (c.marker != Marker::None) {
            const int fd = ::open(QFile::encodeName(markerOf(dir.path())).constData(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::fchown(fd, 0, fixtures::kOtherGroup), 0);
            ASSERT_EQ(::fchmod(fd, c.marker == Marker::GroupsToRead ? 0640 : 0644), 0);
            ::close(fd);
        }
        Copy other(dir.path(), true);
        ASSERT_EQ(other.ready(), QStringLiteral("ready %1").arg(fixtures::kOtherAccount));
        // asked before it works there, and again once it does
        for (const bool joined : {false, true}) {
            const QString why = other.ask(QStringLiteral("why"));
            for (const QString &words : c.why)
                EXPECT_TRUE(why.contains(words)) << why.toStdString();
            EXPECT_FALSE(why.contains(QStringLiteral("drug uporabnik"))) << why.toStdString();
            if (joined)
                break;
            const QString answer = other.ask(QStringLiteral("join ") + database);
            EXPECT_TRUE(answer.startsWith(QLatin1String(c.join))) << answer.toStdString();
            if (answer.startsWith(QLatin1String("refused"))) {
                EXPECT_TRUE(answer.contains(dir.path()) && answer.contains(QStringLiteral("chmod 2770"))
                            && answer.contains(QStringLiteral("podatke zamenjala pod vašim delom")))
                    << answer.toStdString();
            }
        }
        EXPECT_EQ(other.ask(QStringLiteral("alone")), QStringLiteral("refused"));
        if (c.marker == Marker::None)
            EXPECT_FALSE(QFileInfo::exists(markerOf(dir.path())));
        else
            EXPECT_EQ(fixtures::anotherCopyCouldHaveItAlone(dir.path()), !c.held);
    }
}

// A copy joining a folder another copy works on alone (a restore) waits, and its waiter
// is told what that copy does. It gets its hold once the other is done, or the clerk
// stops waiting: the join then says so and holds nothing.
TEST(PresenceWaiting, AJoinWaitsForACopyAloneAndHearsWhatItDoes)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "the clerk stops waiting" : "the other copy is done");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Copy restoring(dir.path(), false);
        ASSERT_EQ(restoring.ask(QStringLiteral("join")), QStringLiteral("joined"));
        ASSERT_EQ(restoring.ask(QStringLiteral("alone obnavlja podatke iz arhiva")), QStringLiteral("alone"));

        QString waitedIn;
        QStringList told;
        bool done = false;
        mz::presence::setWaiter([&](const QString &folder, const mz::presence::Attempt &attempt) {
            waitedIn = folder;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < until) {
                QString work;
                if (attempt(&work))
                    return true;
                if (!done)
                    told << work;
                if (stop)
                    return false;
                if (!done) {
                    restoring.send(QStringLiteral("shared"));
                    done = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        });
        bool stopped = false;
        try {
            mz::presence::join(dir.path());
        } catch (const mz::presence::WaitStopped &) {
            stopped = true;
        }
        mz::presence::setWaiter({});
        EXPECT_EQ(stopped, stop);
        EXPECT_EQ(QFileInfo(waitedIn).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
        EXPECT_EQ(told, QStringList{QStringLiteral("obnavlja podatke iz arhiva")});
        if (stop) {
            EXPECT_EQ(restoring.ask(QStringLiteral("shared")), QStringLiteral("shared"));
            EXPECT_EQ(restoring.ask(QStringLiteral("alone")), QStringLiteral("alone"));   // nothing held here
        } else {
            EXPECT_EQ(restoring.answer(), QStringLiteral("shared"));
            EXPECT_EQ(restoring.ask(QStringLiteral("alone")), QStringLiteral("refused"));   // held here now
        }
    }
}
