// The chained table shared by DwordHashMap and FastHashMap: chain heads in a
// power-of-two bucket array, further chain entries in one overflow pool that
// doubles when full, and a bucket array that doubles at load 0.5.
//
// The maps differ only in what marks an entry empty and in how a key is
// hashed and compared; the derived map supplies those through
//   static bool isEmptyEntry(const Entry &)
//   uint32_t keyHash(KeyT) const
//   bool keysMatch(KeyT searched, KeyT stored) const
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

namespace quor_detail {

template <class KeyT, class ValT>
struct HashEntry {
    KeyT key;
    ValT value;
    uint32_t next;  // pool index of the next chain entry, or kChainEnd
};

static const uint32_t kChainEnd = 0xFFFFFFFFu;

// Spreads the high bits of a hash into the low bits the mask keeps.
inline uint32_t mixHash(uint32_t h0)
{
    return h0 ^ (((h0 * 31u) >> 10) | ((h0 * 1021u) >> 20));
}

// Bucket count for an expected size: the smallest power of two above it,
// kept between 32 and 65,536.
inline uint32_t initialBucketCount(int32_t expected)
{
    uint32_t s = expected < 0 ? 0u : static_cast<uint32_t>(expected);
    uint32_t n = 1;
    while (s != 0 && n < 0x20000u) {
        n <<= 1;
        s >>= 1;
    }
    if (n < 32u) n = 32u;
    if (n > 65536u) n = 65536u;
    return n;
}

template <class Derived, class KeyT, class ValT>
class ChainedHashTable {
public:
    typedef HashEntry<KeyT, ValT> Entry;
    static_assert(std::is_trivially_copyable<Entry>::value, "entries are moved as raw memory");

    // Number of keys stored.
    uint32_t count() const { return m_count; }
    uint32_t getBucketCount() const { return m_bucketCount; }
    uint32_t getPoolCapacity() const { return m_poolCapacity; }

    // New arrays of exactly count() keys or values in iteration order:
    // buckets by index, each head followed by its chain.  The caller
    // releases them with delete[].
    KeyT *keys() const
    {
        KeyT *out = new KeyT[m_count];
        uint32_t n = 0;
        forEachEntry([&](const Entry &e) { out[n++] = e.key; });
        return out;
    }

    ValT *values() const
    {
        ValT *out = new ValT[m_count];
        uint32_t n = 0;
        forEachEntry([&](const Entry &e) { out[n++] = e.value; });
        return out;
    }

    // Empties every entry; the arrays keep their sizes.
    void clear()
    {
        resetEntries(m_buckets, m_bucketCount);
        resetEntries(m_pool, m_poolCapacity);
        m_count = 0;
        m_freeHint = 0;
    }

protected:
    explicit ChainedHashTable(int32_t expected)
        : m_buckets(nullptr), m_bucketCount(initialBucketCount(expected)), m_pool(nullptr),
          m_poolCapacity(kInitialPool), m_mask(0), m_count(0), m_loadFactor(0.5f), m_freeHint(0)
    {
        m_mask = m_bucketCount - 1;
        m_buckets = newEmptyEntries(m_bucketCount);
        try {
            m_pool = newEmptyEntries(m_poolCapacity);
        } catch (...) {
            std::free(m_buckets);
            throw;
        }
    }

    ~ChainedHashTable()
    {
        std::free(m_buckets);
        std::free(m_pool);
        m_buckets = nullptr;
        m_pool = nullptr;
    }

    ChainedHashTable(const ChainedHashTable &) = delete;
    ChainedHashTable &operator=(const ChainedHashTable &) = delete;

    ValT putEntry(KeyT key, ValT value)
    {
        ValT result = insert(key, value);
        if (static_cast<float>(m_count) / static_cast<float>(m_bucketCount) >= m_loadFactor) rehash();
        return result;
    }

