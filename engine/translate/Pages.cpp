// Page set-up, text columns, headers, footers and notes of a
// word-processing document.  Page attributes go into the section's page
// style and print settings; headers, footers and notes are slots of the
// subdocument registry, whose texts arrive through the subdocument tags.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/LinetypeFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/subdocs/SubdocRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

namespace {

// A length the source gives in twips.
PhysicalLength twips(int32_t value) { return AttributeFactory::getPhysicalLength(value); }
PhysicalLength twips(uint32_t value) { return twips(static_cast<int32_t>(value)); }

// The node of the section's page style or print settings after the page
// attribute change has been signalled; null when there is none.
template <class T>
T *pageNode(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return nullptr;
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) tracker->onPageAttributeChange();
  return static_cast<T *>(stack->openNode(T::NODE_INFO));
}

SubdocRegistry *subdocsOf(VChunker &chunker) {
  QuorChunker *engine = fmt::engineOf(chunker);
  return engine != nullptr ? engine->getSubdocRegistry() : nullptr;
}

// One inch, the side a margin call does not give when the style has none.
constexpr int32_t DEFAULT_MARGIN = 1440;

Margin currentMargin(const PageStyle &style) {
  if (style.isMarginSet()) return style.getMargin();
  return AttributeFactory::createMargin(DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN);
}

// A property string of the intake in Unicode; false when there is none.
bool propertyText(QuorChunker &engine, uint32_t changeItem, WString &out) {
  const PropertyString *text = engine.getPropertyStringByChangeItem(changeItem);
  if (text == nullptr) return false;
  engine.getContextStack()->convertToUnicode(text->getText(), text->getCharset(), out);
  return true;
}

const ENotePosition *notePosition(uint32_t code) {
  switch (code) {
    case 1: return &ENotePosition::END_OF_PAGE;
    case 2: return &ENotePosition::END_OF_TEXT;
    case 4: return &ENotePosition::END_OF_SECTION;
    case 8: return &ENotePosition::END_OF_FILE;
    case 16: return &ENotePosition::WINDOW;
    default: return nullptr;
  }
}

const EHorizontalAlignment *separatorAlignment(uint32_t code) {
  switch (code) {
    case 1: return &EHorizontalAlignment::LEFT;
    case 2: return &EHorizontalAlignment::RIGHT;
    case 3: return &EHorizontalAlignment::CENTER;
    default: return nullptr;
  }
}

const EColumnType *columnType(uint32_t flags) {
  if ((flags & 0x40) != 0) return &EColumnType::SECTION_BALANCED;
  if ((flags & 0x4) != 0) return &EColumnType::BALANCED;
  if ((flags & 0x2) != 0) return &EColumnType::NEWSPAPER;
  if ((flags & 0x10) != 0) return &EColumnType::PROTECT;
  if ((flags & 0x8) != 0) return &EColumnType::PARALLEL;
  return nullptr;
}

// A channel tinted towards white: shading 0 is white, 254 nearly the colour.
uint8_t tint(uint32_t channel, uint32_t shading) {
  const double towardsWhite = 1.0 - static_cast<double>(shading) / 255.0;
  return static_cast<uint8_t>(channel + static_cast<uint32_t>(static_cast<int32_t>((255 - channel) * towardsWhite)));
}

}  // namespace

// ------------------------------------------------------------ page style

void XlPageBorder(VChunker &chunker, const SORECTBORDERtag *record, uint32_t) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr || record == nullptr) return;
  BorderFactory *borders = fmt::engineOf(chunker)->getBorderFactory();
  NodeReference *border = borders != nullptr ? borders->createBorder(*record) : nullptr;
  if (border != nullptr) {
    style->setBorder(*border);
  } else {
    style->removeBorder();
  }
}

void XlPageGutter(VChunker &chunker, const SORECTtag *rect, uint32_t flags) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr || rect == nullptr) return;
  const Margin gutter = AttributeFactory::createMargin(rect->left, rect->top, rect->right, rect->bottom);
  if ((flags & 0x1) != 0) {
    style->setFirstPageGutter(gutter);
  } else if ((flags & 0x80) != 0) {
    style->removeFirstPageGutter();
  }
  if ((flags & 0x4) != 0) style->setOddPageGutter(gutter);
  if ((flags & 0x2) != 0) style->setEvenPageGutter(gutter);
}

void XlPageSize(VChunker &chunker, uint32_t height, uint32_t width, uint32_t) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr) return;
  style->setPageHeight(twips(height));
  style->setPageWidth(twips(width));
}

