#include "vocabulary/text/NeverMerged.h"

#include "vocabulary/QuorlandocElements.h"

bool isNeverMerged(const XNode &node) {
  const XNodeInfo *info = &node.getNodeInfo();
  if (info == &TxCounter::NODE_INFO || info == &TxCounterStyle::NODE_INFO || info == &TxCounterLevel::NODE_INFO ||
      info == &TxCounterMod::NODE_INFO || info == &PatternBrush::NODE_INFO) {
    return true;
  }
  const AbstractStyle *style = dynamic_cast<const AbstractStyle *>(&node);
  return style != nullptr && style->isNameSet();
}
