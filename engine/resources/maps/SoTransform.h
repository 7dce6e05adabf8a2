// Geometry records of the content stream that the transform map reads
// (points and transformations; SOTRANSFORMtag names its flag bits).
#pragma once
#include "engine/intake/SoRecordTypes.h"
