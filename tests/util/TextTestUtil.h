// Helpers for the string and tokenizer tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "util/Exception.h"
#include "util/String.h"
#include "util/WString.h"

// The units of a wide string, as 8-bit text when they are all ASCII.
inline std::string ascii(const WString &w)
{
    std::string out;
    for (int32_t i = 0; i < w.length(); ++i)
        out.push_back(w[i] < 0x80 ? static_cast<char>(w[i]) : '?');
    return out;
}

inline std::vector<wchar16> units(const WString &w)
{
    return std::vector<wchar16>(w.value(), w.value() + w.length());
}

inline std::string bytes(const String &s) { return std::string(s.value(), static_cast<size_t>(s.length())); }

// The message an Exception carries for a nonzero code and a text.
inline std::string bracketed(uint32_t code, const char *text)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "[0x%X] ", code);
    return prefix + std::string(text);
}

// Runs the statement and checks that it throws an Exception of exactly this
// code and text.
#define EXPECT_QUOR_THROW(statement, expectedCode, expectedMessage)                          \
    do {                                                                                     \
        bool thrown_ = false;                                                                \
        try {                                                                                \
            statement;                                                                       \
        } catch (const Exception &e_) {                                                      \
            thrown_ = true;                                                                  \
            EXPECT_EQ(e_.getCode(), static_cast<uint32_t>(expectedCode)) << #statement;     \
            EXPECT_EQ(e_.getMessageText(), bracketed(expectedCode, expectedMessage)) << #statement;  \
        }                                                                                    \
        EXPECT_TRUE(thrown_) << #statement << " did not throw";                              \
    } while (0)
