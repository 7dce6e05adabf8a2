// The chain of active contexts over one XTree, and the only way translation
// code creates, opens, suspends and releases the nodes of declared elements.
// Each node operation names an element; the stack finds its tracker from the
// current context (or from a named context) and the tracker says under which
// open node a new node goes.  The stack also keeps, per element, a map of
// unique nodes (equal nodes are written once and referenced) and a map of
// nodes registered under caller-given ids.  Subclasses supply the context
// factory.
#pragma once
#include <cstdint>

#include "engine/contexts/Context.h"
#include "engine/contexts/ElementTracker.h"
#include "util/DwordHashMap.h"
#include "util/IndexedList.h"
#include "util/wchar16.h"
#include "xtree/NodeReference.h"
#include "xtree/XNodeInfo.h"

class NodeReference;
class XEncodedBytesNode;
class XNode;
class XTextNode;
class XTree;

typedef DwordHashMap<NodeReference *> RegisteredNodeMap;

class ContextStack {
 public:
  static constexpr uint32_t NO_CONTEXT = 0xFFFFFFFFu;
  // Ends the type list given to getActiveContext.
  static constexpr uint32_t END_OF_TYPES = 0xFFFFFFFFu;

  explicit ContextStack(XTree &tree);
  // Deletes the remaining contexts without finishing them.
  virtual ~ContextStack();

  virtual XTextNode *createTextNode(const wchar16 *text, uint32_t length);
  // Text of ASCII characters only, given as its bytes.
  XTextNode *createAsciiTextNode(const uint8_t *ascii, uint32_t length);
  virtual XEncodedBytesNode *createEncodedBytesNode();
  // End of the document: every node kept for de-duplication is released.
  virtual void done();
  // A new, not yet started context of the type, or null when the type has none.
  virtual Context *createContext(uint32_t type, uint32_t id, Context *parent) = 0;
  virtual void currentContextChanged();
  // A context is finishing and has not yet released its open nodes: a node
  // that someone else keeps can still be taken off it here, before the
  // release frees it as a node no one else holds.
  virtual void contextFinishing(Context &context);

  // Contexts.
  void startContext(uint32_t type, uint32_t id);
  // Finishes the context and what was started inside it; finishing the
  // bottom finishes everything and ends the document.
  void finishContext(Context *context);
  void finishContext(uint32_t type);
  void finishContext(uint32_t type, uint32_t id);
  // Most asks are for a type with no context in the chain at all: those are
  // answered from the per-type count without walking the chain.
  Context *getContext(uint32_t type) const {
    return type < COUNTED_TYPES && contextsOfType_[type] == 0 ? nullptr : findContext(type);
  }
  Context *getContext(uint32_t type, uint32_t id) const {
    return type < COUNTED_TYPES && contextsOfType_[type] == 0 ? nullptr : findContext(type, id);
  }
  uint32_t isContextStarted(uint32_t type) const { return getContext(type) != nullptr ? 1 : 0; }
  // The contexts of the type in the chain.
  uint32_t countContexts(uint32_t type) const;
  uint32_t isContextStarted(uint32_t type, uint32_t id) const { return getContext(type, id) != nullptr ? 1 : 0; }
  Context *getCurrentContext() const { return current_; }
  Context *getBottomContext() const { return bottom_; }
  XTree &getXTree() const { return *tree_; }
  uint32_t getChangeCounter() const { return changeCounter_; }
  // The first listed type met from the current context down, passing a
  // context only while it inherits elements; NO_CONTEXT when none.
  uint32_t getActiveContext(const uint32_t *types) const;

