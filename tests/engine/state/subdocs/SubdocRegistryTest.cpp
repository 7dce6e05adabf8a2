#include "engine/state/subdocs/SubdocRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../ChunkerDocument.h"
#include "engine/state/AttributeFactory.h"
#include "xtree/NodeReference.h"

namespace {

using enginetest::ChunkerDocument;

class Services : public SubdocServices {
 public:
  ContextStack &getContextStack() override { return *stack; }
  NodeReference *getCounterStyle(const ECounterType &type) override {
    asked.push_back(&type);
    return &type == &ECounterType::FOOTNOTE ? footnoteStyle : nullptr;
  }
  ContextStack *stack = nullptr;
  NodeReference *footnoteStyle = nullptr;
  std::vector<const ECounterType *> asked;
};

class SubdocRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.placeInHolder({&WpHeader::NODE_INFO, &WpFooter::NODE_INFO, &WpHeaderRef::NODE_INFO, &WpFooterRef::NODE_INFO,
                       &WpNote::NODE_INFO, &WpNoteRef::NODE_INFO, &WpNoteSlot::NODE_INFO});
    stack->startContext(CONTEXT_WP_DOCUMENT, 0);
    paragraph = stack->openNode(TxP::NODE_INFO);
    ChunkerDocument::holder() = paragraph;
    services.stack = stack;
    services.footnoteStyle = doc.tree->createNodeReference(900001);
    registry = new SubdocRegistry(services);
  }
  void TearDown() override { delete registry; }

  // A subdocument or note text holding one text node, which is answered.
  XNode *deliverText(TxS *story) {
    EXPECT_NE(nullptr, story);
    return doc.appendText(*story);
  }
  XNode *subdocText(uint32_t id) {
    XNode *text = deliverText(registry->beginSubdoc(id));
    registry->endSubdoc(id);
    return text;
  }
  void headerSlot(uint32_t slotId, uint32_t flags = SubdocRegistry::SLOT_HEADER, uint32_t positionFlags = 0) {
    registry->registerSlot(slotId, flags, AttributeFactory::createMargin(10, 20, 30, 40), first, second,
                           positionFlags);
  }
  // Children of the paragraph of the given element, in order.
  std::vector<XNode *> placed(const XNodeInfo &element) const {
    std::vector<XNode *> out;
    for (int32_t i = 0; i < paragraph->getChildCount(); ++i) {
      XNode *child = paragraph->getChildNode(i);
      if (child != nullptr && &child->getNodeInfo() == &element) out.push_back(child);
    }
    return out;
  }

  ChunkerDocument doc;
  ChunkerContextStack *stack = doc.stack;
  XNode *paragraph = nullptr;
  Services services;
  SubdocRegistry *registry = nullptr;
  SOPAGEPOSITIONtag first{};
  SOPAGEPOSITIONtag second{};
};

TEST_F(SubdocRegistryTest, HeaderTextEndedBeforeItsSlotInstallsItMovesIntoTheHeader) {
  headerSlot(1);
  XNode *text = subdocText(5);
  EXPECT_FALSE(stack->isContextStarted(CONTEXT_SUBDOC_TEXT_TAG, 5));
  EXPECT_TRUE(placed(WpHeader::NODE_INFO).empty());

  registry->installSubdoc(5, 1);
  std::vector<XNode *> headers = placed(WpHeader::NODE_INFO);
  ASSERT_EQ(1u, headers.size());
  EXPECT_EQ(headers[0], text->getParentNode());
  EXPECT_TRUE(headers[0]->isProducerReleased());
  EXPECT_TRUE(static_cast<WpHeader *>(headers[0])->getMargin().equals(AttributeFactory::createMargin(10, 20, 30, 40)));

  std::vector<XNode *> refs = placed(WpHeaderRef::NODE_INFO);
  ASSERT_EQ(1u, refs.size());
  WpHeaderRef &ref = *static_cast<WpHeaderRef *>(refs[0]);
  EXPECT_EQ(registry->getSlotById(1)->installedSubdoc, ref.getHeader());
  EXPECT_EQ(&EHeaderFooterMode::ENABLE, ref.getMode());
  EXPECT_TRUE(ref.isProducerReleased());
}

