// Character formatting: each routine changes one attribute of the character
// style in force.  Font properties go to the editor's font map, which picks
// the tx.font; the rest is stored on the pending tx.char_style, which the
// editor registers once when text is written.
#include "engine/translate/CharAttributes.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

TxCharStyle *editedCharStyle(VChunker &chunker) {
  CharStyleEditor *editor = fmt::charEditorOf(chunker);
  return editor != nullptr ? editor->editStyle() : nullptr;
}

// The font-table entry's name and charset; false when either is missing.
bool fontOfTable(VChunker &chunker, uint32_t fontId, const WString *&name, uint32_t &charset) {
  const SOFONTENTRYtag *entry = chunker.getFontTableEntryById(fontId);
  if (entry == nullptr) return false;
  const PropertyString *text = chunker.getPropertyStringById(entry->nameId);
  if (text == nullptr) return false;
  name = &text->getText();
  charset = entry->charset;
  // An entry without a character set of its own (a filter that names none)
  // is in the set in force, not in an unknown one that fails to convert.
  if (charset == 0) {
    ChunkerStateTracker *tracker = fmt::trackerOf(chunker);
    if (tracker != nullptr) charset = tracker->getActiveCharset();
  }
  return true;
}

NodeReference *textBrush(VChunker &chunker, uint32_t flags, uint32_t colour) {
  QuorChunker *engine = fmt::engineOf(chunker);
  BrushFactory *brushes = engine != nullptr ? engine->getBrushFactory() : nullptr;
  if (brushes == nullptr) return nullptr;
  return (flags & 1u) != 0 ? brushes->createAutoBrush() : brushes->createSolidBrush(colour);
}

}  // namespace

void SetCharAttribute(CharStyleEditor &editor, uint32_t id, uint32_t value) {
  if (value > 1 || id < 2 || id > 46) return;
  const bool on = value == 1;
  switch (id) {
    case 2: editor.getFontMap()->setFontWeight(on ? EFontWeight::BOLD : EFontWeight::NORMAL); return;
    case 3: editor.getFontMap()->setFontStyle(on ? EFontStyle::ITALIC : EFontStyle::NORMAL); return;
    case 4: editor.setSingleUnderline(on); return;
    case 5: editor.setDoubleUnderline(on); return;
    case 6: editor.getFontMap()->setTextCase(on ? ETextCase::SMALL_CAPS : ETextCase::NORMAL); return;
    case 7: editor.editStyle()->setTextEffect(on ? ETextEffect::OUTLINE : ETextEffect::NORMAL); return;
    case 9: editor.getFontMap()->setTextCase(on ? ETextCase::UPPERCASE : ETextCase::NORMAL); return;
    case 10: editor.editStyle()->setTextPosition(on ? ETextPosition::SUBSCRIPT : ETextPosition::NORMAL); return;
    case 11: editor.editStyle()->setTextPosition(on ? ETextPosition::SUPERSCRIPT : ETextPosition::NORMAL); return;
    case 12:
      editor.editStyle()->setTextStrikethrough(on ? ETextStrikethrough::SINGLE : ETextStrikethrough::NONE);
      return;
    case 13: editor.setWordUnderline(on); return;
    case 14: editor.setDotUnderline(on); return;
    case 15: editor.editStyle()->setTextHidden(on ? 1 : 0); return;
    case 16: editor.getFontMap()->setTextCase(on ? ETextCase::LOWERCASE : ETextCase::NORMAL); return;
    case 17: editor.getFontMap()->setTextCase(on ? ETextCase::CAPITALIZE : ETextCase::NORMAL); return;
    case 18: editor.editStyle()->setTextProtected(on ? 1 : 0); return;
    case 19: editor.setTextAdded(on); return;
    case 20: editor.setTextDeleted(on); return;
    case 38: editor.editStyle()->setTextEffect(on ? ETextEffect::EMBOSS : ETextEffect::NORMAL); return;
    case 39: editor.editStyle()->setTextEffect(on ? ETextEffect::ENGRAVE : ETextEffect::NORMAL); return;
    case 40:
      editor.editStyle()->setTextStrikethrough(on ? ETextStrikethrough::DOUBLE : ETextStrikethrough::NONE);
      return;
    case 41: editor.setHiddenUnderline(on); return;
    case 42: editor.setThickUnderline(on); return;
    case 43: editor.setDashUnderline(on); return;
    case 44: editor.setDotDashUnderline(on); return;
    case 45: editor.setDotDotDashUnderline(on); return;
    case 46: editor.setWaveUnderline(on); return;
    default: return;  // 8 and 21 to 37 carry nothing the vocabulary holds
  }
}

void XlCharAttribute(VChunker &chunker, uint32_t id, uint32_t value) {
  if (CharStyleEditor *editor = fmt::charEditorOf(chunker)) SetCharAttribute(*editor, id, value);
}