void XlPageOrientation(VChunker &chunker, uint32_t orientation, uint32_t) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr) return;
  style->setOrientation(orientation == 1 ? EPageOrientation::LANDSCAPE : EPageOrientation::PORTRAIT);
}

void XlPageDoubleSided(VChunker &chunker, uint32_t on, uint32_t) {
  PrintSettings *settings = pageNode<PrintSettings>(chunker);
  if (settings == nullptr) return;
  if (on == 1) {
    settings->setDoubleSided(1);
  } else {
    settings->removeDoubleSided();
  }
}

void XlPageHrzMargins(VChunker &chunker, uint32_t left, uint32_t right, uint32_t) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr) return;
  const Margin now = currentMargin(*style);
  style->setMargin(Margin(twips(left), now.getTop(), twips(right), now.getBottom()));
}

void XlPageVrtMargins(VChunker &chunker, uint32_t top, uint32_t bottom, uint32_t) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr) return;
  const Margin now = currentMargin(*style);
  style->setMargin(Margin(now.getLeft(), twips(top), now.getRight(), twips(bottom)));
}

void XlPageVrtAlignment(VChunker &chunker, uint32_t, uint32_t flags) {
  PageStyle *style = pageNode<PageStyle>(chunker);
  if (style == nullptr) return;
  switch (flags & 0xF0000u) {
    case 0x10000: style->setVerticalAlignment(EVerticalAlignment::TOP); break;
    case 0x20000: style->setVerticalAlignment(EVerticalAlignment::BOTTOM); break;
    case 0x30000: style->setVerticalAlignment(EVerticalAlignment::MIDDLE); break;
    case 0x40000: style->setVerticalAlignment(EVerticalAlignment::JUSTIFIED); break;
    default: style->removeVerticalAlignment(); break;
  }
}

void XlPageBindingLocation(VChunker &chunker, uint32_t location) {
  PrintSettings *settings = pageNode<PrintSettings>(chunker);
  if (settings == nullptr) return;
  switch (location) {
    case 1: settings->setBindingLocation(ERectangleEdge::NONE); break;
    case 2: settings->setBindingLocation(ERectangleEdge::TOP); break;
    case 4: settings->setBindingLocation(ERectangleEdge::BOTTOM); break;
    case 8: settings->setBindingLocation(ERectangleEdge::LEFT); break;
    case 16: settings->setBindingLocation(ERectangleEdge::RIGHT); break;
    default: settings->setBindingLocation(ERectangleEdge::DEFAULT); break;
  }
}

void XlPageForce(VChunker &chunker, uint32_t which) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || (which != 1 && which != 2)) return;
  WpPageForce *force = static_cast<WpPageForce *>(stack->createNode(WpPageForce::NODE_INFO));
  if (force == nullptr) return;
  force->setNextPage(which == 1 ? EEvenOdd::ODD : EEvenOdd::EVEN);
  stack->releaseNode(WpPageForce::NODE_INFO);
}

// ------------------------------------------------------------ headers, footers, notes

void XlPageSuppress(VChunker &chunker, uint32_t, uint32_t slot) {
  if (SubdocRegistry *subdocs = subdocsOf(chunker)) subdocs->pageSuppressSlot(slot);
}

void XlDisableSubdoc(VChunker &chunker, uint32_t slot) {
  if (SubdocRegistry *subdocs = subdocsOf(chunker)) subdocs->disableSlot(slot);
}

void XlSubdoc(VChunker &chunker, uint32_t, uint32_t slot, uint32_t subdocId) {
  if (SubdocRegistry *subdocs = subdocsOf(chunker)) subdocs->installSubdoc(subdocId, slot);
}

void XlSubdocFormat(VChunker &chunker, const SOSUBDOCFORMATtag *format, uint32_t flags, uint32_t slot) {
  SubdocRegistry *subdocs = subdocsOf(chunker);
  if (subdocs == nullptr || format == nullptr) return;
  const Margin margin =
      AttributeFactory::createMargin(format->marginLeft, format->marginTop, format->marginRight, format->marginBottom);
  subdocs->registerSlot(slot, flags, margin, format->pos1, format->pos2, format->positionFlags);
}

void XlNote(VChunker &chunker, uint32_t kind, uint32_t id) {
  if (SubdocRegistry *subdocs = subdocsOf(chunker)) subdocs->createNoteNode(kind, id);
}

