// Growable list of pointers or small records, addressed from index 0.  The
// list never deletes what its pointers point to.
#pragma once
#include <cstdint>
#include <new>

#include "util/Exception.h"

template <class T>
class ArrayList {
public:
    ArrayList() : m_data(nullptr), m_capacity(0), m_size(0) {}
    ArrayList(const ArrayList &) = delete;
    ArrayList &operator=(const ArrayList &) = delete;

    ~ArrayList()
    {
        delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
        m_size = 0;
    }

    // Capacity 32 at first, doubled whenever the next element would fill it.
    void add(T x)
    {
        if (m_size + 1 >= m_capacity) {
            if (m_capacity > INT32_MAX / 2) throw std::bad_alloc();
            int32_t capacity = m_capacity == 0 ? 32 : m_capacity * 2;
            T *grown = new T[capacity];
            for (int32_t i = 0; i < m_size; ++i) grown[i] = m_data[i];
            delete[] m_data;
            m_data = grown;
            m_capacity = capacity;
        }
        m_data[m_size++] = x;
    }

    T &get(int32_t i)
    {
        if (i < 0 || i >= m_size) throw Exception(QUOR_ERR_RANGE, "ArrayList.get(): invalid parameter");
        return m_data[i];
    }

    const T &get(int32_t i) const
    {
        if (i < 0 || i >= m_size) throw Exception(QUOR_ERR_RANGE, "ArrayList.get(): invalid parameter");
        return m_data[i];
    }

    // Replaces element i; never extends the list.
    void put(int32_t i, T x)
    {
        if (i < 0 || i >= m_size) throw Exception(QUOR_ERR_RANGE, "ArrayList.put(): invalid parameter");
        m_data[i] = x;
    }

    // Moves the later elements one place down; the array keeps its size.
    void remove(int32_t i)
    {
        if (i < 0 || i >= m_size) throw Exception(QUOR_ERR_RANGE, "ArrayList.remove(): invalid parameter");
        --m_size;
        for (int32_t k = i; k < m_size; ++k) m_data[k] = m_data[k + 1];
    }

    // First index holding an element equal to x (identity for pointers), or -1.
    int32_t indexOf(const T &x) const
    {
        for (int32_t i = 0; i < m_size; ++i)
            if (m_data[i] == x) return i;
        return -1;
    }

    void clear() { m_size = 0; }
    int32_t size() const { return m_size; }
    int32_t getCapacity() const { return m_capacity; }

private:
    T *m_data;
    int32_t m_capacity;
    int32_t m_size;
};