TEST_F(SubdocRegistryTest, HeaderInstalledBeforeItsTextWaitsUntilTheTextEnds) {
  headerSlot(1);
  registry->installSubdoc(5, 1);
  std::vector<XNode *> headers = placed(WpHeader::NODE_INFO);
  ASSERT_EQ(1u, headers.size());
  EXPECT_FALSE(headers[0]->isProducerReleased());
  EXPECT_TRUE(headers[0]->areAttributesDone());

  XNode *text = subdocText(5);
  EXPECT_EQ(headers[0], text->getParentNode());
  EXPECT_TRUE(headers[0]->isProducerReleased());
}

TEST_F(SubdocRegistryTest, SecondSubdocumentInASlotFirstDisablesTheFirst) {
  headerSlot(1);
  registry->installSubdoc(5, 1);
  NodeReference *firstHeader = registry->getSlotById(1)->installedSubdoc;
  registry->installSubdoc(6, 1);
  NodeReference *secondHeader = registry->getSlotById(1)->installedSubdoc;
  ASSERT_NE(firstHeader, secondHeader);

  std::vector<XNode *> refs = placed(WpHeaderRef::NODE_INFO);
  ASSERT_EQ(3u, refs.size());
  struct Expected {
    NodeReference *header;
    const EHeaderFooterMode *mode;
  } expected[] = {{firstHeader, &EHeaderFooterMode::ENABLE},
                  {firstHeader, &EHeaderFooterMode::DISABLE},
                  {secondHeader, &EHeaderFooterMode::ENABLE}};
  for (size_t i = 0; i < refs.size(); ++i) {
    WpHeaderRef &ref = *static_cast<WpHeaderRef *>(refs[i]);
    EXPECT_EQ(expected[i].header, ref.getHeader()) << i;
    EXPECT_EQ(expected[i].mode, ref.getMode()) << i;
  }
  // The disabling reference comes before the new header.
  EXPECT_LT(refs[1]->getNodeIndex(), placed(WpHeader::NODE_INFO)[1]->getNodeIndex());

  // Re-registering the slot disables what it shows, then forgets it.
  headerSlot(1);
  EXPECT_EQ(4u, placed(WpHeaderRef::NODE_INFO).size());
  EXPECT_EQ(&EHeaderFooterMode::DISABLE, static_cast<WpHeaderRef *>(placed(WpHeaderRef::NODE_INFO)[3])->getMode());
  EXPECT_EQ(nullptr, registry->getSlotById(1)->installedSubdoc);
  registry->done();
}

TEST_F(SubdocRegistryTest, SlotFlagsChooseTheElementAndThePagesOfItsReferences) {
  struct Case {
    uint32_t flags;
    const XNodeInfo &subdoc;
    const XNodeInfo &ref;
    bool firstPage, evenPages, oddPages;
  } cases[] = {
      {SubdocRegistry::SLOT_HEADER | SubdocRegistry::SLOT_FIRST_PAGE, WpHeader::NODE_INFO, WpHeaderRef::NODE_INFO,
       true, false, false},
      {SubdocRegistry::SLOT_EVEN_PAGES, WpFooter::NODE_INFO, WpFooterRef::NODE_INFO, false, true, false},
      {SubdocRegistry::SLOT_ODD_PAGES | SubdocRegistry::SLOT_EVEN_PAGES, WpFooter::NODE_INFO,
       WpFooterRef::NODE_INFO, false, true, true},
      {SubdocRegistry::SLOT_OTHER, WpFooter::NODE_INFO, WpFooterRef::NODE_INFO, false, false, false},
  };
  uint32_t slotId = 10;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    size_t before = placed(c.ref).size();
    headerSlot(slotId, c.flags);
    registry->installSubdoc(slotId, slotId);
    registry->pageSuppressSlot(slotId);
    std::vector<XNode *> refs = placed(c.ref);
    ASSERT_EQ(before + 2, refs.size());
    WpAbstractSubdocRef &ref = *static_cast<WpAbstractSubdocRef *>(refs[before + 1]);
    EXPECT_EQ(&EHeaderFooterMode::DISABLE_PAGE, ref.getMode());
    EXPECT_EQ(c.firstPage, ref.isFirstPageSet());
    EXPECT_EQ(c.evenPages, ref.isEvenPagesSet());
    EXPECT_EQ(c.oddPages, ref.isOddPagesSet());
    XNode *subdoc = registry->getSlotById(slotId)->installedSubdoc->getNode();
    ASSERT_NE(nullptr, subdoc);
    EXPECT_EQ(&c.subdoc, &subdoc->getNodeInfo());
    ++slotId;
  }
  registry->done();
}

