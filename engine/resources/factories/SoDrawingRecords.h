// Drawing records of the content stream that the resource factories read:
// pens, brushes, borders, shadings and gradients.
#pragma once
#include <cstdint>

#include "engine/intake/SoRecordTypes.h"

// The priority bit of a border side's style word.
constexpr uint32_t SO_BORDER_PRIORITY = SOBORDERtag::PRIORITY;

// The source's colour that stands for no colour at all.
constexpr uint32_t SO_NO_COLOR = 0xFFFFFFFFu;
