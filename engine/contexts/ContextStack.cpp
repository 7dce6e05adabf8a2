#include "engine/contexts/ContextStack.h"

#include "util/Exception.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XNodeInfo.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace {
const int32_t LIST_GRANULE = 32;
const int32_t MAP_SIZE = 127;

int32_t listIndex(const XNodeInfo &element) { return static_cast<int32_t>(element.index); }

// Marks a tracker as releasing its node while it lives, so that a release
// asked for from inside (a hook, a child) does nothing, and clears the mark
// however the release ends.
class ReleasingFlag {
 public:
  explicit ReleasingFlag(ELEMENTTRACKERtag &tracker) : tracker_(tracker) { tracker_.releasing = 1; }
  ~ReleasingFlag() { tracker_.releasing = 0; }
  ReleasingFlag(const ReleasingFlag &) = delete;
  ReleasingFlag &operator=(const ReleasingFlag &) = delete;

 private:
  ELEMENTTRACKERtag &tracker_;
};

}  // namespace

ContextStack::ContextStack(XTree &tree)
    : tree_(&tree), registeredNodeMaps_(LIST_GRANULE), uniqueNodeMaps_(LIST_GRANULE) {}

ContextStack::~ContextStack() {
  Context *c = current_;
  while (c != nullptr) {
    Context *below = c->parent();
    delete c;
    c = below;
  }
  current_ = bottom_ = nullptr;
  for (int32_t i = registeredNodeMaps_.getFirst(); i >= 0 && i <= registeredNodeMaps_.getLast(); ++i) {
    delete registeredNodeMaps_.get(i);
  }
  for (int32_t i = uniqueNodeMaps_.getFirst(); i >= 0 && i <= uniqueNodeMaps_.getLast(); ++i) {
    delete uniqueNodeMaps_.get(i);
  }
}

XTextNode *ContextStack::createTextNode(const wchar16 *text, uint32_t length) {
  return tree_->createTextNode(text, length);
}

XTextNode *ContextStack::createAsciiTextNode(const uint8_t *ascii, uint32_t length) {
  // Made here rather than by the tree: one call less for every paragraph.
  return new XTextNode(*tree_, tree_->allocateNodeId(), ascii, length);
}

XEncodedBytesNode *ContextStack::createEncodedBytesNode() { return tree_->createEncodedBytesNode(); }

void ContextStack::currentContextChanged() {}

void ContextStack::contextFinishing(Context &) {}

void ContextStack::done() {
  for (int32_t i = uniqueNodeMaps_.getFirst(); i >= 0 && i <= uniqueNodeMaps_.getLast(); ++i) {
    UniqueNodeMap *map = uniqueNodeMaps_.get(i);
    if (map == nullptr) continue;
    // Taken out first: a released node may free itself at once.
    uint32_t count = map->count();
    XNode **nodes = map->keys();
    map->clear();
    try {
      for (uint32_t k = 0; k < count; ++k) {
        if (!nodes[k]->isProducerReleased()) nodes[k]->producerRelease();
      }
    } catch (...) {
      delete[] nodes;
      throw;
    }
    delete[] nodes;
  }
  // The maps stay (trackers point to them) but take nothing more.
  uniqueNodesDone_ = 1;
}

// ---------------------------------------------------------------- contexts

void ContextStack::startContext(uint32_t type, uint32_t id) {
  Context *context = createContext(type, id, current_);
  if (context == nullptr) throw QelErrException(15, "couldn't create context");
  Context *previous = current_;
  current_ = context;
  if (bottom_ == nullptr) bottom_ = context;
  chainChanged();
  try {
    context->start();
  } catch (...) {
    // A context that never started could never be finished, and so would
    // block the end of the document: it leaves the chain at once.
    context->unlink();
    delete context;
    current_ = previous;
    if (bottom_ == context) bottom_ = nullptr;
    chainChanged();
    currentContextChanged();
    throw;
  }
  currentContextChanged();
}

