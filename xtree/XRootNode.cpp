#include "xtree/XRootNode.h"

#include <vector>

#include "xtree/Namespace.h"
#include "xtree/XFragment.h"
#include "xtree/XTree.h"

const wchar16 XRootNode::TAG_NAME[] = {'#', 'r', 'o', 'o', 't', 0};
const XNodeInfo XRootNode::NODE_INFO = {&Namespace::UNKNOWN_NAMESPACE, TAG_NAME, 0, XNodeInfo::DOCUMENT_ROOT,
                                        nullptr, nullptr, 0};

// The kind of document the XO tree is asked to open.
static constexpr uint32_t XO_DOCUMENT_KIND = 8;

XRootNode::~XRootNode() {}

uint32_t XRootNode::writeStartNode(void *xo) {
  getTree().forgetActiveFragment();
  return XOStartDocument(xo, XO_DOCUMENT_KIND);
}

uint32_t XRootNode::writeAttributes(void *xo, const XONODEID_tag &nodeId) { return 0; }

uint32_t XRootNode::writeFinishNode(void *xo) {
  getTree().forgetActiveFragment();
  return XOEndDocument(xo);
}

void XRootNode::finishOpenAttributes() { getFragment()->finishFragmentAttributes(); }

bool XRootNode::finishDocument() {
  XFragment &document = *getFragment();
  ArrayList<XFragment *> &fragments = document.getFragments();
  // The owners are pinned first: completing one fragment may finish others
  // nested in it, and none of them may free itself (and leave the list)
  // while the list is walked.
  std::vector<XNode *> owners;
  owners.reserve(static_cast<size_t>(fragments.size()));
  for (int32_t i = 0; i < fragments.size(); ++i) owners.push_back(&fragments.get(i)->getOwner());
  struct Pins {
    std::vector<XNode *> &nodes;
    size_t held = 0;
    // Dropped in reverse order, also when a pass fails.
    ~Pins() {
      while (held > 0) nodes[--held]->unlock();
    }
  };
  bool complete = true;
  bool waiting = false;
  {
    Pins pins{owners};
    for (XNode *owner : owners) {
      owner->lock();
      ++pins.held;
    }
    for (XNode *owner : owners) {
      owner->getFragment()->finishFragment(true);
      if (!owner->isNodeFinished()) {
        complete = false;
        waiting = !owner->getFragment()->isStarted();
        break;
      }
    }
  }
  if (!complete) {
    // A fragment the document's pass has not reached yet (breaks held that
    // pass back) is started only by that pass; without it no later try would
    // get any further.
    if (waiting) document.finishFragment(true);
    return false;
  }
  if (!isProducerDone()) {
    attributesDone();
    allChildrenAttached();
  }
  document.finishFragment(true);
  return isNodeFinished();
}
