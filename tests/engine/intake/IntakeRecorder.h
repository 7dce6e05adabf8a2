// Test support: a change-item table whose routines of interest write one
// line each into a log, and a chunker over it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/intake/VChunker.h"

namespace intake_test {

std::vector<std::string> &log();
// The bytes of the last tile delivered.
std::vector<uint8_t> &lastTile();

// The engine's table with the routines of slots 0, 2, 3, 4, 7, 8, 22, 86,
// 102, 159 and 163 replaced by recorders.
const CHANGEITEMMAPtag &recordingTable();

class RecordingChunker : public VChunker {
 public:
  RecordingChunker() : VChunker(recordingTable()) { log().clear(); }
  uint32_t changes() const { return getCurrentChangeItemId() & 0xFFFF; }
};

}  // namespace intake_test
