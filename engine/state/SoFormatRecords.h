// Content-stream records that the formatting state reads (the position on
// the page, the style description of a style tag).
#pragma once
#include "engine/intake/SoRecordTypes.h"
