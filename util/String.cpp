#include "util/String.h"

#include <cstdio>
#include <cstring>

#include "util/Exception.h"
#include "util/TextOps.h"

namespace {
const char kEmptyText[1] = {0};

[[noreturn]] void fail(uint32_t code, const char *text) { throw Exception(code, text); }

}  // namespace

const char *const String::EMPTY_LPSTR = kEmptyText;
const String String::EMPTY_STRING;

String::String(bool loaded) noexcept : m_loaded(loaded), m_buffer(nullptr), m_length(0), m_capacity(0) {}

String::String(const String &s) : String() { setValue(s.value(), 0, s.length()); }
String::String(const String &s, int32_t offset) : String() { setValue(s, offset); }
String::String(const String &s, int32_t offset, int32_t len) : String() { setValue(s, offset, len); }
String::String(const char *text) : String() { setValue(text); }
String::String(const char *text, int32_t offset) : String() { setValue(text, offset); }
String::String(const char *text, int32_t offset, int32_t len) : String() { setValue(text, offset, len); }

String::~String()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_length = -1;
    m_capacity = -1;
}

void String::insureLoaded() const
{
    if (!m_loaded) {
        m_loaded = true;  // first, so that a loadString that assigns does not recurse
        loadString();
    }
}

void String::loadString() const {}

int32_t String::length() const
{
    insureLoaded();
    return m_length;
}

const char *String::value() const
{
    insureLoaded();
    return m_buffer ? m_buffer : EMPTY_LPSTR;
}

char String::operator[](int32_t index) const
{
    insureLoaded();
    return (index < 0 || index >= m_length) ? 0 : m_buffer[index];
}

void String::insureCapacity(int32_t n)
{
    insureLoaded();
    textops::grow(m_buffer, m_capacity, m_length, n);
}

String &String::setValue(const String &s) { return setValue(s.value(), 0, s.length()); }

String &String::setValue(const String &s, int32_t offset)
{
    int32_t len = s.length();
    if (len - offset < 0)
        fail(QUOR_ERR_RANGE, "String.setValue: offset is out of range");
    return setValue(s.value(), offset, len - offset);
}

String &String::setValue(const String &s, int32_t offset, int32_t len)
{
    int32_t sourceLength = s.length();
    if (offset >= sourceLength)
        fail(QUOR_ERR_RANGE, "String.setValue: offset is out of range");
    if (len > sourceLength - offset)
        len = sourceLength - offset;
    return setValue(s.value(), offset, len);
}

String &String::setValue(const char *text)
{
    if (!text)
        return setLength(0);
    return setValue(text, 0, static_cast<int32_t>(std::strlen(text)));
}

String &String::setValue(const char *text, int32_t offset)
{
    if (!text)
        return setLength(0);
    int32_t len = static_cast<int32_t>(std::strlen(text));
    if (len - offset < 0)
        fail(QUOR_ERR_RANGE, "String.setValue: offset is out of range");
    return setValue(text, offset, len - offset);
}

String &String::setValue(const char *text, int32_t offset, int32_t len)
{
    if (!text)
        return setLength(0);
    if (offset < 0)
        fail(QUOR_ERR_RANGE, "String.setValue: offset must be 0 or greater");
    if (len < 0)
        fail(QUOR_ERR_RANGE, "String.setValue: length must be 0 or greater");
    insureLoaded();
    if (len == 0) {
        m_length = 0;
        if (m_buffer)
            m_buffer[0] = 0;
        return *this;
    }
    // The source may lie in our own buffer (a part of this string): keep its
    // place across a reallocation and copy with memmove.
    const char *source = text + offset;
    ptrdiff_t own = textops::ownIndex(source, m_buffer, m_capacity);
    insureCapacity(len);
    if (own >= 0)
        source = m_buffer + own;
    std::memmove(m_buffer, source, static_cast<size_t>(len));
    m_buffer[len] = 0;
    m_length = static_cast<int32_t>(strnlen(m_buffer, static_cast<size_t>(len)));
    return *this;
}

String &String::append(const char *text)
{
    if (!text)
        fail(QUOR_ERR_NULL, "String.append: val may not be null");
    return append(text, 0, static_cast<int32_t>(std::strlen(text)));
}

String &String::append(const char *text, int32_t offset)
{
    if (!text)
        fail(QUOR_ERR_NULL, "String.append: val may not be null");
    int32_t len = static_cast<int32_t>(std::strlen(text));
    if (len - offset < 0)
        fail(QUOR_ERR_RANGE, "String.append: offset is out of range");
    return append(text, offset, len - offset);
}

String &String::append(const char *text, int32_t offset, int32_t len)
{
    insureLoaded();
    if (!text)
        fail(QUOR_ERR_NULL, "String.append: val may not be null");
    if (offset < 0)
        fail(QUOR_ERR_RANGE, "String.append: offset must be 0 or greater");
    if (len < 0)
        fail(QUOR_ERR_RANGE, "String.append: length must be 0 or greater");
    if (len == 0)
        return *this;
    const char *source = text + offset;
    ptrdiff_t own = textops::ownIndex(source, m_buffer, m_capacity);
    insureCapacity(textops::appendedLength(m_length, len));
    if (own >= 0)
        source = m_buffer + own;
    std::memmove(m_buffer + m_length, source, static_cast<size_t>(len));
    m_length += len;
    m_buffer[m_length] = 0;
    return *this;
}

