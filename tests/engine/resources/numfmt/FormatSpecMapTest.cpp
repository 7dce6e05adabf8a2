#include <cmath>

#include "NumberFormatFixture.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace nftest {
namespace {

TEST_F(NumberFormatTest, AFormatWithoutItemsIsWrittenAsTheGeneralCode) {
  global(5, [] {});
  EXPECT_EQ("spec[default*1(run(num:[General]))]", spec(map->getGlobalFormatSpec(5)));
}

TEST_F(NumberFormatTest, ItemsBecomeCodesAndTextsOfTheirRun) {
  struct Case {
    const char *name;
    void (*record)(NumberFormatTest &);
    const char *expected;
  };
  const Case cases[] = {
      {"codes of one kind join across text",
       [](NumberFormatTest &t) {
         t.map->appendNumberFormatCode(w("0"));
         t.text(".");
         t.map->appendNumberFormatCode(w("00"));
       },
       "spec[default*1(run(num:000 '.'))]"},
      {"a code of another kind starts a node",
       [](NumberFormatTest &t) {
         t.map->appendDateFormatCode(w("dd"));
         t.map->appendTimeFormatCode(w("HH"));
         t.map->appendDateFormatCode(w("mm"));
         t.map->appendDateFormatCode(w("yy"));
       },
       "spec[default*1(run(date:dd time:HH date:mmyy))]"},
      {"a waiting fill code takes the first unit of the next text",
       [](NumberFormatTest &t) {
         t.map->appendFillFormatCode(true);
         t.text("-x");
       },
       "spec[default*1(run(fill:-+ 'x'))]"},
      {"a fill code that took the only unit leaves no text node",
       [](NumberFormatTest &t) {
         t.map->appendFillFormatCode(false);
         t.text("=");
         t.text("y");
       },
       "spec[default*1(run(fill:= 'y'))]"},
      {"a fill code with its text does not wait",
       [](NumberFormatTest &t) {
         t.map->appendFillFormatCode(w("*"), false);
         t.text("ab");
       },
       "spec[default*1(run(fill:* 'ab'))]"},
      {"a fill code between codes ends the joining",
       [](NumberFormatTest &t) {
         t.map->appendNumberFormatCode(w("0"));
         t.map->appendFillFormatCode(w(" "), true);
         t.map->appendNumberFormatCode(w("0"));
       },
       "spec[default*1(run(num:0 fill: + num:0))]"},
      {"the scale factor goes on the default format",
       [](NumberFormatTest &t) {
         t.map->appendNumberFormatCode(w("0"));
         t.map->applyScaleFactor(0.5);
       },
       "spec[default*0.5(run(num:0))]"},
  };
  uint32_t id = 100;
  for (const Case &c : cases) {
    ++id;
    global(id, [&] { c.record(*this); });
    EXPECT_EQ(c.expected, spec(map->getGlobalFormatSpec(id))) << c.name;
  }
}

TEST_F(NumberFormatTest, EqualFormatsShareOneElementWhateverTheirIds) {
  auto record = [&] {
    map->appendNumberFormatCode(w("#"));
    text(" kg");
  };
  global(1, record);
  global(2, record);
  map->beginLocalFormatSpec(3);
  record();
  map->endLocalFormatSpec();
  global(4, [&] {
    record();
    map->applyScaleFactor(2.0);
  });

  NodeReference *first = map->getGlobalFormatSpec(1);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, map->getGlobalFormatSpec(2));
  EXPECT_EQ(first, map->getLocalFormatSpec());
  NodeReference *scaled = map->getGlobalFormatSpec(4);
  ASSERT_NE(nullptr, scaled);
  EXPECT_NE(first->getId(), scaled->getId());
  EXPECT_EQ(2, table->getChildCount());
}

TEST_F(NumberFormatTest, ACharacterStyleEditStartsARunWithTheStyleThenInForce) {
  NodeReference *bold = tree->createNodeReference(900);
  NodeReference *italic = tree->createNodeReference(901);
  global(1, [&] {
    owner->active = bold;
    text("a");
    owner->active = italic;
    text("b");  // same run: the style was captured when it began
    map->onEditCharStyle();
    text("c");
    map->onEditCharStyle();
    owner->active = nullptr;
    text("d");
  });
  EXPECT_EQ("spec[default*1(run@900('a' 'b') run@901('c') run('d'))]", spec(map->getGlobalFormatSpec(1)));

  // The same texts in other styles are another format.
  global(2, [&] {
    owner->active = italic;
    text("ab");
  });
  global(3, [&] {
    owner->active = bold;
    text("ab");
  });
  EXPECT_NE(spec(map->getGlobalFormatSpec(2)), spec(map->getGlobalFormatSpec(3)));
  EXPECT_NE(map->getGlobalFormatSpec(2), map->getGlobalFormatSpec(3));
}

