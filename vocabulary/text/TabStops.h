// A tab stop of the source as a tx.tab_set: which source types make a stop,
// and the alignment and leader characters it carries.
#pragma once
#include <cstdint>

#include "vocabulary/QuorlandocElements.h"

// The alignment of a source tab type (1 left, 2 right, 3 center, 4 align
// on a character; bits 0x700 carry no alignment and are ignored), or null for
// a type that makes no tab stop.
const ETabAlignment *tabAlignmentOfSourceType(uint32_t sourceType);

// Fills tab from a source tab stop of the given alignment, its alignment
// and leader characters already turned into Unicode units.  A left stop
// stores no tab_alignment.  An align-on stop takes alignChar, "." when it
// is 0; leader_char is leaderChar unless that is 0 or a space.
void fillTabSet(TxTabSet &tab, const ETabAlignment &alignment, uint16_t alignChar, uint16_t leaderChar);
