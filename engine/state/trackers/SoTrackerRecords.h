// Content-stream records the formatting state keeps copies of (tile
// settings, the start of a poly).
#pragma once
#include "engine/intake/SoRecordTypes.h"