    const Entry *findEntry(KeyT key) const
    {
        const Entry *e = &m_buckets[bucketOf(key)];
        if (Derived::isEmptyEntry(*e)) return nullptr;
        for (;;) {
            if (self().keysMatch(key, e->key)) return e;
            if (e->next == kChainEnd) return nullptr;
            e = &m_pool[e->next];
            if (Derived::isEmptyEntry(*e)) return nullptr;
        }
    }

    ValT removeEntry(KeyT key)
    {
        Entry *found = &m_buckets[bucketOf(key)];
        if (Derived::isEmptyEntry(*found)) return ValT();
        Entry *before = nullptr;
        uint32_t foundIndex = kChainEnd;  // kChainEnd: the head itself
        while (!self().keysMatch(key, found->key)) {
            if (found->next == kChainEnd) return ValT();
            before = found;
            foundIndex = found->next;
            found = &m_pool[foundIndex];
        }
        ValT result = found->value;
        if (found->next == kChainEnd) {
            emptyEntry(*found);
            if (before != nullptr) before->next = kChainEnd;
            if (foundIndex != kChainEnd) poolEntryFreed(foundIndex);
        } else {
            // Refill the found entry from the chain's tail so that a head with
            // successors stays occupied and no link has to be rewritten.
            Entry *beforeLast = found;
            uint32_t lastIndex = found->next;
            while (m_pool[lastIndex].next != kChainEnd) {
                beforeLast = &m_pool[lastIndex];
                lastIndex = beforeLast->next;
            }
            Entry &last = m_pool[lastIndex];
            found->key = last.key;
            found->value = last.value;
            beforeLast->next = kChainEnd;
            emptyEntry(last);
            poolEntryFreed(lastIndex);
        }
        --m_count;
        return result;
    }

    uint32_t bucketOf(KeyT key) const { return mixHash(self().keyHash(key)) & m_mask; }

    template <class Fn>
    void forEachEntry(Fn fn) const
    {
        for (uint32_t b = 0; b < m_bucketCount; ++b) {
            const Entry *e = &m_buckets[b];
            if (Derived::isEmptyEntry(*e)) continue;
            for (;;) {
                fn(*e);
                if (e->next == kChainEnd) break;
                e = &m_pool[e->next];
                if (Derived::isEmptyEntry(*e)) break;
            }
        }
    }

    static const uint32_t kInitialPool = 128;

    Entry *m_buckets;
    uint32_t m_bucketCount;
    Entry *m_pool;
    uint32_t m_poolCapacity;
    uint32_t m_mask;
    uint32_t m_count;
    float m_loadFactor;
    // Every pool entry below this index is in use, so the search for the
    // lowest free entry can start here instead of at 0.
    uint32_t m_freeHint;

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }

    static void emptyEntry(Entry &e)
    {
        e.key = KeyT();
        e.value = ValT();
        e.next = kChainEnd;
    }

