// A live engine whose document has started, fed with drawing routines
// directly; drawn() ends the document and reads back the tree it wrote.
#pragma once
#include <gtest/gtest.h>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/SoVectorRecords.h"
#include "tests/engine/translate/LiveEngine.h"
#include "tests/engine/translate/DrawnTree.h"

namespace drawtest {

class LiveDrawing : public engine_test::LiveEngine {
 protected:
  ChunkerStateTracker &state() { return *stack().getChunkerStateTracker(); }

  // The header of a 2000 x 1000 drawing at 1000 units per inch, with the
  // flags (0x4 y up, 0x8 x left).
  static SOVECTORHEADERtag vectorHeader(uint32_t flags = VECTOR_Y_IS_UP) {
    SOVECTORHEADERtag header{};
    header.right = 2000;
    header.bottom = 1000;
    header.hUnitsPerInch = 1000;
    header.vUnitsPerInch = 1000;
    header.flags = flags;
    header.bkColor = 0xFFFFFF;
    return header;
  }
  // A vector section with the header.
  void drawing(const SOVECTORHEADERtag &header) {
    XlSection(engine, 6, 0, 0);
    XlVectorHeader(engine, header);
  }
  void drawing(uint32_t flags = VECTOR_Y_IS_UP) { drawing(vectorHeader(flags)); }
  // A bitmap section with its header.
  void bitmap(const tagSOBITMAPHEADER &header) {
    XlSection(engine, 4, 0, 0);
    XlBitmapHeader(engine, header);
  }
  // Ends the document and reads back the tree written; no call may have
  // reached a routine that does nothing.
  Element drawn() {
    finish();
    EXPECT_EQ(0u, engine.getUnbuiltCallCount()) << "a call reached a routine that does nothing";
    return readTree(session.xo);
  }
};

inline tagSOBITMAPHEADER bitmapHeader(uint32_t flags, uint32_t width, uint32_t height, uint32_t bits,
                                      uint32_t transparency = 0) {
  tagSOBITMAPHEADER h{};
  h.structSize = sizeof h;
  h.imageFlags = flags;
  h.imageWidth = width;
  h.imageHeight = height;
  h.tileWidth = width;
  h.tileHeight = height;
  h.bitsPerPixel = bits;
  h.hResolution = 96;
  h.vResolution = 96;
  h.transparency = transparency;
  return h;
}

inline SOPOINTtag pt(int32_t x, int32_t y) { return SOPOINTtag{x, y}; }

}  // namespace drawtest
