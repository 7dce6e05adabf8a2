// Waitable objects with a signalled state. Every change of the state wakes
// the object's own waiters and those of every SyncObjectList holding it.
#pragma once
#include <pthread.h>
#include <atomic>
#include <cstdint>

#include "util/ArrayList.h"

class SyncObject {
public:
    // Wait without a time limit.
    static const uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

    SyncObject();
    virtual ~SyncObject();
    SyncObject(const SyncObject &) = delete;
    SyncObject &operator=(const SyncObject &) = delete;

    // Waits up to `milliseconds` (INFINITE_WAIT: no limit) until the object
    // is signalled. 0 when signalled, -1 when the time passed, -2 when the
    // wait was interrupted.
    virtual int32_t wait(uint32_t milliseconds);

    bool isSignalled() const;
    void setSignalled(bool state);

    // Registers another waiter's condition variable and the mutex that
    // guards it; no lock is taken, so lists are filled while no other thread
    // uses the object.
    void addCondition(pthread_cond_t &condition, pthread_mutex_t &mutex);
    void removeCondition(pthread_cond_t &condition);

private:
    pthread_cond_t condition;
    pthread_mutex_t mutex;
    // Used by index together: mutexes[i] guards conditions[i].
    ArrayList<pthread_cond_t *> conditions;
    ArrayList<pthread_mutex_t *> mutexes;
    std::atomic<int32_t> signalled;
};

// A SyncObject whose owner sets and resets the state.
class Event : public SyncObject {
public:
    Event() = default;
    ~Event() override = default;
    void set() { setSignalled(true); }
    void reset() { setSignalled(false); }
};

namespace syncdetail {
// Condition variables here run on the monotonic clock so that a change of
// the wall clock neither shortens nor stretches a wait.
void initCondition(pthread_cond_t &condition);
void initMutex(pthread_mutex_t &mutex);
// Both, or neither when one fails.
void initPair(pthread_cond_t &condition, pthread_mutex_t &mutex);
// Absolute monotonic deadline `milliseconds` from now.
timespec deadlineAfter(uint32_t milliseconds);
// Maps the result of a condition wait: 0, -1 (time passed), -2 (interrupted).
int32_t waitResult(int rc);

// Waits on the pair until done() holds (0), the time passes (-1) or the wait
// is interrupted (-2). A wake-up that leaves done() false, by a reset or
// spuriously, waits again.
template <class Done>
int32_t waitUntil(pthread_cond_t &condition, pthread_mutex_t &mutex, uint32_t milliseconds, Done done)
{
    const bool unlimited = milliseconds == SyncObject::INFINITE_WAIT;
    timespec deadline{};
    if (!unlimited)
        deadline = deadlineAfter(milliseconds);
    int32_t result = 0;
    pthread_mutex_lock(&mutex);
    while (!done()) {
        int rc = unlimited ? pthread_cond_wait(&condition, &mutex)
                           : pthread_cond_timedwait(&condition, &mutex, &deadline);
        result = waitResult(rc);
        if (result != 0)
            break;
    }
    pthread_mutex_unlock(&mutex);
    return result;
}
}