void XlNoteFormat(VChunker &chunker, const SONOTEFORMATtag *format, uint32_t kind, uint32_t) {
  QuorChunker *engine = fmt::engineOf(chunker);
  SubdocRegistry *subdocs = subdocsOf(chunker);
  if (engine == nullptr || subdocs == nullptr || format == nullptr) return;
  NodeReference *reference = subdocs->createNoteSlotNode(kind);
  WpNoteSlot *slot = reference != nullptr ? static_cast<WpNoteSlot *>(reference->getNode()) : nullptr;
  if (slot == nullptr) return;
  WString text;
  if (propertyText(*engine, format->continuationChangeItem, text)) slot->setContinueText(text);
  if (format->maxHeight != 0) slot->setMaxPerPage(twips(format->maxHeight));
  if (format->keepTogether != 0) slot->setMinKeepTogether(twips(format->keepTogether));
  if (const ENotePosition *position = notePosition(format->position)) slot->setNotePosition(*position);
  if (const EHorizontalAlignment *alignment = separatorAlignment(format->separatorAlignment)) {
    slot->setSeparatorAlignment(*alignment);
  }
  if (format->separatorLength != 0) slot->setSeparatorLength(twips(format->separatorLength));
  text.clear();
  if (propertyText(*engine, format->separatorChangeItem, text)) slot->setSeparatorText(text);
  if (format->spaceAbove != 0) slot->setSpaceAboveSeparator(twips(format->spaceAbove));
  if (format->spaceBelow != 0) slot->setSpaceBelowSeparator(twips(format->spaceBelow));
  if (kind == 1 || kind == 2) {
    ChunkerStateTracker *tracker = engine->getContextStack()->getChunkerStateTracker();
    NodeReference *counter =
        tracker != nullptr ? tracker->getCurrentCounter(kind == 1 ? ECounterType::FOOTNOTE : ECounterType::ENDNOTE)
                           : nullptr;
    if (counter != nullptr) slot->setCounterStyle(*counter);
  }
  slot->makeNodeReference();
}

// ------------------------------------------------------------ columns

void XlStartWPColumn(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  stack->startContext(CONTEXT_WP_COLUMN, 0);
  if (stack->createNode(WpColumnRef::NODE_INFO) != nullptr) stack->releaseNode(WpColumnRef::NODE_INFO);
}

void XlEndWPColumn(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  if (Context *columns = stack->getContext(CONTEXT_WP_COLUMN, 0)) stack->finishContext(columns);
  WpColumnRef *ref = static_cast<WpColumnRef *>(stack->createNode(WpColumnRef::NODE_INFO));
  if (ref == nullptr) return;
  // The reference without a style ends the columns.
  ref->removeColumnStyle();
  stack->releaseNode(WpColumnRef::NODE_INFO);
}

void XlBeginWPColumnInfo(VChunker &chunker, const SOWPCOLUMNINFOtag *info) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || info == nullptr) return;
  stack->startContext(CONTEXT_WP_COLUMN_INFO, 0);
  WpColumnStyle *style = static_cast<WpColumnStyle *>(stack->createNode(WpColumnStyle::NODE_INFO));
  if (style == nullptr) return;
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) {
    const uint32_t most = ColumnStyleEditor::MAX_COLUMN_COUNT;
    const uint32_t count = info->count == 0 ? 1 : info->count > most ? most : info->count;
    tracker->getColumnStyleEditor().setColumnCount(static_cast<int32_t>(count));
  }
  style->setColumnSpacing(twips(info->columnSpacing));
  style->setRowSpacing(twips(info->rowSpacing));
  style->setLeftEdge(AttributeFactory::createHorizontalOffset(info->leftEdge, EHorizontalOrigin::LEFT_MARGIN));
  if (const EColumnType *type = columnType(info->typeFlags)) style->setType(*type);
}

void XlWPColumnEntryInfo(VChunker &chunker, const SOWPCOLUMNENTRYINFOtag *entry) {
  ChunkerStateTracker *tracker = fmt::trackerOf(chunker);
  if (tracker == nullptr || entry == nullptr) return;
  ColumnStyleEditor &columns = tracker->getColumnStyleEditor();
  columns.startColumn();
  if ((entry->flags & 0x1) == 0) columns.setColumnWidth(static_cast<int32_t>(entry->width));
  columns.setColumnLeftGutter(static_cast<int32_t>(entry->leftGutter));
  columns.setColumnRightGutter(static_cast<int32_t>(entry->rightGutter));
  columns.endColumn();
}

