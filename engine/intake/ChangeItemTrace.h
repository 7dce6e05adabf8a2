// A change-item table whose every routine writes one line, its name and its
// arguments (numbers in decimal, records and pointers by address), into a
// sink: the way to watch what a content stream turns into.
#pragma once
#include <string>

#include "engine/intake/VChunker.h"

// The sink replaces the previous one; the table is the same every time.
const CHANGEITEMMAPtag &changeItemTraceTable(void (*sink)(const std::string &line));
