// A real vocabulary tree, a context stack that declares ss.format_spec
// (unique, under its table) and a format map over an owner whose character
// styles and date factory the tests set.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "engine/resources/numfmt/FormatSpecStream.h"
#include "util/DateFactory.h"
#include "util/WString.h"

class NodeReference;
class XNode;
class XTree;

namespace nftest {

// Context types of the test stack.
constexpr uint32_t BOTTOM = 0;  // declares nothing
constexpr uint32_t SHEET = 1;   // declares the format table and its specs

class Stack : public ContextStack {
 public:
  explicit Stack(XTree &tree) : ContextStack(tree) {}
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override;
};

class Owner : public FormatSpecOwner {
 public:
  explicit Owner(ContextStack &stack) : stack_(stack) {}
  ContextStack &getContextStack() override { return stack_; }
  NodeReference *getActiveCharStyle() override { return active; }
  NodeReference *getNegativeRedCharStyle() override { return red; }
  const DateFactory *getDateFactory() override { return dates; }

  NodeReference *active = nullptr;
  NodeReference *red = nullptr;
  const DateFactory *dates = nullptr;

 private:
  ContextStack &stack_;
};

class NumberFormatTest : public ::testing::Test {
 public:
  NumberFormatTest();
  ~NumberFormatTest() override;

  // A global format holding what f records.
  template <class F>
  void global(uint32_t id, F f) {
    map->beginGlobalFormatSpec(id);
    f();
    map->endGlobalFormatSpec();
  }
  void text(const char *t);
  // The element the reference stands for, in the compact form of describe().
  std::string spec(NodeReference *ref);

  void *xo;
  XTree *tree;
  Stack *stack;
  Owner *owner;
  FormatSpecMap *map;
  XNode *table;
  DateFactory dates;
};

WString w(const char *text);
std::string narrow(const WString &text);

// spec[...], default*<scale>(...), <operator>*<scale>=<operand>(...),
// type:<type>*<scale>(...), run(...) or run@<style id>(...), num:, date:,
// time: and fill: with their texts (fill:x+ repeats), 'text'.
std::string describe(const XNode &node);

}  // namespace nftest
