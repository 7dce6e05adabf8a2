#include "engine/resources/maps/TransformMap.h"

#include <gtest/gtest.h>

#include "../factories/FactoryFixture.h"
#include "vocabulary/draw/DrawElements.h"
#include "xtree/XRootNode.h"

namespace {

using rtest::FactoryTest;

SOTRANSFORMtag record(uint32_t flags) {
  SOTRANSFORMtag r = {};
  r.flags = flags;
  return r;
}

SOTRANSFORMtag offsetX(int32_t offset) {
  SOTRANSFORMtag r = record(SOTRANSFORMtag::OFFSET_X);
  r.offsetX = offset;
  return r;
}

SOTRANSFORMtag scaleX(uint32_t ratio, int32_t x, int32_t y) {
  SOTRANSFORMtag r = record(SOTRANSFORMtag::SCALE_X);
  r.scaleX = ratio;
  r.origin = {x, y};
  return r;
}

class TransformMapTest : public FactoryTest {
 protected:
  TransformMapTest() : map(s) {}

  static DrAffineTransform *transformOf(XNode *node) {
    if (node == nullptr || &node->getNodeInfo() != &DrAffineTransform::NODE_INFO) return nullptr;
    return static_cast<DrAffineTransform *>(node);
  }
  static DrAffineTransform *nodeOf(NodeReference *reference) {
    return reference != nullptr ? transformOf(reference->getNode()) : nullptr;
  }
  XNode &table() { return *s.stack->openNode(DrTransformTable::NODE_INFO); }

