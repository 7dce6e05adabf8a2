#include "ContextFixture.h"

#include "platform/xo.h"
#include "util/String.h"
#include "xtree/XRootNode.h"

namespace ctest {

namespace {
const Namespace NS{String("http://test.invalid/xmlns/contexts")};
const wchar16 T_DOC[] = {'d', 'o', 'c', 0};
const wchar16 T_TABLE[] = {'t', 'a', 'b', 'l', 'e', 0};
const wchar16 T_ENTRY[] = {'e', 'n', 't', 'r', 'y', 0};
const wchar16 T_PART[] = {'p', 'a', 'r', 't', 0};
const wchar16 T_P[] = {'p', 0};
const wchar16 T_R[] = {'r', 0};
const wchar16 T_MARK[] = {'m', 'a', 'r', 'k', 0};
const wchar16 T_FREE[] = {'f', 'r', 'e', 'e', 0};
const wchar16 T_FRAG[] = {'f', 'r', 'a', 'g', 0};
const wchar16 T_PLAIN[] = {'p', 'l', 'a', 'i', 'n', 0};

const uint32_t A = XNodeInfo::TAKES_ATTRIBUTES;
const XNodeInfo *const DOC_CHILDREN[] = {&TABLE, &P, &FREE, &FRAG, nullptr};
const XNodeInfo *const TABLE_CHILDREN[] = {&ENTRY, nullptr};
const XNodeInfo *const ENTRY_CHILDREN[] = {&PART, nullptr};
const XNodeInfo *const P_CHILDREN[] = {&R, &MARK, nullptr};
const XNodeInfo *const R_CHILDREN[] = {&MARK, &R, nullptr};
}  // namespace

const XNodeInfo DOC = {&NS, T_DOC, 0x01010001, A, nullptr, DOC_CHILDREN, 1};
const XNodeInfo TABLE = {&NS, T_TABLE, 0x01010002, A, nullptr, TABLE_CHILDREN, 2};
const XNodeInfo ENTRY = {&NS, T_ENTRY, 0x01010003, A | XNodeInfo::REFERENCEABLE, nullptr, ENTRY_CHILDREN, 3};
const XNodeInfo PART = {&NS, T_PART, 0x01010004, A, nullptr, nullptr, 4};
const XNodeInfo P = {&NS, T_P, 0x01010005, A, nullptr, P_CHILDREN, 5};
const XNodeInfo R = {&NS, T_R, 0x01010006, A, nullptr, R_CHILDREN, 6};
const XNodeInfo MARK = {&NS, T_MARK, 0x01010007, A | XNodeInfo::EMPTY, nullptr, nullptr, 7};
const XNodeInfo FREE = {&NS, T_FREE, 0x01010008, A, nullptr, nullptr, 8};
const XNodeInfo FRAG = {&NS, T_FRAG, 0x01010009, A, nullptr, nullptr, 9};
const XNodeInfo PLAIN = {&NS, T_PLAIN, 0x0101000A, 0, nullptr, nullptr, 10};

int Element::live = 0;

const Namespace *Factory::getNamespace() { return &NS; }

bool Element::dataEquals(const XNode &other) const {
  return value == static_cast<const Element &>(other).value && XElementNode::dataEquals(other);
}

uint32_t Element::dataHashCode() const { return XElementNode::dataHashCode() ^ static_cast<uint32_t>(value); }

uint32_t Element::writeAttributes(void *xo, const XONODEID_tag &nodeId) {
  if (value == 0) return 0;
  return XOAddAttributeAtElement(xo, &nodeId, 0x40010001, &value, sizeof value);
}

void Element::copyAttributes(const XNode &other) { value = static_cast<const Element &>(other).value; }

void declareDocument(TestContext &c) {
  c.registerElement(DOC, 0);
  c.registerElement(TABLE, DOC, 0);
  c.registerElement(ENTRY, TABLE, Context::UNIQUE);
  c.registerElement(PART, ENTRY, 0);
  c.registerElement(P, DOC, 0);
  c.registerElement(R, P, 0);
  c.registerElement(MARK, R, 0);
  c.registerElement(FREE, 0);
  c.registerElement(FRAG, DOC, Context::FRAGMENT);
}

Fixture::Fixture() : xo(XOCreateTree()), tree(new XTree(xo)) {
  tree->getRootNode().suspendWrite();
  tree->addNodeFactory(new Factory());
  stack = new TestStack(*tree);
}

Fixture::~Fixture() {
  delete stack;
  delete tree;
  XODestroyTree(xo);
}

std::string dump(void *xo) {
  uint32_t needed = 0;
  XODumpTree(xo, nullptr, 0, &needed);
  std::string s(needed, '\0');
  XODumpTree(xo, &s[0], needed, &needed);
  s.resize(needed - 1);
  return s;
}

}  // namespace ctest