void ContextStack::finishContext(Context *context) {
  if (context == nullptr) {
    currentContextChanged();
    return;
  }
  // A context that is not started is not in the chain: finish() refuses it
  // before anything here touches the chain.
  if (context->getState() != Context::STARTED) context->finish();
  if (context == bottom_) {
    while (current_ != nullptr && current_ != bottom_) finishContext(current_);
    done();
    try {
      context->finish();
    } catch (...) {
      bottom_ = current_ = nullptr;
      delete context;
      chainChanged();
      currentContextChanged();
      throw;
    }
    bottom_ = current_ = nullptr;
    delete context;
  } else {
    finishAbove(*context);
    Context *firstAbove = context->child();
    try {
      context->finish();
    } catch (...) {
      for (Context *c = firstAbove; c != nullptr; c = c->child()) c->forgetContext(*context);
      removeFinished(*context);
      throw;
    }
    // Contexts passed over (inline ranges) live on above the finished one's
    // parent; they must not keep pointers into its records.
    for (Context *c = firstAbove; c != nullptr; c = c->child()) c->forgetContext(*context);
    removeFinished(*context);
    return;
  }
  chainChanged();
  currentContextChanged();
}

void ContextStack::finishAbove(Context &context) {
  if (context.isInlineContext()) return;
  Context *next = context.child();
  while (next != nullptr && next->isInlineContext() && context.shouldInheritElements()) next = next->child();
  if (next != nullptr) finishContext(next);
}

void ContextStack::removeFinished(Context &context) {
  delete &context;
  current_ = bottom_;
  while (current_ != nullptr && current_->child() != nullptr) current_ = current_->child();
  chainChanged();
  currentContextChanged();
}

void ContextStack::finishContext(uint32_t type) { finishContext(getContext(type)); }

void ContextStack::finishContext(uint32_t type, uint32_t id) { finishContext(getContext(type, id)); }

Context *ContextStack::findContext(uint32_t type) const {
  for (Context *c = current_; c != nullptr; c = c->parent()) {
    if (c->getType() == type) return c;
  }
  return nullptr;
}

Context *ContextStack::findContext(uint32_t type, uint32_t id) const {
  for (Context *c = current_; c != nullptr; c = c->parent()) {
    if (c->getType() == type && c->getId() == id) return c;
  }
  return nullptr;
}

uint32_t ContextStack::countContexts(uint32_t type) const {
  if (type < COUNTED_TYPES) return contextsOfType_[type];
  uint32_t n = 0;
  for (Context *c = current_; c != nullptr; c = c->parent()) n += c->getType() == type ? 1 : 0;
  return n;
}

uint32_t ContextStack::getActiveContext(const uint32_t *types) const {
  for (Context *c = current_; c != nullptr; c = c->parent()) {
    for (const uint32_t *t = types; *t != END_OF_TYPES; ++t) {
      if (*t == c->getType()) return *t;
    }
    if (!c->shouldInheritElements()) break;
  }
  return NO_CONTEXT;
}

// ------------------------------------------------------ nodes by element

ELEMENTTRACKERtag *ContextStack::searchFromCurrent(const XNodeInfo &element, Lookup &slot) {
  ELEMENTTRACKERtag *tracker = current_ != nullptr ? current_->findElementTracker(element) : nullptr;
  slot.element = &element;
  slot.tracker = tracker;
  slot.stamp = lookupStamp_;
  return tracker;
}

ELEMENTTRACKERtag *ContextStack::trackerOf(const XNodeInfo &element, const Context *context) const {
  return context != nullptr ? const_cast<Context *>(context)->getElementTracker(element) : nullptr;
}

XNode *ContextStack::createNode(const XNodeInfo &element) {
  ELEMENTTRACKERtag *t = trackerOf(element);
  return t != nullptr ? createNode(*t) : nullptr;
}

XNode *ContextStack::openNode(const XNodeInfo &element, uint32_t type) {
  ELEMENTTRACKERtag *t = trackerOf(element, getContext(type));
  return t != nullptr ? getOrCreateNode(*t) : nullptr;
}

XNode *ContextStack::openNode(const XNodeInfo &element, uint32_t type, uint32_t id) {
  ELEMENTTRACKERtag *t = trackerOf(element, getContext(type, id));
  return t != nullptr ? getOrCreateNode(*t) : nullptr;
}

