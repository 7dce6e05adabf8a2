#include "engine/resources/numfmt/FormatSpecStream.h"

#include "engine/contexts/ContextStack.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "types/CellValues.h"
#include "types/DateValues.h"
#include "types/Enumerations.h"
#include "util/WString.h"
#include "vocabulary/sheet/SheetElements.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

FormatSpecStream::FormatSpecStream(FormatSpecOwner &owner, uint32_t id, bool global)
    : owner_(&owner), id_(id), global_(global ? 1 : 0) {}

FormatSpecStream::~FormatSpecStream() {
  for (int32_t i = 0; i < runs_.size(); ++i) delete runs_.get(i);
  for (int32_t i = 0; i < conditions_.size(); ++i) delete conditions_.get(i);
}

FormatSpecRun &FormatSpecStream::getCurrentRun() {
  if (currentRun_ == nullptr) {
    FormatSpecRun *run = new FormatSpecRun(*owner_);
    try {
      runs_.add(run);
    } catch (...) {
      delete run;
      throw;
    }
    currentRun_ = run;
    hash_ = 0;
  }
  return *currentRun_;
}

void FormatSpecStream::setCurrentRunStyle(NodeReference *style) {
  hash_ = 0;
  getCurrentRun().setStyle(style);
}

void FormatSpecStream::appendText(const wchar16 *text, uint32_t length) {
  hash_ = 0;
  getCurrentRun().appendText(text, length);
}

void FormatSpecStream::appendNumberFormatCode(const WString &code) {
  hash_ = 0;
  getCurrentRun().appendNumberFormatCode(code);
}

void FormatSpecStream::appendDateFormatCode(const WString &code) {
  hash_ = 0;
  getCurrentRun().appendDateFormatCode(code);
}

void FormatSpecStream::appendTimeFormatCode(const WString &code) {
  hash_ = 0;
  getCurrentRun().appendTimeFormatCode(code);
}

void FormatSpecStream::appendFillFormatCode(const WString &text, bool repeat) {
  hash_ = 0;
  getCurrentRun().appendFillFormatCode(text, repeat);
}

void FormatSpecStream::appendFillFormatCode(bool repeat) {
  hash_ = 0;
  getCurrentRun().appendFillFormatCode(repeat);
}

void FormatSpecStream::applyScaleFactor(double factor) {
  hash_ = 0;
  scaleFactor_ = factor;
}

namespace {

const ERelationalOperator *operatorOf(uint32_t criterionId) {
  switch (criterionId) {
    case 1: return &ERelationalOperator::LESS;
    case 2: return &ERelationalOperator::GREATER;
    case 3: return &ERelationalOperator::EQUAL;
    case 4: return &ERelationalOperator::LESS_EQUAL;
    case 5: return &ERelationalOperator::GREATER_EQUAL;
    case 6: return &ERelationalOperator::NOT_EQUAL;
    default: return nullptr;
  }
}

const EFormatConditionType *valueTypeOf(uint32_t criterionId) {
  switch (criterionId) {
    case 7: return &EFormatConditionType::E_ERROR;
    case 8: return &EFormatConditionType::E_TRUE;
    case 9: return &EFormatConditionType::EMPTY;
    default: return nullptr;
  }
}

}  // namespace

void FormatSpecStream::applyCriterionId(uint32_t criterionId, uint32_t criterionFlags, uint32_t word,
                                        uint32_t targetId) {
  hash_ = 0;
  lastCondition_ = nullptr;
  const ERelationalOperator *op = operatorOf(criterionId);
  const EFormatConditionType *type = valueTypeOf(criterionId);
  if (op == nullptr && type == nullptr) return;
  ContextStack &stack = owner_->getContextStack();
  XNode *node = stack.createXNode(op != nullptr ? SsCompareFormatCondition::NODE_INFO : SsValueFormatCondition::NODE_INFO,
                                  XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return;
  FormatSpecCondition *condition = nullptr;
  try {
    if (op != nullptr) {
      SsCompareFormatCondition &compare = static_cast<SsCompareFormatCondition &>(*node);
      compare.setOperandA(FormatSpecMap::s_zeroValue);
      compare.setOperator(*op);
    } else {
      static_cast<SsValueFormatCondition &>(*node).setType(*type);
    }
    condition = new FormatSpecCondition(*node, criterionId, criterionFlags, word, targetId);
  } catch (...) {
    delete node;
    throw;
  }
  try {
    conditions_.add(condition);
  } catch (...) {
    delete condition;
    throw;
  }
  lastCondition_ = condition;
}

void FormatSpecStream::applyCriterionValue(double value) {
  if (lastCondition_ == nullptr) return;
  hash_ = 0;
  XNode &node = lastCondition_->getNode();
  if (&node.getNodeInfo() == &SsCompareFormatCondition::NODE_INFO) {
    VariantValue number(static_cast<float>(value));
    static_cast<SsCompareFormatCondition &>(node).setOperandA(SpreadsheetCellOrValue(number));
  }
  lastCondition_->setValue(value);
}

bool FormatSpecStream::equals(const FormatSpecStream &other) const {
  if (this == &other) return true;
  if (owner_ != other.owner_ || scaleFactor_ != other.scaleFactor_) return false;
  if (runs_.size() != other.runs_.size() || conditions_.size() != other.conditions_.size()) return false;
  for (int32_t i = 0; i < runs_.size(); ++i) {
    if (!runs_.get(i)->equals(*other.runs_.get(i))) return false;
  }
  for (int32_t i = 0; i < conditions_.size(); ++i) {
    if (!conditions_.get(i)->equals(*other.conditions_.get(i))) return false;
  }
  return true;
}

uint32_t FormatSpecStream::hashCode() const {
  if (hash_ == 0) {
    uint32_t h = static_cast<uint32_t>(runs_.size()) ^ static_cast<uint32_t>(conditions_.size());
    for (int32_t i = 0; i < runs_.size(); ++i) h ^= runs_.get(i)->hashCode();
    for (int32_t i = 0; i < conditions_.size(); ++i) h ^= conditions_.get(i)->getNode().hashCode();
    hash_ = h;
  }
  return hash_;
}
