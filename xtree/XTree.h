// The output tree of one conversion: hands out node ids, creates nodes
// through the factory of their namespace, owns the root, the node
// references handed out and the factories, and keeps the producer's
// per-element hooks.
#pragma once
#include <cstdint>

#include "util/ArrayList.h"
#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"
#include "util/wchar16.h"
#include "xtree/Namespace.h"
#include "xtree/NodeReference.h"
#include "xtree/XNodeFactory.h"
#include "xtree/XNodeInfo.h"

class NodeReference;
class XCDataNode;
class XCommentNode;
class XEncodedBytesNode;
class XNode;
class XRootNode;
class XTextNode;

// Answers the id of the node about to be created; ALLOCATE_NODE_ID asks the
// tree for the next one.
typedef uint32_t (*XBeforeNodeCreatedHook)(const XNodeInfo &info, void *userData);
typedef void (*XNodeHook)(XNode &node, void *userData);

class XTree {
 public:
  static constexpr uint32_t ALLOCATE_NODE_ID = 0xFFFFFFFFu;

  explicit XTree(void *xo);
  ~XTree();

  void *getXO() const { return xo_; }
  XRootNode &getRootNode() const { return *root_; }

  // Post-increment: the root takes 0, the first id handed out is 1.
  uint32_t allocateNodeId() { return nextNodeId_++; }
  // For nodes made at a point that depends on where a read ends (the
  // embedded-object output's locators): ids counted down from the top, so
  // that every other node keeps the same id, and the written document the
  // same bytes, wherever the reads end.  Such nodes show no id of theirs.
  uint32_t allocateLateNodeId() { return lateNodeId_--; }

  // The tree owns the factory; one for an equal namespace is replaced and deleted.
  void addNodeFactory(XNodeFactory *factory);
  XNodeFactory *getNodeFactory(const Namespace &ns);

  // An unattached element node through its namespace's factory; no hook runs.
  XNode *createNode(const XNodeInfo &info, uint32_t id);
  XTextNode *createTextNode(const wchar16 *text, uint32_t length);
  // Text of ASCII characters only, given as its bytes, which it keeps.
  XTextNode *createAsciiTextNode(const uint8_t *ascii, uint32_t length);
  XCommentNode *createCommentNode(const wchar16 *text, uint32_t length);
  XCDataNode *createCDataNode(const wchar16 *text, uint32_t length);
  XEncodedBytesNode *createEncodedBytesNode();

  // The node's own reference; called by XNode only.  A reference made by id
  // before the node came is named whatever is asked: someone points to it
  // already.
  NodeReference *createNodeReference(XNode &node, bool named = true);
  // A reference to a node that may not exist yet; the tree keeps it.
  NodeReference *createNodeReference(uint32_t id);
  // A reference handed out: the tree frees it when it ends.
  void keepNodeReference(NodeReference &reference);
  // A reference that nobody holds any more (NodeReference asks).
  void freeNodeReference(NodeReference *reference);
  // Holds the reference until the next one answered (NodeReferenceAnswer).
  void holdAnswer(NodeReference &reference) { answer_.set(&reference); }

  // References alive now and at most so far.
  int32_t getLiveReferenceCount() const { return liveReferences_; }
  int32_t getPeakLiveReferenceCount() const { return peakLiveReferences_; }

  // A null hook removes the hook of that element id.
  void setBeforeNodeCreatedHook(const XNodeInfo &info, XBeforeNodeCreatedHook hook);
  void setNodeCreatedHook(const XNodeInfo &info, XNodeHook hook);
  void setNodeAttributesDoneHook(const XNodeInfo &info, XNodeHook hook);
  void setNodeReleasedHook(const XNodeInfo &info, XNodeHook hook);
  // Asked for every node the producer makes, attaches and releases, so they
  // answer inline from the line of hooks cached for the element id.
  XBeforeNodeCreatedHook getBeforeNodeCreatedHook(uint32_t elementId) { return hookLine(elementId).beforeCreated; }
  XNodeHook getNodeCreatedHook(uint32_t elementId) { return hookLine(elementId).created; }
  XNodeHook getNodeAttributesDoneHook(uint32_t elementId) { return hookLine(elementId).attributesDone; }
  XNodeHook getNodeReleasedHook(uint32_t elementId) { return hookLine(elementId).released; }
  void *getHookUserData() const { return hookUserData_; }
  void setHookUserData(void *data) { hookUserData_ = data; }

