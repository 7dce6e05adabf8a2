#include "engine/QuorChunker.h"

#include "engine/EngineContextStack.h"
#include "engine/EngineServices.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/intake/SoRecordTypes.h"
#include "engine/translate/EmbeddedOutput.h"
#include "engine/translate/Skeleton.h"
#include "platform/xo.h"
#include "util/Exception.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XFragment.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace {

const char GENERATOR_COMMENT[] = "Produced by Valdrenk Inc. Kelvaro XML Export";

constexpr uint16_t BREAK_END_OF_DOCUMENT = 2;
constexpr uint16_t BREAK_SECTION_END = 3;
constexpr uint16_t BREAK_ALWAYS = 9;

}  // namespace

QuorChunker::QuorChunker() : VChunker(g_quorChunkerChangeItemMap), services_(new EngineServices(*this)) {
  engine_ = this;
  convertList_.append(FILE_TYPE_ALL);
}

QuorChunker::~QuorChunker() {
  deinitialize();
  delete services_;
  engine_ = nullptr;
}

void QuorChunker::initialize(void *xo) {
  if (tree_ != nullptr) return;
  contentRead_ = 0;
  readOwed_ = 0;
  tree_ = new XTree(xo);
  tree_->addNodeFactory(new QuorlandocNodeFactory());
  contextStack_ = new EngineContextStack(*this, *tree_);
  createComponents();
  contextStack_->startContext(CONTEXT_DOCUMENT, 0);

  XRootNode &root = tree_->getRootNode();
  root.attributesDone();
  WString text(GENERATOR_COMMENT);
  XNode *comment = tree_->createCommentNode(text.value(), static_cast<uint32_t>(text.length()));
  root.appendChild(*comment);
  comment->producerRelease();

  contextStack_->startContext(CONTEXT_SUBDOCUMENT, 0);
  XNode *element = contextStack_->createNode(Quorlandoc::NODE_INFO);
  if (element == nullptr) throw QelErrException(15, "The document element cannot be created");
  contextStack_->setDocumentElement(*element);
}

uint32_t QuorChunker::componentSection(FILTERtag *record, void *xo) {
  sectionPending_ = 1;
  return 0;
}

int32_t QuorChunker::getPeakLiveNodeCount() const {
  return tree_ != nullptr ? tree_->getPeakLiveNodeCount() : peakLiveNodes_;
}

int32_t QuorChunker::getPeakLiveReferenceCount() const {
  return tree_ != nullptr ? tree_->getPeakLiveReferenceCount() : peakLiveReferences_;
}

uint32_t QuorChunker::componentRead(FILTERtag *record, void *xo) {
  // A completed document stays complete: reading on would start a second
  // document in the same XO tree.
  if (complete_) return 0;
  uint32_t result = 0;
  try {
    // Whether this call does anything before the filter is read.
    bool worked = tree_ == nullptr || sectionPending_ != 0;
    if (tree_ == nullptr) initialize(xo);
    if (sectionPending_) {
      sectionPending_ = 0;
      VChunker::componentSection(record, xo);
      componentTell(record, xo);
      sectionStarted();
    }
    if (!done_) {
      XFragment &document = *tree_->getRootNode().getFragment();
      // Between reads the host has the XO tree to itself.
      tree_->forgetActiveFragment();
      const uint32_t writes = document.getWriteCount();
      document.finishFragment(false);
      worked = worked || document.getWriteCount() != writes;
      uint16_t flag = 0;
      // A break only puts work off to the next call.  A call that would
      // give in having done nothing at all owes the next one its filter
      // read, which is then made without asking: an XO tree that wants
      // control back at every query still sees the conversion move on.
      if (!readOwed_) result = XOQueryBreak(tree_->getXO(), &flag);
      readOwed_ = flag != 0 && !worked ? 1 : 0;
      if (flag == 0) {
        result = VChunker::componentRead(record, xo);
        componentTell(record, xo);
        contentRead_ = 1;
      }
    }
    if (contextStack_ != nullptr) releaseEmbeddings();
    if (done_) finish();
    if (tree_ != nullptr) tree_->getRootNode().finishOpenAttributes();
  } catch (...) {
    deinitialize();
    throw;
  }
  return result;
}