TEST_F(SubdocRegistryTest, PositionFlagsLeaveOutPartsOfThePositions) {
  first.verticalOrigin = 0x22;
  first.horizontalOrigin = 0x21;
  first.horizontalOffset = 1440;
  first.verticalOffset = 720;
  second.verticalOrigin = 0x24;
  second.horizontalOrigin = 0x22;
  second.horizontalOffset = 2880;
  second.verticalOffset = 360;
  ASSERT_NE(nullptr, AttributeFactory::createHorizontalOrigin(first));
  ASSERT_NE(nullptr, AttributeFactory::createVerticalOrigin(first));
  ASSERT_NE(nullptr, AttributeFactory::createHorizontalOrigin(second));
  ASSERT_NE(nullptr, AttributeFactory::createVerticalOrigin(second));

  struct Case {
    uint32_t slotFlags, positionFlags;
    bool left, top, right, bottom;
  } cases[] = {
      {SubdocRegistry::SLOT_HEADER, 0, true, true, true, true},
      {SubdocRegistry::SLOT_HEADER, 1, false, true, false, true},
      {SubdocRegistry::SLOT_HEADER, 4, true, false, true, true},
      {SubdocRegistry::SLOT_HEADER, 8, true, true, true, false},
      {SubdocRegistry::SLOT_HEADER, 2, true, true, true, false},
      {SubdocRegistry::SLOT_HEADER | SubdocRegistry::SLOT_OTHER, 2, true, true, true, false},
      {0, 2, true, true, true, true},
      {0, 13, false, false, false, false},
  };
  uint32_t slotId = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.slotFlags << "/" << c.positionFlags);
    headerSlot(slotId, c.slotFlags, c.positionFlags);
    registry->installSubdoc(slotId, slotId);
    XNode *node = registry->getSlotById(slotId)->installedSubdoc->getNode();
    ASSERT_NE(nullptr, node);
    auto check = [&](auto &subdoc) {
      EXPECT_EQ(c.left, subdoc.isLeftOriginSet());
      EXPECT_EQ(c.left, subdoc.isLeftOffsetSet());
      EXPECT_EQ(c.top, subdoc.isTopOriginSet());
      EXPECT_EQ(c.top, subdoc.isTopOffsetSet());
      EXPECT_EQ(c.right, subdoc.isRightOriginSet());
      EXPECT_EQ(c.right, subdoc.isRightOffsetSet());
      EXPECT_EQ(c.bottom, subdoc.isBottomOriginSet());
      EXPECT_EQ(c.bottom, subdoc.isBottomOffsetSet());
      if (c.left) {
        EXPECT_EQ(AttributeFactory::createHorizontalOrigin(first), subdoc.getLeftOrigin());
        EXPECT_TRUE(AttributeFactory::createHorizontalOffset(first).equals(subdoc.getLeftOffset()));
      }
      if (c.bottom) {
        EXPECT_EQ(AttributeFactory::createVerticalOrigin(second), subdoc.getBottomOrigin());
        EXPECT_TRUE(AttributeFactory::createVerticalOffset(second).equals(subdoc.getBottomOffset()));
      }
    };
    if ((c.slotFlags & SubdocRegistry::SLOT_HEADER) != 0) {
      check(*static_cast<WpHeader *>(node));
    } else {
      check(*static_cast<WpFooter *>(node));
    }
    ++slotId;
  }
  registry->done();
}