void XlWPColumnAttr(VChunker &chunker, const SOWPCOLUMNATTRtag *attr) {
  QuorChunker *engine = fmt::engineOf(chunker);
  ChunkerStateTracker *tracker = fmt::trackerOf(chunker);
  if (engine == nullptr || tracker == nullptr || attr == nullptr) return;
  ColumnStyleEditor &columns = tracker->getColumnStyleEditor();
  NodeReference *border = engine->getBorderFactory() != nullptr ? engine->getBorderFactory()->createBorder(attr->border) : nullptr;
  if (border != nullptr) {
    columns.setBorder(border);
  } else {
    columns.removeBorder();
  }
  NodeReference *pen = engine->getPenFactory() != nullptr ? engine->getPenFactory()->createPen(attr->separator) : nullptr;
  if (pen != nullptr) {
    columns.setSeparatorBorderPen(pen);
  } else {
    columns.removeSeparatorBorderPen();
  }
  NodeReference *brush = engine->getBrushFactory() != nullptr ? engine->getBrushFactory()->createBrush(attr->shade) : nullptr;
  if (brush != nullptr) {
    columns.setBackgroundBrush(brush);
  } else {
    columns.removeBackgroundBrush();
  }
}

void XlEndWPColumnInfo(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) tracker->getColumnStyleEditor().finish();
  NodeReference *style = stack->releaseNode(WpColumnStyle::NODE_INFO);
  if (style != nullptr) {
    if (WpColumnRef *defaults = static_cast<WpColumnRef *>(stack->getDefaultAttributes(WpColumnRef::NODE_INFO))) {
      defaults->setColumnStyle(*style);
    }
  }
  if (Context *info = stack->getContext(CONTEXT_WP_COLUMN_INFO, 0)) stack->finishContext(info);
}

// ------------------------------------------------------------ lines and advances

void XlDrawLine(VChunker &chunker, const SODRAWLINEtag *line) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr || line == nullptr) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  WpDrawLine *node = static_cast<WpDrawLine *>(stack.createNode(WpDrawLine::NODE_INFO));
  if (node == nullptr) return;
  if (const EHorizontalOrigin *origin = AttributeFactory::createHorizontalOrigin(line->position)) {
    node->setHorizontalOrigin(*origin);
  }
  if (const EVerticalOrigin *origin = AttributeFactory::createVerticalOrigin(line->position)) {
    node->setVerticalOrigin(*origin);
  }
  node->setHorizontalOffset(AttributeFactory::createHorizontalOffset(line->position));
  node->setVerticalOffset(AttributeFactory::createVerticalOffset(line->position));
  uint32_t thickness;
  if (line->width > line->height) {
    node->setOrientation(EOrientation::HORIZONTAL);
    node->setLength(twips(line->width));
    thickness = line->height;
  } else {
    node->setOrientation(EOrientation::VERTICAL);
    node->setLength(twips(line->height));
    thickness = line->width;
  }
  BrushFactory *brushes = engine->getBrushFactory();
  PenFactory *pens = engine->getPenFactory();
  LinetypeFactory *linetypes = engine->getLinetypeFactory();
  if (brushes != nullptr && pens != nullptr && linetypes != nullptr) {
    NodeReference *brush;
    if (line->shading >= 255) {
      brush = brushes->createSolidBrush(line->color);
    } else {
      brush = brushes->createSolidRGBBrush(tint(line->color & 0xFF, line->shading),
                                           tint((line->color >> 8) & 0xFF, line->shading),
                                           tint((line->color >> 16) & 0xFF, line->shading));
    }
    NodeReference *solid = linetypes->createPredefinedLinetype(EPredefinedLineType::SOLID);
    if (NodeReference *pen = pens->createPen(brush, solid, static_cast<int32_t>(thickness))) node->setPen(*pen);
  }
  stack.releaseNode(WpDrawLine::NODE_INFO);
}

void XlGotoPosition(VChunker &chunker, const SOPAGEPOSITIONtag *position) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || position == nullptr) return;
  const EHorizontalOrigin *horizontal = AttributeFactory::getHorizontalOrigin(position->horizontalOrigin);
  const EVerticalOrigin *vertical = AttributeFactory::getVerticalOrigin(position->verticalOrigin);
  const bool across = position->horizontalOffset != 0 && horizontal != nullptr;
  const bool down = position->verticalOffset != 0 && vertical != nullptr;
  if (!across && !down) return;
  WpTextAdvance *advance = static_cast<WpTextAdvance *>(stack->createNode(WpTextAdvance::NODE_INFO));
  if (advance == nullptr) return;
  if (across) advance->setHorizontalAdvance(AttributeFactory::createHorizontalOffset(position->horizontalOffset, *horizontal));
  if (down) advance->setVerticalAdvance(VerticalOffset(*vertical, twips(position->verticalOffset)));
  stack->releaseNode(WpTextAdvance::NODE_INFO);
}