XNode *ContextStack::openNode(const XNodeInfo &element, Context *context) {
  ELEMENTTRACKERtag *t = context != nullptr ? context->findElementTracker(element) : nullptr;
  return t != nullptr ? getOrCreateNode(*t) : nullptr;
}

uint32_t ContextStack::isNodeOpen(const XNodeInfo &element, uint32_t type) {
  ELEMENTTRACKERtag *t = trackerOf(element, getContext(type));
  return t != nullptr && t->openNode != nullptr ? 1 : 0;
}

uint32_t ContextStack::isNodeOpen(const XNodeInfo &element, uint32_t type, uint32_t id) {
  ELEMENTTRACKERtag *t = trackerOf(element, getContext(type, id));
  return t != nullptr && t->openNode != nullptr ? 1 : 0;
}

XNode *ContextStack::suspendNode(const XNodeInfo &element) {
  ELEMENTTRACKERtag *t = trackerOf(element);
  return t != nullptr ? suspendNode(*t) : nullptr;
}

XNode *ContextStack::suspendNode(const XNodeInfo &element, uint32_t type) {
  ELEMENTTRACKERtag *t = trackerOf(element, getContext(type));
  return t != nullptr ? suspendNode(*t) : nullptr;
}

XNode *ContextStack::getDefaultAttributes(const XNodeInfo &element) {
  ELEMENTTRACKERtag *t = trackerOf(element);
  return t != nullptr ? getDefaultAttributes(*t) : nullptr;
}

// ------------------------------------------------------ nodes by tracker

bool ContextStack::isUnique(const ELEMENTTRACKERtag &tracker) const {
  return tracker.uniqueNodes != nullptr && !uniqueNodesDone_;
}

XNode *ContextStack::createNode(ELEMENTTRACKERtag &tracker) {
  if (tracker.openNode != nullptr) throw QelErrException(15, "element is already open");
  const XNodeInfo &element = *tracker.nodeInfo;
  uint32_t nodeId = XTree::ALLOCATE_NODE_ID;
  XBeforeNodeCreatedHook before = tree_->getBeforeNodeCreatedHook(element.elementId);
  if (before != nullptr) nodeId = before(element, tree_->getHookUserData());

  XNode *parentNode = nullptr;
  if (tracker.parent != nullptr) {
    parentNode = getOrCreateNode(*tracker.parent);
    if (parentNode == nullptr) return tracker.openNode;
  }
  // Creating the ancestors ran their hooks, which may have opened this one.
  if (tracker.openNode != nullptr) return tracker.openNode;

  XNode *node = tracker.defaultAttributes != nullptr ? tracker.defaultAttributes->clone() : createXNode(element, nodeId);
  if (node == nullptr) return nullptr;
  try {
    if (tracker.fragment) node->setFragment();
    if (!isUnique(tracker) && parentNode != nullptr) parentNode->appendChild(*node);
  } catch (...) {
    delete node;
    throw;
  }
  tracker.openNode = node;
  XNodeHook created = tree_->getNodeCreatedHook(element.elementId);
  if (created != nullptr) created(*node, tree_->getHookUserData());
  return tracker.openNode;
}

XNode *ContextStack::createXNode(const XNodeInfo &element, uint32_t nodeId) {
  if (nodeId == XTree::ALLOCATE_NODE_ID) nodeId = tree_->allocateNodeId();
  XNode *node = tree_->createNode(element, nodeId);
  if (node == nullptr) return nullptr;
  if (!(element.flags & (XNodeInfo::TAKES_ATTRIBUTES | XNodeInfo::REFERENCEABLE))) node->attributesDone();
  if (element.flags & XNodeInfo::EMPTY) node->allChildrenAttached();
  return node;
}

XNode *ContextStack::getDefaultAttributes(ELEMENTTRACKERtag &tracker) {
  if (tracker.defaultAttributes == nullptr) {
    tracker.defaultAttributes = createXNode(*tracker.nodeInfo, XTree::ALLOCATE_NODE_ID);
  }
  return tracker.defaultAttributes;
}

