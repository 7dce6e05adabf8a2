// The system's text unit: 16-bit, never wchar_t.
#pragma once
#include <cstdint>
typedef uint16_t wchar16;
