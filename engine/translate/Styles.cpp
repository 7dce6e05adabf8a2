// List counters, named styles taken into use and references to document
// properties.  Counters exist only in word-processing documents; elsewhere
// the counter routines have no effect.
#include "engine/translate/Styles.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/counters/CounterInfo.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

// The counter map while a word-processing document is open.
CounterInfoMap *wpCounters(VChunker &chunker) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr || engine->getContextStack()->getContext(CONTEXT_WP_DOCUMENT) == nullptr) return nullptr;
  return engine->getCounterInfoMap();
}

uint16_t levelOf(uint32_t level) { return static_cast<uint16_t>(level & 0xFFFFu); }

const EDocumentPropertyName *const PROPERTY_NAMES[] = {
    nullptr,
    &EDocumentPropertyName::COMMENT, &EDocumentPropertyName::KEYWORD, &EDocumentPropertyName::LAST_SAVED_BY,
    &EDocumentPropertyName::PRIMARY_AUTHOR, &EDocumentPropertyName::SUBJECT, &EDocumentPropertyName::TITLE,
    &EDocumentPropertyName::ABSTRACT, &EDocumentPropertyName::ACCOUNT, &EDocumentPropertyName::ADDRESS,
    &EDocumentPropertyName::ATTACHMENTS, &EDocumentPropertyName::AUTHORIZATION, &EDocumentPropertyName::BACKUP_DATE,
    &EDocumentPropertyName::BILL_TO, &EDocumentPropertyName::BLIND_COPY, &EDocumentPropertyName::CARBON_COPY,
    &EDocumentPropertyName::CATEGORY, &EDocumentPropertyName::CHECKED_BY, &EDocumentPropertyName::CLIENT,
    &EDocumentPropertyName::COMPLETED_DATE, &EDocumentPropertyName::CHARACTER_COUNT,
    &EDocumentPropertyName::PAGE_COUNT, &EDocumentPropertyName::WORD_COUNT, &EDocumentPropertyName::CREATION_DATE,
    &EDocumentPropertyName::DEPARTMENT, &EDocumentPropertyName::DESTINATION, &EDocumentPropertyName::DISPOSITION,
    &EDocumentPropertyName::DIVISION, &EDocumentPropertyName::EDIT_MINUTES, &EDocumentPropertyName::EDITOR,
    &EDocumentPropertyName::FORWARD_TO, &EDocumentPropertyName::GROUP, &EDocumentPropertyName::LANGUAGE,
    &EDocumentPropertyName::LAST_PRINT_DATE, &EDocumentPropertyName::MAIL_STOP, &EDocumentPropertyName::MATTER,
    &EDocumentPropertyName::OFFICE, &EDocumentPropertyName::OPERATOR, &EDocumentPropertyName::OWNER,
    &EDocumentPropertyName::PROJECT, &EDocumentPropertyName::PUBLISHER, &EDocumentPropertyName::PURPOSE,
    &EDocumentPropertyName::RECEIVED_FROM, &EDocumentPropertyName::RECORDED_BY,
    &EDocumentPropertyName::RECORDED_DATE, &EDocumentPropertyName::REFERENCE, &EDocumentPropertyName::REVISION_DATE,
    &EDocumentPropertyName::REVISION_NOTES, &EDocumentPropertyName::REVISION_NUMBER,
    &EDocumentPropertyName::SECONDARY_AUTHOR, &EDocumentPropertyName::SECTION, &EDocumentPropertyName::SECURITY,
    &EDocumentPropertyName::SOURCE, &EDocumentPropertyName::STATUS, &EDocumentPropertyName::DOC_TYPE,
    &EDocumentPropertyName::TYPIST, &EDocumentPropertyName::VERSION_DATE, &EDocumentPropertyName::VERSION_NOTES,
    &EDocumentPropertyName::VERSION_NUMBER, &EDocumentPropertyName::BASE_FILE_LOCATION,
    &EDocumentPropertyName::MANAGER, &EDocumentPropertyName::COMPANY,
};
static_assert(sizeof PROPERTY_NAMES / sizeof PROPERTY_NAMES[0] == 62, "source property ids 0 to 61");

}  // namespace

const EDocumentPropertyName *TranslateSODocProperty(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(sizeof PROPERTY_NAMES / sizeof PROPERTY_NAMES[0])) return nullptr;
  return PROPERTY_NAMES[id];
}

void XlCreateCounter(VChunker &chunker, uint32_t type, uint32_t level, const SOCOUNTERtag *record) {
  CounterInfoMap *counters = wpCounters(chunker);
  if (counters == nullptr || record == nullptr) return;
  CounterInfo *counter = counters->getCounterInfo(type, levelOf(level));
  if (counter == nullptr || counter->isDone()) counter = counters->createCounterInfo(type, levelOf(level));
  if (counter == nullptr) return;
  counter->setStart(fmt::signedWord(record, 4));
  counter->setIncrement(fmt::signedWord(record, 8));
  counter->setFrequency(fmt::signedWord(record, 12));
  counter->setMinWidthTwips(fmt::signedWord(record, 16));
  counter->setLeftIndentTwips(fmt::signedWord(record, 20));
  counter->setMinGapTwips(fmt::signedWord(record, 28));
  counter->setFlags(fmt::signedWord(record, 0));
  counter->setNumberingStyle(fmt::word(record, 32));
  counter->setCounterFormatTagId(fmt::word(record, 24));
  counters->finishCounter(*counter);
}

