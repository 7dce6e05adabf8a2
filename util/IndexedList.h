// Pointers addressed by absolute index, of which only a window of slots is
// stored.  A null slot is an empty entry.  When an index outside the window
// is set, the window moves to the span of the entries still live (rounded to
// whole granules), so memory follows the live entries rather than their
// total.  The list never deletes its elements.  Storage supplies the slot
// arrays (zero-filled); by default they come from the heap.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "util/Exception.h"

struct IndexedListHeapStorage {
    template <class T>
    static T *allocate(size_t count)
    {
        return new T[count]();
    }
    template <class T>
    static void release(T *slots, size_t) noexcept
    {
        delete[] slots;
    }
};

template <class T, class Storage = IndexedListHeapStorage>
class IndexedList {
    static_assert(std::is_pointer<T>::value, "IndexedList holds pointers");

public:
    // Every owner uses a granule of 32; a granule below 1 is taken as 1.
    explicit IndexedList(int32_t granule = 32)
        : m_data(nullptr), m_capacity(0), m_first(-1), m_last(-1), m_granule(granule < 1 ? 1 : granule)
    {
    }
    IndexedList(const IndexedList &) = delete;
    IndexedList &operator=(const IndexedList &) = delete;

    ~IndexedList() { Storage::release(m_data, static_cast<size_t>(m_capacity)); }

    // Null outside the window.
    T get(int32_t i) const
    {
        checkIndex(i);
        if (!inWindow(i)) return nullptr;
        return m_data[i - m_first];
    }

    void set(int32_t i, T x)
    {
        checkIndex(i);
        if (!storesDirectly(i)) cover(i);
        m_data[i - m_first] = x;
    }

    // Clears the slot and returns what it held; the window stays.
    T remove(int32_t i)
    {
        checkIndex(i);
        if (!inWindow(i)) return nullptr;
        T old = m_data[i - m_first];
        m_data[i - m_first] = nullptr;
        return old;
    }

    // Moves or grows the window over i as set() would, storing nothing.
    void reserve(int32_t i)
    {
        if (!storesDirectly(i)) cover(i);
    }

    // Slots spanned by the window.
    int32_t size() const { return m_first == -1 ? 0 : m_last - m_first + 1; }

    void clear()
    {
        Storage::release(m_data, static_cast<size_t>(m_capacity));
        m_data = nullptr;
        m_capacity = 0;
        m_first = m_last = -1;
    }

    int32_t getFirst() const { return m_first; }
    int32_t getLast() const { return m_last; }
    int32_t getCapacity() const { return m_capacity; }

private:
    static void checkIndex(int32_t i)
    {
        if (i < 0) throw Exception(QUOR_ERR_RANGE, "IndexedList.get(): index must be 0 or greater");
    }

    // The window spans m_capacity slots from m_first (none without an
    // array), so one unsigned compare of the offset tests both of its ends;
    // i is never negative here.
    bool inWindow(int32_t i) const
    {
        return static_cast<uint32_t>(i) - static_cast<uint32_t>(m_first) < static_cast<uint32_t>(m_capacity);
    }
    // The last slot always takes the slow path, so that a list filled in
    // ascending order grows before it is full.
    bool storesDirectly(int32_t i) const
    {
        return static_cast<uint32_t>(i) - static_cast<uint32_t>(m_first) < static_cast<uint32_t>(m_last - m_first);
    }

    void cover(int32_t i)
    {
        const int64_t granule = m_granule;
        int64_t lo, hi;
        if (m_data == nullptr) {
            // The first window: one granule around i, as the general case
            // below would make it, without its search for live entries.
            lo = i - granule / 2;
            if (lo < 0) lo = 0;
            int64_t last = lo + granule - 1;
            if (last > INT32_MAX) throw std::bad_alloc();
            m_data = Storage::template allocate<T>(static_cast<size_t>(granule));
            m_first = static_cast<int32_t>(lo);
            m_last = static_cast<int32_t>(last);
            m_capacity = static_cast<int32_t>(granule);
            return;
        }
        int32_t low = 0, high = m_capacity - 1;
        while (low < m_capacity && m_data[low] == nullptr) ++low;
        // With nothing live there is no last live slot to look for.
        if (low < m_capacity)
            while (high >= 0 && m_data[high] == nullptr) --high;
        if (low == m_capacity && m_first <= i && i <= m_last) {
            lo = m_first;
            hi = m_last;
        } else if (low == m_capacity) {
            // Nothing live to keep and i outside: the window starts afresh
            // around i.  Stretching the old span to i instead would let a
            // stream of entries that are each released before the next one
            // arrives (a parent's children) grow the array, and the time per
            // entry, with every entry ever stored.
            lo = i - granule / 2;
            if (lo < 0) lo = 0;
            hi = lo + granule - 1;
        } else {
            lo = static_cast<int64_t>(m_first) + low;
            hi = static_cast<int64_t>(m_first) + high;
        }
        if (i < lo) {
            lo -= (lo - i + granule - 1) / granule * granule;
            if (lo < 0) lo = 0;
        }
        if (i > hi) {
            hi -= 1;
            hi += (i - hi + granule - 1) / granule * granule;
        }
        int64_t span = hi - lo + 1;
        if (span < m_capacity) span = m_capacity;
        int64_t capacity = (span + granule - 1) / granule * granule;
        // A window that grows grows by half at least: filled in ascending
        // order, its entries are copied a bounded number of times each
        // rather than once per granule (which made a long child list cost
        // the square of its length).
        const int64_t grown = (static_cast<int64_t>(m_capacity) * 3 / 2 + granule - 1) / granule * granule;
        if (capacity > m_capacity && capacity < grown && lo + grown - 1 <= INT32_MAX) capacity = grown;
        int64_t last = lo + capacity - 1;
        if (last > INT32_MAX) throw std::bad_alloc();

        if (capacity == m_capacity) {
            shiftInPlace(static_cast<int32_t>(lo));
        } else {
            T *window = Storage::template allocate<T>(static_cast<size_t>(capacity));
            for (int32_t k = 0; k < m_capacity; ++k) {
                int64_t slot = static_cast<int64_t>(k) + m_first - lo;
                if (slot >= 0 && slot < capacity) window[slot] = m_data[k];
            }
            Storage::release(m_data, static_cast<size_t>(m_capacity));
            m_data = window;
        }
        m_first = static_cast<int32_t>(lo);
        m_last = static_cast<int32_t>(last);
        m_capacity = static_cast<int32_t>(capacity);
    }

    // Re-bases the window at lo without reallocating.
    void shiftInPlace(int32_t lo)
    {
        size_t slot = sizeof(T);
        if (lo >= m_first) {
            int64_t d = static_cast<int64_t>(lo) - m_first;
            if (d == 0) return;
            int32_t n = d >= m_capacity ? m_capacity : static_cast<int32_t>(d);
            std::memmove(m_data, m_data + n, (m_capacity - n) * slot);
            for (int32_t k = m_capacity - n; k < m_capacity; ++k) m_data[k] = nullptr;
        } else {
            int64_t d = static_cast<int64_t>(m_first) - lo;
            int32_t n = d >= m_capacity ? m_capacity : static_cast<int32_t>(d);
            std::memmove(m_data + n, m_data, (m_capacity - n) * slot);
            for (int32_t k = 0; k < n; ++k) m_data[k] = nullptr;
        }
    }

    T *m_data;
    int32_t m_capacity;
    int32_t m_first;
    int32_t m_last;
    int32_t m_granule;
};
