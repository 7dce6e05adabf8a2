// A two-element vocabulary for the node tree tests, plus helpers that stand
// in for the streaming writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "xtree/Namespace.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XNodeFactory.h"
#include "xtree/XTree.h"

namespace xtest {

extern const Namespace NS;
extern const Namespace OTHER_NS;  // no factory is ever registered for it

// Element infos: plain (takes attributes), empty, referenceable; the
// bucket-sharing ids 1, 130 and 133 are the element ids of the first three.
extern const XNodeInfo PLAIN;
extern const XNodeInfo EMPTY;
extern const XNodeInfo REFERENCED;
extern const XNodeInfo FOREIGN;

// Ids of every test element destroyed so far.
extern std::vector<uint32_t> destroyed;

class TElement : public XElementNode {
 public:
  TElement(XTree &tree, uint32_t id, const XNodeInfo &info) : XElementNode(tree, id), info_(&info) {}
  ~TElement() override { destroyed.push_back(getId()); }

  const XNodeInfo &getNodeInfo() const override { return *info_; }
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
  bool dataEquals(const XNode &other) const override;
  uint32_t dataHashCode() const override;
  void copyAttributes(const XNode &other) override;

  int32_t value = 0;
  bool valueSet = false;

 private:
  const XNodeInfo *info_;
};

class TFactory : public XNodeFactory {
 public:
  explicit TFactory(int *alive) : alive_(alive) { ++*alive_; }
  ~TFactory() override { --*alive_; }
  const Namespace *getNamespace() override { return &NS; }
  XNode *createNode(XTree &tree, uint32_t id, const XNodeInfo &info) override;
  int created = 0;

 private:
  int *alive_;
};

inline TElement &element(XNode *node) { return *static_cast<TElement *>(node); }

// What the writer does when it has written a node's end.
inline bool finish(XNode &node) {
  node.setNodeState(XNode::STARTED | XNode::ATTRIBUTES_WRITTEN | XNode::FINISHED);
  return node.checkSelfTerminate();
}

std::string dumpXO(void *xo);

}  // namespace xtest
