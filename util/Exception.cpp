#include "util/Exception.h"

#include <array>
#include <cstdio>
#include <cstring>

Exception::LoadErrorMessageFn Exception::s_loadErrorMessage = nullptr;

Exception::Exception(uint32_t code, const char *text) : m_code(code)
{
    if (text && text[0] != 0) {
        build(text, static_cast<int32_t>(std::strlen(text)));
        return;
    }
    String found;
    getErrorMessage(code, found);
    setMessage(found);
}

Exception::Exception(uint32_t code, const String &text) : m_code(code)
{
    if (text.length() != 0) {
        setMessage(text);
        return;
    }
    String found;
    getErrorMessage(code, found);
    setMessage(found);
}

void Exception::setMessage(const String &text) { build(text.value(), text.length()); }

void Exception::build(const char *text, int32_t length)
{
    // Built aside: the text may be this exception's own message.
    String message;
    if (m_code != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%X", m_code);
        message.append("[").append(code).append("] ");
    }
    message.append(text, 0, length);
    m_message = message;
}

bool Exception::getErrorMessage(uint32_t code, String &out)
{
    LoadErrorMessageFn hook = s_loadErrorMessage;
    if (!hook)
        return false;
    char buffer[2048];
    buffer[0] = 0;
    if (hook(code, buffer, sizeof buffer - 1) == 0)
        return false;
    buffer[sizeof buffer - 1] = 0;  // a hook that overruns its size still ends here
    out.append(buffer);
    return true;
}

namespace {

typedef QelErrException::ErrorEntry Entry;
constexpr int32_t kEntries = 119;

// The platform statuses that map into 0xC2010000 + n; 0 maps to 0x02010000.
struct StatusRange {
    int32_t first;
    int32_t last;
};
constexpr StatusRange kMappedRanges[] = {
    {1, 48}, {50, 50}, {128, 135}, {256, 260}, {320, 326},
    {960, 977}, {1024, 1042}, {1056, 1057}, {1280, 1288},
};

constexpr std::array<Entry, kEntries> buildErrorTable()
{
    std::array<Entry, kEntries> table{};
    int32_t n = 0;
    table[n++] = Entry{0, 0x02010000u};
    for (const StatusRange &range : kMappedRanges) {
        for (int32_t status = range.first; status <= range.last; ++status)
            table[n++] = Entry{status, 0xC2010000u + static_cast<uint32_t>(status)};
    }
    table[n++] = Entry{-1, 0};
    // Out-of-bounds writes are not constant expressions: a wrong count fails here.
    return n == kEntries ? table : throw "error table size";
}

constexpr std::array<Entry, kEntries> kErrorTable = buildErrorTable();

}  // namespace

const QelErrException::ErrorEntry *const QelErrException::s_errors = kErrorTable.data();
const int32_t QelErrException::s_errorCount = kEntries;

uint32_t QelErrException::getKTLError(uint32_t status)
{
    for (const Entry *entry = s_errors; entry->status != -1; ++entry) {
        if (static_cast<uint32_t>(entry->status) == status)
            return entry->code;
    }
    return status;
}
