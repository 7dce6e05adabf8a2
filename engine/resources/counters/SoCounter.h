// The source filter's counter record, passed by address together with the
// counter code and level when a counter is created.
#pragma once
#include "engine/intake/SoRecordTypes.h"
