// Growable, NUL-terminated 8-bit string.  The value of a string built with
// String(false) is produced on first use by the virtual loadString().
#pragma once
#include <cstdint>

class String {
public:
    static const char *const EMPTY_LPSTR;
    static const String EMPTY_STRING;

    constexpr String() noexcept : m_loaded(true), m_buffer(nullptr), m_length(0), m_capacity(0) {}
    explicit String(bool loaded) noexcept;
    String(const String &s);
    String(const String &s, int32_t offset);
    String(const String &s, int32_t offset, int32_t len);
    String(const char *text);
    String(const char *text, int32_t offset);
    String(const char *text, int32_t offset, int32_t len);
    virtual ~String();

    int32_t length() const;
    const char *value() const;
    char operator[](int32_t index) const;
    void insureLoaded() const;

    String &operator=(const char *text) { return setValue(text); }
    String &operator=(const String &s) { return setValue(s); }

    String &setValue(const String &s);
    String &setValue(const String &s, int32_t offset);
    String &setValue(const String &s, int32_t offset, int32_t len);
    String &setValue(const char *text);
    String &setValue(const char *text, int32_t offset);
    String &setValue(const char *text, int32_t offset, int32_t len);
    String &clear() { return setLength(0); }

    String &append(const char *text);
    String &append(const char *text, int32_t offset);
    String &append(const char *text, int32_t offset, int32_t len);
    String &append(const String &s);
    String &append(const String &s, int32_t offset);
    String &append(const String &s, int32_t offset, int32_t len);
    String &append(char c);
    String &appendInteger(int32_t n);
    String &appendIntegerHex(int32_t n);

    String &setLength(int32_t n);

    bool equals(const String &s) const;
    bool equals(const char *text) const;
    bool equalsIgnoreCase(const String &s) const;
    bool equalsIgnoreCase(const char *text) const;
    bool startsWith(const String &s) const;
    bool startsWith(const char *text) const;

    int32_t indexOf(char c, int32_t from) const;
    int32_t indexOf(char c) const { return indexOf(c, 0); }
    int32_t indexOf(const String &s, int32_t from) const;
    int32_t indexOf(const String &s) const { return indexOf(s, 0); }
    int32_t lastIndexOf(char c, int32_t from) const;
    int32_t lastIndexOf(char c) const { return lastIndexOf(c, length() - 1); }

    String &replace(char from, char to);
    // An empty search text leaves the string unchanged.
    String &replace(const String &from, const String &to);
    String &trim();
    String &toLowerCase();
    String &toUpperCase();

    uint32_t hashCode() const;
    void insureCapacity(int32_t n);

protected:
    // Lazy-value hook: a subclass assigns the value here with setValue.
    virtual void loadString() const;

private:
    String &self() const { return const_cast<String &>(*this); }

    mutable bool m_loaded;
    char *m_buffer;
    int32_t m_length;
    int32_t m_capacity;
};
