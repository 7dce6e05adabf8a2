// The system's text unit: 16-bit, never wchar_t.
#pragma once
#include <stdint.h>
typedef uint16_t wchar16;