void ContextStack::rebuildChildList(ELEMENTTRACKERtag &tracker) {
  if (tracker.childTrackers == nullptr) {
    tracker.childTrackers = new ArrayList<ELEMENTTRACKERtag *>();
  } else {
    tracker.childTrackers->clear();
  }
  tracker.childListStamp = changeCounter_;
  const XNodeInfo *const *children = tracker.nodeInfo->children;
  if (children == nullptr || current_ == nullptr || tracker.owner == nullptr) return;
  for (; *children != nullptr; ++children) {
    if (*children == tracker.nodeInfo) continue;
    ELEMENTTRACKERtag *child = current_->findElementTracker(**children, *tracker.owner);
    if (child != nullptr && child->parent != nullptr && child->parent->nodeInfo == tracker.nodeInfo) {
      tracker.childTrackers->add(child);
    }
  }
}

void ContextStack::releaseChildren(ELEMENTTRACKERtag &tracker, bool suspend) {
  if (tracker.childTrackers == nullptr || tracker.childListStamp != changeCounter_) rebuildChildList(tracker);
  ArrayList<ELEMENTTRACKERtag *> &children = *tracker.childTrackers;
  if (!suspend && !isUnique(tracker)) {
    for (int32_t i = 0; i < children.size(); ++i) releaseNode(*children.get(i));
    return;
  }
  for (int32_t i = 0; i < children.size(); ++i) {
    XNode *node = suspendNode(*children.get(i));
    if (node != nullptr) {
      node->attributesDone();
      node->allChildrenAttached();
    }
  }
}

void ContextStack::forgetOpenNodesBelow(ELEMENTTRACKERtag &tracker, XNode &node) {
  if (tracker.childTrackers == nullptr || tracker.childListStamp != changeCounter_) rebuildChildList(tracker);
  for (int32_t i = 0; i < tracker.childTrackers->size(); ++i) {
    ELEMENTTRACKERtag &child = *tracker.childTrackers->get(i);
    if (child.openNode == nullptr) continue;
    forgetOpenNodesBelow(child, node);
    for (XNode *n = child.openNode; n != nullptr; n = n->getParentNode()) {
      if (n == &node) {
        child.openNode = nullptr;
        break;
      }
    }
  }
}

NodeReferenceAnswer ContextStack::releaseOpenNode(ELEMENTTRACKERtag &tracker) {
  if (isUnique(tracker)) return releaseUniqueNode(tracker);
  // The children are released in place: releaseChildren's suspend and
  // unique cases are not this one's, and every paragraph comes here.
  XNode *node = tracker.openNode;
  NodeReferenceAnswer answer;
  ReleasingFlag releasing(tracker);
  if (tracker.childTrackers == nullptr || tracker.childListStamp != changeCounter_) rebuildChildList(tracker);
  ArrayList<ELEMENTTRACKERtag *> &children = *tracker.childTrackers;
  for (int32_t i = 0; i < children.size(); ++i) releaseNode(*children.get(i));
  if (node->isNodeAttached()) {
    // Taken before the release, which may write and free the node.
    if (__builtin_expect(node->hasNodeReference(), 0)) answer = NodeReferenceAnswer(&node->makeNodeReference());
    node->producerRelease();
  } else {
    discardNode(*node);
  }
  tracker.openNode = nullptr;
  return answer;
}

NodeReferenceAnswer ContextStack::releaseUniqueNode(ELEMENTTRACKERtag &tracker) {
  XNode *node = tracker.openNode;
  NodeReference *equal = tracker.uniqueNodes->get(node);
  if (equal != nullptr) {
    // Open nodes inside the duplicate go with it.
    forgetOpenNodesBelow(tracker, *node);
    tracker.openNode = nullptr;
    delete node;
    return NodeReferenceAnswer(equal);
  }
  if (tracker.parent != nullptr && !node->isNodeAttached()) {
    XNode *parentNode = getOrCreateNode(*tracker.parent);
    if (parentNode == nullptr) throw QelErrException(15, "Parent node is NULL");
    parentNode->appendChild(*node);
  }
  NodeReference *answer = nullptr;
  ReleasingFlag releasing(tracker);
  releaseChildren(tracker, false);
  if (node->isNodeAttached()) {
    // The reference is what the callers store in place of the node, so
    // the first of equal nodes answers it as well as the later ones; the
    // map keeps it to the end.
    answer = node->getNodeReference();
    tracker.uniqueNodes->put(node, answer);
    node->attributesDone();
    node->allChildrenAttached();
  } else {
    delete node;
  }
  tracker.openNode = nullptr;
  return NodeReferenceAnswer(answer);
}

