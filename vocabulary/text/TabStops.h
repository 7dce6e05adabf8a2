// A tab stop of the source as a tx.tab_set: which source types make a stop,
// and the alignment and leader characters it carries.
#pragma once
#include <cstdint>

#include "vocabulary/QuorlandocElements.h"

// The alignment of a source tab type (1 left, 2 right, 3 center, 4 align
// on a character; bits 0x700 carry no alignment and are ignored), or null for
// a type that makes no tab stop.
const ETabAlignment *tabAlignmentOfSourceType(uint32_t sourceType);

// Fills tab from a source tab stop of the given alignment.  A left stop
// stores no tab_alignment.  An align-on stop takes the low byte of
// alignChar, "." when that byte is 0; leader_char is the low byte of
// leaderChar unless that byte is 0 or a space.  Bytes above 127 are kept
// as the signed 8-bit characters the element holds.
void fillTabSet(TxTabSet &tab, const ETabAlignment &alignment, uint32_t alignChar, uint32_t leaderChar);
