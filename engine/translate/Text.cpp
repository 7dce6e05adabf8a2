// The text and special-character routines: they decide which element takes
// the characters and, when font groups are removed, split text into one run
// per font group.
#include "engine/translate/Skeleton.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "platform/ut.h"
#include "types/Enumerations.h"
#include "util/String.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNode.h"
#include "xtree/XTextNode.h"

namespace {

bool onStack(const ChunkerContextStack &stack, uint32_t type) { return stack.getContext(type) != nullptr; }

// Where text goes when no note reference takes it: a run while one is
// wanted (styled: a character style is in force), else straight into the
// paragraph; then a field run or a document property.  Inlined: it runs
// for every piece of text.
inline __attribute__((always_inline)) XNode *findInlineContainer(ChunkerContextStack &stack, bool styled) {
  XNode *container = nullptr;
  if (styled || onStack(stack, CONTEXT_GENERATED_FIELD_TAG) || onStack(stack, CONTEXT_WORKBOOK_DOCUMENT)) {
    container = stack.openNode(TxR::NODE_INFO);
  } else {
    stack.releaseNode(TxR::NODE_INFO);
    container = stack.openNode(TxP::NODE_INFO);
  }
  if (container == nullptr) container = stack.openNode(TxFieldRun::NODE_INFO);
  if (container == nullptr) container = stack.openNode(DocProperty::NODE_INFO);
  return container;
}

bool inNoteReference(const ChunkerContextStack &stack) {
  return onStack(stack, CONTEXT_NOTE_REFERENCE_TAG) || onStack(stack, CONTEXT_NOTE_REFERENCE_TAG_2);
}

// chars: the state tracker's character style editor, null without a tracker.
bool isStyled(CharStyleEditor *chars) { return chars != nullptr && chars->getActiveStyle() != nullptr; }

// The character style changes are applied first.  When that ended no run,
// the style it found is still the one in force unless a note's element is
// opened before the run is chosen, so it is not asked for again.
inline __attribute__((always_inline)) XNode *applyAndFindContainer(ChunkerContextStack &stack, CharStyleEditor *chars) {
  NodeReference *active = nullptr;
  const bool settled = chars != nullptr && chars->applyChanges(active);
  if (inNoteReference(stack)) {
    XNode *container = stack.openNode(TxS::NODE_INFO);
    return container != nullptr ? container : findInlineContainer(stack, isStyled(chars));
  }
  return findInlineContainer(stack, settled ? active != nullptr : isStyled(chars));
}

void appendText(ChunkerContextStack &stack, XNode &container, const wchar16 *text, uint32_t length) {
  if (length == 0) return;
  XTextNode *node = stack.createTextNode(text, length);
  if (node == nullptr) return;
  container.appendChild(*node);
  node->producerRelease();
}

// loan: where the bytes are lent from, so the node keeps no copy; null:
// the node copies them.
void appendAscii(ChunkerContextStack &stack, XNode &container, const uint8_t *text, uint32_t length, TextLoan *loan) {
  XTextNode *node = stack.createAsciiTextNode(text, loan != nullptr ? 0 : length);
  if (node == nullptr) return;
  if (loan != nullptr) node->borrowAscii(text, length, *loan);
  container.appendChild(*node);
  node->producerRelease();
}

bool splitsByFontGroup(const XNode &container) {
  const XNodeInfo *info = &container.getNodeInfo();
  return info == &TxP::NODE_INFO || info == &TxR::NODE_INFO || info == &TxFieldRun::NODE_INFO;
}

// Plain ASCII stays in the low range, so the split looks only at the units
// outside it: the answer is the first such unit at or after i, or length.
#if defined(__SSE2__)
// Two bits of the mask for each of eight units outside ASCII.
inline uint32_t highUnits(__m128i units) {
  const __m128i ascii = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(ascii, _mm_setzero_si128()))) ^ 0xFFFFu;
}

inline __m128i eightAt(const wchar16 *text) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(text)); }