XNode *ContextStack::suspendNode(ELEMENTTRACKERtag &tracker) {
  XNode *node = tracker.openNode;
  if (node == nullptr) return nullptr;
  releaseChildren(tracker, true);
  tracker.openNode = nullptr;
  return node;
}

// ------------------------------------------- free and registered nodes

void ContextStack::discarding(XNode &) {}

void ContextStack::discardNode(XNode &node) {
  discarding(node);
  // A leaf can be no tracker's ancestor; the node's own tracker is its caller's.
  if (node.getChildCount() > 0) forgetOpenNodesWithin(node);
  delete &node;
}

bool ContextStack::isOpenNode(const XNode &node) const {
  for (Context *c = current_; c != nullptr; c = c->parent()) {
    for (int32_t i = 0; i < c->getTrackerCount(); ++i) {
      if (c->getTracker(i).openNode == &node) return true;
    }
  }
  return false;
}

void ContextStack::forgetOpenNodesWithin(const XNode &node) {
  for (Context *c = current_; c != nullptr; c = c->parent()) {
    for (int32_t i = 0; i < c->getTrackerCount(); ++i) {
      ELEMENTTRACKERtag &t = c->getTracker(i);
      if (t.openNode != nullptr && t.openNode->isInSubtreeOf(node)) t.openNode = nullptr;
    }
  }
}

void ContextStack::setDocumentElement(XNode &node) { tree_->getRootNode().appendChild(node); }

RegisteredNodeMap *ContextStack::getRegisteredNodeMap(const XNodeInfo &element) {
  RegisteredNodeMap *map = registeredNodeMaps_.get(listIndex(element));
  if (map == nullptr) {
    map = new RegisteredNodeMap(MAP_SIZE);
    registeredNodeMaps_.set(listIndex(element), map);
  }
  return map;
}

UniqueNodeMap *ContextStack::getUniqueNodeMap(const XNodeInfo &element) {
  UniqueNodeMap *map = uniqueNodeMaps_.get(listIndex(element));
  if (map == nullptr) {
    map = new UniqueNodeMap(UniqueNodeMap::ClassHashCodeProc, UniqueNodeMap::ClassEqualsProc, MAP_SIZE);
    uniqueNodeMaps_.set(listIndex(element), map);
  }
  return map;
}

void ContextStack::registerNode(XNode *node, uint32_t id) {
  if (node == nullptr) return;
  getRegisteredNodeMap(node->getNodeInfo())->put(id, node->getNodeReference());
}

uint32_t ContextStack::isNodeRegistered(XNode *node) {
  if (node == nullptr) return 0;
  RegisteredNodeMap *map = registeredNodeMaps_.get(listIndex(node->getNodeInfo()));
  if (map == nullptr) return 0;
  uint32_t count = map->count();
  NodeReference **references = map->values();
  uint32_t found = 0;
  for (uint32_t i = 0; i < count && !found; ++i) found = references[i]->getNode() == node ? 1 : 0;
  delete[] references;
  return found;
}

NodeReference *ContextStack::getRegisteredNodeReference(const XNodeInfo &element, uint32_t id) {
  RegisteredNodeMap *map = registeredNodeMaps_.get(listIndex(element));
  return map != nullptr ? map->get(id) : nullptr;
}

NodeReference *ContextStack::removeRegisteredNodeReference(const XNodeInfo &element, uint32_t id) {
  RegisteredNodeMap *map = registeredNodeMaps_.get(listIndex(element));
  return map != nullptr ? map->remove(id) : nullptr;
}
