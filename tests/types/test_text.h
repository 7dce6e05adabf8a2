// Small helpers for the value-type tests: 16-bit literals from ASCII.
#pragma once
#include <string>
#include <vector>

#include "util/wchar16.h"

struct W {
    std::vector<wchar16> units;
    explicit W(const char *s)
    {
        for (; *s; ++s)
            units.push_back(static_cast<unsigned char>(*s));
        units.push_back(0);
    }
    operator const wchar16 *() const { return units.data(); }
};

inline std::string narrow(const wchar16 *p, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(p[i]);
    return s;
}

inline std::string narrow(const wchar16 *p)
{
    std::string s;
    for (; *p; ++p)
        s += static_cast<char>(*p);
    return s;
}
