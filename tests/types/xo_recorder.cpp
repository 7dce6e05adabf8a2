#include "xo_recorder.h"

#include <cstring>

namespace {
XoRecorder *g_recorder = nullptr;
}

XoRecorder::XoRecorder() { g_recorder = this; }
XoRecorder::~XoRecorder() { g_recorder = nullptr; }

// Copies the bytes as the real tree does, so a caller's temporary may go away
// right after the call.
extern "C" uint32_t XOAddAttributeAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                            const void *data, uint32_t size)
{
    if (!g_recorder)
        return 50;
    RecordedAttribute a{xo, *element, attributeId, {}, size};
    a.bytes.resize(size);
    if (size)
        std::memcpy(a.bytes.data(), data, size);
    g_recorder->calls.push_back(a);
    return g_recorder->status;
}
