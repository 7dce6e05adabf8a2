// The tests' own resource library: a few numbered texts and error texts.
#include <cstdint>
#include <cstdio>
#include <cstring>

#define XR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t copyOut(const char *text, char *buffer, uint32_t size)
{
    if (!text || size == 0)
        return 0;
    std::snprintf(buffer, size, "%s", text);
    return 1;
}

} // namespace

XR_EXPORT int32_t XRLoadString(uint32_t id, char *buffer, uint32_t size)
{
    switch (id) {
    case 1:
        return copyOut("Hello from the resource library", buffer, size);
    case 2:
        return copyOut("Second text", buffer, size);
    case 3: {
        // Longer than the caller's buffer: must come back cut, terminated.
        static char longText[4000];
        std::memset(longText, 'L', sizeof longText - 1);
        return copyOut(longText, buffer, size);
    }
    default:
        return 0; // writes nothing
    }
}

#ifndef XR_WITHOUT_ERROR_TEXTS
XR_EXPORT int32_t XRLoadErrorMessage(uint32_t code, char *buffer, uint32_t size)
{
    if (code == 0xC1020008u)
        return copyOut("Operation not supported here", buffer, size);
    return 0;
}
#endif
