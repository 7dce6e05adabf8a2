// Records what the value types hand to XOAddAttributeAtElement.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/xo.h"

struct RecordedAttribute {
    void *xo;
    XONODEID_tag element;
    uint32_t attributeId;
    std::vector<unsigned char> bytes;
    uint32_t size;
};

struct XoRecorder {
    std::vector<RecordedAttribute> calls;
    uint32_t status = 0;  // what the next calls answer

    XoRecorder();
    ~XoRecorder();
    const RecordedAttribute &last() const { return calls.back(); }
};
