#include "xtree/XRootNode.h"

#include "xtree/Namespace.h"
#include "xtree/XFragment.h"

const wchar16 XRootNode::TAG_NAME[] = {'#', 'r', 'o', 'o', 't', 0};
const XNodeInfo XRootNode::NODE_INFO = {&Namespace::UNKNOWN_NAMESPACE, TAG_NAME, 0, XNodeInfo::DOCUMENT_ROOT,
                                        nullptr, nullptr, 0};

// The kind of document the XO tree is asked to open.
static constexpr uint32_t XO_DOCUMENT_KIND = 8;

XRootNode::~XRootNode() {}

uint32_t XRootNode::writeStartNode(void *xo) { return XOStartDocument(xo, XO_DOCUMENT_KIND); }

uint32_t XRootNode::writeAttributes(void *xo, const XONODEID_tag &nodeId) { return 0; }

uint32_t XRootNode::writeFinishNode(void *xo) { return XOEndDocument(xo); }

void XRootNode::finishOpenAttributes() { getFragment()->finishFragmentAttributes(); }
