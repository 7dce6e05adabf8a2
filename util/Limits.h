// Limits that the libraries share so that what one writes another reads.
#pragma once
#include <cstdint>

// The deepest elements of one file of the vocabulary lie this many levels
// below the document (the root element is level 1).  The XML source refuses
// a file that nests deeper; the writer refuses to write one, so that every
// file written can be read back; the engine's own nesting (drawing groups)
// stays well inside it.
constexpr int32_t MAX_ELEMENT_DEPTH = 1024;