void XlSetCounter(VChunker &chunker, uint32_t type, uint32_t level, uint32_t value) {
  CounterInfoMap *counters = wpCounters(chunker);
  if (counters == nullptr) return;
  CounterInfo *counter = counters->getCounterInfo(type, levelOf(level));
  NodeReference *reference = counter != nullptr ? counter->getNodeReference() : nullptr;
  if (reference == nullptr) return;
  ChunkerContextStack &stack = *fmt::stackOf(chunker);
  XNode *node = stack.createNode(TxCounterMod::NODE_INFO);
  if (node == nullptr) return;
  TxCounterMod &mod = static_cast<TxCounterMod &>(*node);
  mod.setCounter(*reference);
  mod.setValue(static_cast<int32_t>(value));
  stack.releaseNode(TxCounterMod::NODE_INFO);
}

void XlPutCounter(VChunker &chunker, uint32_t type, uint32_t level, uint32_t) {
  if (CounterInfoMap *counters = wpCounters(chunker)) counters->insertCounter(type, levelOf(level));
}

void XlCounterState(VChunker &chunker, uint32_t type, uint32_t level, uint32_t state) {
  CounterInfoMap *counters = wpCounters(chunker);
  if (counters == nullptr) return;
  NodeReference *style = state == 1 || state == 16 ? counters->getCounterStyle(type) : nullptr;
  switch (type) {
    case 10: {
      ParaStyleEditor *editor = fmt::paraEditorOf(chunker);
      TxParaStyle *para = editor != nullptr ? editor->editStyle() : nullptr;
      if (para == nullptr) return;
      if (style != nullptr) {
        para->setCounterLevel(static_cast<int32_t>(level));
        para->setCounterStyle(*style);
      } else {
        para->removeCounterLevel();
        para->removeCounterStyle();
      }
      return;
    }
    case 7:
    case 8:
    case 9:
    case 14:
      if (ChunkerStateTracker *tracker = fmt::trackerOf(chunker)) {
        tracker->setCurrentCounter(CounterInfo::counterTypeFromSO(type), style);
      }
      return;
    default: return;
  }
}

void XlCounterInfoMod(VChunker &chunker, uint32_t what, int32_t value) {
  if (wpCounters(chunker) == nullptr) return;
  if (what != 3 && what != 4 && what != 5 && what != 7) return;
  XNode *node = fmt::stackOf(chunker)->openNode(TxCounterFormat::NODE_INFO);
  if (node == nullptr) return;
  TxCounterFormat &format = static_cast<TxCounterFormat &>(*node);
  switch (what) {
    case 3: format.setFrequency(value); break;
    case 4: format.setMinWidth(AttributeFactory::getPhysicalLength(value)); break;
    case 5: format.setLeftIndent(AttributeFactory::createHorizontalOffset(value, EHorizontalOrigin::LEFT_MARGIN)); break;
    case 7: format.setMinGap(AttributeFactory::getPhysicalLength(value)); break;
    default: break;
  }
}

void XlSetCounterLevel(VChunker &chunker, int32_t level) {
  if (wpCounters(chunker) == nullptr) return;
  ParaStyleEditor *editor = fmt::paraEditorOf(chunker);
  TxParaStyle *para = editor != nullptr ? editor->editStyle() : nullptr;
  if (para == nullptr) return;
  if (level == -1) {
    para->removeCounterLevel();
    para->removeCounterStyle();
  } else {
    para->setCounterLevel(level);
  }
}

void XlStyle(VChunker &chunker, uint32_t, uint32_t styleTagId) {
  QuorChunker *engine = fmt::engineOf(chunker);
  ChunkerStateTracker *tracker = fmt::trackerOf(chunker);
  StyleRegistry *styles = engine != nullptr ? engine->getStyleRegistry() : nullptr;
  if (styles == nullptr || tracker == nullptr) return;
  if (NodeReference *style = styles->getStyleByTagId(styleTagId)) tracker->applyStyle(*style);
}

void XlDocProperty(VChunker &chunker, uint32_t, uint32_t tagId) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || !stack->isNodeOpen(DocPropertyTable::NODE_INFO)) return;
  NodeReference *property = stack->getRegisteredNodeReference(DocProperty::NODE_INFO, tagId);
  if (property == nullptr) return;
  XNode *node = stack->createNode(TxInsertDocProperty::NODE_INFO);
  if (node == nullptr) return;
  static_cast<TxInsertDocProperty *>(node)->setDocProperty(*property);
  stack->releaseNode(TxInsertDocProperty::NODE_INFO);
}