TEST_F(SubdocRegistryTest, UnknownSlotsAndEmptySlotsDoNothing) {
  registry->installSubdoc(5, 99);
  registry->disableSlot(99);
  headerSlot(1);
  registry->disableSlot(1);
  registry->pageSuppressSlot(1);
  EXPECT_EQ(nullptr, registry->getSlotById(99));
  EXPECT_TRUE(placed(WpHeader::NODE_INFO).empty());
  EXPECT_TRUE(placed(WpHeaderRef::NODE_INFO).empty());
  // An end without a begin changes nothing either.
  registry->endSubdoc(7);
  registry->endNoteReference(CONTEXT_NOTE_REFERENCE_TAG, 7);
}

TEST_F(SubdocRegistryTest, NoteTextEndsInsideTheNoteReferenceWhicheverComesFirst) {
  for (bool textFirst : {true, false}) {
    SCOPED_TRACE(textFirst);
    const uint32_t id = textFirst ? 1 : 2;
    XNode *text = nullptr;
    auto deliver = [&] {
      text = deliverText(registry->beginNoteReference(CONTEXT_NOTE_REFERENCE_TAG, id));
      registry->endNoteReference(CONTEXT_NOTE_REFERENCE_TAG, id);
      EXPECT_FALSE(stack->isContextStarted(CONTEXT_NOTE_REFERENCE_TAG, id));
    };
    if (textFirst) deliver();
    NodeReference *note = registry->createNoteNode(1, id);
    ASSERT_NE(nullptr, note);
    if (!textFirst) deliver();

    XNode *ref = text->getParentNode();
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(&WpNoteRef::NODE_INFO, &ref->getNodeInfo());
    EXPECT_EQ(note, static_cast<WpNoteRef *>(ref)->getNote());
    EXPECT_TRUE(ref->isProducerReleased());
    WpNote &noteNode = *static_cast<WpNote *>(note->getNode());
    EXPECT_EQ(registry->getNoteSlotNode(1), noteNode.getNoteSlot());
  }
  // Both notes share the slot of their index.
  EXPECT_EQ(1u, placed(WpNoteSlot::NODE_INFO).size());
  registry->done();
}

TEST_F(SubdocRegistryTest, NoteTextOfASubdocumentGoesIntoTheWpNote) {
  // A note whose text arrives as a subdocument text: the wp.note is its
  // container, and a note reference begun inside it is refused.
  TxS *story = registry->beginSubdoc(3);
  EXPECT_EQ(nullptr, registry->beginNoteReference(CONTEXT_NOTE_REFERENCE_TAG_2, 3));
  XNode *text = deliverText(story);
  registry->endSubdoc(3);
  NodeReference *note = registry->createNoteNode(0, 3);
  ASSERT_NE(nullptr, note);
  EXPECT_EQ(&WpNote::NODE_INFO, &text->getParentNode()->getNodeInfo());
  registry->done();
}

TEST_F(SubdocRegistryTest, NoteSlotIndexesChooseTheNotePosition) {
  const ENotePosition *expected[] = {&ENotePosition::WINDOW, &ENotePosition::END_OF_PAGE,
                                     &ENotePosition::END_OF_DOCUMENT, &ENotePosition::WINDOW,
                                     &ENotePosition::WINDOW, &ENotePosition::WINDOW};
  for (uint32_t index = 0; index < 6; ++index) {
    NodeReference *slot = registry->getNoteSlotNode(index);
    ASSERT_NE(nullptr, slot) << index;
    EXPECT_EQ(slot, registry->getNoteSlotNode(index)) << index;
    EXPECT_EQ(expected[index], static_cast<WpNoteSlot *>(slot->getNode())->getNotePosition()) << index;
  }
  EXPECT_EQ(nullptr, registry->getNoteSlotNode(6));
  EXPECT_EQ(nullptr, registry->createNoteSlotNode(6));
  EXPECT_EQ(nullptr, registry->createNoteNode(6, 1));
  EXPECT_TRUE(placed(WpNote::NODE_INFO).empty());

  // A new slot node for an index completes the one it replaces.
  XNode *old = registry->getNoteSlotNode(0)->getNode();
  NodeReference *fresh = registry->createNoteSlotNode(0);
  EXPECT_NE(old, fresh->getNode());
  EXPECT_TRUE(old->isProducerDone());
  registry->done();
}