TEST_F(NumberFormatTest, CriteriaMakeTheirConditionElements) {
  struct Case {
    uint32_t criterion;
    double value;
    const char *expected;  // the condition element of the written spec
  };
  const Case cases[] = {
      {1, -1.5, "less*1=-1.5(run('t'))"},     {2, 2, "greater*1=2(run('t'))"},
      {3, 3, "equal*1=3(run('t'))"},          {4, 4, "less-equal*1=4(run('t'))"},
      {5, 5, "greater-equal*1=5(run('t'))"}, {6, 6, "not-equal*1=6(run('t'))"},
      {7, 7, "type:error*1(run('t'))"},      {8, 8, "type:true*1(run('t'))"},
      {9, 9, "type:empty*1(run('t'))"},
  };
  global(50, [&] { text("t"); });
  for (const Case &c : cases) {
    global(c.criterion, [&] {
      map->appendNumberFormatCode(w("0"));
      map->applyCriterionId(c.criterion, 0, 0, 50);
      map->applyCriterionValue(c.value);
    });
    EXPECT_EQ(std::string("spec[default*1(run(num:0)) ") + c.expected + "]",
              spec(map->getGlobalFormatSpec(c.criterion)))
        << "criterion " << c.criterion;
  }
  // Before its value arrives a compare condition holds 0.
  global(60, [&] { map->applyCriterionId(2, 0, 0, 50); });
  EXPECT_EQ("spec[default*1(run(num:[General])) greater*1=0(run('t'))]", spec(map->getGlobalFormatSpec(60)));
}

TEST_F(NumberFormatTest, ConditionsCheckTheirValues) {
  struct Case {
    uint32_t criterion;
    double bound;
    double value;
    bool matches;
  };
  const Case cases[] = {
      {1, 0, -1, true},  {1, 0, 0, false}, {2, 0, 1, true},  {2, 0, 0, false}, {3, 2, 2, true},
      {3, 2, 3, false},  {4, 2, 2, true},  {4, 2, 3, false}, {5, 2, 2, true},  {5, 2, 1, false},
      {6, 2, 3, true},   {6, 2, 2, false}, {7, 0, 0, false}, {8, 0, 123, true}, {9, 0, 0, false},
      {1, 0, std::nan(""), false},
  };
  uint32_t id = 0;
  for (const Case &c : cases) {
    global(++id, [&] {
      map->applyCriterionId(c.criterion, 0, 0, 0);
      map->applyCriterionValue(c.bound);
    });
    FormatSpecStream *stream = map->getGlobalFormatSpecStream(id);
    ASSERT_EQ(1, stream->getConditionCount());
    EXPECT_EQ(c.matches, stream->getCondition(0).checkValue(c.value))
        << "criterion " << c.criterion << " bound " << c.bound << " value " << c.value;
  }
}

TEST_F(NumberFormatTest, ConditionsAreWrittenOnlyWithAnExistingTarget) {
  global(7, [&] { text("global"); });
  map->beginLocalFormatSpec(8);
  text("local");
  map->endLocalFormatSpec();
  global(1, [&] {
    map->applyCriterionId(0, 0, 0, 7);   // no criterion
    map->applyCriterionId(10, 0, 0, 7);  // unknown criterion
    map->applyCriterionValue(1.0);       // no condition to take it
    map->applyCriterionId(8, 0, 0, 99);  // no such target
    map->applyCriterionId(8, 0, 0, 7);
    map->applyCriterionId(8, FormatSpecCondition::LOCAL_TARGET, 0, 8);
    map->applyCriterionId(8, FormatSpecCondition::LOCAL_TARGET, 0, 7);  // local only
    map->applyCriterionId(8, 0, 0, 8);  // a global id falls back to the local one
    map->applyScaleFactor(3.0);
  });
  EXPECT_EQ(5, map->getGlobalFormatSpecStream(1)->getConditionCount());
  EXPECT_EQ(
      "spec[default*3(run(num:[General])) type:true*3(run('global')) type:true*3(run('local')) "
      "type:true*3(run('local'))]",
      spec(map->getGlobalFormatSpec(1)));
}