uint32_t skipAscii(const wchar16 *text, uint32_t i, uint32_t length) {
  for (; i + 16 <= length; i += 16) {
    if (highUnits(_mm_or_si128(eightAt(text + i), eightAt(text + i + 8))) != 0) break;
  }
  for (; i + 8 <= length; i += 8) {
    if (uint32_t high = highUnits(eightAt(text + i))) return i + static_cast<uint32_t>(__builtin_ctz(high)) / 2;
  }
  if (i < length && length >= 8) {
    // The last eight units, less the lanes before i.
    const uint32_t before = i - (length - 8);
    if (uint32_t high = highUnits(eightAt(text + length - 8)) >> (2 * before)) {
      return i + static_cast<uint32_t>(__builtin_ctz(high)) / 2;
    }
    return length;
  }
  while (i < length && text[i] <= 0x7F) ++i;
  return i;
}
#else
uint32_t skipAscii(const wchar16 *text, uint32_t i, uint32_t length) {
  for (uint64_t four; i + 4 <= length; i += 4) {
    std::memcpy(&four, text + i, sizeof four);
    if ((four & 0xFF80FF80FF80FF80ull) != 0) break;
  }
  while (i < length && text[i] <= 0x7F) ++i;
  return i;
}
#endif

void useFontGroup(CharStyleEditor *chars, const EFontGroupEntryType &group) {
  if (chars != nullptr) chars->useTextRange(group, true);
}

// Where runs are split by font group, the first unit's range is put in force
// before the style is finished and the container looked for: otherwise text
// that starts in another range than the text before it would have its first
// run under that text's font.
void useFirstFontGroup(CharStyleEditor *chars, const EFontGroupEntryType &group) {
  if (chars != nullptr) chars->useTextRange(group, false);
}

// After a change of range the character style may name another font, so the
// text looks for its container again (which may end the open run).
XNode *containerForNewGroup(ChunkerContextStack &stack, CharStyleEditor *chars) {
  if (chars != nullptr) chars->applyChanges();
  XNode *container = nullptr;
  if (inNoteReference(stack) && stack.isNodeOpen(WpNoteRef::NODE_INFO)) {
    container = stack.openNode(WpNoteRef::NODE_INFO);
  }
  if (container == nullptr) container = findInlineContainer(stack, isStyled(chars));
  return container;
}

// first: the font group of text[0]; ascii: every unit is known to be
// ASCII, so all of them are of the low range and there is nothing to split.
void appendByFontGroup(QuorChunker &engine, ChunkerContextStack &stack, CharStyleEditor *chars, XNode *container,
                       const wchar16 *text, uint32_t length, const EFontGroupEntryType &first, bool farEast,
                       bool ascii) {
  const EFontGroupEntryType *group = &first;
  useFontGroup(chars, *group);
  uint32_t start = 0;
  bool lowRange = group == &EFontGroupEntryType::LOW_RANGE;
  for (uint32_t i = ascii ? length : 1; i < length; ++i) {
    if (lowRange) {
      i = skipAscii(text, i, length);
      if (i == length) break;
    }
    const EFontGroupEntryType &next = FontGroupOf(text[i], farEast);
    if (&next == group) continue;
    appendText(stack, *container, text + start, i - start);
    start = i;
    group = &next;
    lowRange = group == &EFontGroupEntryType::LOW_RANGE;
    useFontGroup(chars, *group);
    container = containerForNewGroup(stack, chars);
    // Nowhere for the rest to go: dropped, as text with no container is.
    if (container == nullptr) {
      engine.noteDroppedText(length - start);
      return;
    }
  }
  appendText(stack, *container, text + start, length - start);
}

void textWithoutContainer(QuorChunker &engine, ChunkerContextStack &stack, ChunkerStateTracker *tracker,
                          const wchar16 *text, uint32_t length) {
  static const uint32_t TYPES[] = {CONTEXT_TAG, CONTEXT_ARCHIVE_DOCUMENT, CONTEXT_NOTE_REFERENCE_TAG,
                                   CONTEXT_NOTE_REFERENCE_TAG_2, ContextStack::END_OF_TYPES};
  switch (stack.getActiveContext(TYPES)) {
    case CONTEXT_TAG:
      if (XNode *property = stack.openNode(DocProperty::NODE_INFO, CONTEXT_DOCUMENT_PROPERTY_TAG)) {
        DocProperty &node = static_cast<DocProperty &>(*property);
        WString name(node.getUserDefinedName());
        name.append(text, 0, static_cast<int>(length));
        node.setUserDefinedName(name);
        return;
      }
      break;
    case CONTEXT_NOTE_REFERENCE_TAG:
    case CONTEXT_NOTE_REFERENCE_TAG_2:
      if (stack.isNodeOpen(WpNoteRef::NODE_INFO)) {
        if (XNode *note = stack.openNode(WpNoteRef::NODE_INFO)) {
          appendText(stack, *note, text, length);
          return;
        }
      }
      break;
    case CONTEXT_ARCHIVE_DOCUMENT:
      if (tracker != nullptr) {
        tracker->getFieldMap().processText(WString(text, 0, static_cast<int32_t>(length)));
        return;
      }
      break;
    default: break;
  }
  engine.noteDroppedText(length);
}

