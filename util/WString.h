// The system's working text: a growable, NUL-terminated string of 16-bit
// units.  8-bit text is widened byte by byte with sign extension; case
// operations touch ASCII letters only.
#pragma once
#include <cstdint>

#include "util/HashKey.h"
#include "util/String.h"
#include "util/wchar16.h"

class WString : public HashKey {
public:
    static constexpr const char CLASS_TAG[] = "com/valdrenk/util/WString";
    static const wchar16 *const EMPTY_LPWSTR;
    static const WString EMPTY_STRING;

    constexpr WString() noexcept : HashKey(CLASS_TAG), m_buffer(nullptr), m_length(0), m_capacity(0) {}
    WString(const WString &w);
    WString(const WString &w, int32_t offset);
    WString(const WString &w, int32_t offset, int32_t len);
    WString(const wchar16 *text);
    WString(const wchar16 *text, int32_t offset);
    WString(const wchar16 *text, int32_t offset, int32_t len);
    explicit WString(const String &s);
    WString(const String &s, int32_t offset);
    WString(const String &s, int32_t offset, int32_t len);
    WString(const char *text);
    WString(const char *text, int32_t offset);
    WString(const char *text, int32_t offset, int32_t len);
    // Inline: every element holds a few strings, most of them never set,
    // and each one ends with its element.
    ~WString() override { delete[] m_buffer; }

    int32_t length() const { return m_length; }
    const wchar16 *value() const { return m_buffer ? m_buffer : EMPTY_LPWSTR; }
    wchar16 operator[](int32_t index) const
    {
        return (index < 0 || index >= m_length) ? 0 : m_buffer[index];
    }

    WString &operator=(const wchar16 *text) { return setValue(text); }
    WString &operator=(const WString &w) { return setValue(w); }

    // Every assignment and append reaches the buffer through one of the
    // virtual forms, so a subclass that overrides them controls all growth.
    virtual WString &setValue(const wchar16 *text, int32_t offset, int32_t len);
    virtual WString &setValue(const char *text, int32_t offset, int32_t len);
    WString &setValue(const wchar16 *text);
    WString &setValue(const wchar16 *text, int32_t offset);
    WString &setValue(const char *text);
    WString &setValue(const char *text, int32_t offset);
    WString &setValue(const WString &w);
    WString &setValue(const WString &w, int32_t offset);
    WString &setValue(const WString &w, int32_t offset, int32_t len);
    WString &setValue(const String &s);
    WString &setValue(const String &s, int32_t offset);
    WString &setValue(const String &s, int32_t offset, int32_t len);
    WString &clear() { return setLength(0); }

    virtual WString &append(wchar16 c);
    virtual WString &append(const wchar16 *text, int32_t offset, int32_t len);
    virtual WString &append(char c);
    virtual WString &append(const char *text, int32_t offset, int32_t len);
    WString &append(const wchar16 *text);
    WString &append(const wchar16 *text, int32_t offset);
    WString &append(const char *text);
    WString &append(const char *text, int32_t offset);
    WString &append(const WString &w);
    WString &append(const WString &w, int32_t offset);
    WString &append(const WString &w, int32_t offset, int32_t len);
    WString &append(const String &s);
    WString &append(const String &s, int32_t offset);
    WString &append(const String &s, int32_t offset, int32_t len);
    WString &appendInteger(int32_t n);
    WString &appendIntegerHex(int32_t n);

    virtual WString &setLength(int32_t n);

    bool equals(const WString &w) const { return equals(w.value()); }
    bool equals(const wchar16 *text) const;
    bool equalsIgnoreCase(const WString &w) const;
    bool equalsIgnoreCase(const wchar16 *text) const;
    bool startsWith(const WString &w) const;
    bool startsWith(const wchar16 *text) const;

    int32_t indexOf(wchar16 c, int32_t from) const;
    int32_t indexOf(wchar16 c) const { return indexOf(c, 0); }
    int32_t indexOf(const WString &w, int32_t from) const;
    int32_t indexOf(const WString &w) const { return indexOf(w, 0); }
    int32_t lastIndexOf(wchar16 c, int32_t from) const;
    int32_t lastIndexOf(wchar16 c) const { return lastIndexOf(c, m_length - 1); }

    WString &replace(wchar16 from, wchar16 to);
    // An empty search text leaves the string unchanged.
    WString &replace(const WString &from, const WString &to);
    WString &trim();
    WString &toLowerCase();
    WString &toUpperCase();

    // XOR of 32-bit words made of successive unit pairs, first unit high.
    uint32_t hashCode() const override;

    // Room for n units and the terminator.  Virtual so that a fixed buffer
    // refuses to be replaced.
    virtual void insureCapacity(int32_t n);

    // A null text reads as empty in wstrlen, wstrtol and wstrtod.
    static int32_t wstrlen(const wchar16 *text);
    static int32_t wstrcmp(const wchar16 *a, const wchar16 *b);
    static wchar16 *wstrcpy(wchar16 *to, const wchar16 *from);
    // Base 10: digits only, no sign, modulo 2^32.  Other bases and wstrtod
    // read at most the first 63 units through the C library.
    static int32_t wstrtol(const wchar16 *text, wchar16 **end, int base);
    static double wstrtod(const wchar16 *text, wchar16 **end);

protected:
    wchar16 *m_buffer;
    int32_t m_length;
    int32_t m_capacity;
};

// A WString over an array the caller owns and sizes; it never reallocates
// or frees it and throws when a value would not fit (at most size - 1 units).
class BufferBackedWString : public WString {
public:
    BufferBackedWString() noexcept {}
    BufferBackedWString(wchar16 *array, int32_t size) noexcept;
    BufferBackedWString(const BufferBackedWString &) = delete;
    ~BufferBackedWString() override;

    BufferBackedWString &operator=(const BufferBackedWString &w)
    {
        setValue(w);
        return *this;
    }
    using WString::operator=;
    using WString::append;
    using WString::setValue;

    WString &setValue(const wchar16 *text, int32_t offset, int32_t len) override;
    WString &setValue(const char *text, int32_t offset, int32_t len) override;
    WString &append(wchar16 c) override;
    WString &append(const wchar16 *text, int32_t offset, int32_t len) override;
    WString &append(char c) override;
    WString &append(const char *text, int32_t offset, int32_t len) override;
    WString &setLength(int32_t n) override;
    void insureCapacity(int32_t n) override;
};
