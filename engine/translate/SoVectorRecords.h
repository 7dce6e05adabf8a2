// Flag bits of the vector drawing records the translation routines read
// (the records themselves are generated with the intake's).
#pragma once
#include <cstdint>

#include "engine/intake/SoRecordTypes.h"

// SOVECTORHEADERtag::flags
constexpr uint32_t VECTOR_PALETTE_1 = 0x1;
constexpr uint32_t VECTOR_PALETTE_2 = 0x2;
constexpr uint32_t VECTOR_Y_IS_UP = 0x4;
constexpr uint32_t VECTOR_X_IS_LEFT = 0x8;
constexpr uint32_t VECTOR_BACK_BRUSH = 0x10000000;

// Anchor flags of the text records.
constexpr uint32_t TEXT_UPDATE_CP = 0x1;
constexpr uint32_t TEXT_HORZ_A = 0x2;
constexpr uint32_t TEXT_HORZ_B = 0x4;
constexpr uint32_t TEXT_VERT_A = 0x8;
constexpr uint32_t TEXT_VERT_B = 0x10;

// SOFRAMEINFOtag::flags
constexpr uint32_t FRAME_NO_WRAP = 0x4;
constexpr uint32_t FRAME_TOP = 0x10;
constexpr uint32_t FRAME_BOTTOM = 0x20;
constexpr uint32_t FRAME_MIDDLE = 0x40;
constexpr uint32_t FRAME_SEPARATE_STORY = 0x2000;
