#include "xtree/XTree.h"

#include "util/Exception.h"
#include "xtree/NodeReference.h"
#include "xtree/XEncodedBytesNode.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"

namespace {

// Every table of the tree starts with 128 buckets.
constexpr int32_t TABLE_SIZE = 127;

template <typename Hook>
void setHook(DwordHashMap<Hook> &table, const XNodeInfo &info, Hook hook) {
  if (hook != nullptr) {
    table.put(info.elementId, hook);
  } else {
    table.remove(info.elementId);
  }
}

}  // namespace

XTree::XTree(void *xo)
    : xo_(xo),
      beforeCreatedHooks_(TABLE_SIZE),
      createdHooks_(TABLE_SIZE),
      attributesDoneHooks_(TABLE_SIZE),
      releasedHooks_(TABLE_SIZE),
      factories_(FastHashMap<const Namespace *, XNodeFactory *>::ClassHashCodeProc,
                 FastHashMap<const Namespace *, XNodeFactory *>::ClassEqualsProc, TABLE_SIZE) {
  for (uint32_t i = 0; i < HOOK_LINES; ++i) forgetHookLine(i);
  root_ = new XRootNode(*this, allocateNodeId());
  root_->setNodeState(XNode::ATTACHED);
  // The root stays pinned for the tree's whole life.
  root_->lock();
}

XTree::~XTree() {
  delete root_;
  root_ = nullptr;
  // The nodes are gone, and with them every reference only they held.
  answer_.clear();
  for (int32_t i = 0; i < references_.size(); ++i) delete references_.get(i);
  liveReferences_ -= references_.size();
  references_.clear();
  pendingReferences_.clear();
  XNodeFactory **factories = factories_.values();
  for (uint32_t i = 0; i < factories_.count(); ++i) delete factories[i];
  delete[] factories;
  factories_.clear();
  lastNamespace_ = nullptr;
  lastFactory_ = nullptr;
}

void XTree::addNodeFactory(XNodeFactory *factory) {
  if (factory == nullptr) return;
  // Removed and put again rather than replaced in place: the map would keep
  // the first key pointer, which may belong to the factory deleted here.
  XNodeFactory *old = factories_.remove(factory->getNamespace());
  factories_.put(factory->getNamespace(), factory);
  if (old != nullptr && old != factory) {
    // The lookup cache may still hold the replaced factory.
    if (lastFactory_ == old) {
      lastNamespace_ = nullptr;
      lastFactory_ = nullptr;
    }
    delete old;
  }
}

XNodeFactory *XTree::getNodeFactory(const Namespace &ns) { return factories_.get(&ns); }

XNode *XTree::createNode(const XNodeInfo &info, uint32_t id) {
  if (info.nameSpace == nullptr || info.nameSpace != lastNamespace_) {
    XNodeFactory *factory = info.nameSpace != nullptr ? factories_.get(info.nameSpace) : nullptr;
    if (factory == nullptr) throw QelErrException(15, "Node factory not found for specified namespace");
    lastNamespace_ = info.nameSpace;
    lastFactory_ = factory;
  }
  XNode *node = lastFactory_->createNode(*this, id, info);
  uint32_t flags = node->getNodeInfo().flags;
  if (flags & XNodeInfo::REFERENCEABLE) node->makeNodeReference();
  if (flags & XNodeInfo::EMPTY) node->allChildrenAttached();
  return node;
}

XTextNode *XTree::createTextNode(const wchar16 *text, uint32_t length) {
  return new XTextNode(*this, allocateNodeId(), text, static_cast<int32_t>(length));
}

XTextNode *XTree::createAsciiTextNode(const uint8_t *ascii, uint32_t length) {
  return new XTextNode(*this, allocateNodeId(), ascii, length);
}

XEncodedBytesNode *XTree::createEncodedBytesNode() { return new XEncodedBytesNode(*this, allocateNodeId()); }

XCommentNode *XTree::createCommentNode(const wchar16 *text, uint32_t length) {
  return new XCommentNode(*this, allocateNodeId(), text, static_cast<int32_t>(length));
}

XCDataNode *XTree::createCDataNode(const wchar16 *text, uint32_t length) {
  return new XCDataNode(*this, allocateNodeId(), text, static_cast<int32_t>(length));
}

NodeReference *XTree::createNodeReference(XNode &node, bool named) {
  for (int32_t i = 0; i < pendingReferences_.size(); ++i) {
    NodeReference *pending = pendingReferences_.get(i);
    if (pending->getId() == node.getId()) {
      pending->setNode(node);
      pendingReferences_.remove(i);
      return pending;
    }
  }
  NodeReference *reference = new NodeReference(node);
  reference->setNamed(named);
  referenceMade();
  return reference;
}

NodeReference *XTree::createNodeReference(uint32_t id) {
  for (int32_t i = 0; i < pendingReferences_.size(); ++i) {
    NodeReference *pending = pendingReferences_.get(i);
    if (pending->getId() == id) return pending;
  }
  NodeReference *reference = new NodeReference(id);
  referenceMade();
  pendingReferences_.add(reference);
  keepNodeReference(*reference);
  return reference;
}

void XTree::keepNodeReference(NodeReference &reference) {
  reference.setHandedOut();
  references_.add(&reference);
}

void XTree::freeNodeReference(NodeReference *reference) {
  delete reference;
  --liveReferences_;
}

void XTree::setBeforeNodeCreatedHook(const XNodeInfo &info, XBeforeNodeCreatedHook hook) {
  setHook(beforeCreatedHooks_, info, hook);
  forgetHookLine(info.elementId);
}

void XTree::setNodeCreatedHook(const XNodeInfo &info, XNodeHook hook) {
  setHook(createdHooks_, info, hook);
  forgetHookLine(info.elementId);
}

void XTree::setNodeAttributesDoneHook(const XNodeInfo &info, XNodeHook hook) {
  setHook(attributesDoneHooks_, info, hook);
  forgetHookLine(info.elementId);
}

void XTree::setNodeReleasedHook(const XNodeInfo &info, XNodeHook hook) {
  setHook(releasedHooks_, info, hook);
  forgetHookLine(info.elementId);
}

uint32_t XTree::activateFragmentNow(uint32_t fragmentId) {
  uint32_t status = XOSetActiveFragment(xo_, fragmentId);
  activeFragment_ = status == 0 ? fragmentId : UNKNOWN_FRAGMENT;
  return status;
}

void XTree::loadHookLine(HookLine &line, uint32_t elementId) {
  line.elementId = elementId;
  line.beforeCreated = beforeCreatedHooks_.get(elementId);
  line.created = createdHooks_.get(elementId);
  line.attributesDone = attributesDoneHooks_.get(elementId);
  line.released = releasedHooks_.get(elementId);
}

void XTree::forgetHookLine(uint32_t elementId) {
  HookLine &line = hookLines_[hookLineIndex(elementId)];
  // An id whose low bits differ from the line's can never be asked of it.
  line.elementId = hookLineIndex(elementId) ^ 1u;
  line.beforeCreated = nullptr;
  line.created = line.attributesDone = line.released = nullptr;
}
