// Locators and their segments, and the prototype segments that are kept
// once per source location and cloned into every locator that uses it.
#include <gtest/gtest.h>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"
#include "util/Exception.h"
#include "vocabulary/common/LocatorPrototype.h"

namespace {

class Locators : public VocabularyFixture {};

TEST_F(Locators, RangeWithOffsetOnly) {
  LocatorRange &a = make<LocatorRange>();
  LocatorRange &b = make<LocatorRange>();
  a.setOffset(512);
  b.setOffset(512);
  b.setLength(64);
  ASSERT_EQ(0u, write(a));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(1u, w.size());
  EXPECT_EQ(0x40010017u, w[0].id);
  EXPECT_EQ(512, w[0].as<int32_t>());
  EXPECT_FALSE(a.equals(b));
  b.removeLength();
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());
}

TEST_F(Locators, CloneKeepsItsTextWhenTheSourceGoes) {
  LocatorOle *source = static_cast<LocatorOle *>(tree_->createNode(LocatorOle::NODE_INFO, tree_->allocateNodeId()));
  source->setPath(wstr("4f4c45"));
  source->setPathEncoding(EEncoding::HEX);
  XNode *copy = source->clone();
  nodes_.emplace_back(copy);
  EXPECT_NE(source->getId(), copy->getId());
  delete source;
  ASSERT_EQ(0u, write(*copy));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(2u, w.size());
  EXPECT_EQ(0x32010021u, w[0].id);
  EXPECT_EQ(u"4f4c45", w[0].text());
  EXPECT_EQ(0x4E010036u, w[1].id);
  EXPECT_EQ(EEncoding::HEX.getValue(), w[1].as<uint32_t>());
}

TEST_F(Locators, ObjectNotYetProducedIsReferredToByItsReservedId) {
  uint32_t reserved = tree_->allocateNodeId();
  LocatorObject &o = make<LocatorObject>();
  o.setObject(*tree_->createNodeReference(reserved));
  ASSERT_EQ(0u, write(o));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(1u, w.size());
  EXPECT_EQ(0x4B010052u, w[0].id);
  EXPECT_EQ(uint32_t(XO_ATTR_IDREF), w[0].kind);
  EXPECT_EQ(reserved, w[0].number);
}

class Prototypes : public VocabularyFixture {
 protected:
  template <typename T>
  T *detached() {
    return static_cast<T *>(tree_->createNode(T::NODE_INFO, tree_->allocateNodeId()));
  }
};

TEST_F(Prototypes, EveryLocatorGetsClonesInOrderAndThePrototypesStayDetached) {
  LocatorPrototype proto;
  LocatorUrl *url = detached<LocatorUrl>();
  url->setProtocol(wstr("http"));
  url->setHostName(wstr("example.org"));
  LocatorBookmark *mark = detached<LocatorBookmark>();
  mark->setBookmarkName(wstr("part2"));
  proto.add(url);
  proto.add(mark);

  Locator &first = make<Locator>();
  TxHyperlink &link = make<TxHyperlink>();
  proto.appendClonesTo(first);
  proto.appendClonesTo(link);
  for (XNode *parent : {static_cast<XNode *>(&first), static_cast<XNode *>(&link)}) {
    ASSERT_EQ(2, parent->getChildCount());
    for (int32_t i = 0; i < 2; ++i) {
      XNode &clone = *parent->getChildNode(i);
      EXPECT_TRUE(clone.equals(*proto.get(i)));
      EXPECT_NE(proto.get(i)->getId(), clone.getId());
      EXPECT_TRUE(clone.isProducerReleased());
      EXPECT_TRUE(clone.isProducerDone());
    }
  }
  EXPECT_FALSE(url->isNodeAttached());
  EXPECT_FALSE(mark->isNodeAttached());
  // The prototypes go with proto; the sanitizer's leak check holds it to that.
}

TEST_F(Prototypes, RefusedNodesStayTheCallers) {
  LocatorPrototype proto;
  Locator &parent = make<Locator>();
  LocatorFile &attached = appendNew<LocatorFile>(parent);
  TxP &notASegment = make<TxP>();
  struct Case {
    const char *what;
    XNode *node;
  } cases[] = {{"attached segment", &attached}, {"not a segment", &notASegment}, {"null", nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    try {
      proto.add(c.node);
      ADD_FAILURE() << "accepted";
    } catch (const QelErrException &e) {
      EXPECT_EQ(15u, e.getCode() & 0xFFFFu);
    }
  }
  EXPECT_EQ(0, proto.size());
}

}  // namespace