TEST_F(NumberFormatTest, OnlyOneFormatIsOpenAtATime) {
  EXPECT_FALSE(map->inFormatSpec());
  // Nothing is open: every forwarder lets its call go.
  text("lost");
  map->appendNumberFormatCode(w("0"));
  map->appendFillFormatCode(true);
  map->applyScaleFactor(4.0);
  map->applyCriterionId(1, 0, 0, 0);
  map->applyCriterionValue(1.0);
  map->onEditCharStyle();

  map->beginGlobalFormatSpec(1);
  map->beginGlobalFormatSpec(2);
  map->beginLocalFormatSpec(3);
  EXPECT_TRUE(map->inFormatSpec());
  text("kept");
  map->endGlobalFormatSpec();
  EXPECT_FALSE(map->inFormatSpec());
  EXPECT_EQ(nullptr, map->getGlobalFormatSpecStream(2));
  EXPECT_EQ(nullptr, map->getLocalFormatSpecStream(3));
  EXPECT_EQ("spec[default*1(run('kept'))]", spec(map->getGlobalFormatSpec(1)));
}

TEST_F(NumberFormatTest, AReplacedOrChangedFormatGetsAnElementOfItsOwn) {
  global(5, [&] { text("a"); });
  NodeReference *a = map->getGlobalFormatSpec(5);
  global(5, [&] { text("b"); });
  EXPECT_EQ("spec[default*1(run('b'))]", spec(map->getGlobalFormatSpec(5)));
  EXPECT_EQ("spec[default*1(run('a'))]", spec(a));

  // Asked for while still open, and then extended.
  map->beginGlobalFormatSpec(6);
  text("c");
  EXPECT_EQ("spec[default*1(run('c'))]", spec(map->getGlobalFormatSpec(6)));
  text("d");
  map->endGlobalFormatSpec();
  EXPECT_EQ("spec[default*1(run('c' 'd'))]", spec(map->getGlobalFormatSpec(6)));
  global(6, [&] { text("c"); });
  EXPECT_EQ("spec[default*1(run('c'))]", spec(map->getGlobalFormatSpec(6)));
  EXPECT_EQ(4, table->getChildCount());
}

TEST_F(NumberFormatTest, LocalFormatsLastUntilTheyAreCleared) {
  EXPECT_EQ(nullptr, map->getLocalFormatSpec());
  map->beginLocalFormatSpec(3);
  text("first");
  map->endLocalFormatSpec();
  map->beginLocalFormatSpec(4);
  text("second");
  map->endLocalFormatSpec();
  EXPECT_EQ("spec[default*1(run('first'))]", spec(map->getLocalFormatSpec()));

  // Replacing the first local format makes the new one the first.
  map->beginLocalFormatSpec(3);
  text("again");
  map->endLocalFormatSpec();
  EXPECT_EQ("spec[default*1(run('again'))]", spec(map->getLocalFormatSpec()));

  // Cleared while one is open: the open one goes as well.
  map->beginLocalFormatSpec(9);
  map->clearLocalFormatSpecs();
  EXPECT_FALSE(map->inFormatSpec());
  text("lost");
  EXPECT_EQ(nullptr, map->getLocalFormatSpec());
  EXPECT_EQ(nullptr, map->getLocalFormatSpecStream(3));
  EXPECT_EQ(nullptr, map->getLocalFormatSpecStream(4));

  map->beginLocalFormatSpec(4);
  text("new");
  map->endLocalFormatSpec();
  EXPECT_EQ("spec[default*1(run('new'))]", spec(map->getLocalFormatSpec()));
}

TEST_F(NumberFormatTest, CloseForgetsEveryFormat) {
  global(1, [&] { text("g"); });
  map->beginLocalFormatSpec(2);
  text("l");
  ASSERT_NE(nullptr, map->getGlobalFormatSpec(1));
  map->close();
  EXPECT_FALSE(map->inFormatSpec());
  EXPECT_EQ(nullptr, map->getGlobalFormatSpecStream(1));
  EXPECT_EQ(nullptr, map->getLocalFormatSpec());
  EXPECT_EQ(0u, map->getSavedSpecCount());
}

// Where the context does not declare ss.format_spec nothing is built, and a
// later request tries again.
TEST(NumberFormatUndeclared, AnUndeclaredSpecAnswersNull) {
  void *xo = XOCreateTree();
  XTree *tree = new XTree(xo);
  tree->addNodeFactory(new QuorlandocNodeFactory());
  Stack *stack = new Stack(*tree);
  stack->startContext(BOTTOM, 0);
  {
    Owner owner(*stack);
    FormatSpecMap map(owner);
    map.beginGlobalFormatSpec(1);
    map.appendNumberFormatCode(w("0"));
    map.endGlobalFormatSpec();
    EXPECT_EQ(nullptr, map.getGlobalFormatSpec(1));
    EXPECT_EQ(nullptr, map.getGlobalFormatSpec(1));
    EXPECT_EQ(1u, map.getSavedSpecCount());
  }
  delete stack;
  delete tree;
  XODestroyTree(xo);
}

}  // namespace
}  // namespace nftest
