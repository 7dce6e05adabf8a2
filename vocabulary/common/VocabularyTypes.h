// The value types and enumerations that element attributes hold.
#pragma once

#include "types/CellValues.h"
#include "types/Colors.h"
#include "types/DateValues.h"
#include "types/Enumerations.h"
#include "types/Geometry.h"
#include "types/Lengths.h"
#include "types/Lists.h"
#include "types/Offsets.h"
#include "types/PixelSampleModel.h"
#include "types/XEnumeration.h"
