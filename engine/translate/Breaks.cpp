// The break and section routines: they give the document its skeleton.  The
// section routine alone decides which document and section contexts exist.
#include "engine/translate/Skeleton.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/state/trackers/SpreadsheetState.h"
#include "engine/translate/Charts.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XFragment.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace {

enum : uint16_t {
  BREAK_PARAGRAPH = 1,
  BREAK_END_OF_DOCUMENT = 2,
  BREAK_END_OF_RECORD = 5,
  BREAK_TABLE_ROW = 19,
  BREAK_TABLE_CELL = 20,
  BREAK_COLUMN = 21,
  BREAK_SECTION_END = 22,
};

// A section of a spreadsheet, chart, bitmap, drawing or presentation starts
// its document context when there is none and then, always, a section
// context of its own above it: the first sheet, chart, image, drawing or
// slide has a context to hold its content, and a second section of the same
// family reuses the document context and starts a second section context.
struct SectionPlan {
  uint32_t finish[3];  // NO_CONTEXT ends the list
  uint32_t start;      // started unless one exists
  uint32_t nested;     // then started above it; NO_CONTEXT: none
};

constexpr uint32_t NONE = ContextStack::NO_CONTEXT;

SectionPlan planFor(uint32_t type) {
  switch (type) {
    case 0: return {{3, 5, 6}, CONTEXT_WP_DOCUMENT, NONE};
    case 1: return {{3, 5, NONE}, CONTEXT_WORKBOOK_DOCUMENT, CONTEXT_ROW_MAJOR_WORKSHEET_SECTION};
    case 2: return {{3, 5, 6}, CONTEXT_DROPPED_SECTION, NONE};
    case 4: return {{5, 6, NONE}, CONTEXT_EASEL_DOCUMENT, CONTEXT_BITMAP_SECTION};
    case 5: return {{3, 5, 6}, CONTEXT_ARCHIVE_DOCUMENT, NONE};
    case 6: return {{5, 6, NONE}, CONTEXT_EASEL_DOCUMENT, CONTEXT_VECTOR_SECTION};
    case 7: return {{3, 6, NONE}, CONTEXT_PRESENTATION_DOCUMENT, CONTEXT_PRESENTATION_SECTION};
    case 8: return {{3, 5, NONE}, CONTEXT_WORKBOOK_DOCUMENT, CONTEXT_CHART_SECTION};
    default: return {{3, 5, 6}, CONTEXT_SUBDOCUMENT, NONE};
  }
}

void openSectionElements(ChunkerContextStack &stack, uint32_t type) {
  switch (type) {
    case 0: stack.openNode(WpDoc::NODE_INFO); break;
    case 1: stack.openNode(SsWorkbook::NODE_INFO); break;
    case 4:
    case 6: stack.openNode(DrEasel::NODE_INFO); break;
    case 5: stack.openNode(ArArchive::NODE_INFO); break;
    case 7:
      stack.openNode(PrPresentation::NODE_INFO);
      stack.openNode(PrSlide::NODE_INFO);
      break;
    case 8: stack.openNode(ChChart::NODE_INFO); break;
    default: break;
  }
}

}  // namespace

void AppendBreak(ChunkerContextStack &stack, const EBreakType &type) {
  XNode *node = stack.createNode(TxTextBreak::NODE_INFO);
  if (node == nullptr) return;
  static_cast<TxTextBreak *>(node)->setType(type);
  stack.releaseNode(TxTextBreak::NODE_INFO);
}

void FinishAllContexts(ChunkerContextStack &stack, Context *last) {
  while (Context *current = stack.getCurrentContext()) {
    stack.finishContext(current);
    if (current == last) return;
  }
}

