// Paragraph formatting: each routine changes the pending tx.para_style of
// the paragraph editor in force; the editor registers it once for the
// paragraphs that follow.  Lengths arrive in twips and are written in
// inches, or in characters where the source counts characters.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

TxParaStyle *editedParaStyle(VChunker &chunker) {
  ParaStyleEditor *editor = fmt::paraEditorOf(chunker);
  return editor != nullptr ? editor->editStyle() : nullptr;
}

HorizontalOffset leftMarginOffset(int32_t twips) {
  return AttributeFactory::createHorizontalOffset(twips, EHorizontalOrigin::LEFT_MARGIN);
}

// A count of characters, which the source gives as a signed word of an
// unsigned value.
HorizontalOffset leftMarginCharacters(int32_t characters) {
  return HorizontalOffset(EHorizontalOrigin::LEFT_MARGIN,
                          PhysicalLength(static_cast<float>(static_cast<uint32_t>(characters)),
                                         ELinearUnits::CHARACTERS));
}

void setIndents(TxParaStyle &style, const HorizontalOffset &left, const HorizontalOffset &right,
                const HorizontalOffset &first) {
  style.setLeftIndent(left);
  style.setRightIndent(right);
  style.setFirstLineIndent(first);
}

const EHorizontalOrigin &indentOrigin(uint32_t which, uint32_t flags) {
  if ((flags & 2u) != 0) return EHorizontalOrigin::PARAGRAPH_LEFT;
  if ((flags & 4u) != 0) return which == 1 ? EHorizontalOrigin::PARAGRAPH_RIGHT : EHorizontalOrigin::PARAGRAPH_LEFT;
  return which == 1 ? EHorizontalOrigin::RIGHT_MARGIN : EHorizontalOrigin::LEFT_MARGIN;
}

void setIndent(TxParaStyle &style, uint32_t which, const HorizontalOffset &offset) {
  switch (which) {
    case 0: style.setLeftIndent(offset); break;
    case 1: style.setRightIndent(offset); break;
    case 2: style.setFirstLineIndent(offset); break;
    default: break;
  }
}

}  // namespace

void XlParaAlign(VChunker &chunker, uint32_t alignment) {
  const EHorizontalAlignment *value = nullptr;
  switch (alignment) {
    case 1: value = &EHorizontalAlignment::LEFT; break;
    case 2: value = &EHorizontalAlignment::RIGHT; break;
    case 3: value = &EHorizontalAlignment::CENTER; break;
    case 4: value = &EHorizontalAlignment::WORD_JUSTIFY; break;
    default: return;
  }
  if (TxParaStyle *style = editedParaStyle(chunker)) style->setHorizontalAlignment(*value);
}

void XlParaIndents(VChunker &chunker, int32_t left, int32_t right, int32_t first) {
  if (TxParaStyle *style = editedParaStyle(chunker)) {
    setIndents(*style, leftMarginOffset(left), leftMarginOffset(right), leftMarginOffset(first));
  }
}

void XlParaIndentsInChar(VChunker &chunker, int32_t left, int32_t right, int32_t first) {
  if (TxParaStyle *style = editedParaStyle(chunker)) {
    setIndents(*style, leftMarginCharacters(left), leftMarginCharacters(right), leftMarginCharacters(first));
  }
}

void XlParaIndent(VChunker &chunker, uint32_t which, uint32_t flags, int32_t twips) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr) return;
  const HorizontalOffset offset = AttributeFactory::createHorizontalOffset(twips, indentOrigin(which, flags));
  CounterInfoMap *counters = engine->getCounterInfoMap();
  if (counters != nullptr && counters->inCounterFormat()) {
    switch (which) {
      case 0: counters->setCounterFormatLeftIndent(offset); break;
      case 1: counters->setCounterFormatRightIndent(offset); break;
      case 2: counters->setCounterFormatFirstIndent(offset); break;
      default: break;
    }
    return;
  }
  if (which > 2) return;
  if (TxParaStyle *style = editedParaStyle(chunker)) setIndent(*style, which, offset);
}

void XlParaIndentInChar(VChunker &chunker, uint32_t which, uint32_t flags, int32_t characters) {
  if (which > 2) return;
  const HorizontalOffset offset(indentOrigin(which, flags),
                                PhysicalLength(static_cast<float>(static_cast<uint32_t>(characters)),
                                               ELinearUnits::CHARACTERS));
  if (TxParaStyle *style = editedParaStyle(chunker)) setIndent(*style, which, offset);
}

