// How a vocabulary creates its element nodes.  The tree keeps one factory per
// namespace and owns it.
#pragma once
#include <cstdint>

class Namespace;
class XNode;
class XTree;
struct XNodeInfo;

class XNodeFactory {
 public:
  virtual ~XNodeFactory() {}
  // The address of the factory's namespace; it must outlive the factory.
  virtual const Namespace *getNamespace() = 0;
  // A new, unattached node of the class that info describes; never null.
  virtual XNode *createNode(XTree &tree, uint32_t id, const XNodeInfo &info) = 0;
};