void FinishSection(QuorChunker &chunker) {
  ChunkerContextStack *stackPointer = chunker.getContextStack();
  if (stackPointer == nullptr) return;
  ChunkerContextStack &stack = *stackPointer;
  if (stack.getParagraphContent().size() > 0) stack.createNode(TxP::NODE_INFO);
  // The first section context met decides; opening its element makes an
  // empty section still produce it.
  static const uint32_t SECTION_TYPES[] = {CONTEXT_ARCHIVE_DOCUMENT, CONTEXT_BITMAP_SECTION,
                                           CONTEXT_CHART_SECTION, CONTEXT_WP_DOCUMENT,
                                           CONTEXT_PRESENTATION_SECTION, CONTEXT_VECTOR_SECTION,
                                           CONTEXT_DROPPED_SECTION, CONTEXT_SUBDOCUMENT,
                                           CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION,
                                           CONTEXT_ROW_MAJOR_WORKSHEET_SECTION};
  Context *section = nullptr;
  uint32_t sectionType = NONE;
  for (uint32_t type : SECTION_TYPES) {
    section = stack.getContext(type);
    if (section != nullptr) {
      sectionType = type;
      break;
    }
  }
  ChunkerStateTracker *tracker = stack.getChunkerStateTracker();
  switch (sectionType) {
    case CONTEXT_ARCHIVE_DOCUMENT:
      stack.openNode(ArArchive::NODE_INFO);
      if (tracker != nullptr) tracker->getFieldMap().endRecord();
      break;
    case CONTEXT_BITMAP_SECTION: stack.openNode(DrImage::NODE_INFO); break;
    case CONTEXT_CHART_SECTION:
      FinishOpenChartParts(stack);
      if (stack.openNode(ChChart::NODE_INFO) != nullptr) stack.releaseNode(ChChart::NODE_INFO);
      break;
    case CONTEXT_WP_DOCUMENT: stack.openNode(WpDoc::NODE_INFO); break;
    case CONTEXT_VECTOR_SECTION: stack.openNode(DrDrawing::NODE_INFO); break;
    case CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION:
    case CONTEXT_ROW_MAJOR_WORKSHEET_SECTION:
      // The sheet is written even when no cell came.
      stack.openNode(sectionType == CONTEXT_ROW_MAJOR_WORKSHEET_SECTION ? SsWorksheet::NODE_INFO
                                                                       : SsColMajorWorksheet::NODE_INFO);
      if (tracker != nullptr) {
        if (SpreadsheetState *sheet = tracker->getSpreadsheetStateTracker()) sheet->finishSheet();
      }
      break;
    default: break;
  }
  if (section != nullptr) FinishAllContexts(stack, section);
  stack.setXIsLeft(false);
  stack.setYIsUp(false);
  stack.flatGroups() = 0;
  stack.flatSymbols() = 0;
}

void XlSection(VChunker &chunker, uint32_t type, uint32_t, uint32_t) {
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr || engine->getContextStack() == nullptr) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  if (stack.getContext(CONTEXT_VECTOR_SAVE_TAG) != nullptr) {
    if (Context *save = stack.getContext(CONTEXT_VECTOR_SAVE_SECTION, 0)) stack.finishContext(save);
    stack.startContext(CONTEXT_VECTOR_SAVE_SECTION, 0);
    return;
  }
  FinishSection(*engine);
  SectionPlan plan = planFor(type);
  for (uint32_t finished : plan.finish) {
    if (finished == NONE) break;
    if (Context *context = stack.getContext(finished, 0)) stack.finishContext(context);
  }
  if (ChunkerStateTracker *tracker = stack.getChunkerStateTracker()) tracker->sectionReset();
  if (stack.getContext(plan.start) == nullptr) stack.startContext(plan.start, 0);
  if (plan.nested != NONE) stack.startContext(plan.nested, 0);
  openSectionElements(stack, type);
}

void XlBreak(VChunker &chunker, uint16_t type, uint16_t) {
  // Any chunker may carry this table; only the engine has a document.
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr) return;
  if (type == BREAK_END_OF_DOCUMENT) {
    engine->done();
    return;
  }
  ChunkerContextStack *stack = engine->getContextStack();
  if (stack == nullptr) return;
  // Most breaks end a paragraph: asked before the switch's table.
  if (type == BREAK_PARAGRAPH) {
    if (!stack->openAndReleaseNode(TxP::NODE_INFO)) AppendBreak(*stack, EBreakType::HARD_LINE);
    return;
  }
  switch (type) {
    case BREAK_END_OF_RECORD:
      if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) tracker->getFieldMap().endRecord();
      break;
    case BREAK_TABLE_ROW:
      if (stack->isNodeOpen(TxCell::NODE_INFO)) {
        XNode *cell = stack->openNode(TxCell::NODE_INFO);
        cell->allChildrenAttached();
        stack->suspendNode(TxCell::NODE_INFO);
      }
      stack->releaseNode(TxRow::NODE_INFO);
      // The writer waits at the paragraph that holds the table, whose end
      // may be far off: a row's end moves it on, so that a long table is
      // written, and freed, as it goes.
      if (XTree *tree = engine->getTree()) tree->getRootNode().getFragment()->finishFragment(false);
      break;
    case BREAK_TABLE_CELL:
      if (XNode *cell = stack->openNode(TxCell::NODE_INFO)) {
        stack->suspendNode(TxCell::NODE_INFO);
        cell->allChildrenAttached();
      }
      break;
    case BREAK_COLUMN: AppendBreak(*stack, EBreakType::HARD_COLUMN); break;
    case BREAK_SECTION_END:
      if (!stack->isNodeOpen(TxTable::NODE_INFO)) stack->releaseNode(WpSection::NODE_INFO);
      break;
    default: break;
  }
}

void XlSectionName(VChunker &chunker, uint32_t changeItem, uint32_t flags) {
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr || engine->getContextStack() == nullptr || (flags & 1u) == 0) return;
  const PropertyString *name = engine->getPropertyStringByChangeItem(changeItem);
  if (name != nullptr) engine->getContextStack()->setSectionName(name->getUnits(), name->getCharset());
}
