// Frame records of the content stream: the frame's location by document
// kind, its size, border and background.
#pragma once
#include <cstdint>

#include "engine/intake/SoRecordTypes.h"

// Frame record flags.
constexpr uint32_t SO_FRAME_BACKGROUND_MODE_2 = 0x1;
constexpr uint32_t SO_FRAME_NO_WIDTH = 0x2;
constexpr uint32_t SO_FRAME_NO_HEIGHT = 0x4;
