// A small vocabulary and a context stack whose context types are set up by
// each test, for the context machinery tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "util/Exception.h"
#include "xtree/Namespace.h"
#include "xtree/XNode.h"
#include "xtree/XNodeFactory.h"
#include "xtree/XTree.h"

namespace ctest {

// doc > table > entry (referenceable) > part; doc > p > r > mark; p > mark;
// free (no children); frag; plain (neither takes attributes nor is
// referenceable, so it is complete at creation).
extern const XNodeInfo DOC, TABLE, ENTRY, PART, P, R, MARK, FREE, FRAG, PLAIN;

class Element : public XElementNode {
 public:
  Element(XTree &tree, uint32_t id, const XNodeInfo &info) : XElementNode(tree, id), info_(&info) { ++live; }
  ~Element() override { --live; }
  // Elements alive now.
  static int live;
  const XNodeInfo &getNodeInfo() const override { return *info_; }
  bool dataEquals(const XNode &other) const override;
  uint32_t dataHashCode() const override;
  void copyAttributes(const XNode &other) override;
  // A set value is written as a 32-bit attribute.
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
  int32_t value = 0;

 private:
  const XNodeInfo *info_;
};

inline Element &el(XNode *node) { return *static_cast<Element *>(node); }

class Factory : public XNodeFactory {
 public:
  const Namespace *getNamespace() override;
  XNode *createNode(XTree &tree, uint32_t id, const XNodeInfo &info) override {
    return new Element(tree, id, info);
  }
};

class TestContext : public Context {
 public:
  typedef std::function<void(TestContext &)> Declare;
  TestContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint16_t flags, Declare declare,
              bool skipBaseInit)
      : Context(stack, type, id, parent, flags), declare_(std::move(declare)), skipBaseInit_(skipBaseInit) {}
  void init() override {
    if (!skipBaseInit_) Context::init();
    if (declare_) declare_(*this);
  }

 private:
  Declare declare_;
  bool skipBaseInit_;
};

// Context types are described by the test: flags and what init() declares.
class TestStack : public ContextStack {
 public:
  struct Kind {
    uint16_t flags;
    TestContext::Declare declare;
    bool skipBaseInit;
  };
  explicit TestStack(XTree &tree) : ContextStack(tree) {}
  void define(uint32_t type, uint16_t flags, TestContext::Declare declare = nullptr, bool skipBaseInit = false) {
    kinds_[type] = Kind{flags, std::move(declare), skipBaseInit};
  }
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override {
    auto it = kinds_.find(type);
    if (it == kinds_.end()) return nullptr;
    return new TestContext(*this, type, id, parent, it->second.flags, it->second.declare, it->second.skipBaseInit);
  }
  void done() override {
    events.push_back("done");
    ContextStack::done();
  }
  std::vector<std::string> events;

 private:
  std::map<uint32_t, Kind> kinds_;
};

// The bottom declarations most tests use: doc free; table, p and frag (a
// fragment) under doc; entry (unique) under table, part under entry; r under
// p, mark under r; free without parent.
void declareDocument(TestContext &c);

// A tree with the test factory and a stack over it; the stack goes before
// the tree.  The root's writing is suspended, so released nodes stay alive
// for the tests to look at.
struct Fixture {
  Fixture();
  ~Fixture();
  void *xo;
  XTree *tree;
  TestStack *stack;
};

// The XO tree as its dump lists it.
std::string dump(void *xo);

// Runs f and checks that it throws the status (mapped as the platform's
// statuses are) with a message holding text.
template <class F>
void expectError(F f, uint32_t status, const char *text) {
  try {
    f();
    ADD_FAILURE() << "no exception; expected: " << text;
  } catch (const Exception &e) {
    EXPECT_EQ(QelErrException::getKTLError(status), e.getCode()) << e.getMessageText();
    EXPECT_NE(nullptr, std::strstr(e.getMessageText(), text)) << e.getMessageText();
  }
}

}  // namespace ctest