  // Nodes by element.  Without a tracker (undeclared element, terminating
  // context, no such context) these answer null or 0 and change nothing.
  XNode *createNode(const XNodeInfo &element);
  XNode *openNode(const XNodeInfo &element);
  XNode *openNode(const XNodeInfo &element, uint32_t type);
  XNode *openNode(const XNodeInfo &element, uint32_t type, uint32_t id);
  XNode *openNode(const XNodeInfo &element, Context *context);
  uint32_t isNodeOpen(const XNodeInfo &element);
  uint32_t isNodeOpen(const XNodeInfo &element, uint32_t type);
  uint32_t isNodeOpen(const XNodeInfo &element, uint32_t type, uint32_t id);
  // Whether a tracker of the chain holds node as its open node (whoever
  // else keeps the node must leave its release to that tracker).
  bool isOpenNode(const XNode &node) const;
  NodeReferenceAnswer releaseNode(const XNodeInfo &element);
  XNode *suspendNode(const XNodeInfo &element);
  XNode *suspendNode(const XNodeInfo &element, uint32_t type);
  XNode *getDefaultAttributes(const XNodeInfo &element);

  // The same on a tracker.
  XNode *getOrCreateNode(ELEMENTTRACKERtag &tracker);
  XNode *createNode(ELEMENTTRACKERtag &tracker);
  // The reference that stands for the released node: its own, or that of an
  // equal unique node released before it; 0 when it has none.  Handed out
  // only to a caller who takes it.
  NodeReferenceAnswer releaseNode(ELEMENTTRACKERtag &tracker);
  // Takes the open node off the tracker, neither released nor completed.
  XNode *suspendNode(ELEMENTTRACKERtag &tracker);
  XNode *getDefaultAttributes(ELEMENTTRACKERtag &tracker);
  void releaseChildren(ELEMENTTRACKERtag &tracker, bool suspend);

  // Free nodes and registered nodes.
  XNode *createXNode(const XNodeInfo &element, uint32_t nodeId);
  // Deletes a node made here that went into no tree, with what is below it,
  // once discarding() has been told; trackers whose open node lies below it
  // let go of theirs first.
  void discardNode(XNode &node);
  void setDocumentElement(XNode &node);
  void registerNode(XNode *node, uint32_t id);
  uint32_t isNodeRegistered(XNode *node);
  NodeReference *getRegisteredNodeReference(const XNodeInfo &element, uint32_t id);
  NodeReference *removeRegisteredNodeReference(const XNodeInfo &element, uint32_t id);
  RegisteredNodeMap *getRegisteredNodeMap(const XNodeInfo &element);
  UniqueNodeMap *getUniqueNodeMap(const XNodeInfo &element);

 protected:
  // A node that went into no tree is about to be deleted with what is below
  // it: whoever still points into it must let go now.  Nothing here does.
  virtual void discarding(XNode &node);
  // Changes whenever a search from the current context may answer otherwise
  // (the chain, the current context, a declaration, a context becoming
  // terminating); answers kept under an equal stamp still hold.
  uint64_t getLookupStamp() const { return lookupStamp_; }
  // The tracker a node operation on the element uses; null: none.
  ELEMENTTRACKERtag *findTracker(const XNodeInfo &element) { return trackerOf(element); }
  // Every tracker of the chain whose open node is node or lies below it lets
  // go of it (the tracker searches of forgetOpenNodesBelow miss one that a
  // later context shadows): whoever deletes node is its only owner then.
  void forgetOpenNodesWithin(const XNode &node);

 private:
  friend class Context;
  ContextStack(const ContextStack &) = delete;
  ContextStack &operator=(const ContextStack &) = delete;

  // Types below this are counted as contexts join and leave the chain.
  static constexpr uint32_t COUNTED_TYPES = 128;
  // Slots of the lookup memo; a power of two.
  static constexpr uint32_t LOOKUP_SLOTS = 256;
  // One remembered answer of the search from the current context.
  struct Lookup {
    const XNodeInfo *element;
    ELEMENTTRACKERtag *tracker;
    uint64_t stamp;
  };