bool isFlagged(uint16_t c) {
  switch (c) {
    case 0xA1: case 0xA4: case 0xA7: case 0xA8: case 0xAA: case 0xAD: case 0xD7: case 0xF7: return true;
    default: break;
  }
  return (c >= 0xAF && c <= 0xB4) || (c >= 0xB6 && c <= 0xBA) || (c >= 0xBC && c <= 0xBF);
}

}  // namespace

const EFontGroupEntryType &FontGroupOf(uint16_t c, bool farEast) {
  const EFontGroupEntryType &flag = farEast ? EFontGroupEntryType::FAR_EAST : EFontGroupEntryType::NON_FAR_EAST;
  if (c <= 0x7F) return EFontGroupEntryType::LOW_RANGE;
  if (isFlagged(c)) return flag;
  if (c <= 0x2AF) return EFontGroupEntryType::NON_FAR_EAST;
  if ((c >= 0x3D0 && c <= 0x3FF) || (c >= 0x500 && c <= 0x1DFF) || (c >= 0x1F00 && c <= 0x1FFF)) {
    return EFontGroupEntryType::NON_FAR_EAST;
  }
  if (c <= 0x3CF || (c >= 0x400 && c <= 0x4FF) || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x2FFF)) {
    return flag;
  }
  if (c <= 0xDFFF) return EFontGroupEntryType::FAR_EAST;
  if (c <= 0xF8FF) return flag;
  if (c <= 0xFAFF) return EFontGroupEntryType::FAR_EAST;
  if (c <= 0xFE1F) return flag;
  if (c <= 0xFE6F) return EFontGroupEntryType::FAR_EAST;
  if (c <= 0xFEFF) return flag;
  if (c <= 0xFFEF) return EFontGroupEntryType::FAR_EAST;
  return EFontGroupEntryType::NON_FAR_EAST;
}

void AppendInsertSpecialChar(ChunkerContextStack &stack, const ESpecialChar &ch) {
  XNode *node = stack.createNode(TxSchar::NODE_INFO);
  if (node == nullptr) return;
  static_cast<TxSchar *>(node)->setCh(ch);
  stack.releaseNode(TxSchar::NODE_INFO);
}

bool IsFarEastCharset(uint32_t charset) {
  switch (charset) {
    case 0x13A40000u:  // ANSI-932
    case 0x13A80000u:  // ANSI-936
    case 0x13B50000u:  // ANSI-949
    case 0x13B60000u:  // ANSI-950
      return true;
    default: return false;
  }
}

void XlText(VChunker &chunker, uint16_t *text, uint32_t count) {
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr || engine->getContextStack() == nullptr) return;
  if (text == nullptr) return;
  while (count > 0 && text[count - 1] == 0) --count;
  if (count == 0) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  ChunkerStateTracker *tracker = stack.getChunkerStateTracker();
  const uint32_t charset = tracker != nullptr ? tracker->getActiveCharset() : engine->getServices().getDefaultCharset();
  const bool ascii = ChunkerContextStack::mapToUnicodeTellingAscii(text, count, charset, engine->getUnmappableChar());
  const bool farEast = IsFarEastCharset(charset);

  FormatSpecMap *formats = engine->getFormatSpecMap();
  if (formats != nullptr && formats->inFormatSpec()) {
    formats->appendText(text, count);
    return;
  }
  CharStyleEditor *chars = tracker != nullptr ? tracker->getCharStyleEditor() : nullptr;
  // Where runs are split by font group: the group of the first unit.
  const EFontGroupEntryType *first = engine->shouldRemoveFontGroups() ? &FontGroupOf(text[0], farEast) : nullptr;
  if (first != nullptr) useFirstFontGroup(chars, *first);
  XNode *container = applyAndFindContainer(stack, chars);
  if (container == nullptr) {
    textWithoutContainer(*engine, stack, tracker, text, count);
  } else if (first == nullptr || !splitsByFontGroup(*container)) {
    appendText(stack, *container, text, count);
  } else {
    appendByFontGroup(*engine, stack, chars, container, text, count, *first, farEast, ascii);
  }
}

