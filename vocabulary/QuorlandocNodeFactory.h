// The vocabulary's node factory: owns the vocabulary namespace, to which
// every element type record points, and creates the element of a record by
// the record's index.
#pragma once

#include <cstdint>

#include "xtree/Namespace.h"
#include "xtree/XNodeFactory.h"
#include "xtree/XNodeInfo.h"

class QuorlandocNodeFactory : public XNodeFactory {
 public:
  static const uint32_t ELEMENT_COUNT = 191;
  // The vocabulary's namespace URI, shared by every deliverable.
  static const char NAMESPACE_URI[];
  static const Namespace NAMESPACE;

  typedef XNode *(*Creator)(XTree &tree, uint32_t id, const XNodeInfo &info);
  // The element list: entry i is the type record of the element of index i,
  // and CREATORS[i] creates that element.
  static const XNodeInfo *const ELEMENTS[ELEMENT_COUNT];
  static const Creator CREATORS[ELEMENT_COUNT];

  QuorlandocNodeFactory();
  ~QuorlandocNodeFactory() override;

  const Namespace *getNamespace() override;
  // A record whose index lies outside the element list throws
  // QelErrException 15 rather than reading past the table.
  XNode *createNode(XTree &tree, uint32_t id, const XNodeInfo &info) override;

 private:
  Creator m_creators[ELEMENT_COUNT];
};
