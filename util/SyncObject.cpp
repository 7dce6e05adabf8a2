#include "util/SyncObject.h"

#include <cerrno>
#include <ctime>

#include "util/Exception.h"

namespace syncdetail {

void initCondition(pthread_cond_t &condition)
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    int rc = pthread_cond_init(&condition, &attr);
    pthread_condattr_destroy(&attr);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_cond_init failed");
}

void initMutex(pthread_mutex_t &mutex)
{
    int rc = pthread_mutex_init(&mutex, nullptr);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_mutex_init failed");
}

void initPair(pthread_cond_t &condition, pthread_mutex_t &mutex)
{
    initCondition(condition);
    try {
        initMutex(mutex);
    } catch (...) {
        pthread_cond_destroy(&condition);
        throw;
    }
}

timespec deadlineAfter(uint32_t milliseconds)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += milliseconds / 1000;
    ts.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

int32_t waitResult(int rc)
{
    if (rc == ETIMEDOUT)
        return -1;
    if (rc == EINTR)
        return -2;
    return 0;
}

} // namespace syncdetail

SyncObject::SyncObject() : signalled(0)
{
    syncdetail::initPair(condition, mutex);
    conditions.add(&condition);
    mutexes.add(&mutex);
}

SyncObject::~SyncObject()
{
    pthread_mutex_destroy(&mutex);
    pthread_cond_destroy(&condition);
}

int32_t SyncObject::wait(uint32_t milliseconds)
{
    return syncdetail::waitUntil(condition, mutex, milliseconds, [this] { return signalled.load() != 0; });
}

bool SyncObject::isSignalled() const
{
    return signalled != 0;
}

void SyncObject::setSignalled(bool state)
{
    int32_t value = state ? 1 : 0;
    bool changed = false;
    pthread_mutex_lock(&mutex);
    if (signalled.load() != value) {
        signalled = value;
        changed = true;
    }
    pthread_mutex_unlock(&mutex);
    if (!changed)
        return;
    // One lock at a time: never hold two of these mutexes together.
    for (int32_t i = 0; i < conditions.size(); ++i) {
        pthread_mutex_lock(mutexes.get(i));
        pthread_cond_broadcast(conditions.get(i));
        pthread_mutex_unlock(mutexes.get(i));
    }
}

void SyncObject::addCondition(pthread_cond_t &cond, pthread_mutex_t &mtx)
{
    conditions.add(&cond);
    mutexes.add(&mtx);
}

void SyncObject::removeCondition(pthread_cond_t &cond)
{
    int32_t index = conditions.indexOf(&cond);
    if (index < 0)
        return;
    conditions.remove(index);
    mutexes.remove(index);
}
