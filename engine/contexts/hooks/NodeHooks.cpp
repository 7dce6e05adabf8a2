#include "engine/contexts/hooks/NodeHooks.h"

#include <initializer_list>

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

NodeHookEnvironmentOf environmentOf = nullptr;

NodeHookEnvironment *environment(void *data) { return environmentOf != nullptr ? environmentOf(data) : nullptr; }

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

void setRunStyle(TxR &run, NodeHookEnvironment &env) {
  if (NodeReference *style = env.getActiveCharacterStyle()) run.setStyle(*style);
}

}  // namespace

void installNodeHooks(XTree &tree, NodeHookEnvironmentOf resolver) {
  environmentOf = resolver;
  const XNodeInfo *const sChildren[] = {
      &TxAnnotation::NODE_INFO, &TxBookmark::NODE_INFO,   &TxCounterMod::NODE_INFO,  &TxField::NODE_INFO,
      &TxHyperlink::NODE_INFO,  &TxInsertObject::NODE_INFO, &TxSchar::NODE_INFO,     &TxTextBreak::NODE_INFO,
      &WpColumnRef::NODE_INFO,  &WpDrawLine::NODE_INFO,   &WpFooterRef::NODE_INFO,   &WpFrame::NODE_INFO,
      &WpFrameGroup::NODE_INFO, &WpHeaderRef::NODE_INFO,  &WpNote::NODE_INFO,        &WpNoteRef::NODE_INFO,
      &WpPageForce::NODE_INFO,  &WpPageStyleRef::NODE_INFO, &WpPrintSettingsRef::NODE_INFO,
      &WpTextAdvance::NODE_INFO, &ReferencedObject::NODE_INFO,
  };
  for (const XNodeInfo *element : sChildren) tree.setNodeCreatedHook(*element, TxSChild_NodeCreated);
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
  for (const XNodeInfo *element : {&ArArchive::NODE_INFO, &DrImage::NODE_INFO, &ChChart::NODE_INFO, &WpDoc::NODE_INFO,
                                   &DrDrawing::NODE_INFO, &PrSlide::NODE_INFO}) {
    tree.setNodeCreatedHook(*element, AbstractObject_NodeCreated);
  }

  tree.setNodeAttributesDoneHook(TxP::NODE_INFO, TxP_NodeAttributesDone);

  tree.setNodeReleasedHook(TxAnnotationEnd::NODE_INFO, TxAnnotationEnd_NodeReleased);
  tree.setNodeReleasedHook(TxBookmarkEnd::NODE_INFO, TxBookmarkEnd_NodeReleased);
  tree.setNodeReleasedHook(TxHyperlinkEnd::NODE_INFO, TxHyperlinkEnd_NodeReleased);
  tree.setNodeReleasedHook(TxP::NODE_INFO, TxP_NodeReleased);
  for (const XNodeInfo *element :
       {&ArArchive::NODE_INFO, &DrImage::NODE_INFO, &SsWorksheet::NODE_INFO, &SsColMajorWorksheet::NODE_INFO,
        &ChChart::NODE_INFO, &WpDoc::NODE_INFO, &DrDrawing::NODE_INFO, &PrSlide::NODE_INFO}) {
    tree.setNodeReleasedHook(*element, AbstractObject_NodeReleased);
  }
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

void AttachPageProperties(XNode &, NodeHookEnvironment &env) {
  ChunkerContextStack &stack = env.getContextStack();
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

void TxP_NodeCreated(XNode &node, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  AttachPageProperties(node, *env);
  if (env->shouldIncludeTextOffsets()) static_cast<TxP &>(node).setTextOffset(env->getTextCharacterCount());
  ArrayList<XNode *> &parked = env->getContextStack().getParagraphContent();
  // Taken off the list first: a child whose append throws must not stay
  // parked for the next paragraph as well.
  const int32_t count = parked.size();
  XNode **children = new XNode *[count > 0 ? count : 1];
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
  if (NodeReference *style = env->getActiveCharacterStyle()) static_cast<TxFieldRun &>(node).setStyle(*style);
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

void TxCell_NodeCreated(XNode &, void *data) {
  NodeHookEnvironment *env = environment(data);
  if (env == nullptr) return;
  // A table's attributes are complete once its first cell exists.
  if (XNode *table = env->getContextStack().openNode(TxTable::NODE_INFO)) markAttributesDone(*table);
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
