#include "util/Mutex.h"

#include "util/Exception.h"

Mutex::Mutex() : owner(0), count(0)
{
    int rc = pthread_mutex_init(&mutex, nullptr);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_mutex_init failed");
}

Mutex::~Mutex()
{
    // A destructor must not throw; a busy mutex here is a caller's bug.
    pthread_mutex_destroy(&mutex);
}

void Mutex::lock()
{
    pthread_t self = pthread_self();
    if (owner.load() == self) {
        ++count;
        return;
    }
    int rc = pthread_mutex_lock(&mutex);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_mutex_lock failed");
    owner.store(self);
    count = 1;
}

void Mutex::unlock()
{
    if (owner.load() != pthread_self())
        return;
    if (--count > 0)
        return;
    count = 0;
    owner.store(0);
    int rc = pthread_mutex_unlock(&mutex);
    if (rc != 0)
        throw UnixSystemException(rc, "pthread_mutex_unlock failed");
}
