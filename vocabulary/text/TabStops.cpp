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

void fillTabSet(TxTabSet &tab, const ETabAlignment &alignment, uint32_t alignChar, uint32_t leaderChar) {
  if (&alignment != &ETabAlignment::LEFT) tab.setTabAlignment(alignment);
  if (&alignment == &ETabAlignment::ALIGN_ON) {
    // A zero byte would write a NUL into the document; the source means "none
    // given" by it, and the default is the decimal point.
    char c = static_cast<char>(alignChar & 0xFFu);
    tab.setAlignOnChar(c == 0 ? '.' : c);
  }
  char leader = static_cast<char>(leaderChar & 0xFFu);
  if (leader != 0 && leader != ' ') tab.setLeaderChar(leader);
}
