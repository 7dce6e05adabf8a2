#include "util/SyncObjectList.h"

#include <cstring>

#include "util/Exception.h"

SyncObjectList::SyncObjectList() : count(0), objects(nullptr), capacity(0)
{
    syncdetail::initPair(condition, mutex);
}

SyncObjectList::~SyncObjectList()
{
    for (int32_t i = 0; i < count; ++i)
        objects[i]->removeCondition(condition);
    pthread_mutex_destroy(&mutex);
    pthread_cond_destroy(&condition);
    delete[] objects;
}

void SyncObjectList::add(SyncObject &object)
{
    if (count == capacity) {
        int32_t grown = capacity == 0 ? 8 : capacity * 2;
        SyncObject **bigger = new SyncObject *[grown];
        if (count > 0)
            std::memcpy(bigger, objects, sizeof(SyncObject *) * static_cast<size_t>(count));
        delete[] objects;
        objects = bigger;
        capacity = grown;
    }
    objects[count++] = &object;
    object.addCondition(condition, mutex);
}

SyncObject &SyncObjectList::get(int32_t index) const
{
    if (index < 0 || index >= count)
        throw Exception(0xC1020007, "SyncObjectList.get(): invalid parameter");
    return *objects[index];
}

bool SyncObjectList::isSignalled(bool all) const
{
    for (int32_t i = 0; i < count; ++i) {
        bool on = objects[i]->isSignalled();
        if (all && !on)
            return false;
        if (!all && on)
            return true;
    }
    return all;
}

int32_t SyncObjectList::wait(uint32_t milliseconds, bool all)
{
    return syncdetail::waitUntil(condition, mutex, milliseconds, [this, all] { return isSignalled(all); });
}
