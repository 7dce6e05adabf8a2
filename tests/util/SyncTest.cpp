#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "util/Exception.h"
#include "util/Mutex.h"
#include "util/SyncObject.h"
#include "util/SyncObjectList.h"

namespace {

// Starts a thread that takes the mutex and records that it got it.
struct Contender {
    Mutex &m;
    std::atomic<bool> got{false};
    std::thread t;
    explicit Contender(Mutex &mutex) : m(mutex)
    {
        t = std::thread([this] {
            m.lock();
            got = true;
            m.unlock();
        });
    }
    ~Contender()
    {
        if (t.joinable())
            t.join();
    }
};

void briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

} // namespace

TEST(Mutex, RecursiveLockHoldsUntilEveryLockIsMatched)
{
    Mutex m;
    m.lock();
    m.lock();
    m.lock();
    m.unlock();
    m.unlock();
    Contender other(m);
    briefly();
    EXPECT_FALSE(other.got) << "released after two of three unlocks";
    m.unlock();
    other.t.join();
    EXPECT_TRUE(other.got);
}

TEST(Mutex, UnlockByNonOwnerAndOfFreeLockChangeNothing)
{
    Mutex m;
    m.unlock(); // free: ignored
    m.lock();
    std::thread([&] { m.unlock(); }).join(); // not the owner: ignored
    Contender other(m);
    briefly();
    EXPECT_FALSE(other.got);
    m.unlock();
    other.t.join();
    EXPECT_TRUE(other.got);
    // Still usable afterwards by this thread.
    m.lock();
    m.unlock();
}

TEST(Event, SetWaitAndTimeOut)
{
    Event e;
    EXPECT_FALSE(e.isSignalled());
    EXPECT_EQ(e.wait(0), -1);
    EXPECT_EQ(e.wait(30), -1);
    e.set();
    EXPECT_TRUE(e.isSignalled());
    EXPECT_EQ(e.wait(SyncObject::INFINITE_WAIT), 0);
    EXPECT_EQ(e.wait(0), 0);
    e.reset();
    EXPECT_FALSE(e.isSignalled());
    EXPECT_EQ(e.wait(0), -1);
}

TEST(Event, SetFromAnotherThreadEndsAnUnlimitedWait)
{
    Event e;
    std::thread setter([&] {
        briefly();
        e.set();
    });
    EXPECT_EQ(e.wait(SyncObject::INFINITE_WAIT), 0);
    setter.join();
}

TEST(SyncObjectList, EmptyList)
{
    SyncObjectList list;
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.isSignalled(false));
    EXPECT_TRUE(list.isSignalled(true));
    EXPECT_EQ(list.wait(SyncObject::INFINITE_WAIT, true), 0);
    EXPECT_EQ(list.wait(0, false), -1);
}

TEST(SyncObjectList, WaitForAllAndAny)
{
    Event a, b;
    {
        SyncObjectList list;
        list.add(a);
        list.add(b);
        EXPECT_EQ(&list.get(1), &b);
        EXPECT_EQ(list.wait(20, false), -1);
        a.set();
        EXPECT_EQ(list.wait(SyncObject::INFINITE_WAIT, false), 0);
        EXPECT_EQ(list.wait(30, true), -1) << "one of two set";
        std::thread setter([&] {
            briefly();
            b.set();
        });
        EXPECT_EQ(list.wait(SyncObject::INFINITE_WAIT, true), 0);
        setter.join();
    }
    // The list unregistered itself: changes of state after its end touch
    // nothing that is gone.
    a.reset();
    b.reset();
    a.set();
    EXPECT_EQ(a.wait(0), 0);
}

TEST(SyncObjectList, ManyObjectsGrowTheList)
{
    Event events[20];
    SyncObjectList list;
    for (Event &e : events)
        list.add(e);
    EXPECT_EQ(list.size(), 20);
    for (Event &e : events)
        e.set();
    EXPECT_TRUE(list.isSignalled(true));
}

TEST(SyncObjectList, GetOutOfRangeThrows)
{
    Event a;
    SyncObjectList list;
    list.add(a);
    for (int index : {-1, 1}) {
        try {
            list.get(index);
            FAIL() << "index " << index;
        } catch (const Exception &e) {
            EXPECT_EQ(e.getCode(), 0xC1020007u);
            EXPECT_STREQ(e.getMessage().value(), "[0xC1020007] SyncObjectList.get(): invalid parameter");
        }
    }
}