    static void resetEntries(Entry *entries, uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) emptyEntry(entries[i]);
    }

    // The arrays hold plain entries and grow with realloc, which can move a
    // large array's pages instead of copying and faulting them in again.
    static Entry *newEmptyEntries(uint32_t n)
    {
        Entry *entries = static_cast<Entry *>(std::malloc(sizeof(Entry) * static_cast<size_t>(n)));
        if (entries == nullptr) throw std::bad_alloc();
        resetEntries(entries, n);
        return entries;
    }

    // Doubles an array of n entries; the new upper half is empty.
    static Entry *grownEntries(Entry *entries, uint32_t n)
    {
        Entry *grown = static_cast<Entry *>(std::realloc(entries, sizeof(Entry) * 2 * static_cast<size_t>(n)));
        if (grown == nullptr) throw std::bad_alloc();
        resetEntries(grown + n, n);
        return grown;
    }

    void poolEntryFreed(uint32_t index)
    {
        if (index < m_freeHint) m_freeHint = index;
    }

    // The lowest free pool entry, doubling the pool when none is left.
    uint32_t takeFreePoolEntry()
    {
        for (uint32_t i = m_freeHint; i < m_poolCapacity; ++i) {
            if (Derived::isEmptyEntry(m_pool[i])) {
                m_freeHint = i + 1;
                return i;
            }
        }
        uint32_t oldCapacity = m_poolCapacity;
        if (oldCapacity > 0x7FFFFFFFu) throw std::bad_alloc();
        m_pool = grownEntries(m_pool, oldCapacity);
        m_poolCapacity = oldCapacity * 2;
        m_freeHint = oldCapacity + 1;
        return oldCapacity;
    }

    // Stores or replaces without the load check.
    ValT insert(KeyT key, ValT value)
    {
        Entry *head = &m_buckets[bucketOf(key)];
        if (Derived::isEmptyEntry(*head)) {
            head->key = key;
            head->value = value;
            ++m_count;
            return ValT();
        }
        Entry *e = head;
        uint32_t index = kChainEnd;  // pool index of e; kChainEnd for the head
        for (;;) {
            if (self().keysMatch(key, e->key)) {
                ValT old = e->value;
                e->value = value;
                return old;
            }
            if (e->next == kChainEnd) break;
            index = e->next;
            e = &m_pool[index];
        }
        uint32_t slot = takeFreePoolEntry();  // may move the pool
        Entry &fresh = m_pool[slot];
        fresh.key = key;
        fresh.value = value;
        fresh.next = kChainEnd;
        (index == kChainEnd ? *head : m_pool[index]).next = slot;
        ++m_count;
        return ValT();
    }

    // Doubles the bucket array.  The keys of old bucket b can only land in
    // new bucket b or b + old count, so each old chain is split in place into
    // those two, each keeping its order: the same chains a fresh re-put of
    // every key in bucket order would build, without a second pool and
    // without hashing into a cleared table.  Pool entries keep their place;
    // a chain entry that becomes a head frees its pool entry.
    void rehash()
    {
        uint32_t oldBucketCount = m_bucketCount;
        if (oldBucketCount > 0x7FFFFFFFu) throw std::bad_alloc();
        uint32_t newBucketCount = oldBucketCount * 2;
        m_buckets = grownEntries(m_buckets, oldBucketCount);
        m_bucketCount = newBucketCount;
        m_mask = newBucketCount - 1;
        // Keys whose hash changed while stored belong to neither half; they
        // are put again once the split is done.
        std::vector<Entry> strays;
        for (uint32_t b = 0; b < oldBucketCount; ++b) {
            if (Derived::isEmptyEntry(m_buckets[b])) continue;
            Entry *heads[2] = {&m_buckets[b], &m_buckets[b + oldBucketCount]};
            Entry *tails[2] = {nullptr, nullptr};
            Entry oldHead = m_buckets[b];
            emptyEntry(m_buckets[b]);
            place(oldHead, kChainEnd, b, heads, tails, strays);
            for (uint32_t i = oldHead.next; i != kChainEnd;) {
                Entry &e = m_pool[i];
                if (Derived::isEmptyEntry(e)) break;
                uint32_t next = e.next;
                place(e, i, b, heads, tails, strays);
                i = next;
            }
        }
        for (const Entry &e : strays) {
            --m_count;
            insert(e.key, e.value);
        }
    }

    // Moves one entry of old bucket b (a pool entry at index, or the old
    // head when index is kChainEnd) to the end of its new chain.
    void place(Entry &e, uint32_t index, uint32_t b, Entry *heads[2], Entry *tails[2], std::vector<Entry> &strays)
    {
        uint32_t target = bucketOf(e.key);
        uint32_t side = target == b ? 0u : 1u;
        if (target != b && target != b + (m_bucketCount >> 1)) {
            strays.push_back(e);
        } else if (tails[side] == nullptr) {
            heads[side]->key = e.key;
            heads[side]->value = e.value;
            heads[side]->next = kChainEnd;
            tails[side] = heads[side];
        } else {
            e.next = kChainEnd;
            tails[side]->next = index;
            tails[side] = &e;
            return;
        }
        if (index != kChainEnd) {
            emptyEntry(e);
            poolEntryFreed(index);
        }
    }
};

}  // namespace quor_detail
