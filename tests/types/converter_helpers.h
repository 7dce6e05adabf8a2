// Calls a converter pair the way the schema registry does and keeps what it
// answered.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "test_text.h"
#include "types/QuorlandocType.h"

struct ReadResult {
    uint32_t status;
    uint32_t size;
    std::vector<unsigned char> bytes;  // the whole buffer after the call

    template <class Packed>
    Packed as() const
    {
        Packed p;
        std::memcpy(&p, bytes.data(), sizeof p);
        return p;
    }
};

inline ReadResult readValue(SDValueFromStringFn fn, const char *text, uint32_t capacity = 128,
                            unsigned char fill = 0xEE)
{
    ReadResult r;
    r.bytes.assign(capacity + 16, fill);  // bytes past the capacity must stay untouched
    SDSIZEDVALUEtag out = {capacity, r.bytes.data()};
    r.status = fn(W(text), &out);
    r.size = out.size;
    return r;
}

struct WriteResult {
    uint32_t status;
    std::string text;
    uint32_t length;
};

template <class Packed>
WriteResult writeValue(SDValueToStringFn fn, const Packed &packed, uint32_t capacity = 128)
{
    std::vector<wchar16> buffer(capacity + 1, 'Z');
    SDSIZEDVALUEtag in = {sizeof packed, const_cast<Packed *>(&packed)};
    XOSIZEDSTRINGtag out = {capacity, buffer.data()};
    WriteResult r;
    r.status = fn(&in, &out);
    r.length = out.length;
    r.text = r.status == 0 ? narrow(buffer.data()) : std::string();
    if (r.status != 0)
        r.text = narrow(buffer.data(), 1) == "Z" ? "" : "<written>";
    return r;
}

// Text, then back through the reader and the writer again.
inline std::string roundTrip(SDValueFromStringFn from, SDValueToStringFn to, const char *text)
{
    ReadResult r = readValue(from, text);
    if (r.status != 0)
        return "status " + std::to_string(r.status);
    std::vector<wchar16> buffer(128);
    SDSIZEDVALUEtag in = {r.size, r.bytes.data()};
    XOSIZEDSTRINGtag out = {128, buffer.data()};
    uint32_t s = to(&in, &out);
    if (s != 0)
        return "write status " + std::to_string(s);
    return narrow(buffer.data());
}
