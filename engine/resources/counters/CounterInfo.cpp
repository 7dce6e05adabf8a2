#include "engine/resources/counters/CounterInfo.h"

#include "engine/state/AttributeFactory.h"
#include "types/Enumerations.h"
#include "types/Offsets.h"
#include "util/Exception.h"
#include "vocabulary/text/TextElements.h"
#include "xtree/NodeReference.h"

namespace {
const uint32_t UPPER = 0x10000;
const uint32_t LOWER = 0x20000;
const uint32_t IN_CIRCLE = 0x80000;
const uint32_t LEADING_ZERO = 0x100000;
}  // namespace

CounterInfo::CounterInfo(const ECounterType &type, int32_t level, TxCounter &node)
    : level_(level),
      type_(&type),
      numberingStyle_(&ENumberingStyle::DECIMAL),
      node_(&node),
      nodeReference_(node.getNodeReference()) {}

CounterInfo::~CounterInfo() { delete leftIndent_; }

TxCounter &CounterInfo::getCounterNode() const {
  if (node_ == nullptr) throw QelErrException(15, "Counter is already done");
  return *node_;
}

void CounterInfo::done() {
  if (node_ == nullptr) return;
  done_ = 1;
  TxCounter *node = node_;
  // Forgotten first: the node may free itself once released.
  node_ = nullptr;
  node->producerRelease();
}

void CounterInfo::setNumberingStyle(uint32_t code) {
  const ENumberingStyle *style = numberingStyleFromSO(code);
  numberingStyle_ = style != nullptr ? style : &ENumberingStyle::DECIMAL;
}

void CounterInfo::setLeftIndentTwips(int32_t twips) {
  HorizontalOffset *indent = nullptr;
  if (twips != 0) indent = new HorizontalOffset(EHorizontalOrigin::LEFT_MARGIN, AttributeFactory::getPhysicalLength(twips));
  delete leftIndent_;
  leftIndent_ = indent;
}

const ECounterType &CounterInfo::counterTypeFromSO(uint32_t code) {
  switch (code) {
    case 6: return ECounterType::PAGE;
    case 7: return ECounterType::FOOTNOTE;
    case 10: return ECounterType::PARAGRAPH;
    case 11: return ECounterType::LINE;
    case 12: return ECounterType::SECTION;
    case 13: return ECounterType::ABSOLUTE_PAGE;
    case 14: return ECounterType::ENDNOTE;
    default: return ECounterType::USER_DEFINED;
  }
}

const ENumberingStyle *CounterInfo::numberingStyleFromSO(uint32_t code) {
  // The lower-case bit wins over the upper-case one.
  const bool lower = (code & LOWER) != 0;
  const bool upper = (code & UPPER) != 0;
  switch (code & 0xFFFF) {
    case 0: return &ENumberingStyle::NONE;
    case 1:
    case 10:
      if (code & IN_CIRCLE) return &ENumberingStyle::DECIMAL_IN_CIRCLE;
      if (code & LEADING_ZERO) return &ENumberingStyle::DECIMAL_LEADING_ZERO;
      return &ENumberingStyle::DECIMAL;
    case 2: return lower ? &ENumberingStyle::LOWER_ALPHA : &ENumberingStyle::UPPER_ALPHA;
    case 3: return lower ? &ENumberingStyle::LOWER_ROMAN : &ENumberingStyle::UPPER_ROMAN;
    case 4: return &ENumberingStyle::DECIMAL_ORDINAL;
    case 5:
      if (lower) return &ENumberingStyle::LOWER_NAMED_NUMBER;
      return upper ? &ENumberingStyle::UPPER_NAMED_NUMBER : &ENumberingStyle::NAMED_NUMBER;
    case 6:
      if (lower) return &ENumberingStyle::LOWER_NAMED_ORDINAL;
      return upper ? &ENumberingStyle::UPPER_NAMED_ORDINAL : &ENumberingStyle::NAMED_ORDINAL;
    case 7: return &ENumberingStyle::CHICAGO_MANUAL;
    case 8: return &ENumberingStyle::BULLET;
    case 9: return lower ? &ENumberingStyle::LOWER_HEXADECIMAL : &ENumberingStyle::UPPER_HEXADECIMAL;
    default: return nullptr;
  }
}
