// Waits for any one, or all, of several SyncObjects. The list registers its
// own condition with every object added, so it must be destroyed before any
// object it holds.
#pragma once
#include <pthread.h>
#include <cstdint>

#include "util/SyncObject.h"

class SyncObjectList {
public:
    SyncObjectList();
    virtual ~SyncObjectList();
    SyncObjectList(const SyncObjectList &) = delete;
    SyncObjectList &operator=(const SyncObjectList &) = delete;

    void add(SyncObject &object);
    SyncObject &get(int32_t index) const;
    int32_t size() const { return count; }

    // all false: at least one object signalled (false when empty);
    // all true: every object signalled (true when empty).
    bool isSignalled(bool all) const;
    // 0 once isSignalled(all) holds, -1 when the time passed, -2 when
    // interrupted. INFINITE_WAIT waits without limit.
    int32_t wait(uint32_t milliseconds, bool all);

private:
    int32_t count;
    SyncObject **objects;
    int32_t capacity;
    pthread_cond_t condition;
    pthread_mutex_t mutex;
};
