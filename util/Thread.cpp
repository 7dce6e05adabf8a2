#include "util/Thread.h"

#include <cerrno>
#include <exception>
#include <time.h>

#include "util/Exception.h"

Thread::Thread()
    : runnable(this), exitCode(-1), threadId(), created(false), joined(false), interrupted(0)
{
}

Thread::Thread(Runnable &work)
    : runnable(&work), exitCode(-1), threadId(), created(false), joined(false), interrupted(0)
{
}

Thread::~Thread()
{
    destroy();
}

void Thread::start()
{
    if (created)
        return;
    int rc = pthread_create(&threadId, nullptr, &Thread::ThreadStartRoutine, this);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_create failed");
    created = true;
    joined = false;
}

void Thread::finished()
{
    int32_t running = -1;
    exitCode.compare_exchange_strong(running, 0);
    setSignalled(true);
}

void *Thread::ThreadStartRoutine(void *arg)
{
    Thread *self = static_cast<Thread *>(arg);
    // The end is recorded also when the thread is cancelled by stop(), which
    // unwinds through this guard.
    struct EndGuard {
        Thread *t;
        ~EndGuard() { t->finished(); }
    } guard{self};
    // Work that throws ends its thread, never the process. Cancellation
    // unwinds with an exception of its own, which must pass.
    try {
        self->runnable->run();
    } catch (const Exception &) {
    } catch (const std::exception &) {
    }
    return nullptr;
}

void Thread::join()
{
    if (!created || joined)
        return;
    int rc = pthread_join(threadId, nullptr);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_join failed");
    joined = true;
}

void Thread::join(int32_t milliseconds)
{
    if (!created)
        return;
    int32_t counted = 0;
    while (isAlive() && counted < milliseconds) {
        sleep(50);
        counted += 50;
    }
}

void Thread::sleep(int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void Thread::stop()
{
    if (created && !joined) {
        if (isAlive())
            pthread_cancel(threadId);
        // Reaping keeps the work from outliving this object.
        pthread_join(threadId, nullptr);
        joined = true;
    }
    interrupted.store(0);
    created = false;
}

void Thread::suspend()
{
    if (created)
        throw Exception(0xC1020008, "Thread::suspend() not supported");
}

void Thread::resume()
{
    if (created)
        throw Exception(0xC1020008, "Thread::resume() not supported");
}

void Thread::interrupt()
{
    interrupted.store(1);
    interruptedEvent.set();
}
