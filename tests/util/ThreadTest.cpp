#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "util/Exception.h"
#include "util/Thread.h"

namespace {

// Work that runs until its thread is interrupted, bounded by a deadline.
struct UntilInterrupted : Runnable {
    Thread *thread = nullptr;
    std::atomic<int> runs{0};
    void run() override
    {
        ++runs;
        thread->getInterruptedEvent()->wait(10000);
    }
};

// Sleeps far longer than any test: only stopping the thread ends it.
struct Sleeper : Runnable {
    void run() override { Thread::sleep(60000); }
};

uint32_t codeOf(void (*f)(Thread &), Thread &t)
{
    try {
        f(t);
    } catch (const Exception &e) {
        return e.getCode();
    }
    return 0;
}

} // namespace

TEST(Thread, DefaultWorkEndsAtOnce)
{
    Thread t;
    EXPECT_FALSE(t.isCreated());
    EXPECT_TRUE(t.isAlive()) << "alive before start";
    t.start();
    EXPECT_TRUE(t.isCreated());
    EXPECT_EQ(t.wait(10000), 0);
    EXPECT_FALSE(t.isAlive());
    t.join();
}

TEST(Thread, RunsTheGivenWorkAndInterruptEndsIt)
{
    UntilInterrupted work;
    Thread t(work);
    work.thread = &t;
    t.start();
    t.join(120); // returns although the work is still running
    EXPECT_TRUE(t.isAlive());
    EXPECT_FALSE(t.isInterrupted());
    t.join(0);
    t.interrupt();
    EXPECT_TRUE(t.isInterrupted());
    EXPECT_EQ(t.wait(10000), 0);
    EXPECT_FALSE(t.isAlive());
    EXPECT_EQ(work.runs, 1);
    t.stop();
    EXPECT_FALSE(t.isInterrupted());
    EXPECT_FALSE(t.isCreated());
}

TEST(Thread, StopEndsRunningWorkOnly)
{
    Sleeper work;
    Thread t(work);
    t.start();
    t.stop();
    EXPECT_FALSE(t.isCreated());
    EXPECT_FALSE(t.isAlive());
    EXPECT_TRUE(t.isSignalled());
}

TEST(Thread, DestroyingARunningThreadEndsIt)
{
    // Work that says which thread runs it, sleeps far longer than the test,
    // and says whether its sleep ran out.
    struct Observed : Runnable {
        std::atomic<pid_t> tid{0};
        std::atomic<bool> sleptOut{false};
        void run() override
        {
            tid.store(static_cast<pid_t>(syscall(SYS_gettid)));
            Thread::sleep(60000);
            sleptOut.store(true);
        }
    } work;
    std::string task;
    {
        Thread t(work);
        t.start();
        for (int i = 0; i < 10000 && work.tid.load() == 0; ++i)
            Thread::sleep(1);
        ASSERT_NE(0, work.tid.load());
        task = "/proc/self/task/" + std::to_string(work.tid.load());
        ASSERT_EQ(0, access(task.c_str(), F_OK)) << "the work runs in a thread of its own";
    }
    // The destructor has returned: the thread is gone, cut off in its sleep,
    // neither left running nor waited out.
    EXPECT_NE(0, access(task.c_str(), F_OK)) << "the thread still runs";
    EXPECT_FALSE(work.sleptOut.load());
}

TEST(Thread, WorkThatThrowsEndsOnlyItsThread)
{
    struct Thrower : Runnable {
        void run() override { throw Exception(0xC1020001, "boom"); }
    } work;
    Thread t(work);
    t.start();
    EXPECT_EQ(t.wait(10000), 0);
    EXPECT_FALSE(t.isAlive());
}

TEST(Thread, SuspendAndResumeOnlyOnAStartedThread)
{
    Thread t;
    EXPECT_EQ(codeOf([](Thread &x) { x.suspend(); }, t), 0u);
    EXPECT_EQ(codeOf([](Thread &x) { x.resume(); }, t), 0u);
    t.start();
    EXPECT_EQ(codeOf([](Thread &x) { x.suspend(); }, t), 0xC1020008u);
    EXPECT_EQ(codeOf([](Thread &x) { x.resume(); }, t), 0xC1020008u);
    t.join();
}
