#include "engine/contexts/hooks/NodeHooks.h"

#include <initializer_list>

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/state/trackers/SpreadsheetState.h"
#include "types/Enumerations.h"
#include "types/Lists.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

NodeHookEnvironment *environment(void *data) { return static_cast<NodeHookEnvironment *>(data); }

void markAttributesDone(XNode &node) {
  if (!node.areAttributesDone()) node.attributesDone();
}

void markChildrenAttached(XNode &node) {
  if (!node.areAllChildrenAttached()) node.allChildrenAttached();
}

XNode *createDone(ChunkerContextStack &stack, const XNodeInfo &element) {
  XNode *node = stack.createNode(element);
  if (node != nullptr) markAttributesDone(*node);
  return node;
}

bool sameElement(const XNodeInfo &a, const XNodeInfo &b) { return a.elementId == b.elementId; }

bool sameElement(const XNode &node, const XNodeInfo &element) { return sameElement(node.getNodeInfo(), element); }

bool attachWhenLoose(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr || node.isNodeAttached()) return false;
  AttachTxSChild(node, *env);
  return true;
}

// Style and language of a run or a field run.
template <class Run>
void setRunStyle(Run &run, NodeHookEnvironment &env) {
  if (NodeReference *style = env.getActiveCharacterStyle()) run.setStyle(*style);
  if (const ELanguage *language = env.getActiveLanguage()) run.setXmlLang(language->getName());
}

constexpr uint32_t ALLOCATE_ID = 0xFFFFFFFFu;

ChunkerStateTracker *trackerOf(void *data) {
  NodeHookEnvironment *env = environment(data);
  return env != nullptr ? env->getStateTracker() : nullptr;
}

SpreadsheetState *spreadsheetOf(NodeHookEnvironment &env) {
  ChunkerStateTracker *tracker = env.getStateTracker();
  return tracker != nullptr ? tracker->getSpreadsheetStateTracker() : nullptr;
}

IntegerList listOf(const DataBuffer<uint32_t> &numbers) {
  DataBuffer<int32_t> values;
  for (int32_t i = 0; i < numbers.getLength(); ++i) values.append(static_cast<int32_t>(numbers.valueAt(i)));
  return IntegerList(values.getData(), values.getLength());
}

}  // namespace

