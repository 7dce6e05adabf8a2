// Base of the enumerated attribute types.  A value is a constant object in
// static storage: its name is the string itself and its value is the place of
// the name in the class's sorted list.  Holders keep a pointer to the constant
// and never copy it, so two held values are equal when they are the same
// constant.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/xo.h"
#include "util/WString.h"
#include "util/wchar16.h"

class XEnumeration : public WString {
public:
    XEnumeration(const char *name, uint16_t value) : WString(name), m_value(value), m_ownsName(true) {}
    // The form of the generated constants: the name stays in a static array,
    // so a constant is complete before any start-up code runs, whatever the
    // order of the translation units, and nothing is allocated for it.
    template <size_t N>
    constexpr XEnumeration(const wchar16 (&name)[N], uint16_t value) : WString(), m_value(value), m_ownsName(false)
    {
        m_buffer = const_cast<wchar16 *>(name);
        m_length = static_cast<int32_t>(N - 1);
        m_capacity = static_cast<int32_t>(N);
    }
    ~XEnumeration() override
    {
        if (!m_ownsName)
            m_buffer = nullptr;
    }
    XEnumeration(const XEnumeration &) = delete;
    XEnumeration &operator=(const XEnumeration &) = delete;

    // The value, zero-extended; it is also the 4-byte packed form.
    uint32_t getValue() const { return m_value; }
    const WString &getName() const { return *this; }

    // Adds the 4-byte value word as the attribute's packed value.
    uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

    // Binary search of text among the first count entries of table, which is
    // sorted strictly ascending by WString::wstrcmp.  Found: the value is
    // stored as one 32-bit word at out and 0 is returned; otherwise 25 and out
    // is untouched.  A null text reads as the empty text.
    static uint32_t fromString(const wchar16 *text, void *out, const XEnumeration *const *table, uint16_t count);
    // value carries the packed value itself.  Below count: out receives the
    // entry's length and its own characters (lent, not copied) and 0 is
    // returned; otherwise 25 and out is untouched.
    static uint32_t toString(const void *value, XOSIZEDSTRINGtag *out, const XEnumeration *const *table,
                             uint16_t count);

private:
    uint32_t m_value;
    bool m_ownsName;
};
