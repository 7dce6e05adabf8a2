// Map from an unsigned 32-bit key to a pointer value.  A null value marks an
// entry as empty, so a key is dropped with remove(), never by putting null.
// The map never deletes its values: owners fetch them with values(), delete
// them and then clear or destroy the map.
#pragma once
#include <cstdint>

#include "util/HashTable.h"

template <class T>
class DwordHashMap : public quor_detail::ChainedHashTable<DwordHashMap<T>, uint32_t, T> {
    typedef quor_detail::ChainedHashTable<DwordHashMap<T>, uint32_t, T> Table;
    friend Table;

public:
    // Every owner asks for 127, which gives 128 buckets.
    explicit DwordHashMap(int32_t expected) : Table(expected) {}
    virtual ~DwordHashMap() {}

    // Stores or replaces; the previous value of the key, or null when it is
    // new.  Putting null removes the key, since an entry cannot hold null.
    T put(uint32_t key, T value)
    {
        if (value == nullptr) return this->removeEntry(key);
        return this->putEntry(key, value);
    }

    T get(uint32_t key) const
    {
        const typename Table::Entry *e = this->findEntry(key);
        return e == nullptr ? T() : e->value;
    }

    bool containsKey(uint32_t key) const { return this->findEntry(key) != nullptr; }

    // The removed value, or null when the key is absent.
    T remove(uint32_t key) { return this->removeEntry(key); }

private:
    static bool isEmptyEntry(const typename Table::Entry &e) { return e.value == nullptr; }
    uint32_t keyHash(uint32_t key) const { return key; }
    bool keysMatch(uint32_t searched, uint32_t stored) const { return searched == stored; }
};