void installNodeHooks(XTree &tree, NodeHookEnvironment &hookEnvironment) {
  tree.setHookUserData(&hookEnvironment);
  const XNodeInfo *const sChildren[] = {
      &TxAnnotation::NODE_INFO, &TxBookmark::NODE_INFO,   &TxCounterMod::NODE_INFO,  &TxField::NODE_INFO,
      &TxHyperlink::NODE_INFO,  &TxInsertObject::NODE_INFO, &TxSchar::NODE_INFO,     &TxTextBreak::NODE_INFO,
      &WpColumnRef::NODE_INFO,  &WpDrawLine::NODE_INFO,   &WpFooterRef::NODE_INFO,   &WpFrame::NODE_INFO,
      &WpFrameGroup::NODE_INFO, &WpHeaderRef::NODE_INFO,  &WpNote::NODE_INFO,        &WpNoteRef::NODE_INFO,
      &WpPageForce::NODE_INFO,  &WpPageStyleRef::NODE_INFO, &WpPrintSettingsRef::NODE_INFO,
      &WpTextAdvance::NODE_INFO, &ReferencedObject::NODE_INFO,
  };
  for (const XNodeInfo *element : sChildren) {
    tree.setBeforeNodeCreatedHook(*element, TxSChild_BeforeNodeCreated);
    tree.setNodeCreatedHook(*element, TxSChild_NodeCreated);
  }
  for (const XNodeInfo *element : {&TxAnnotationEnd::NODE_INFO, &TxBookmarkEnd::NODE_INFO, &TxHyperlinkEnd::NODE_INFO,
                                   &WpFooter::NODE_INFO, &WpHeader::NODE_INFO, &WpNoteSlot::NODE_INFO}) {
    tree.setBeforeNodeCreatedHook(*element, TxSChild_BeforeNodeCreated);
  }
  tree.setBeforeNodeCreatedHook(SsCell::NODE_INFO, SsCell_BeforeNodeCreated);
  for (const XNodeInfo *element : {&ArArchive::NODE_INFO, &DrDrawing::NODE_INFO, &DrImage::NODE_INFO, &PrSlide::NODE_INFO,
                                   &ChChart::NODE_INFO, &SsWorksheet::NODE_INFO, &SsColMajorWorksheet::NODE_INFO,
                                   &WpDoc::NODE_INFO}) {
    tree.setBeforeNodeCreatedHook(*element, Section_BeforeNodeCreated);
  }
  for (const XNodeInfo *element : {&WpFooter::NODE_INFO, &WpHeader::NODE_INFO, &WpNoteSlot::NODE_INFO}) {
    tree.setNodeCreatedHook(*element, TxNonContentSChild_NodeCreated);
  }
  tree.setNodeCreatedHook(TxP::NODE_INFO, TxP_NodeCreated);
  tree.setNodeCreatedHook(TxR::NODE_INFO, TxR_NodeCreated);
  tree.setNodeCreatedHook(TxFieldRun::NODE_INFO, TxFieldRun_NodeCreated);
  tree.setNodeCreatedHook(TxTable::NODE_INFO, TxTable_NodeCreated);
  tree.setNodeCreatedHook(WpSection::NODE_INFO, WpSection_NodeCreated);
  tree.setNodeCreatedHook(TxCell::NODE_INFO, TxCell_NodeCreated);
  tree.setNodeCreatedHook(SsFormatRun::NODE_INFO, SsFormatRun_NodeCreated);
  tree.setNodeCreatedHook(SsView::NODE_INFO, SsView_NodeCreated);
  tree.setNodeCreatedHook(SsWorksheet::NODE_INFO, SsWorksheet_NodeCreated);
  tree.setNodeCreatedHook(SsColMajorWorksheet::NODE_INFO, SsColMajorWorksheet_NodeCreated);
  tree.setNodeCreatedHook(Quorlandoc::NODE_INFO, Quorlandoc_NodeCreated);
  tree.setNodeCreatedHook(DrCanvas::NODE_INFO, DrCanvas_NodeCreated);
  tree.setNodeCreatedHook(SsCell::NODE_INFO, SsCell_NodeCreated);
  for (const XNodeInfo *element :
       {&DrArc::NODE_INFO, &DrArcTriple::NODE_INFO, &DrCircle::NODE_INFO, &DrDrawFigure::NODE_INFO,
        &DrDrawMarker::NODE_INFO, &DrDrawPath::NODE_INFO, &DrDrawText::NODE_INFO, &DrEllipse::NODE_INFO,
        &DrGroup::NODE_INFO, &DrLine::NODE_INFO, &DrPolygon::NODE_INFO, &DrPolyline::NODE_INFO, &DrRect::NODE_INFO,
        &DrBezier::NODE_INFO}) {
    tree.setNodeCreatedHook(*element, DrAbstractStyledPrimitive_NodeCreated);
  }
  for (const XNodeInfo *element :
       {&ChBarGraphStyle::NODE_INFO, &ChHiloGraphStyle::NODE_INFO, &ChPieGraphStyle::NODE_INFO,
        &ChThreeDGraphStyle::NODE_INFO, &ChTitle::NODE_INFO, &ChLegend::NODE_INFO, &ChAxis::NODE_INFO,
        &ChSeries::NODE_INFO, &ChCategory::NODE_INFO}) {
    tree.setNodeCreatedHook(*element, ChartNode_NodeCreated);
  }
  for (const XNodeInfo *element : {&ArArchive::NODE_INFO, &DrImage::NODE_INFO, &ChChart::NODE_INFO, &WpDoc::NODE_INFO,
                                   &DrDrawing::NODE_INFO, &PrSlide::NODE_INFO}) {
    tree.setNodeCreatedHook(*element, AbstractObject_NodeCreated);
  }

  tree.setNodeAttributesDoneHook(TxP::NODE_INFO, TxP_NodeAttributesDone);
  tree.setNodeAttributesDoneHook(TxRow::NODE_INFO, TxRow_NodeAttributesDone);
  tree.setNodeAttributesDoneHook(SsView::NODE_INFO, SsView_NodeAttributesDone);
  tree.setNodeAttributesDoneHook(DrRaster::NODE_INFO, DrRaster_NodeAttributesDone);

  tree.setNodeReleasedHook(TxAnnotationEnd::NODE_INFO, TxAnnotationEnd_NodeReleased);
  tree.setNodeReleasedHook(TxBookmarkEnd::NODE_INFO, TxBookmarkEnd_NodeReleased);
  tree.setNodeReleasedHook(TxHyperlinkEnd::NODE_INFO, TxHyperlinkEnd_NodeReleased);
  tree.setNodeReleasedHook(TxP::NODE_INFO, TxP_NodeReleased);
  for (const XNodeInfo *element :
       {&ArArchive::NODE_INFO, &DrImage::NODE_INFO, &SsWorksheet::NODE_INFO, &SsColMajorWorksheet::NODE_INFO,
        &ChChart::NODE_INFO, &WpDoc::NODE_INFO, &DrDrawing::NODE_INFO, &PrSlide::NODE_INFO}) {
    tree.setNodeReleasedHook(*element, AbstractObject_NodeReleased);
  }
  tree.setNodeReleasedHook(DrPath::NODE_INFO, DrPath_NodeReleased);
  tree.setNodeReleasedHook(ChGraph::NODE_INFO, ChGraph_NodeReleased);
}