// XlText for text whose one-byte units stand for themselves, most text of
// most sources: it goes into its text node as the bytes it came as, and so
// on into the XO tree, never widened.  Text that needs mapping, or the form
// of a format spec, is left to XlText (answers false), before anything is
// done with it.
bool XlByteText(QuorChunker &chunker, const uint8_t *text, uint32_t count, bool printable, uint16_t *units) {
  // Only printable ASCII stands for itself (as it has no NUL, it is whole).
  if (!printable || count == 0) return false;
  QuorChunker *engine = &chunker;
  if (engine->getContextStack() == nullptr) return false;
  ChunkerContextStack &stack = *engine->getContextStack();
  ChunkerStateTracker *tracker = stack.getChunkerStateTracker();
  const uint32_t charset = tracker != nullptr ? tracker->getActiveCharset() : engine->getServices().getDefaultCharset();
  if (!ChunkerContextStack::keepsAscii(charset)) return false;
  FormatSpecMap *formats = engine->getFormatSpecMap();
  if (formats != nullptr && formats->inFormatSpec()) return false;
  // What XlText does with ASCII text: it is all of the low range, so a split
  // by font group has nothing to split.
  CharStyleEditor *chars = tracker != nullptr ? tracker->getCharStyleEditor() : nullptr;
  const EFontGroupEntryType *first = engine->shouldRemoveFontGroups() ? &EFontGroupEntryType::LOW_RANGE : nullptr;
  if (first != nullptr) useFirstFontGroup(chars, *first);
  XNode *container = applyAndFindContainer(stack, chars);
  if (container == nullptr) {
    for (uint32_t i = 0; i < count; ++i) units[i] = text[i];
    textWithoutContainer(*engine, stack, tracker, units, count);
    return true;
  }
  if (first != nullptr && splitsByFontGroup(*container)) useFontGroup(chars, *first);
  appendAscii(stack, *container, text, count, chunker.byteLoanFor(text));
  return true;
}