  Context *findContext(uint32_t type) const;
  Context *findContext(uint32_t type, uint32_t id) const;
  // Called by contexts: one joins or leaves the chain.
  void contextLinked(uint32_t type) {
    if (type < COUNTED_TYPES) ++contextsOfType_[type];
  }
  void contextUnlinked(uint32_t type) {
    if (type < COUNTED_TYPES) --contextsOfType_[type];
  }
  // Called whenever what a search from the current context would find may
  // have changed: the chain, the current context, a context's declarations
  // or its terminating state.  Every remembered answer is dropped at once.
  void trackersChanged() { ++lookupStamp_; }
  void chainChanged() {
    ++changeCounter_;
    trackersChanged();
  }
  // The search from the current context, remembered until trackersChanged.
  // The same few elements are asked for several times a paragraph.
  ELEMENTTRACKERtag *trackerOf(const XNodeInfo &element) {
    Lookup &slot = lookups_[element.index & (LOOKUP_SLOTS - 1)];
    if (slot.stamp == lookupStamp_ && slot.element == &element) return slot.tracker;
    return searchFromCurrent(element, slot);
  }
  // Out of line, so that the remembered case needs no registers saved.
  __attribute__((noinline)) ELEMENTTRACKERtag *searchFromCurrent(const XNodeInfo &element, Lookup &slot);
  ELEMENTTRACKERtag *trackerOf(const XNodeInfo &element, const Context *context) const;
  void finishAbove(Context &context);
  void removeFinished(Context &context);
  // releaseNode once it is known that there is a node to release.
  __attribute__((noinline)) NodeReferenceAnswer releaseOpenNode(ELEMENTTRACKERtag &tracker);
  // releaseOpenNode of an element declared unique, while the stack keeps
  // unique nodes: equal nodes are written once.  Apart, so that the common
  // case needs no registers for it.
  __attribute__((noinline)) NodeReferenceAnswer releaseUniqueNode(ELEMENTTRACKERtag &tracker);
  void rebuildChildList(ELEMENTTRACKERtag &tracker);
  void forgetOpenNodesBelow(ELEMENTTRACKERtag &tracker, XNode &node);
  bool isUnique(const ELEMENTTRACKERtag &tracker) const;

  uint32_t changeCounter_ = 0;
  Context *bottom_ = nullptr;
  Context *current_ = nullptr;
  XTree *tree_;
  IndexedList<RegisteredNodeMap *> registeredNodeMaps_;
  IndexedList<UniqueNodeMap *> uniqueNodeMaps_;
  // Set once the unique nodes have been released at the end of the
  // document; later releases write their nodes like any other.
  uint32_t uniqueNodesDone_ = 0;
  uint32_t contextsOfType_[COUNTED_TYPES] = {};
  // Starts above every slot's stamp, so that no slot is taken as filled.
  uint64_t lookupStamp_ = 1;
  Lookup lookups_[LOOKUP_SLOTS] = {};
};

// The look-ups asked for several times a paragraph are inline, so that an
// answer the stack remembers costs no call.
inline XNode *ContextStack::openNode(const XNodeInfo &element) {
  ELEMENTTRACKERtag *t = trackerOf(element);
  return t != nullptr ? getOrCreateNode(*t) : nullptr;
}

inline uint32_t ContextStack::isNodeOpen(const XNodeInfo &element) {
  ELEMENTTRACKERtag *t = trackerOf(element);
  return t != nullptr && t->openNode != nullptr ? 1 : 0;
}

inline NodeReferenceAnswer ContextStack::releaseNode(const XNodeInfo &element) {
  ELEMENTTRACKERtag *t = trackerOf(element);
  return t != nullptr ? releaseNode(*t) : NodeReferenceAnswer();
}

inline XNode *ContextStack::getOrCreateNode(ELEMENTTRACKERtag &tracker) {
  return tracker.openNode != nullptr ? tracker.openNode : createNode(tracker);
}

inline NodeReferenceAnswer ContextStack::releaseNode(ELEMENTTRACKERtag &tracker) {
  // Most releases find nothing open (a paragraph's child elements, a run
  // that was never started): those return before any of the work below.
  return tracker.releasing || tracker.openNode == nullptr ? NodeReferenceAnswer() : releaseOpenNode(tracker);
}
