// A document being built through the engine's own context stack over the
// vocabulary, with its document context started and the document element
// set.  The engine's node hooks are not installed: elements that the hooks
// would place (they are declared without a parent) can be handed to
// placeInHolder(), which appends each new one to the holder node.
#pragma once
#include <initializer_list>

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace enginetest {

class ChunkerDocument {
 public:
  ChunkerDocument() : xo(XOCreateTree()), tree(new XTree(xo)) {
    // Released nodes stay alive for the checks.
    tree->getRootNode().suspendWrite();
    tree->addNodeFactory(new QuorlandocNodeFactory());
    // The stack only keeps the chunker as the tree's hook data.
    stack = new ChunkerContextStack(*reinterpret_cast<QuorChunker *>(&chunker_), *tree);
    stack->startContext(CONTEXT_DOCUMENT, 0);
    stack->setDocumentElement(*stack->openNode(Quorlandoc::NODE_INFO));
  }
  ~ChunkerDocument() {
    holder() = nullptr;
    delete stack;
    delete tree;
    XODestroyTree(xo);
  }

  void placeInHolder(std::initializer_list<const XNodeInfo *> elements) {
    for (const XNodeInfo *element : elements) tree->setNodeCreatedHook(*element, attach);
  }
  static XNode *&holder() {
    static XNode *node = nullptr;
    return node;
  }
  // Appends a short text node to the parent and answers it.
  XNode *appendText(XNode &parent) {
    static const wchar16 TEXT[] = {'t', 'e', 'x', 't', 0};
    XNode *text = stack->createTextNode(TEXT, 4);
    parent.appendChild(*text);
    return text;
  }

  void *xo;
  XTree *tree;
  ChunkerContextStack *stack = nullptr;

 private:
  ChunkerDocument(const ChunkerDocument &) = delete;
  ChunkerDocument &operator=(const ChunkerDocument &) = delete;
  static void attach(XNode &node, void *) {
    if (!node.isNodeAttached() && holder() != nullptr) holder()->appendChild(node);
  }
  struct {
    int unused;
  } chunker_{};
};

}  // namespace enginetest
