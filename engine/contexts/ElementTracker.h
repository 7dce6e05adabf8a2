// One declared element of a context: which node of the element is open now
// and under which other element's open node new ones go.  A plain record:
// the declaring context hands it out zero-filled and owns what it points to
// (the default-attributes node and the child list); the unique-node map is
// the stack's.
#pragma once
#include <cstdint>

#include "util/ArrayList.h"
#include "util/FastHashMap.h"

class Context;
class NodeReference;
class XNode;
struct XNodeInfo;

typedef FastHashMap<XNode *, NodeReference *> UniqueNodeMap;

struct ELEMENTTRACKERtag {
  Context *owner;
  const XNodeInfo *nodeInfo;
  // Null: new nodes are created free and attached by whoever takes them.
  ELEMENTTRACKERtag *parent;
  XNode *openNode;
  // When present, new nodes of the element are clones of it.
  XNode *defaultAttributes;
  // Trackers whose parent is this one, as seen from the current context when
  // the list was last built; rebuilt whenever the chain has changed since.
  ArrayList<ELEMENTTRACKERtag *> *childTrackers;
  uint32_t childListStamp;
  // Set while the open node is being released, so that a hook releasing the
  // same element again does nothing.
  uint32_t releasing;
  // Set for elements declared unique: equal nodes are written once.
  UniqueNodeMap *uniqueNodes;
  // New nodes become roots of their own XO fragment.
  uint32_t fragment;
};
