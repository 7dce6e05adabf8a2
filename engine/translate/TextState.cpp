// The routines that change what later text is: its language and the end of
// an archive field.
#include "engine/translate/Skeleton.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "types/Enumerations.h"

namespace {

// Indexed by the source's language id; null where the id has no language.
const ELanguage *const *languageTable() {
  static const ELanguage *const TABLE[] = {
      nullptr,                      &ELanguage::ARABIC,     &ELanguage::BULGARIAN,
      &ELanguage::CATALAN,          &ELanguage::CHINESE,    &ELanguage::CZECH,
      &ELanguage::DANISH,           &ELanguage::GERMAN,     &ELanguage::GREEK,
      &ELanguage::ENGLISH,          &ELanguage::SPANISH,    &ELanguage::FINNISH,
      &ELanguage::FRENCH,           &ELanguage::HEBREW,     &ELanguage::HUNGARIAN,
      &ELanguage::ICELANDIC,        &ELanguage::ITALIAN,    &ELanguage::JAPANESE,
      &ELanguage::KOREAN,           &ELanguage::DUTCH,      &ELanguage::NORWEGIAN,
      &ELanguage::POLISH,           &ELanguage::PORTUGUESE, &ELanguage::RHAETO_ROMANCE,
      &ELanguage::ROMANIAN,         &ELanguage::RUSSIAN,    &ELanguage::CROATIAN,
      &ELanguage::SLOVAK,           &ELanguage::ALBANIAN,   &ELanguage::SWEDISH,
      &ELanguage::THAI,             &ELanguage::TURKISH,    &ELanguage::URDU,
      &ELanguage::UKRAINIAN,        nullptr,                &ELanguage::SLOVENIAN,
      &ELanguage::ESTONIAN,         &ELanguage::LATVIAN,    &ELanguage::LITHUANIAN,
      nullptr,                      &ELanguage::BASQUE,     &ELanguage::MACEDONIAN,
      nullptr,                      &ELanguage::AFRIKAANS,  &ELanguage::GALICIAN,
  };
  static_assert(sizeof TABLE / sizeof TABLE[0] == 45, "languages 0 to 44");
  return TABLE;
}

constexpr int32_t LAST_LANGUAGE = 44;
constexpr int32_t LANGUAGE_BITS = 0x3FF;

ChunkerStateTracker *trackerOf(VChunker &chunker) {
  QuorChunker *engine = chunker.asEngine();
  ChunkerContextStack *stack = engine != nullptr ? engine->getContextStack() : nullptr;
  return stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
}

}  // namespace

const ELanguage *TranslateSOLanguage(int32_t id) {
  const int32_t language = id & LANGUAGE_BITS;
  return language <= LAST_LANGUAGE ? languageTable()[language] : nullptr;
}

void XlLanguage(VChunker &chunker, uint32_t language) {
  if (ChunkerStateTracker *tracker = trackerOf(chunker)) {
    tracker->setLanguage(TranslateSOLanguage(static_cast<int32_t>(language)));
  }
}

// The field map made for an archive's records closes its field; outside an
// archive no field map exists and none is made for the separator.
void XlSeparator(VChunker &chunker, uint32_t) {
  if (ChunkerStateTracker *tracker = trackerOf(chunker)) {
    if (tracker->hasFieldMap()) tracker->getFieldMap().closeField();
  }
}