TEST_F(SubdocRegistryTest, ReleasingNoteSlotsSetsCounterStylesAndLaterUseMakesNewSlots) {
  XNode *footnotes = registry->getNoteSlotNode(1)->getNode();
  XNode *endnotes = registry->getNoteSlotNode(2)->getNode();
  XNode *window = registry->getNoteSlotNode(0)->getNode();
  registry->releaseNoteSlots();

  EXPECT_EQ(services.footnoteStyle, static_cast<WpNoteSlot *>(footnotes)->getCounterStyle());
  EXPECT_EQ(nullptr, static_cast<WpNoteSlot *>(endnotes)->getCounterStyle());
  EXPECT_EQ(nullptr, static_cast<WpNoteSlot *>(window)->getCounterStyle());
  ASSERT_EQ(2u, services.asked.size());
  EXPECT_EQ(&ECounterType::FOOTNOTE, services.asked[0]);
  EXPECT_EQ(&ECounterType::ENDNOTE, services.asked[1]);
  for (XNode *slot : {footnotes, endnotes, window}) EXPECT_TRUE(slot->isProducerReleased());

  NodeReference *again = registry->getNoteSlotNode(1);
  ASSERT_NE(nullptr, again);
  EXPECT_NE(footnotes, again->getNode());
  EXPECT_EQ(4u, placed(WpNoteSlot::NODE_INFO).size());
  registry->done();
  EXPECT_TRUE(again->getNode() == nullptr);
}

TEST_F(SubdocRegistryTest, DoneReleasesWaitingContainersAndNoteReferencesAndDropsWaitingTexts) {
  headerSlot(1);
  registry->installSubdoc(5, 1);              // a header without its text
  subdocText(6);                              // a text without its container
  registry->createNoteNode(1, 7);             // a note reference without its text
  XNode *header = placed(WpHeader::NODE_INFO)[0];
  XNode *noteRef = placed(WpNoteRef::NODE_INFO)[0];
  XNode *note = placed(WpNote::NODE_INFO)[0];
  registry->done();
  for (XNode *node : {header, noteRef, note}) EXPECT_TRUE(node->isProducerReleased());
  // What is left dangling afterwards finds nothing to join.
  registry->installSubdoc(6, 1);
  EXPECT_TRUE(placed(WpHeader::NODE_INFO)[1]->getChildCount() == 0);
}

TEST_F(SubdocRegistryTest, ContainerOutsideTheTreeIsCompletedNotReleased) {
  ChunkerDocument::holder() = nullptr;
  XNode *container = stack->createNode(WpNote::NODE_INFO);
  ASSERT_NE(nullptr, container);
  stack->suspendNode(WpNote::NODE_INFO);
  XNode *text = subdocText(4);
  registry->registerSubdocContainer(*container, 4);
  EXPECT_EQ(container, text->getParentNode());
  EXPECT_TRUE(container->isProducerDone());
  EXPECT_FALSE(container->isProducerReleased());
  delete container;
}

// A move that throws (a container closed by someone else) must not strand
// the text, off its tracker by then: it waits and is freed at the end.
TEST_F(SubdocRegistryTest, ATextWhoseMoveThrowsWaitsAndIsFreedAtTheEnd) {
  headerSlot(1);
  registry->installSubdoc(5, 1);
  placed(WpHeader::NODE_INFO)[0]->allChildrenAttached();
  deliverText(registry->beginSubdoc(5));
  EXPECT_THROW(registry->endSubdoc(5), QelErrException);
  registry->done();
}

TEST_F(SubdocRegistryTest, TextsParkedAtTheEndAreFreedWithTheRegistry) {
  // Left for the sanitizer: a note text whose reference never came and a
  // subdocument text replaced under its id.
  deliverText(registry->beginNoteReference(CONTEXT_NOTE_REFERENCE_TAG, 8));
  registry->endNoteReference(CONTEXT_NOTE_REFERENCE_TAG, 8);
  subdocText(9);
  subdocText(9);
  registry->done();
}

}  // namespace