// The filter has moved to the next section: the default styles made for the
// first one are complete, and so are the document properties once any
// content has been read.  A host opens, moves to the first section and then
// reads: the properties of the first section are still to come then, and
// releasing their table before would send every one of them nowhere.
void QuorChunker::sectionStarted() {
  if (contentRead_ && contextStack_->isNodeOpen(DocPropertyTable::NODE_INFO)) {
    contextStack_->releaseNode(DocPropertyTable::NODE_INFO);
  }
  if (styleRegistry_ != nullptr) styleRegistry_->saveDefaults();
}

// The objects queued during the read are copied or converted now, each
// under the node held open for it, which is then given up so that the
// document can complete.
void QuorChunker::releaseEmbeddings() {
  EMBEDDINGINFOtag info;
  while (contextStack_->popEmbedding(info)) {
    XNode *node = info.node;
    SORECTtag crop = {static_cast<int32_t>(info.cropLeft), static_cast<int32_t>(info.cropTop),
                      static_cast<int32_t>(info.cropRight), static_cast<int32_t>(info.cropBottom)};
    processEmbedding(*this, info.locatorId, info.kind, info.displayFlags, node, info.width, info.height, crop,
                     info.horizontalResolution, info.verticalResolution);
    if (info.release != 0 && node != nullptr && node->isNodeAttached() && !node->isProducerReleased()) {
      node->producerRelease();
    }
  }
}

bool QuorChunker::xoAsksForBreak() {
  if (document_ == nullptr) document_ = tree_->getRootNode().getFragment();
  return document_->xoAsksForBreak();
}

bool QuorChunker::queryBreak(uint16_t type) {
  switch (type) {
    case BREAK_SECTION_END: sectionPending_ = 1; return true;
    case BREAK_END_OF_DOCUMENT:
    case BREAK_ALWAYS: return true;
    default:
      // Without a tree there is no XO tree to ask.  A read that ended inside
      // a table row would close the row's attributes, and with them the row
      // (its cells take their styles then), before its cells are all there:
      // the XO tree's break waits for the row to end.
      if (tree_ == nullptr || !xoAsksForBreak()) return false;
      return contextStack_ == nullptr || !contextStack_->isNodeOpen(TxRow::NODE_INFO);
  }
}

bool QuorChunker::writeByteText(const uint8_t *bytes, uint32_t count, bool printable, uint16_t *units) {
  return XlByteText(*this, bytes, count, printable, units);
}

void QuorChunker::finish() {
  if (contextStack_ != nullptr) {
    // The last section ends as any section does; finishing the document
    // context then ends every context above it and closes the document's
    // maps and registries.
    FinishSection(*this);
    if (Context *document = contextStack_->getContext(CONTEXT_DOCUMENT)) contextStack_->finishContext(document);
    delete contextStack_;
    contextStack_ = nullptr;
    deleteComponents();
  }
  if (tree_ == nullptr) return;
  XRootNode &root = tree_->getRootNode();
  const XFragment &document = *root.getFragment();
  const uint32_t breaksBefore = document.getBreaksTaken();
  const uint32_t writesBefore = document.getWriteCount();
  if (!root.finishDocument()) {
    // Unfinished: worth another read only when the writing gave in to a
    // break the XO tree asked for, and got somewhere first.  Asking the XO
    // tree again would answer about a step not yet taken, not about the
    // one the writing stopped at.  The writing holds a break back until it
    // has written a step, so a pass that wrote nothing is waiting for nodes
    // no later read can finish.
    if (document.getBreaksTaken() != breaksBefore && document.getWriteCount() != writesBefore) return;
    throw QelErrException(15, "Unfinished nodes at document completion");
  }
  root.producerRelease();
  tree_->producerComplete();
  if (tree_ != nullptr) {
    peakLiveNodes_ = tree_->getPeakLiveNodeCount();
    peakLiveReferences_ = tree_->getPeakLiveReferenceCount();
  }
  delete tree_;
  tree_ = nullptr;
  document_ = nullptr;
  complete_ = 1;
}

void QuorChunker::deinitialize() {
  delete contextStack_;
  contextStack_ = nullptr;
  deleteComponents();
  if (tree_ != nullptr) {
    peakLiveNodes_ = tree_->getPeakLiveNodeCount();
    peakLiveReferences_ = tree_->getPeakLiveReferenceCount();
  }
  delete tree_;
  tree_ = nullptr;
  document_ = nullptr;
}