void XlCharHeight(VChunker &chunker, uint32_t height) {
  if (height == 0) return;
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  FontMap *fonts = fmt::fontMapOf(chunker);
  if (stack == nullptr || fonts == nullptr) return;
  // Heights over a signed twip count are out of any font's range; the map
  // takes them at their widest.
  const int32_t value = height > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(height);
  if (stack->getContext(CONTEXT_EASEL_DOCUMENT) != nullptr ||
      stack->getContext(CONTEXT_PRESENTATION_DOCUMENT) != nullptr) {
    fonts->setFontSizeLogicalUnits(value);
  } else {
    fonts->setFontSize(value);
  }
}

void XlCharFontById(VChunker &chunker, uint32_t fontId) {
  const WString *name = nullptr;
  uint32_t charset = 0;
  if (!fontOfTable(chunker, fontId, name, charset)) return;
  if (FontMap *fonts = fmt::fontMapOf(chunker)) fonts->setFontName(*name, charset);
}

void XlAltFontId(VChunker &chunker, uint32_t fontId, uint32_t groupCode) {
  const WString *name = nullptr;
  uint32_t charset = 0;
  if (!fontOfTable(chunker, fontId, name, charset)) return;
  if (FontMap *fonts = fmt::fontMapOf(chunker)) fonts->createAltFont(*name, charset, static_cast<int32_t>(groupCode));
}

void XlCharset(VChunker &chunker, uint32_t charset) {
  QuorChunker *engine = fmt::engineOf(chunker);
  ChunkerStateTracker *tracker = fmt::trackerOf(chunker);
  if (engine == nullptr) return;
  if (tracker != nullptr) tracker->setCharset(charset);
  StyleRegistry *styles = engine->getStyleRegistry();
  if (styles != nullptr && !styles->isDefaultCharsetSet()) styles->setDefaultCharset(charset);
}

void XlDefaultCharSet(VChunker &chunker, uint32_t charset, uint32_t, uint32_t) {
  QuorChunker *engine = fmt::engineOf(chunker);
  StyleRegistry *styles = engine != nullptr ? engine->getStyleRegistry() : nullptr;
  if (styles != nullptr) styles->setDefaultCharset(charset);
}

void XlTextColor(VChunker &chunker, uint32_t flags, uint32_t colour) {
  TxCharStyle *style = editedCharStyle(chunker);
  if (style == nullptr) return;
  if (NodeReference *brush = textBrush(chunker, flags, colour)) style->setTextBrush(*brush);
}

void XlTextBkColor(VChunker &chunker, uint32_t flags, uint32_t colour) {
  TxCharStyle *style = editedCharStyle(chunker);
  if (style == nullptr) return;
  if (NodeReference *brush = textBrush(chunker, flags, colour)) style->setBackBrush(*brush);
}

void XlCharSpaceAdjust(VChunker &chunker, uint32_t direction, int32_t amount) {
  TxCharStyle *style = editedCharStyle(chunker);
  if (style == nullptr) return;
  // Negating the most negative twip count would overflow; it stays as it is.
  const int32_t twips = direction == 2 && amount != INT32_MIN ? -amount : amount;
  style->setKerning(AttributeFactory::getPhysicalLength(twips));
}

void XlCharSpaceKerning(VChunker &chunker, uint32_t on, uint32_t size) {
  TxCharStyle *style = editedCharStyle(chunker);
  if (style == nullptr) return;
  if (on == 1) {
    style->setAutoKerning(1);
    // Half points: ten twips each.
    const int64_t twips = static_cast<int64_t>(size) * 10;
    style->setAutoKernAbove(AttributeFactory::getPhysicalLength(twips > INT32_MAX ? INT32_MAX
                                                                                 : static_cast<int32_t>(twips)));
  } else {
    style->setAutoKerning(0);
    style->removeAutoKernAbove();
  }
}

void XlWordUnderlineMode(VChunker &chunker, uint32_t mode) {
  CharStyleEditor *editor = fmt::charEditorOf(chunker);
  if (editor == nullptr) return;
  editor->setUnderlineSpaces((mode & 1u) == 0);
  editor->setUnderlineTabs((mode & 2u) == 0);
}

void XlCharBaselineAdjust(VChunker &chunker, uint32_t direction, int32_t amount) {
  if (amount != 0 && direction > 1) return;
  TxCharStyle *style = editedCharStyle(chunker);
  if (style == nullptr) return;
  if (amount == 0) {
    style->removeBaselineShift();
    return;
  }
  // Direction 0 lowers the text, 1 raises it.
  const int32_t twips = direction == 0 && amount != INT32_MIN ? -amount : amount;
  style->setBaselineShift(AttributeFactory::getPhysicalLength(twips));
}
