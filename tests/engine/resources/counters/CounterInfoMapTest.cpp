#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "CounterFixture.h"
#include "types/Offsets.h"
#include "util/Exception.h"
#include "xtree/NodeReference.h"

namespace counters_test {
namespace {

const uint32_t PARA = 10;
const uint32_t USER = 0;

template <class F>
void expectMisuse(F f, const char *text) {
  try {
    f();
    ADD_FAILURE() << "no exception; expected: " << text;
  } catch (const Exception &e) {
    EXPECT_EQ(QelErrException::getKTLError(15), e.getCode());
    EXPECT_NE(nullptr, std::strstr(e.getMessageText(), text)) << e.getMessageText();
  }
}

using CounterMap = CounterFixture;

// ------------------------------------------------------------ counters

TEST_F(CounterMap, UserDefinedCodesShareOneCounterPerLevel) {
  CounterInfo *c = map_->createCounterInfo(8, 3);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(c, map_->getCounterInfo(9, 3));
  EXPECT_EQ(c, map_->getCounterInfo(ECounterType::USER_DEFINED, 3));
  EXPECT_EQ(nullptr, map_->getCounterInfo(9, 4));
  EXPECT_EQ(nullptr, map_->getCounterInfo(PARA, 3));

  ASSERT_EQ(1, childCount(TxCounterTable::NODE_INFO));
  TxCounter &node = child<TxCounter>(TxCounterTable::NODE_INFO, 0);
  EXPECT_EQ(&node, &c->getCounterNode());
  EXPECT_EQ(&ECounterType::USER_DEFINED, node.getType());
  EXPECT_FALSE(node.isProducerReleased());
}

TEST_F(CounterMap, StartAndIncrementAreWrittenOnlyWhenNotOne) {
  struct Case {
    int32_t start, increment;
    bool startSet, incrementSet;
  } cases[] = {{1, 1, false, false}, {0, 1, true, false}, {1, 2, false, true}, {5, -1, true, true}};
  int32_t i = 0;
  for (const Case &k : cases) {
    SOCOUNTERtag r = plainRecord();
    r.start = k.start;
    r.increment = k.increment;
    CounterInfo *c = define(PARA, static_cast<uint16_t>(i), r);
    ASSERT_TRUE(c->isDone());
    TxCounter &node = child<TxCounter>(TxCounterTable::NODE_INFO, i++);
    EXPECT_TRUE(node.isProducerReleased());
    EXPECT_EQ(k.startSet, node.isStartSet()) << k.start;
    EXPECT_EQ(k.incrementSet, node.isIncrementSet()) << k.increment;
    if (k.startSet) {
      EXPECT_EQ(k.start, node.getStart());
    }
    if (k.incrementSet) {
      EXPECT_EQ(k.increment, node.getIncrement());
    }
  }
}

TEST_F(CounterMap, DoneCounterHasNoNodeAnyMore) {
  CounterInfo *c = define(PARA, 0, plainRecord());
  expectMisuse([&] { c->getCounterNode(); }, "Counter is already done");
  // Finishing again changes nothing.
  map_->finishCounter(*c);
  EXPECT_TRUE(c->isDone());
}

TEST_F(CounterMap, NewCounterOfTypeAndLevelFinishesThePreviousOne) {
  CounterInfo *first = map_->createCounterInfo(PARA, 1);
  CounterInfo *second = map_->createCounterInfo(PARA, 1);
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  EXPECT_EQ(second, map_->getCounterInfo(PARA, 1));
  EXPECT_EQ(2, childCount(TxCounterTable::NODE_INFO));
}

TEST_F(CounterMap, UnknownNumberingCodeStoresDecimal) {
  CounterInfo *c = map_->createCounterInfo(PARA, 0);
  c->setNumberingStyle(8);
  EXPECT_EQ(&ENumberingStyle::BULLET, &c->getNumberingStyle());
  c->setNumberingStyle(11);
  EXPECT_EQ(&ENumberingStyle::DECIMAL, &c->getNumberingStyle());
  c->setNumberingStyle(19);
  EXPECT_EQ(&ENumberingStyle::DECIMAL, &c->getNumberingStyle());
}

// ---------------------------------------------------- inserted values

TEST_F(CounterMap, InsertBeforeTheCounterIsHeldBackUntilItIsFinished) {
  map_->insertCounter(PARA, 2);
  CounterInfo *c = map_->getCounterInfo(PARA, 2);
  ASSERT_NE(nullptr, c);
  EXPECT_FALSE(c->isDone());
  ASSERT_EQ(1, map_->getSuspendedInsertCount());

  XNode &p = table(TxP::NODE_INFO);
  ASSERT_EQ(1, p.getChildCount());
  TxInsertCounter &insert = *static_cast<TxInsertCounter *>(p.getChildNode(0));
  EXPECT_TRUE(insert.getCounter()->equals(*c->getNodeReference()));
  EXPECT_EQ(&ENumberingStyle::DECIMAL, insert.getNumberingStyle());
  EXPECT_FALSE(insert.areAttributesDone());
  EXPECT_EQ(0u, stack_->isNodeOpen(TxInsertCounter::NODE_INFO));

  // The created-counter record for the same counter fills and finishes it.
  SOCOUNTERtag r = plainRecord(0, 3 | 0x20000);
  EXPECT_EQ(c, define(PARA, 2, r));
  EXPECT_TRUE(c->isDone());
  EXPECT_EQ(0, map_->getSuspendedInsertCount());
  EXPECT_EQ(&ENumberingStyle::LOWER_ROMAN, insert.getNumberingStyle());
  EXPECT_TRUE(insert.areAttributesDone());
  EXPECT_TRUE(insert.areAllChildrenAttached());
}

TEST_F(CounterMap, CounterMadeByAnInsertWritesStartAndIncrementZero) {
  map_->insertCounter(USER, 0);
  CounterInfo *c = map_->getCounterInfo(USER, 0);
  map_->finishCounter(*c);
  TxCounter &node = child<TxCounter>(TxCounterTable::NODE_INFO, 0);
  ASSERT_TRUE(node.isStartSet());
  ASSERT_TRUE(node.isIncrementSet());
  EXPECT_EQ(0, node.getStart());
  EXPECT_EQ(0, node.getIncrement());
}

TEST_F(CounterMap, InsertOfAFinishedCounterIsReleasedAtOnce) {
  define(PARA, 0, plainRecord(0, 2));
  map_->insertCounter(PARA, 0);
  EXPECT_EQ(0, map_->getSuspendedInsertCount());
  XNode &p = table(TxP::NODE_INFO);
  ASSERT_EQ(1, p.getChildCount());
  TxInsertCounter &insert = *static_cast<TxInsertCounter *>(p.getChildNode(0));
  EXPECT_TRUE(insert.isProducerReleased());
  EXPECT_EQ(&ENumberingStyle::UPPER_ALPHA, insert.getNumberingStyle());
}

TEST_F(CounterMap, OnlyInsertsOfTheFinishedCounterAreCompleted) {
  map_->insertCounter(PARA, 0);
  map_->insertCounter(PARA, 1);
  map_->insertCounter(PARA, 0);
  define(PARA, 0, plainRecord());
  EXPECT_EQ(1, map_->getSuspendedInsertCount());
  XNode &p = table(TxP::NODE_INFO);
  ASSERT_EQ(3, p.getChildCount());
  EXPECT_TRUE(p.getChildNode(0)->areAttributesDone());
  EXPECT_FALSE(p.getChildNode(1)->areAttributesDone());
  EXPECT_TRUE(p.getChildNode(2)->areAttributesDone());
}

// ------------------------------------------------------ counter formats

TEST_F(CounterMap, FinishedCounterWritesItsLayoutAndSharesEqualFormats) {
  defineFormat(7, 1);
  defineFormat(8, 1);
  defineFormat(9, 2);
  SOCOUNTERtag r = plainRecord(7);
  r.minGapTwips = 720;
  r.minWidthTwips = 1440;
  r.frequency = 2;
  CounterInfo *a = define(PARA, 0, r);
  r.counterFormatTagId = 8;
  CounterInfo *b = define(PARA, 1, r);
  r.counterFormatTagId = 9;
  CounterInfo *c = define(PARA, 2, r);

  // Tags 7 and 8 hold equal layouts; tag 9 has another number text.
  ASSERT_EQ(2, childCount(TxCounterFormatTable::NODE_INFO));
  ASSERT_NE(nullptr, a->getFormatReference());
  EXPECT_EQ(a->getFormatReference(), b->getFormatReference());
  ASSERT_NE(nullptr, c->getFormatReference());
  EXPECT_FALSE(c->getFormatReference()->equals(*a->getFormatReference()));

  TxCounterFormat &shared = child<TxCounterFormat>(TxCounterFormatTable::NODE_INFO, 0);
  EXPECT_EQ(shared.getNodeReference(), a->getFormatReference());
  EXPECT_TRUE(shared.isProducerDone());
  ASSERT_EQ(1, shared.getChildCount());
  EXPECT_TRUE(shared.getChildNode(0)->isProducerDone());
  EXPECT_EQ(1, shared.getOrdered());
  EXPECT_EQ(2, shared.getFrequency());
  EXPECT_FLOAT_EQ(0.5f, shared.getMinGap().getValue());
  EXPECT_EQ(&ELinearUnits::INCHES, &shared.getMinGap().getUnits());
  EXPECT_FLOAT_EQ(1.0f, shared.getMinWidth().getValue());
  EXPECT_FALSE(shared.isLeftIndentSet());
}

TEST_F(CounterMap, UnorderedStylesAndValuesNotGivenLeaveTheirAttributes) {
  struct Case {
    uint32_t style;
    uint16_t ordered;
  } cases[] = {{0, 0}, {8, 0}, {7, 0}, {1, 1}, {2, 1}};
  uint32_t tag = 20;
  for (const Case &k : cases) {
    defineFormat(tag);
    CounterInfo *c = define(PARA, 0, plainRecord(tag, k.style));
    TxCounterFormat &f = *static_cast<TxCounterFormat *>(c->getFormatReference()->getNode());
    EXPECT_EQ(k.ordered, f.getOrdered()) << k.style;
    EXPECT_FALSE(f.isFrequencySet());
    EXPECT_FALSE(f.isMinGapSet());
    EXPECT_FALSE(f.isMinWidthSet());
    ++tag;
  }
}

TEST_F(CounterMap, CounterOfTheSameTagInheritsTheFrequencyWrittenBefore) {
  defineFormat(3);
  SOCOUNTERtag r = plainRecord(3);
  r.frequency = 4;
  CounterInfo *a = define(PARA, 0, r);
  r.frequency = 0;
  r.minGapTwips = 144;
  CounterInfo *b = define(PARA, 1, r);
  ASSERT_EQ(2, childCount(TxCounterFormatTable::NODE_INFO));
  TxCounterFormat &second = *static_cast<TxCounterFormat *>(b->getFormatReference()->getNode());
  EXPECT_EQ(4, second.getFrequency());
  EXPECT_FLOAT_EQ(0.1f, second.getMinGap().getValue());
  EXPECT_NE(a->getFormatReference(), b->getFormatReference());
}

TEST_F(CounterMap, LeftIndentOfTheCounterWinsOverTheTagsIndents) {
  map_->beginCounterFormat(5);
  EXPECT_TRUE(map_->inCounterFormat());
  HorizontalOffset left(EHorizontalOrigin::LEFT_MARGIN, PhysicalLength(2.0f, ELinearUnits::INCHES));
  HorizontalOffset right(EHorizontalOrigin::RIGHT_MARGIN, PhysicalLength(1.0f, ELinearUnits::INCHES));
  HorizontalOffset first(EHorizontalOrigin::PARAGRAPH_LEFT, PhysicalLength(0.25f, ELinearUnits::INCHES));
  map_->setCounterFormatLeftIndent(right);
  map_->setCounterFormatLeftIndent(left);  // replaces the earlier one
  map_->setCounterFormatRightIndent(right);
  map_->setCounterFormatFirstIndent(first);
  stack_->openNode(TxCounterFormat::NODE_INFO);
  map_->endCounterFormat();
  EXPECT_FALSE(map_->inCounterFormat());
  ASSERT_NE(nullptr, map_->getCounterLeftIndentByTag(5));
  EXPECT_TRUE(map_->getCounterLeftIndentByTag(5)->equals(left));
  EXPECT_EQ(nullptr, map_->getCounterLeftIndentByTag(6));

  CounterInfo *fromTag = define(PARA, 0, plainRecord(5));
  TxCounterFormat &f = *static_cast<TxCounterFormat *>(fromTag->getFormatReference()->getNode());
  EXPECT_TRUE(f.getLeftIndent().equals(left));
  EXPECT_TRUE(f.getRightIndent().equals(right));
  EXPECT_TRUE(f.getFirstLineIndent().equals(first));

  SOCOUNTERtag r = plainRecord(5);
  r.leftIndentTwips = 720;
  CounterInfo *own = define(PARA, 1, r);
  TxCounterFormat &g = *static_cast<TxCounterFormat *>(own->getFormatReference()->getNode());
  EXPECT_EQ(&EHorizontalOrigin::LEFT_MARGIN, &g.getLeftIndent().getOrigin());
  EXPECT_FLOAT_EQ(0.5f, g.getLeftIndent().getOffset().getValue());
  EXPECT_TRUE(g.getRightIndent().equals(right));
}

TEST_F(CounterMap, CounterWithoutAFormatOfItsTagHasNoFormatReference) {
  CounterInfo *c = define(PARA, 0, plainRecord(42));
  EXPECT_EQ(nullptr, c->getFormatReference());
  EXPECT_EQ(0, childCount(TxCounterFormatTable::NODE_INFO));
}

TEST_F(CounterMap, ReplacedUnattachedFormatTakesItsInsertsOffTheHeldBackList) {
  map_->beginCounterFormat(1);
  stack_->openNode(TxCounterFormat::NODE_INFO);
  stack_->startContext(INSERT_IN_FORMAT, 0);
  map_->insertCounter(PARA, 0);
  map_->insertCounter(PARA, 1);
  stack_->finishContext(INSERT_IN_FORMAT);
  map_->endCounterFormat();
  EXPECT_EQ(2, map_->getSuspendedInsertCount());

  defineFormat(1);
  EXPECT_EQ(0, map_->getSuspendedInsertCount());
  // Finishing the counters must not touch the deleted inserts.
  define(PARA, 0, plainRecord(1));
  define(PARA, 1, plainRecord(1));
  EXPECT_EQ(1, childCount(TxCounterFormatTable::NODE_INFO));
}

TEST_F(CounterMap, ReplacedAttachedFormatIsReleased) {
  stack_->startContext(ATTACHED_FORMAT, 0);
  map_->beginCounterFormat(1);
  XNode *first = stack_->openNode(TxCounterFormat::NODE_INFO);
  map_->endCounterFormat();
  ASSERT_TRUE(first->isNodeAttached());
  EXPECT_FALSE(first->isProducerReleased());
  map_->beginCounterFormat(1);
  XNode *second = stack_->openNode(TxCounterFormat::NODE_INFO);
  map_->endCounterFormat();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isProducerReleased());
  EXPECT_FALSE(second->isProducerReleased());
  stack_->finishContext(ATTACHED_FORMAT);
  map_->close();
  // The tree owns it, so closing gives it up rather than deleting it.
  EXPECT_TRUE(second->isProducerReleased());
}

// ------------------------------------------------------- counter styles

TEST_F(CounterMap, StyleFillsEmptyLevelsWithItsLowestCounter) {
  TxCounterStyle *style = map_->startCounterStyle();
  ASSERT_NE(nullptr, style);
  CounterInfo *two = define(PARA, 2, plainRecord());
  CounterInfo *five = define(PARA, 5, plainRecord());
  // Filed in the style, not in the type's own map.
  EXPECT_EQ(&ECounterType::PARAGRAPH, style->getType());
  EXPECT_EQ(style, map_->finishCounterStyle());
  EXPECT_EQ(nullptr, map_->getCounterInfo(PARA, 2));

  ASSERT_EQ(6, style->getChildCount());
  for (int32_t s = 0; s < 6; ++s) {
    TxCounterLevel &level = *static_cast<TxCounterLevel *>(style->getChildNode(s));
    const CounterInfo *expected = s == 5 ? five : two;
    EXPECT_TRUE(level.getCounter()->equals(*expected->getNodeReference())) << s;
    EXPECT_EQ(nullptr, level.getFormat());
    EXPECT_TRUE(level.isProducerReleased());
  }
  EXPECT_TRUE(style->isProducerDone());
  EXPECT_EQ(style->getNodeReference(), map_->getCounterStyle(PARA));
}

TEST_F(CounterMap, DeepLevelsAreClampedToTheLastSlot) {
  defineFormat(1);
  TxCounterStyle *style = map_->startCounterStyle();
  CounterInfo *deep = define(USER, 100, plainRecord(1));
  CounterInfo *top = define(USER, 0, plainRecord());
  map_->finishCounterStyle();
  ASSERT_EQ(CounterInfoMap::MAX_COUNTER_LEVEL + 1, style->getChildCount());
  TxCounterLevel &last = *static_cast<TxCounterLevel *>(style->getChildNode(CounterInfoMap::MAX_COUNTER_LEVEL));
  EXPECT_TRUE(last.getCounter()->equals(*deep->getNodeReference()));
  EXPECT_EQ(deep->getFormatReference(), last.getFormat());
  TxCounterLevel &middle = *static_cast<TxCounterLevel *>(style->getChildNode(30));
  EXPECT_TRUE(middle.getCounter()->equals(*top->getNodeReference()));
}

TEST_F(CounterMap, StyleLifecycleErrorsAndEmptyStyles) {
  EXPECT_EQ(nullptr, map_->finishCounterStyle());
  TxCounterStyle *style = map_->startCounterStyle();
  ASSERT_NE(nullptr, style);
  expectMisuse([&] { map_->startCounterStyle(); }, "counter_style is already started");
  // A style without counters is left as it is.
  EXPECT_EQ(style, map_->finishCounterStyle());
  EXPECT_EQ(0, style->getChildCount());
  EXPECT_FALSE(style->areAttributesDone());
  EXPECT_FALSE(style->isTypeSet());
  EXPECT_NE(nullptr, map_->startCounterStyle());
}

TEST_F(CounterMap, StyleOnDemandIsBuiltOnceFromTheTypesCounters) {
  EXPECT_EQ(nullptr, map_->getCounterStyle(PARA));
  EXPECT_EQ(0, stack_->isNodeOpen(TxCounterStyleTable::NODE_INFO));

  define(PARA, 0, plainRecord());
  define(PARA, 1, plainRecord());
  NodeReference *ref = map_->getCounterStyle(PARA);
  ASSERT_NE(nullptr, ref);
  EXPECT_EQ(ref, map_->getCounterStyle(PARA));
  ASSERT_EQ(1, childCount(TxCounterStyleTable::NODE_INFO));
  TxCounterStyle &style = child<TxCounterStyle>(TxCounterStyleTable::NODE_INFO, 0);
  EXPECT_EQ(ref, style.getNodeReference());
  EXPECT_EQ(&ECounterType::PARAGRAPH, style.getType());
  EXPECT_EQ(2, style.getChildCount());
  EXPECT_TRUE(style.isProducerReleased());
  // Another type has a style of its own.
  EXPECT_EQ(nullptr, map_->getCounterStyle(USER));

  // A new counter of the type ends the style in force.
  define(PARA, 0, plainRecord());
  NodeReference *next = map_->getCounterStyle(PARA);
  ASSERT_NE(nullptr, next);
  EXPECT_NE(ref, next);
}

TEST_F(CounterMap, SettingADefinedStyleTakesItsCountersAndFinishesTheOldOnes) {
  CounterInfo *own = map_->createCounterInfo(PARA, 0);
  TxCounterStyle *style = map_->startCounterStyle();
  CounterInfo *inStyle = define(PARA, 0, plainRecord());
  map_->finishCounterStyle();
  EXPECT_EQ(own, map_->getCounterInfo(PARA, 0));
  EXPECT_FALSE(own->isDone());

  map_->setCounterStyle(PARA, style->getNodeReference());
  EXPECT_TRUE(own->isDone());
  EXPECT_EQ(inStyle, map_->getCounterInfo(PARA, 0));
  EXPECT_EQ(style->getNodeReference(), map_->getCounterStyle(PARA));

  map_->resetCounterStyle(ECounterType::PARAGRAPH);
  map_->setCounterStyle(PARA, nullptr);
  EXPECT_EQ(nullptr, map_->getCounterInfo(PARA, 0));
}

// ------------------------------------------- nothing declared, closing

TEST_F(CounterMap, WithoutDeclaredTablesNothingIsBuilt) {
  define(PARA, 0, plainRecord());
  stack_->startContext(TERMINATING, 0);
  EXPECT_EQ(nullptr, map_->createCounterInfo(PARA, 1));
  map_->insertCounter(PARA, 2);
  EXPECT_EQ(0, map_->getSuspendedInsertCount());
  EXPECT_EQ(nullptr, map_->getCounterStyle(PARA));
  EXPECT_EQ(nullptr, map_->startCounterStyle());
  map_->beginCounterFormat(4);
  map_->endCounterFormat();
  EXPECT_FALSE(map_->inCounterFormat());
  stack_->finishContext(TERMINATING);
  // An existing finished counter is still inserted where the text allows it.
  map_->insertCounter(PARA, 0);
  EXPECT_EQ(1, table(TxP::NODE_INFO).getChildCount());
  EXPECT_EQ(1, childCount(TxCounterTable::NODE_INFO));
}

TEST_F(CounterMap, CloseFinishesOpenCountersAndFreesSharedFormatKeys) {
  defineFormat(1, 1);
  define(PARA, 0, plainRecord(1));
  CounterInfo *open = map_->createCounterInfo(USER, 3);
  TxCounter &node = open->getCounterNode();
  map_->insertCounter(USER, 3);
  EXPECT_EQ(1, map_->getSuspendedInsertCount());
  map_->close();
  EXPECT_TRUE(node.isProducerReleased());
  EXPECT_EQ(0, map_->getSuspendedInsertCount());
  // The stack's end of document releases what is left in its unique maps;
  // the map's key copies are gone by then.
  stack_->done();
}

}  // namespace
}  // namespace counters_test