  // Nodes alive now and at most so far; every node counts itself in and out.
  void nodeCreated() {
    if (++liveNodes_ > peakLiveNodes_) peakLiveNodes_ = liveNodes_;
  }
  void nodeFreed() { --liveNodes_; }
  int32_t getLiveNodeCount() const { return liveNodes_; }
  int32_t getPeakLiveNodeCount() const { return peakLiveNodes_; }

  // Makes the fragment the active one of the XO tree, unless the tree last
  // made it so: the writer names the active fragment before nearly every
  // write, and the XO tree keeps it until told otherwise.  Answers the XO
  // status; after a failure nothing is taken as known.
  uint32_t activateFragment(uint32_t fragmentId) {
    if (fragmentId == activeFragment_) return 0;
    return activateFragmentNow(fragmentId);
  }
  // What the XO tree holds active is no longer known: a fragment was
  // started or ended, or someone else may have talked to the XO tree.
  void forgetActiveFragment() { activeFragment_ = UNKNOWN_FRAGMENT; }

  void producerComplete() { complete_ = 1; }
  bool isComplete() const { return complete_ != 0; }

 private:
  XTree(const XTree &) = delete;
  XTree &operator=(const XTree &) = delete;

  // The four hooks of one element id, as the tables hold them.  The lines
  // are a fixed, direct-mapped copy of the tables: a vocabulary numbers its
  // elements densely in the low bits, so each element keeps a line of its
  // own and most look-ups are one compare.  A line answers only for the id
  // it holds; any other id is read from the tables into it.
  struct HookLine {
    uint32_t elementId;
    XBeforeNodeCreatedHook beforeCreated;
    XNodeHook created;
    XNodeHook attributesDone;
    XNodeHook released;
  };
  static constexpr uint32_t HOOK_LINES = 256;
  static uint32_t hookLineIndex(uint32_t elementId) { return elementId & (HOOK_LINES - 1); }
  const HookLine &hookLine(uint32_t elementId) {
    HookLine &line = hookLines_[hookLineIndex(elementId)];
    if (line.elementId != elementId) loadHookLine(line, elementId);
    return line;
  }
  void loadHookLine(HookLine &line, uint32_t elementId);
  uint32_t activateFragmentNow(uint32_t fragmentId);
  static constexpr uint32_t UNKNOWN_FRAGMENT = 0xFFFFFFFFu;
  // Called whenever a table changes for the id.
  void forgetHookLine(uint32_t elementId);
  void referenceMade() {
    if (++liveReferences_ > peakLiveReferences_) peakLiveReferences_ = liveReferences_;
  }

  void *xo_;
  uint32_t nextNodeId_ = 0;
  uint32_t lateNodeId_ = ALLOCATE_NODE_ID - 1;
  uint32_t activeFragment_ = UNKNOWN_FRAGMENT;
  DwordHashMap<XBeforeNodeCreatedHook> beforeCreatedHooks_;
  DwordHashMap<XNodeHook> createdHooks_;
  DwordHashMap<XNodeHook> attributesDoneHooks_;
  DwordHashMap<XNodeHook> releasedHooks_;
  HookLine hookLines_[HOOK_LINES];
  void *hookUserData_ = nullptr;
  uint32_t complete_ = 0;
  int32_t liveNodes_ = 0;
  int32_t peakLiveNodes_ = 0;
  int32_t liveReferences_ = 0;
  int32_t peakLiveReferences_ = 0;
  FastHashMap<const Namespace *, XNodeFactory *> factories_;
  const Namespace *lastNamespace_ = nullptr;
  XNodeFactory *lastFactory_ = nullptr;
  XRootNode *root_ = nullptr;
  // The references handed out.
  ArrayList<NodeReference *> references_;
  NodeReferenceSlot answer_;
  ArrayList<NodeReference *> pendingReferences_;
};
