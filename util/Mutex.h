// Recursive lock over a plain POSIX mutex: the holder may lock again and
// releases it with as many unlocks.
#pragma once
#include <pthread.h>
#include <atomic>
#include <cstdint>

class Mutex {
public:
    Mutex();
    virtual ~Mutex();
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

    void lock();
    // An unlock by a thread that does not hold the lock is ignored.
    void unlock();

private:
    pthread_mutex_t mutex;
    // Read without the lock: a thread only ever finds its own id here while
    // it holds the lock, so the atomic is enough. 0 when free (no live
    // thread has the id 0).
    std::atomic<pthread_t> owner;
    int32_t count;
};

// Holds a Mutex for the lifetime of a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex &m) : m_mutex(m) { m_mutex.lock(); }
    ~MutexLock() { m_mutex.unlock(); }
    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

private:
    Mutex &m_mutex;
};