namespace {

enum FormatCodeKind { NUMBER, DATE, TIME, FILL_TEXT, FILL, SCALE };

struct FormatCode {
  uint16_t code;
  FormatCodeKind kind;
  const char *text;
  bool flag;
  double scale;
};

const FormatCode FORMAT_CODES[] = {
    {256, NUMBER, "0", false, 0},       {257, NUMBER, "#", false, 0},       {258, NUMBER, "?", false, 0},
    {259, NUMBER, ".", false, 0},       {260, NUMBER, "%", false, 0},       {261, NUMBER, "@", false, 0},
    {262, FILL_TEXT, "*", true, 0},     {263, FILL, nullptr, true, 0},      {264, FILL, nullptr, false, 0},
    {265, NUMBER, "$", false, 0},       {266, NUMBER, ",", false, 0},       {267, NUMBER, "E", false, 0},
    {268, NUMBER, "[Boolean]", false, 0}, {269, NUMBER, "[General]", false, 0},
    {288, DATE, "DDD", false, 0},       {289, DATE, "dd", false, 0},        {290, DATE, "d", false, 0},
    {291, DATE, "mm", false, 0},        {292, DATE, "m", false, 0},         {293, DATE, "MMMM", false, 0},
    {294, DATE, "MMM", false, 0},       {295, DATE, "yyyy", false, 0},      {296, DATE, "yy", false, 0},
    {297, TIME, "hh", false, 0},        {298, TIME, "h", false, 0},         {299, TIME, "mm", false, 0},
    {300, TIME, "m", false, 0},         {301, TIME, "ss", false, 0},        {302, TIME, "s", false, 0},
    {303, TIME, "AM", false, 0},        {304, DATE, "/", false, 0},         {305, TIME, ":", false, 0},
    {306, TIME, "HH", false, 0},        {307, DATE, "DDD", false, 0},       {308, DATE, "[LongDate]", false, 0},
    {309, DATE, "[ShortDate]", false, 0}, {310, DATE, "[Quarter]", false, 0}, {311, DATE, "[Quarter]", false, 0},
    {314, DATE, "M", false, 0},
    {320, SCALE, nullptr, false, 5000}, {321, SCALE, nullptr, false, 1000}, {322, SCALE, nullptr, false, 500},
    {323, SCALE, nullptr, false, 0.05}, {324, SCALE, nullptr, false, 0.005}, {325, SCALE, nullptr, false, 0.0005},
    {326, SCALE, nullptr, false, 0.00005}, {327, SCALE, nullptr, false, 0.0625},
    {328, SCALE, nullptr, false, 0.015625}, {329, SCALE, nullptr, false, 0.01},
};

void applyFormatCode(QuorChunker &engine, const FormatCode &code) {
  const String text(code.text != nullptr ? code.text : "");
  switch (code.kind) {
    case NUMBER: AppendNumberFormatCode(engine, text); break;
    case DATE: AppendDateFormatCode(engine, text); break;
    case TIME: AppendTimeFormatCode(engine, text); break;
    case FILL_TEXT: AppendFillFormatCode(engine, text, code.flag); break;
    case FILL: AppendFillFormatCode(engine, code.flag); break;
    case SCALE: ApplyScaleFactor(engine, code.scale); break;
  }
}

// The number-format map while a format spec is being read; null otherwise.
FormatSpecMap *openFormats(QuorChunker &engine) {
  FormatSpecMap *formats = engine.getFormatSpecMap();
  return formats != nullptr && formats->inFormatSpec() ? formats : nullptr;
}

}  // namespace

void AppendNumberFormatCode(QuorChunker &engine, const String &code) {
  if (FormatSpecMap *formats = openFormats(engine)) formats->appendNumberFormatCode(WString(code));
}

void AppendDateFormatCode(QuorChunker &engine, const String &code) {
  if (FormatSpecMap *formats = openFormats(engine)) formats->appendDateFormatCode(WString(code));
}

void AppendTimeFormatCode(QuorChunker &engine, const String &code) {
  if (FormatSpecMap *formats = openFormats(engine)) formats->appendTimeFormatCode(WString(code));
}

void AppendFillFormatCode(QuorChunker &engine, const String &text, bool repeat) {
  if (FormatSpecMap *formats = openFormats(engine)) formats->appendFillFormatCode(WString(text), repeat);
}

void AppendFillFormatCode(QuorChunker &engine, bool repeat) {
  if (FormatSpecMap *formats = openFormats(engine)) formats->appendFillFormatCode(repeat);
}

void ApplyScaleFactor(QuorChunker &engine, double factor) {
  if (FormatSpecMap *formats = openFormats(engine)) formats->applyScaleFactor(factor);
}

void XlSpecialChar(VChunker &chunker, uint16_t code) {
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr || engine->getContextStack() == nullptr) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  switch (code) {
    case 1: AppendInsertSpecialChar(stack, ESpecialChar::HARD_TAB); return;
    case 3: AppendInsertSpecialChar(stack, ESpecialChar::SOFT_HYPHEN); return;
    case 4:
      AppendBreak(stack, EBreakType::HARD_PAGE);
      stack.releaseNode(TxP::NODE_INFO);
      return;
    case 5: AppendBreak(stack, EBreakType::HARD_LINE); return;
    case 6: AppendInsertSpecialChar(stack, ESpecialChar::HARD_SPACE); return;
    case 7: AppendInsertSpecialChar(stack, ESpecialChar::HARD_HYPHEN); return;
    case 12: AppendBreak(stack, EBreakType::SOFT_PAGE); return;
    default: break;
  }
  for (const FormatCode &entry : FORMAT_CODES) {
    if (entry.code == code) {
      applyFormatCode(*engine, entry);
      return;
    }
  }
}