void Quorlandoc_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  ChunkerContextStack &stack = env->getContextStack();
  createDone(stack, DocPropertyTable::NODE_INFO);
  XNode *tables = stack.createNode(StyleTables::NODE_INFO);
  // The tables are made in the order the document context declares them.
  if (Context *context = stack.getContext(CONTEXT_DOCUMENT)) {
    for (int32_t i = 0; i < context->getTrackerCount(); ++i) {
      ELEMENTTRACKERtag &tracker = context->getTracker(i);
      if (tracker.parent == nullptr || !sameElement(*tracker.parent->nodeInfo, StyleTables::NODE_INFO)) continue;
      if (sameElement(*tracker.nodeInfo, TxFontGroupTable::NODE_INFO) && env->shouldRemoveFontGroups()) continue;
      createDone(stack, *tracker.nodeInfo);
    }
  }
  if (tables != nullptr) {
    markAttributesDone(*tables);
    markChildrenAttached(*tables);
  }
  createDone(stack, Content::NODE_INFO);
  markChildrenAttached(node);
  markAttributesDone(node);
}

void AbstractObject_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr || node.areAttributesDone()) return;
  ChunkerContextStack &stack = env->getContextStack();
  if (stack.getSectionName().length() > 0) {
    uint32_t charset = stack.getSectionNameCharset();
    if (charset == 0) charset = env->getDefaultCharset();
    WString name;
    stack.convertToUnicode(stack.getSectionName(), charset, name);
    static_cast<AbstractObject &>(node).setName(name);
    stack.clearSectionName();
  }
  // Drawings, images and slides take attributes from the vector header
  // after they are made; worksheets take their default view, hidden and
  // locked flags later and are completed when the sheet ends.
  if (stack.isContextStarted(CONTEXT_VECTOR_SAVE_TAG) || sameElement(node, DrImage::NODE_INFO) ||
      sameElement(node, DrDrawing::NODE_INFO) || sameElement(node, PrSlide::NODE_INFO) ||
      sameElement(node, SsWorksheet::NODE_INFO) || sameElement(node, SsColMajorWorksheet::NODE_INFO)) {
    return;
  }
  node.attributesDone();
}

