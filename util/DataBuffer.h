// Growable contiguous array of plain values.  Users read the array and the
// length directly through getData() and getLength().  While an array exists
// there is always one spare slot after the last element.  The buffer never
// deletes what pointer elements point to.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "util/Exception.h"
#include "util/TextOps.h"

template <class T>
class DataBuffer {
    static_assert(std::is_trivially_copyable<T>::value, "DataBuffer holds plain values only");

public:
    DataBuffer() : m_data(nullptr), m_length(0), m_capacity(0) {}
    DataBuffer(const DataBuffer &other) : DataBuffer() { setValue(other.m_data, other.m_length); }
    DataBuffer &operator=(const DataBuffer &) = delete;

    virtual ~DataBuffer()
    {
        delete[] m_data;
        m_data = nullptr;
        m_length = -1;
        m_capacity = -1;
    }

    T *getData() { return m_data; }
    const T *getData() const { return m_data; }
    int32_t getLength() const { return m_length; }
    int32_t getCapacity() const { return m_capacity; }

    // Room for n elements and the spare slot: capacity 16, doubled as needed.
    void insureCapacity(int32_t n)
    {
        int32_t capacity = textops::grownCapacity(n, m_capacity);
        if (capacity != m_capacity) reallocate(capacity, m_data, m_length);
    }

    void append(T value)
    {
        if (m_length + 1 >= m_capacity) insureCapacity(m_length + 1);
        m_data[m_length++] = value;
    }

    T &valueAt(int32_t i)
    {
        checkIndex(i);
        return m_data[i];
    }

    const T &valueAt(int32_t i) const
    {
        checkIndex(i);
        return m_data[i];
    }

    // Shrinking keeps the old elements in their slots; growing again within
    // the capacity shows them again.
    void setLength(int32_t n)
    {
        if (n < 0) throw Exception(QUOR_ERR_RANGE, "String.setLength: newLength must be 0 or greater");
        if (n > m_length) insureCapacity(n);
        m_length = n;
    }

    // Replaces the contents with n elements copied from source; a null source
    // empties the buffer.  The source may lie inside this buffer.
    void setValue(const T *source, int32_t n)
    {
        if (source == nullptr) {
            setLength(0);
            return;
        }
        if (n < 0) throw Exception(QUOR_ERR_RANGE, "String.setValue: length must be 0 or greater");
        if (n == 0) {
            m_length = 0;
            return;
        }
        int32_t capacity = textops::grownCapacity(n, m_capacity);
        if (capacity != m_capacity) {
            // Copied before the old array goes, which the source may lie in.
            reallocate(capacity, source, n);
        } else {
            std::memmove(m_data, source, static_cast<size_t>(n) * sizeof(T));
        }
        m_length = n;
    }

private:
    void checkIndex(int32_t i) const
    {
        if (i < 0 || i >= m_length) throw Exception(QUOR_ERR_RANGE, "Index out of range");
    }

    // A new array holding count elements from keep, zero after them.
    void reallocate(int32_t capacity, const T *keep, int32_t count)
    {
        T *grown = new T[capacity];
        size_t used = count > 0 ? static_cast<size_t>(count) : 0;
        if (used > 0) std::memcpy(grown, keep, used * sizeof(T));
        std::memset(static_cast<void *>(grown + used), 0, (static_cast<size_t>(capacity) - used) * sizeof(T));
        delete[] m_data;
        m_data = grown;
        m_capacity = capacity;
    }

    T *m_data;
    int32_t m_length;
    int32_t m_capacity;
};
