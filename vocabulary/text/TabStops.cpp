#include "vocabulary/text/TabStops.h"

const ETabAlignment *tabAlignmentOfSourceType(uint32_t sourceType) {
  switch (sourceType & ~0x700u) {
    case 1: return &ETabAlignment::LEFT;
    case 2: return &ETabAlignment::RIGHT;
    case 3: return &ETabAlignment::CENTER;
    case 4: return &ETabAlignment::ALIGN_ON;
    default: return nullptr;
  }
}

void fillTabSet(TxTabSet &tab, const ETabAlignment &alignment, uint16_t alignChar, uint16_t leaderChar) {
  if (&alignment != &ETabAlignment::LEFT) tab.setTabAlignment(alignment);
  if (&alignment == &ETabAlignment::ALIGN_ON) {
    // A zero would write a NUL into the document; the source means "none
    // given" by it, and the default is the decimal point.
    tab.setAlignOnChar(alignChar == 0 ? u'.' : static_cast<char16_t>(alignChar));
  }
  if (leaderChar != 0 && leaderChar != ' ') tab.setLeaderChar(static_cast<char16_t>(leaderChar));
}
