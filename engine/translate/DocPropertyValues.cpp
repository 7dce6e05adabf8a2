// Values of document properties: a number the source gives inside a
// document-property tag becomes the property's text, rendered through the
// number format the property names, as a date for the date properties, or
// as a plain number.
#include "engine/translate/DocPropertyValues.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "types/Enumerations.h"
#include "types/QuorlandocType.h"
#include "util/Date.h"
#include "util/DateFactory.h"
#include "util/String.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XTextNode.h"

namespace {

constexpr uint32_t NO_FORMAT = 0xFFFFFFFFu;
constexpr uint32_t FORMAT_ID_VALID = 0x2;

bool inDocumentProperty(ChunkerContextStack &stack) {
  return stack.getContext(CONTEXT_DOCUMENT_PROPERTY_TAG) != nullptr;
}

bool isDateProperty(const EDocumentPropertyName *name) {
  static const EDocumentPropertyName *const DATES[] = {
      &EDocumentPropertyName::BACKUP_DATE,     &EDocumentPropertyName::BACKUP_TIME,
      &EDocumentPropertyName::COMPLETED_DATE,  &EDocumentPropertyName::COMPLETED_TIME,
      &EDocumentPropertyName::CREATION_DATE,   &EDocumentPropertyName::CREATION_TIME,
      &EDocumentPropertyName::LAST_EDIT_DATE,  &EDocumentPropertyName::LAST_EDIT_TIME,
      &EDocumentPropertyName::LAST_PRINT_DATE, &EDocumentPropertyName::LAST_PRINT_TIME,
      &EDocumentPropertyName::RECORDED_DATE,   &EDocumentPropertyName::RECORDED_TIME,
      &EDocumentPropertyName::REVISION_DATE,   &EDocumentPropertyName::REVISION_TIME,
      &EDocumentPropertyName::VERSION_DATE,    &EDocumentPropertyName::VERSION_TIME,
  };
  for (const EDocumentPropertyName *date : DATES) {
    if (name == date) return true;
  }
  return false;
}

// The long date text of the serial day number; false when it names no day.
bool dateText(const DateFactory *dates, double value, WString &out) {
  Date *date = dates != nullptr ? dates->decodeJulianDate(value) : nullptr;
  if (date == nullptr) return false;
  String text;
  // The day itself, not the moment it begins in the machine's zone.
  date->toGMTDateString(text, 0);
  delete date;
  out.setValue(WString(text));
  return true;
}

}  // namespace

bool DataCellInDocumentProperty(QuorChunker &chunker, uint32_t flags, uint32_t formatId) {
  ChunkerContextStack *stack = chunker.getContextStack();
  if (stack == nullptr || !inDocumentProperty(*stack)) return false;
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) {
    tracker->setDocumentPropertyFormatTagId((flags & FORMAT_ID_VALID) != 0 ? formatId : NO_FORMAT);
  }
  return true;
}

bool NumberInDocumentProperty(QuorChunker &chunker, double value) {
  ChunkerContextStack *stack = chunker.getContextStack();
  if (stack == nullptr || !inDocumentProperty(*stack)) return false;
  XNode *node = stack->openNode(DocProperty::NODE_INFO);
  if (node == nullptr) return true;
  DocProperty &property = static_cast<DocProperty &>(*node);
  ChunkerStateTracker *tracker = stack->getChunkerStateTracker();
  const uint32_t formatId = tracker != nullptr ? tracker->getDocumentPropertyFormatTagId() : NO_FORMAT;
  FormatSpecMap *formats = chunker.getFormatSpecMap();
  WString text;
  bool have = false;
  if (formatId != NO_FORMAT && formats != nullptr) {
    have = formats->formatNumber(value, formatId, text) != 0;
    if (!have) text.setValue(WString());
  }
  if (!have && isDateProperty(property.getName())) {
    if (!dateText(chunker.getDateFactory(), value, text)) return true;
    have = true;
  }
  if (!have) QuorlandocType::formatNumber(static_cast<float>(value), nullptr, 4, text);
  XTextNode *textNode = stack->createTextNode(text.value(), static_cast<uint32_t>(text.length()));
  if (textNode == nullptr) return true;
  property.appendChild(*textNode);
  textNode->producerRelease();
  return true;
}
