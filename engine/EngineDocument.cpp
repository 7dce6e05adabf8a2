#include "engine/EngineDocument.h"

#include "vocabulary/QuorlandocElements.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace {

// The document element alone, attached to the root and released at the end.
class PlainDocument : public EngineDocument {
 public:
  explicit PlainDocument(XTree &tree) : tree_(tree) {}

  void startDocumentContext() override {}

  void startDocumentElement() override {
    element_ = tree_.createNode(Quorlandoc::NODE_INFO, tree_.allocateNodeId());
    tree_.getRootNode().appendChild(*element_);
  }

  void sectionStarted() override {}
  void processEmbeddings() override {}

  void finishDocument() override {
    if (element_ == nullptr) return;
    XNode *element = element_;
    element_ = nullptr;
    if (!element->areAttributesDone()) element->attributesDone();
    if (!element->areAllChildrenAttached()) element->allChildrenAttached();
    element->producerRelease();
  }

 private:
  XTree &tree_;
  XNode *element_ = nullptr;
};

}  // namespace

EngineDocument *createEngineDocument(QuorChunker &chunker, XTree &tree) { return new PlainDocument(tree); }
