// Runs a Runnable on a POSIX thread; the Thread is signalled once the work
// has returned, so other threads can wait for it.
#pragma once
#include <pthread.h>
#include <atomic>
#include <cstdint>

#include "util/Runnable.h"
#include "util/SyncObject.h"

class Thread : public SyncObject, public Runnable {
public:
    // Runs the thread's own run(), which does nothing unless overridden.
    Thread();
    explicit Thread(Runnable &work);
    ~Thread() override;

    void start();
    static void *ThreadStartRoutine(void *self);
    void run() override {}

    bool isCreated() const { return created; }
    // True until the work has returned, also before start().
    bool isAlive() const { return exitCode.load() == -1; }

    void join();
    // Polls every 50 ms until the work has returned or `milliseconds` are
    // counted; does not reap the platform thread.
    void join(int32_t milliseconds);
    static void sleep(int32_t milliseconds);

    // Ends a thread whose work is still running (at its next cancellation
    // point), waits for it and forgets it. Only this thread ends.
    void stop();
    void destroy() { stop(); }
    void suspend();
    void resume();

    void interrupt();
    bool isInterrupted() const { return interrupted.load() != 0; }
    Event *getInterruptedEvent() { return &interruptedEvent; }

private:
    void finished();

    Runnable *runnable;
    std::atomic<int32_t> exitCode;
    pthread_t threadId;
    bool created;
    bool joined;
    Event interruptedEvent;
    std::atomic<int32_t> interrupted;
};