void XlLineSpacing(VChunker &chunker, uint32_t mode, uint32_t value) {
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  // Twips counts beyond a signed word are beyond any page as well.
  const int32_t twips = value > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(value);
  const EValueRestriction *restriction = nullptr;
  bool built = true;
  RelativeLength spacing;
  switch (mode & ~0x300u) {
    case 2:
      spacing = RelativeLength(AttributeFactory::getPhysicalLength(twips));
      restriction = &EValueRestriction::AT_LEAST;
      break;
    case 3: spacing = RelativeLength(AttributeFactory::getPhysicalLength(twips)); break;
    // 240 is one line.
    case 4: spacing = RelativeLength(static_cast<float>(value) / 240.0f); break;
    case 5: spacing = RelativeLength(Percent(static_cast<float>(value) / 240.0f)); break;
    default: built = false; break;
  }
  if (!built) {
    style->removeLineSpacing();
    style->removeLineSpacingType();
    style->removeLineSpacingRestriction();
    return;
  }
  style->setLineSpacing(spacing);
  const bool above = (mode & 0x100u) != 0 && (mode & 0x200u) == 0;
  style->setLineSpacingType(above ? ELineSpacingType::BASELINE_ABOVE : ELineSpacingType::BASELINE_BELOW);
  if (restriction != nullptr) {
    style->setLineSpacingRestriction(*restriction);
  } else {
    style->removeLineSpacingRestriction();
  }
}

void XlParaSpaceBefore(VChunker &chunker, uint32_t flags, uint32_t value) {
  if ((flags & 3u) == 0) return;
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  if ((flags & 1u) != 0) {
    style->setSpaceAbove(RelativeLength(AttributeFactory::getPhysicalLength(static_cast<int32_t>(value))));
  } else {
    style->setSpaceAbove(RelativeLength(static_cast<float>(value)));
  }
}

void XlParaSpaceAfter(VChunker &chunker, uint32_t kind, uint32_t value) {
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  if (kind == 1) {
    style->setSpaceBelow(RelativeLength(AttributeFactory::getPhysicalLength(static_cast<int32_t>(value))));
  } else {
    style->setSpaceBelow(RelativeLength(static_cast<float>(value)));
  }
}

void XlParaBorder(VChunker &chunker, uint32_t on, const SOPARABORDERtag *record) {
  if (on > 1) return;
  QuorChunker *engine = fmt::engineOf(chunker);
  TxParaStyle *style = editedParaStyle(chunker);
  if (engine == nullptr || style == nullptr) return;
  if (on == 0) {
    style->removeBorder();
    style->removeSeparatorBorderPen();
    return;
  }
  if (record == nullptr) return;
  // The four sides follow a word the engine does not read; the separator
  // between paragraphs follows them.
  SORECTBORDERtag sides;
  SOBORDERtag separator;
  std::memcpy(&sides, reinterpret_cast<const uint8_t *>(record) + 4, sizeof sides);
  std::memcpy(&separator, reinterpret_cast<const uint8_t *>(record) + 84, sizeof separator);
  if (BorderFactory *borders = engine->getBorderFactory()) {
    if (NodeReference *border = borders->createBorder(sides)) style->setBorder(*border);
  }
  if (PenFactory *pens = engine->getPenFactory()) {
    if (NodeReference *pen = pens->createPen(separator)) style->setSeparatorBorderPen(*pen);
  }
}

void XlParaShading(VChunker &chunker, uint32_t on, const SOSHADEtag *shade) {
  if (on > 1) return;
  QuorChunker *engine = fmt::engineOf(chunker);
  TxParaStyle *style = editedParaStyle(chunker);
  if (engine == nullptr || style == nullptr) return;
  if (on == 0) {
    style->removeBackBrush();
    return;
  }
  BrushFactory *brushes = engine->getBrushFactory();
  if (shade == nullptr || brushes == nullptr) return;
  if (NodeReference *brush = brushes->createBrush(*shade)) style->setBackBrush(*brush);
}

void XlParaProtect(VChunker &chunker, uint32_t flags) {
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  if ((flags & 1u) != 0) style->setKeepLinesTogether(1); else style->removeKeepLinesTogether();
  if ((flags & 2u) != 0) style->setKeepWithNextPara(1); else style->removeKeepWithNextPara();
  if ((flags & 4u) != 0) style->setKeepWithPrevPara(1); else style->removeKeepWithPrevPara();
}

void XlParaPageBreakBefore(VChunker &chunker, uint32_t on) {
  if (on > 1) return;
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  if (on == 1) style->setPageBreakBefore(1); else style->removePageBreakBefore();
}

void XlSetParaOrphan(VChunker &chunker, uint32_t on, uint32_t lines) {
  if (on > 1) return;
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  if (on == 1) style->setMinOrphanLines(static_cast<int32_t>(lines)); else style->removeMinOrphanLines();
}

void XlSetParaWidow(VChunker &chunker, uint32_t on, uint32_t lines) {
  if (on > 1) return;
  TxParaStyle *style = editedParaStyle(chunker);
  if (style == nullptr) return;
  if (on == 1) style->setMinWidowLines(static_cast<int32_t>(lines)); else style->removeMinWidowLines();
}