uint32_t TxSChild_BeforeNodeCreated(const XNodeInfo &, void *data) {
  ChunkerStateTracker *tracker = trackerOf(data);
  if (tracker != nullptr) tracker->getCharStyleEditor()->applyChanges();
  return ALLOCATE_ID;
}

uint32_t SsCell_BeforeNodeCreated(const XNodeInfo &, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env != nullptr) {
    if (SpreadsheetState *sheet = spreadsheetOf(*env)) sheet->beforeCellNodeCreated();
  }
  return ALLOCATE_ID;
}

uint32_t Section_BeforeNodeCreated(const XNodeInfo &, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return ALLOCATE_ID;
  return env->claimSectionObjectId(env->getContextStack().getSectionIndex());
}

void SsCell_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  if (SpreadsheetState *sheet = spreadsheetOf(*env)) sheet->cellNodeCreated(static_cast<SsCell &>(node));
}

void DrAbstractStyledPrimitive_NodeCreated(XNode &node, void *data) {
  ChunkerStateTracker *tracker = trackerOf(data);
  if (tracker == nullptr) return;
  auto &primitive = static_cast<DrAbstractStyledPrimitive &>(node);
  if (NodeReference *style = tracker->getDrawStyleEditor().getActiveStyle()) primitive.setStyle(*style);
  if (tracker->getDrawingClipMode() == 1) {
    if (NodeReference *path = tracker->getCurrentPath()) primitive.setClipPath(*path);
  }
  if (!sameElement(node, DrDrawPath::NODE_INFO)) {
    if (NodeReference *transform = tracker->getCurrentTransform()) primitive.setTransform(*transform);
  }
  if (sameElement(node, DrDrawText::NODE_INFO)) static_cast<DrDrawText &>(node).setBaselineAngle(tracker->getBaselineAngle());
  tracker->markCanvasDone();
}

// The parts are kept by the chart section's state, never by that of a
// context above it, which may end before the graph is written.
ChunkerStateTracker *chartTrackerOf(void *data) {
  NodeHookEnvironment *env = environment(data);
  return env != nullptr ? env->getContextStack().getChartStateTracker() : nullptr;
}

void ChartNode_NodeCreated(XNode &node, void *data) {
  ChunkerStateTracker *tracker = chartTrackerOf(data);
  if (tracker != nullptr) tracker->addChartNode(node);
}

void TxRow_NodeAttributesDone(XNode &node, void *data) {
  ChunkerStateTracker *tracker = trackerOf(data);
  if (tracker == nullptr) return;
  if (NodeReference *style = tracker->getTableRowStyle()) static_cast<TxRow &>(node).setStyle(*style);
  tracker->endTableRow();
}

void SsView_NodeAttributesDone(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  SpreadsheetState *sheet = env != nullptr ? spreadsheetOf(*env) : nullptr;
  if (sheet == nullptr) return;
  auto &view = static_cast<SsView &>(node);
  DataBuffer<uint32_t> numbers;
  sheet->getHiddenColumns(numbers);
  if (numbers.getLength() > 0) view.setHiddenCols(listOf(numbers));
  numbers.setLength(0);
  sheet->getHiddenRows(numbers);
  if (numbers.getLength() > 0) view.setHiddenRows(listOf(numbers));
}

void DrRaster_NodeAttributesDone(XNode &node, void *data) {
  ChunkerStateTracker *tracker = trackerOf(data);
  if (tracker == nullptr) return;
  if (NodeReference *palette = tracker->getCurrentPalette()) static_cast<DrRaster &>(node).setPalette(*palette);
}

void DrPath_NodeReleased(XNode &node, void *data) {
  ChunkerStateTracker *tracker = trackerOf(data);
  if (tracker == nullptr) return;
  tracker->setCurrentPath(node.makeNodeReference());
}

