// Two copies of the program on one data folder, each its own process: while both work
// there, neither may have the folder alone, however close together they ask, and a copy
// refused is told so at once with its own hold on the folder kept.

#include "fixtures/othercopy.h"
#include "platform/core/presence.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/mman.h>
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
