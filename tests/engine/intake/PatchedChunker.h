// Test support: a chunker over the recording table with a few more
// routines replaced by the test's own recorders.
#pragma once
#include <cstdint>

#include "tests/engine/intake/IntakeRecorder.h"

namespace intake_test {

// Patch is a function object filling in the test's recorders; one table
// is built per Patch type.
template <typename Patch>
class PatchedChunker : public VChunker {
 public:
  PatchedChunker() : VChunker(table()) { log().clear(); }
  uint32_t changes() const { return getCurrentChangeItemId() & 0xFFFF; }

 private:
  static const CHANGEITEMMAPtag &table() {
    static const CHANGEITEMMAPtag t = [] {
      CHANGEITEMMAPtag m = recordingTable();
      Patch()(m);
      return m;
    }();
    return t;
  }
};

}  // namespace intake_test
