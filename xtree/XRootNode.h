// The root of every tree: writes the document's start and end.  The tree
// creates it with id 0, attaches and pins it; it lives as long as the tree.
#pragma once
#include "xtree/XNode.h"

class XRootNode : public XNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  XRootNode(XTree &tree, uint32_t id) : XNode(tree, id) {}
  ~XRootNode() override;

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  uint32_t writeStartNode(void *xo) override;
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
  uint32_t writeFinishNode(void *xo) override;

  // Ends the attribute phase of every element whose start is written; the
  // engine calls it at the end of every read.
  void finishOpenAttributes();
  // The forced passes at the end of the document: every other fragment in
  // the order of its creation (stopping at the first whose owner stays
  // unfinished), then, once all are complete, the document's own after the
  // root's attribute phase and child list are ended.  Answers whether the
  // document is completely written; the producer then releases the root.
  bool finishDocument();
};