String &String::append(const String &s)
{
    insureLoaded();
    int32_t len = s.length();
    if (len == 0)
        return *this;
    return append(s.value(), 0, len);
}

String &String::append(const String &s, int32_t offset)
{
    insureLoaded();
    int32_t rest = s.length() - offset;
    if (rest < 0)
        fail(QUOR_ERR_RANGE, "String.append: offset is out of range");
    if (rest == 0)
        return *this;
    return append(s.value(), offset, rest);
}

String &String::append(const String &s, int32_t offset, int32_t len)
{
    insureLoaded();
    int32_t sourceLength = s.length();
    if (offset >= sourceLength)
        fail(QUOR_ERR_RANGE, "String.append: offset is out of range");
    if (len > sourceLength - offset)
        len = sourceLength - offset;
    if (len == 0)
        return *this;
    return append(s.value(), offset, len);
}

String &String::append(char c)
{
    insureLoaded();
    if (m_length + 1 >= m_capacity)
        insureCapacity(m_length + 1);
    m_buffer[m_length++] = c;
    m_buffer[m_length] = 0;
    return *this;
}

String &String::appendInteger(int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return append(text);
}

String &String::appendIntegerHex(int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<uint32_t>(n));
    return append(text);
}

String &String::setLength(int32_t n)
{
    insureLoaded();
    if (n < 0)
        fail(QUOR_ERR_RANGE, "String.setLength: newLength must be 0 or greater");
    if (n > m_length) {
        insureCapacity(n);
        std::memset(m_buffer + m_length, ' ', static_cast<size_t>(n - m_length));
    }
    m_length = n;
    if (m_buffer)
        m_buffer[n] = 0;
    return *this;
}

bool String::equals(const String &s) const
{
    if (length() != s.length())
        return false;
    if (m_length == 0)
        return true;
    return std::strcmp(value(), s.value()) == 0;
}

bool String::equals(const char *text) const
{
    if (!text)
        return false;
    if (length() == 0)
        return text[0] == 0;
    return std::strcmp(value(), text) == 0;
}

bool String::equalsIgnoreCase(const String &s) const
{
    if (length() != s.length())
        return false;
    if (m_length == 0)
        return true;
    return equalsIgnoreCase(s.value());
}

bool String::equalsIgnoreCase(const char *text) const
{
    if (!text)
        return false;
    const char *mine = value();
    if (m_length == 0)
        return text[0] == 0;
    return textops::equalIgnoringCase(mine, text);
}

bool String::startsWith(const String &s) const
{
    int32_t prefix = s.length();
    if (prefix > length())
        return false;
    if (prefix == 0)
        return true;
    return textops::sameUnits(m_buffer, s.value(), prefix);
}

bool String::startsWith(const char *text) const
{
    if (!text)
        return false;
    size_t prefix = std::strlen(text);
    if (prefix >= static_cast<size_t>(length()))
        return false;
    if (prefix == 0)
        return true;
    return textops::sameUnits(m_buffer, text, static_cast<int32_t>(prefix));
}

int32_t String::indexOf(char c, int32_t from) const
{
    insureLoaded();
    return textops::indexOfUnit(m_buffer, m_length, c, from);
}

int32_t String::indexOf(const String &s, int32_t from) const
{
    insureLoaded();
    return textops::indexOfRun(m_buffer, m_length, s.value(), s.length(), from);
}

int32_t String::lastIndexOf(char c, int32_t from) const
{
    insureLoaded();
    return textops::lastIndexOfUnit(m_buffer, m_length, c, from);
}

String &String::replace(char from, char to)
{
    insureLoaded();
    textops::replaceUnit(m_buffer, m_length, from, to);
    return *this;
}

String &String::replace(const String &from, const String &to)
{
    insureLoaded();
    textops::replaceAll(*this, from, to);
    return *this;
}

String &String::trim()
{
    insureLoaded();
    textops::trim(m_buffer, m_length);
    return *this;
}

String &String::toLowerCase()
{
    insureLoaded();
    textops::mapUnits(m_buffer, m_length, textops::lower<char>);
    return *this;
}

String &String::toUpperCase()
{
    insureLoaded();
    textops::mapUnits(m_buffer, m_length, textops::upper<char>);
    return *this;
}

uint32_t String::hashCode() const
{
    insureLoaded();
    uint32_t h = static_cast<uint32_t>(m_length);
    if (!m_buffer || m_buffer[0] == 0)
        return h;
    int32_t shift = (static_cast<signed char>(m_buffer[0]) + static_cast<signed char>(m_buffer[1])) % 24;
    for (const char *p = m_buffer; *p != 0; ++p) {
        uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        h ^= bits << (static_cast<uint32_t>(shift) & 31u);
        shift += 7;
        if (shift > 24)
            shift -= 24;
    }
    return h;
}
