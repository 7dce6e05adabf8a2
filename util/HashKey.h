// Base of the objects that serve as keys of the class-keyed hash maps.
#pragma once
#include <cstdint>

class HashKey {
public:
    // The tag is one literal per class; equality of subclasses compares it by
    // address before looking at content, so it is stored, never copied.
    constexpr explicit HashKey(const char *classTag) noexcept : m_classTag(classTag) {}
    virtual ~HashKey() {}

    // Identity hash: the address folded to 32 bits.  Every key class of the
    // system overrides it with a content hash.
    virtual uint32_t hashCode() const;

    const char *classType() const { return m_classTag; }

protected:
    HashKey(const HashKey &) = default;
    HashKey &operator=(const HashKey &) = default;

private:
    const char *m_classTag;
};
