// What the source filters of the stand-in share: one filter record whose
// read entry replays a list of calls.  Not exported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/filter.h"

namespace flt {

// A new filter record with no calls yet.
FILTERtag *newRecord();
// Appends a call of the named routine (a name the routine table knows).
void addCall(FILTERtag *record, const char *routine, std::vector<uintptr_t> args);
// Zeroed bytes that live as long as the filter.
void *keep(FILTERtag *record, size_t bytes);

}  // namespace flt
