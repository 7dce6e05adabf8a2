// Map from a pointer to a key object to a pointer value, hashed and compared
// through two procedures the owner picks at construction.  An entry is empty
// when its key is null.  The map never deletes keys or values.
//
//   FastHashMap<WString *, XNode *> byPath(FastHashMap<WString *, XNode *>::ClassHashCodeProc,
//                                          FastHashMap<WString *, XNode *>::ClassEqualsProc, 127);
//   FastHashMap<SOLOGPENtag *, NodeReference *> pens(FastHashMap<...>::StructHashCodeProc,
//                                                    FastHashMap<...>::StructEqualsProc, 127);
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "util/HashTable.h"

// How the class procedures reach a key object's own hash and equality.  The
// default calls key->hashCode() and a->equals(*b), which fits every key class
// with those members (const or not).  A key family with other rules
// specialises it on the pointee type; the second parameter is there for
// enable_if, e.g. for every class derived from an enumeration base:
//   template <class T>
//   struct FastHashKeyTraits<T, std::enable_if_t<std::is_base_of<Base, std::remove_const_t<T>>::value>>
template <class T, class Enable = void>
struct FastHashKeyTraits {
    static uint32_t hashCode(T *key) { return static_cast<uint32_t>(key->hashCode()); }
    static bool equals(T *searched, T *stored) { return searched->equals(*stored); }
};

// Enumeration constants are keys by identity, hashed by their number; their
// base is a string, whose own hash and equality must not be used.  The base
// may be incomplete here: a class derived from it has it complete.
class XEnumeration;
template <class T>
struct FastHashKeyTraits<T, std::enable_if_t<std::is_base_of<XEnumeration, std::remove_const_t<T>>::value>> {
    static uint32_t hashCode(T *key) { return key->getValue(); }
    static bool equals(T *searched, T *stored) { return searched == stored; }
};

// XOR of the record's 32-bit words in memory order, then of each byte left
// over after the last whole word.
inline uint32_t quorStructHash(const void *record, size_t size)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(record);
    uint32_t h = 0;
    size_t offset = 0;
    for (; offset + 4 <= size; offset += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + offset, 4);
        h ^= word;
    }
    for (; offset < size; ++offset) h ^= bytes[offset];
    return h;
}

template <class K, class V>
class FastHashMap : public quor_detail::ChainedHashTable<FastHashMap<K, V>, K, V> {
    static_assert(std::is_pointer<K>::value, "FastHashMap keys are pointers to key objects");
    typedef quor_detail::ChainedHashTable<FastHashMap<K, V>, K, V> Table;
    typedef typename std::remove_pointer<K>::type KeyObject;
    friend Table;

public:
    typedef uint32_t (*HashCodeProc)(K key);
    typedef bool (*EqualsProc)(K searched, K stored);

    static uint32_t ClassHashCodeProc(K key) { return FastHashKeyTraits<KeyObject>::hashCode(key); }
    static bool ClassEqualsProc(K searched, K stored)
    {
        return FastHashKeyTraits<KeyObject>::equals(searched, stored);
    }
    static uint32_t StructHashCodeProc(K key) { return quorStructHash(key, sizeof(KeyObject)); }
    static bool StructEqualsProc(K searched, K stored)
    {
        return std::memcmp(searched, stored, sizeof(KeyObject)) == 0;
    }

    FastHashMap(HashCodeProc hashProc, EqualsProc equalsProc, int32_t expected)
        : Table(expected), m_hashProc(hashProc), m_equalsProc(equalsProc)
    {
    }
    virtual ~FastHashMap() {}

    // Stores or replaces; the previous value of an equal key, or null when the
    // key is new.  A replaced entry keeps the key pointer stored first.  A
    // null key cannot be stored and is ignored.
    V put(K key, V value)
    {
        if (key == nullptr) return V();
        return this->putEntry(key, value);
    }

    // The value stored under an equal key, or null.
    V get(K key) const
    {
        if (key == nullptr) return V();
        const typename Table::Entry *e = this->findEntry(key);
        return e == nullptr ? V() : e->value;
    }

    // Removes the entry of an equal key and returns its value, or null.
    V remove(K key)
    {
        if (key == nullptr) return V();
        return this->removeEntry(key);
    }

private:
    static bool isEmptyEntry(const typename Table::Entry &e) { return e.key == nullptr; }
    uint32_t keyHash(K key) const { return m_hashProc(key); }
    bool keysMatch(K searched, K stored) const { return m_equalsProc(searched, stored); }

    HashCodeProc m_hashProc;
    EqualsProc m_equalsProc;
};