  TransformMap map;
};

TEST_F(TransformMapTest, LastRecordIsOutermostAndTheFirstIsHandedBack) {
  const SOTRANSFORMtag records[] = {offsetX(5), scaleX(0x00020001, 3, 4)};
  DrAffineTransform *a = nodeOf(map.createTransform(records, 2, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  DrAffineTransform *b = transformOf(a->getParentNode());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getParentNode(), &table());

  // Only the fields the flags select are set; an offset does not take the
  // origin, a scale does.
  EXPECT_TRUE(a->isOffsetXSet());
  EXPECT_FLOAT_EQ(a->getOffsetX(), 5.0f);
  EXPECT_FALSE(a->isOriginXSet());
  EXPECT_FALSE(a->isOffsetYSet());
  EXPECT_FALSE(a->isScaleXSet());
  EXPECT_TRUE(a->areAttributesDone());
  EXPECT_FALSE(a->areAllChildrenAttached());

  EXPECT_FLOAT_EQ(b->getScaleX().getValue(), 200.0f);
  EXPECT_FLOAT_EQ(b->getOriginX(), 3.0f);
  EXPECT_FLOAT_EQ(b->getOriginY(), 4.0f);
  EXPECT_FALSE(b->isOffsetXSet());
  EXPECT_FALSE(b->isScaleYSet());
}

TEST_F(TransformMapTest, EqualListsShareTheirChainButRotationsAreAlwaysNew) {
  const SOTRANSFORMtag records[] = {offsetX(5), scaleX(0x00020001, 3, 4)};
  NodeReference *first = map.createTransform(records, 2, 0, 0, 0);
  EXPECT_EQ(map.createTransform(records, 2, 0, 0, 0), first);
  EXPECT_EQ(table().getChildCount(), 1);

  DrAffineTransform *r1 = nodeOf(map.createTransform(records, 2, 7, 8, 30));
  DrAffineTransform *r2 = nodeOf(map.createTransform(records, 2, 7, 8, 30));
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_NE(r1, r2);
  EXPECT_EQ(r1->getParentNode(), first->getNode());
  EXPECT_EQ(r2->getParentNode(), first->getNode());
  EXPECT_FLOAT_EQ(r1->getOriginX(), 7.0f);
  EXPECT_FLOAT_EQ(r1->getOriginY(), 8.0f);
  EXPECT_FLOAT_EQ(r1->getRotation().getValue(), 30.0f);
  EXPECT_EQ(&r1->getRotation().getType(), &EAngularUnits::DEGREES);
}

TEST_F(TransformMapTest, ARecordUnderAnotherParentGetsItsOwnElement) {
  const SOTRANSFORMtag shared = offsetX(1);
  const SOTRANSFORMtag underTwo[] = {shared, offsetX(2)};
  const SOTRANSFORMtag underThree[] = {shared, offsetX(3)};
  XNode *a = map.createTransform(underTwo, 2, 0, 0, 0)->getNode();
  XNode *b = map.createTransform(underThree, 2, 0, 0, 0)->getNode();
  EXPECT_NE(a, b);
  EXPECT_NE(a->getParentNode(), b->getParentNode());
  // Alone, it goes right under the table.
  const XNode *alone = map.createTransform(&shared, 1, 0, 0, 0)->getNode();
  EXPECT_EQ(alone->getParentNode(), &table());
  EXPECT_EQ(table().getChildCount(), 3);
}

TEST_F(TransformMapTest, RecordsSelectingNothingAreSkipped) {
  const SOTRANSFORMtag nothing[] = {record(0x1), record(0)};
  EXPECT_EQ(map.createTransform(nothing, 2, 0, 0, 0), nullptr);
  EXPECT_EQ(map.createTransform(nullptr, 3, 0, 0, 0), nullptr);
  EXPECT_EQ(map.createTransform(nothing, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(table().getChildCount(), 0);

  // A skipped outer record leaves the parent as it was.
  const SOTRANSFORMtag mixed[] = {offsetX(4), record(0x1)};
  XNode *a = map.createTransform(mixed, 2, 0, 0, 0)->getNode();
  EXPECT_EQ(a->getParentNode(), &table());

  // Only a rotation: directly under the table.
  DrAffineTransform *rotation = nodeOf(map.createTransform(nothing, 2, 1, 2, -45));
  ASSERT_NE(rotation, nullptr);
  EXPECT_EQ(rotation->getParentNode(), &table());
  EXPECT_FLOAT_EQ(rotation->getRotation().getValue(), -45.0f);
}

TEST_F(TransformMapTest, RotationWordIsNormalisedToTheDrawingsAxes) {
  const struct {
    bool clockwise;
    float degrees;
  } cases[] = {{false, 90.0f}, {true, 270.0f}};
  for (const auto &c : cases) {
    s.clockwise = c.clockwise;
    SOTRANSFORMtag r = record(SOTRANSFORMtag::ROTATION);
    r.rotation = 900;
    r.origin = {10, 20};
    DrAffineTransform *node = nodeOf(map.createTransform(&r, 1, 0, 0, 0));
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getRotation().getValue(), c.degrees) << c.clockwise;
    EXPECT_FLOAT_EQ(node->getOriginX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getOriginY(), 20.0f);
    map.close();
  }
}

// A ratio becomes a percentage: 1:1 is 100%.
TEST_F(TransformMapTest, RatiosArePerCentAndAZeroDenominatorSetsNothing) {
  const struct {
    uint32_t ratio;
    bool set;
    float fraction;
  } cases[] = {
      {0x00010001, true, 100.0f}, {0x00010002, true, 50.0f},  {0xFFFF0001, true, 6553500.0f},
      {0x00030004, true, 75.0f},  {0x00050000, false, 0.0f}, {0, false, 0.0f},
  };
  for (const auto &c : cases) {
    SOTRANSFORMtag r = record(SOTRANSFORMtag::SCALE_X | SOTRANSFORMtag::SCALE_Y | SOTRANSFORMtag::SKEW_X |
                              SOTRANSFORMtag::SKEW_Y);
    r.scaleX = r.scaleY = r.skewX = r.skewY = c.ratio;
    DrAffineTransform *node = nodeOf(map.createTransform(&r, 1, 0, 0, 0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->isScaleXSet(), c.set) << std::hex << c.ratio;
    EXPECT_EQ(node->isScaleYSet(), c.set);
    EXPECT_EQ(node->isSkewXSet(), c.set);
    EXPECT_EQ(node->isSkewYSet(), c.set);
    if (c.set) {
      EXPECT_FLOAT_EQ(node->getScaleX().getValue(), c.fraction);
      EXPECT_FLOAT_EQ(node->getSkewY().getValue(), c.fraction);
    }
    // The origin comes with any scale or skew.
    EXPECT_TRUE(node->isOriginXSet());
  }
}

TEST_F(TransformMapTest, NoTransformWithoutAnOpenTable) {
  s.stack->startContext(rtest::PLAIN, 0);
  const SOTRANSFORMtag r = offsetX(1);
  EXPECT_EQ(map.createTransform(&r, 1, 0, 0, 90), nullptr);
}

TEST_F(TransformMapTest, CloseReleasesEveryElementAndForgetsTheChains) {
  const SOTRANSFORMtag records[] = {offsetX(1), offsetX(2)};
  XNode *inner = map.createTransform(records, 2, 0, 0, 0)->getNode();
  XNode *outer = inner->getParentNode();
  DrAffineTransform *rotation = nodeOf(map.createTransform(records, 2, 0, 0, 15));
  ASSERT_NE(rotation, nullptr);
  map.close();
  EXPECT_TRUE(rotation->isProducerReleased());
  EXPECT_TRUE(inner->isProducerReleased());
  EXPECT_TRUE(outer->isProducerReleased());
  NodeReference *again = map.createTransform(records, 2, 0, 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->getNode(), inner);
}

TEST_F(TransformMapTest, ADocumentWithTransformsCanBeFinished) {
  const SOTRANSFORMtag records[] = {offsetX(1), scaleX(0x00010002, 0, 0)};
  ASSERT_NE(map.createTransform(records, 2, 5, 5, 45), nullptr);
  map.close();
  s.tree->getRootNode().resumeWrite();
  s.stack->finishContext(s.stack->getBottomContext());
  EXPECT_TRUE(s.tree->getRootNode().finishDocument());
}

}  // namespace
