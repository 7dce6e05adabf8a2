// The change-item table and the content-stream routine table, checked
// against the slot list and the host frame's own order of routine ids.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "components/frame/VwFrame.h"
#include "engine/intake/ChangeItems.h"
#include "engine/intake/SoRoutines.h"

namespace {

const void *const *slots() { return reinterpret_cast<const void *const *>(&g_quorChunkerChangeItemMap); }

TEST(ChangeItemTable, EveryTranslatedSlotHoldsARoutineAndTheSeventeenOthersStayEmpty) {
  const std::set<uint32_t> empty = {55, 65, 95, 105, 106, 107, 108, 110, 111, 112, 113, 128, 129, 154, 156, 157, 158};
  std::set<std::string> names;
  for (uint32_t s = 0; s < CHANGE_ITEM_SLOT_COUNT; ++s) {
    SCOPED_TRACE(s);
    bool isEmpty = empty.count(s) != 0;
    EXPECT_EQ(isEmpty, slots()[s] == nullptr);
    EXPECT_EQ(isEmpty, CHANGE_ITEM_NAMES[s] == nullptr);
    if (!isEmpty) {
      EXPECT_TRUE(names.insert(CHANGE_ITEM_NAMES[s]).second) << "a routine in two slots";
    }
  }
  EXPECT_EQ(280u, names.size());
}

TEST(ChangeItemTable, SlotsNamedByTheirRoutines) {
  struct Named {
    uint32_t slot;
    const char *name;
  } cases[] = {{0, "XlBreak"},        {1, "XlSection"},       {7, "XlText"},          {25, "XlEmbeddedObject"},
               {86, "XlEmptyCells"},  {109, "XlFrameEx"},     {165, "XlNumber"},      {166, "XlArc"},
               {211, "XlMarkerAtPoint"}, {222, "XlTileInfo"}, {223, "XlBeginLabel"},  {296, "XlBarInfo"}};
  for (const Named &n : cases) EXPECT_STREQ(n.name, CHANGE_ITEM_NAMES[n.slot]) << n.slot;
  EXPECT_EQ(reinterpret_cast<const void *>(g_quorChunkerChangeItemMap.XlText), slots()[7]);
  EXPECT_EQ(reinterpret_cast<const void *>(g_quorChunkerChangeItemMap.XlBarInfo), slots()[296]);
}

TEST(SoRoutineTable, EveryRoutineIdIsInstalledOnceAndTwoEmptyRowsClose) {
  std::set<int16_t> ids;
  for (uint32_t row = 0; row < VW_SO_ROUTINE_COUNT; ++row) {
    const SoRoutineRow &r = SO_ROUTINE_TABLE[row];
    SCOPED_TRACE(r.name);
    EXPECT_GE(vwframe::slotOfSoId(static_cast<uint16_t>(r.id)), 0) << "an id the host's table has a slot for";
    EXPECT_NE(nullptr, r.routine);
    EXPECT_TRUE(ids.insert(r.id).second);
  }
  for (uint32_t row = VW_SO_ROUTINE_COUNT; row < SO_ROUTINE_ROWS; ++row) {
    EXPECT_EQ(0, SO_ROUTINE_TABLE[row].id);
    EXPECT_EQ(nullptr, SO_ROUTINE_TABLE[row].routine);
  }
  EXPECT_STREQ("ccquor_SOPutCharDirect", SO_ROUTINE_TABLE[0].name);
  EXPECT_STREQ("ccquor_SOPutAlphaScanLineData", SO_ROUTINE_TABLE[30].name);
  EXPECT_STREQ("ccquor_SOStartFontTable", SO_ROUTINE_TABLE[35].name);
  EXPECT_STREQ("ccquor_SOPutGlyphWidthTable", SO_ROUTINE_TABLE[41].name);
  EXPECT_STREQ("ccquor_SOEndMergedCell", SO_ROUTINE_TABLE[117].name);
}

}  // namespace