void ChGraph_NodeReleased(XNode &node, void *data) {
  ChunkerStateTracker *tracker = chartTrackerOf(data);
  if (tracker != nullptr) tracker->finishChart(static_cast<ChGraph &>(node));
}

void SsWorksheet_NodeCreated(XNode &node, void *data) {
  if (NodeHookEnvironment *env = environment(data)) {
    env->getContextStack().createNode(SsDataRows::NODE_INFO);
    env->getContextStack().createNode(SsCols::NODE_INFO);
  }
  AbstractObject_NodeCreated(node, data);
}

void SsColMajorWorksheet_NodeCreated(XNode &node, void *data) {
  if (NodeHookEnvironment *env = environment(data)) {
    env->getContextStack().createNode(SsDataCols::NODE_INFO);
    env->getContextStack().createNode(SsRows::NODE_INFO);
  }
  AbstractObject_NodeCreated(node, data);
}

void AbstractObject_NodeReleased(XNode &, void *data) {
  if (NodeHookEnvironment *env = environment(data)) {
    ChunkerContextStack &stack = env->getContextStack();
    stack.setSectionIndex(stack.getSectionIndex() + 1);
  }
}

void TxSChild_NodeCreated(XNode &node, void *data) { attachWhenLoose(node, data); }
// End markers are placed when their producer lets them go, so that they
// follow whatever text came after their creation.
void TxAnnotationEnd_NodeReleased(XNode &node, void *data) { attachWhenLoose(node, data); }
void TxBookmarkEnd_NodeReleased(XNode &node, void *data) { attachWhenLoose(node, data); }
void TxHyperlinkEnd_NodeReleased(XNode &node, void *data) { attachWhenLoose(node, data); }

void AttachTxSChild(XNode &node, NodeHookEnvironment &env) {
  ChunkerContextStack &stack = env.getContextStack();
  if (env.getActiveCharacterStyle() == nullptr) {
    if (XNode *paragraph = stack.openNode(TxP::NODE_INFO)) {
      if (stack.isNodeOpen(TxR::NODE_INFO)) stack.releaseNode(TxR::NODE_INFO);
      paragraph->appendChild(node);
      return;
    }
  }
  if (XNode *run = stack.openNode(TxR::NODE_INFO)) run->appendChild(node);
}

void TxNonContentSChild_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr || node.isNodeAttached()) return;
  ChunkerContextStack &stack = env->getContextStack();
  if (stack.isNodeOpen(TxP::NODE_INFO)) {
    AttachTxSChild(node, *env);
  } else {
    stack.addParagraphContent(node);
  }
}

namespace {

// AttachPageProperties once something is open to attach; apart, so that the
// common case saves no registers.
__attribute__((noinline)) void attachOpenPageProperties(ChunkerContextStack &stack) {
  if (!stack.isContextStarted(CONTEXT_WP_DOCUMENT) || stack.isContextStarted(CONTEXT_GENERATED_FIELD_TAG)) return;
  if (stack.isNodeOpen(PageStyle::NODE_INFO)) {
    NodeReference *style = stack.releaseNode(PageStyle::NODE_INFO);
    if (auto *ref = static_cast<WpPageStyleRef *>(stack.createNode(WpPageStyleRef::NODE_INFO))) {
      if (style != nullptr) ref->setPageStyle(*style);
      stack.releaseNode(WpPageStyleRef::NODE_INFO);
    }
  }
  if (stack.isNodeOpen(PrintSettings::NODE_INFO)) {
    NodeReference *settings = stack.releaseNode(PrintSettings::NODE_INFO);
    if (auto *ref = static_cast<WpPrintSettingsRef *>(stack.createNode(WpPrintSettingsRef::NODE_INFO))) {
      if (settings != nullptr) ref->setPrintSettings(*settings);
      stack.releaseNode(WpPrintSettingsRef::NODE_INFO);
    }
  }
}

// AttachPageProperties for a hook that has the stack already.
inline void attachPageProperties(ChunkerContextStack &stack) {
  if (stack.hasOpenPageProperties()) attachOpenPageProperties(stack);
}

}  // namespace

void AttachPageProperties(XNode &, NodeHookEnvironment &env) { attachPageProperties(env.getContextStack()); }

void TxP_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  // Every paragraph comes here: the stack is asked of the environment once.
  ChunkerContextStack &stack = env->getContextStack();
  attachPageProperties(stack);
  if (env->shouldIncludeTextOffsets()) static_cast<TxP &>(node).setTextOffset(env->getTextCharacterCount());
  // Text goes straight into a paragraph unless a character style is in
  // force, so the paragraph carries the language its text starts in.
  if (const ELanguage *language = env->getActiveLanguage()) static_cast<TxP &>(node).setXmlLang(language->getName());
  ArrayList<XNode *> &parked = stack.getParagraphContent();
  // Taken off the list first: a child whose append throws must not stay
  // parked for the next paragraph as well.
  const int32_t count = parked.size();
  if (count == 0) return;
  XNode **children = new XNode *[count];
  for (int32_t i = 0; i < count; ++i) children[i] = parked.get(i);
  parked.clear();
  try {
    for (int32_t i = 0; i < count; ++i) node.appendChild(*children[i]);
  } catch (...) {
    delete[] children;
    throw;
  }
  delete[] children;
}

void TxP_NodeAttributesDone(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  AttachPageProperties(node, *env);
  TxP &paragraph = static_cast<TxP &>(node);
  if (NodeReference *style = env->getActiveParagraphStyle()) {
    paragraph.setStyle(*style);
  } else {
    paragraph.removeStyle();
  }
}

void TxR_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  TxR &run = static_cast<TxR &>(node);
  if (env->shouldIncludeTextOffsets()) run.setTextOffset(env->getTextCharacterCount());
  setRunStyle(run, *env);
  AttachPageProperties(node, *env);
}

void TxFieldRun_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  setRunStyle(static_cast<TxFieldRun &>(node), *env);
}

void TxTable_NodeCreated(XNode &, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  ChunkerContextStack &stack = env->getContextStack();
  if (stack.isNodeOpen(TxR::NODE_INFO)) stack.releaseNode(TxR::NODE_INFO);
}

void WpSection_NodeCreated(XNode &node, void *data) {
  if (environment(data) != nullptr) markAttributesDone(node);
}

void TxCell_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  // A table's attributes are complete once its first cell exists.
  if (XNode *table = env->getContextStack().openNode(TxTable::NODE_INFO)) markAttributesDone(*table);
  if (ChunkerStateTracker *tracker = env->getStateTracker()) tracker->addTableCell(static_cast<TxCell &>(node));
}

void SsFormatRun_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  if (NodeReference *style = env->getActiveCharacterStyle()) static_cast<SsFormatRun &>(node).setStyle(*style);
}

void SsView_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  ChunkerContextStack &stack = env->getContextStack();
  const XNodeInfo &sheet =
      stack.isRowMajorSpreadsheet() ? SsWorksheet::NODE_INFO : SsColMajorWorksheet::NODE_INFO;
  XNode *worksheet = stack.openNode(sheet);
  if (worksheet == nullptr || worksheet->areAttributesDone()) return;
  auto &abstractSheet = static_cast<SsAbstractWorksheet &>(*worksheet);
  if (!abstractSheet.isDefaultViewSet()) abstractSheet.setDefaultView(*node.getNodeReference());
}

void TxP_NodeReleased(XNode &, void *data) {
  if (NodeHookEnvironment *env = environment(data)) env->releaseNoteSlots();
}

void DrCanvas_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  if (NodeReference *style = env->getDefaultDrawStyle()) static_cast<DrCanvas &>(node).setStyle(*style);
}
