#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/resources/locators/LocatorOwner.h"
#include "platform/xo.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/NodeReference.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace locators_test {
namespace {

class PlainContext : public Context {
 public:
  PlainContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent)
      : Context(stack, type, id, parent, Context::INHERIT_ELEMENTS) {}
};

class PlainStack : public ContextStack {
 public:
  explicit PlainStack(XTree &tree) : ContextStack(tree) {}
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override {
    return new PlainContext(*this, type, id, parent);
  }
};

std::string narrow(const WString &w) {
  std::string s;
  for (int32_t i = 0; i < w.length(); ++i) s += static_cast<char>(w[i] & 0xFF);
  return s;
}

struct Property {
  std::vector<uint16_t> units;
  uint32_t charset;
};

// The engine side of the map: property strings by change item, a converter
// that marks its output with the character set it used, reserved section
// ids, and a platform whose document calls are recorded.
class FakeOwner : public LocatorOwner {
 public:
  explicit FakeOwner(ContextStack &stack) : stack_(stack) {}

  ContextStack &getContextStack() override { return stack_; }
  bool getPropertyString(uint32_t item, WString &text, uint32_t &charset, DataBuffer<uint16_t> &units) override {
    auto it = strings.find(item);
    if (it == strings.end()) return false;
    text.clear();
    for (uint16_t u : it->second.units) text.append(static_cast<wchar16>(u & 0xFF));
    charset = it->second.charset;
    units.setValue(it->second.units.data(), static_cast<int32_t>(it->second.units.size()));
    return true;
  }
  void convertToUnicode(const WString &text, uint32_t charset, WString &out) override {
    out.setValue(text);
    if (charset == 7) out.toUpperCase();
    lastCharset = charset;
  }
  uint32_t getDefaultCharset() override { return 7; }
  uint32_t getSectionNodeId(uint32_t section) override {
    auto it = sections.find(section);
    return it == sections.end() ? 0 : it->second;
  }
  void *getExportHandle() override { return &exportHandle; }

  uint32_t openDocument(void **document, uint32_t specType, const void *spec, uint32_t flags) override {
    const LOCATIONSPECtag &s = *static_cast<const LOCATIONSPECtag *>(spec);
    EXPECT_EQ(27u, specType);
    EXPECT_EQ(sizeof(LOCATIONSPECtag), s.size);
    EXPECT_EQ(&exportHandle, s.exportHandle);
    passed.assign(s.segments, s.segments + s.count);
    passedFlags = flags;
    *document = &documentObject;
    return openStatus;
  }
  uint32_t setDocumentOption(void *document, uint32_t id, const void *data, uint32_t size) override {
    EXPECT_EQ(&documentObject, document);
    optionId = id;
    EXPECT_EQ(4u, size);
    optionValue = *static_cast<const uint32_t *>(data);
    return 0;
  }
  uint32_t getDocumentFilter(void *document, void **filter) override {
    EXPECT_EQ(&documentObject, document);
    EXPECT_EQ(nullptr, *filter);
    return filterStatus;
  }
  void closeDocument(void *document) override { closed.push_back(document); }

  void define(uint32_t item, const std::string &text, uint32_t charset = 0) {
    Property p{std::vector<uint16_t>(text.begin(), text.end()), charset};
    strings[item] = p;
  }

  std::map<uint32_t, Property> strings;
  std::map<uint32_t, uint32_t> sections;
  uint32_t lastCharset = 0;
  int exportHandle = 0;
  int documentObject = 0;
  uint32_t openStatus = 0, filterStatus = 0;
  std::vector<LOCATORSEGMENTtag> passed;
  uint32_t passedFlags = 0, optionId = 0, optionValue = 0;
  std::vector<void *> closed;

 private:
  ContextStack &stack_;
};

class LocatorMapTest : public ::testing::Test {
 protected:
  LocatorMapTest() : xo_(XOCreateTree()), tree_(new XTree(xo_)) {
    tree_->getRootNode().suspendWrite();
    tree_->addNodeFactory(new QuorlandocNodeFactory());
    stack_ = new PlainStack(*tree_);
    stack_->startContext(1, 0);
    owner_ = new FakeOwner(*stack_);
    map_ = new LocatorMap(*owner_);
    parent_ = stack_->createXNode(Locator::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  }
  ~LocatorMapTest() override {
    delete parent_;
    delete map_;
    delete owner_;
    delete stack_;
    delete tree_;
    XODestroyTree(xo_);
  }

  // A locator of one segment under the id; answers its entry.
  LocatorMapEntry &single(uint32_t id, uint32_t kind, uint32_t value1, uint32_t value2 = 0) {
    map_->beginLocator(id);
    map_->addLocatorSegment(kind, value1, value2);
    map_->endLocator();
    return *map_->getLocatorById(id);
  }
  template <class T>
  T *segmentNode(const LocatorMapEntry &e, int32_t i = 0) {
    XNode *n = e.getSegment(i).node;
    if (n == nullptr || &n->getNodeInfo() != &T::NODE_INFO) return nullptr;
    return static_cast<T *>(n);
  }

  void *xo_;
  XTree *tree_;
  ContextStack *stack_;
  FakeOwner *owner_;
  LocatorMap *map_;
  XNode *parent_;
};

TEST_F(LocatorMapTest, UrlTextsSplitIntoTheirParts) {
  struct Case {
    const char *text;
    bool url;
    const char *protocol, *host;
    int32_t port;  // 0: not set
    const char *file, *bookmark;
  } cases[] = {
      {"p://h:8080/dir/page.htm?q=1#top", true, "p", "h", 8080, "/dir/page.htm", "top"},
      {"#intro", false, "", "", 0, "", "intro"},
      {"report.doc", true, "", "", 0, "report.doc", ""},
      {"http://example.org/", true, "http", "example.org", 0, "", ""},
      {"http://example.org:0/a", true, "http", "example.org", 0, "/a", ""},
      {"http://h:99999999999/a", true, "http", "h", 0, "/a", ""},
      {"http://h:12ab/a", true, "http", "h", 12, "/a", ""},
      {"file:\\\\srv\\share\\x.txt", true, "file", "srv", 0, "\\share\\x.txt", ""},
      {"ftp://h", true, "ftp", "h", 0, "", ""},
      {"mailto://", true, "mailto", "", 0, "", ""},
      {"a.htm?x#y", true, "", "", 0, "a.htm", "y"},
      {"a.htm#y?x", true, "", "", 0, "a.htm", "y?x"},
  };
  uint32_t id = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    owner_->define(id, c.text, 3);
    const LocatorMapEntry &e = single(id, LOCATOR_URL, id);
    ++id;
    const LocatorSegment &s = e.getSegment(0);
    ASSERT_TRUE(s.buffer);
    EXPECT_EQ(static_cast<int32_t>(std::string(c.text).size()), s.buffer->getLength());
    LocatorUrl *url = segmentNode<LocatorUrl>(e);
    XNode *bookmarkNode = url != nullptr ? s.extraNode : s.node;
    EXPECT_EQ(c.url, url != nullptr);
    if (url != nullptr) {
      EXPECT_EQ(c.protocol, narrow(url->getProtocol()));
      EXPECT_EQ(*c.protocol != 0, url->isProtocolSet());
      EXPECT_EQ(c.host, narrow(url->getHostName()));
      EXPECT_EQ(*c.host != 0, url->isHostNameSet());
      EXPECT_EQ(c.port != 0, url->isPortNumberSet());
      if (c.port != 0) {
        EXPECT_EQ(c.port, url->getPortNumber());
      }
      EXPECT_EQ(c.file, narrow(url->getFileName()));
      EXPECT_EQ(*c.file != 0, url->isFileNameSet());
    }
    if (*c.bookmark == 0) {
      EXPECT_EQ(nullptr, bookmarkNode);
    } else {
      ASSERT_NE(nullptr, bookmarkNode);
      ASSERT_EQ(&LocatorBookmark::NODE_INFO, &bookmarkNode->getNodeInfo());
      EXPECT_EQ(c.bookmark, narrow(static_cast<LocatorBookmark *>(bookmarkNode)->getBookmarkName()));
    }
    EXPECT_TRUE(e.isComplete());
  }
}

// Every part of a URL is text of the document's character set, not only its
// bookmark: the whole text is converted before it is split (the stand-in
// converter upper-cases what it converts with set 7, the default).
TEST_F(LocatorMapTest, UrlTextsAreConvertedBeforeTheyAreSplit) {
  owner_->define(1, "p://h:8080/dir/page.htm?q#top", 7);
  owner_->define(2, "p://h/a.htm#x");
  for (uint32_t id : {1u, 2u}) {
    SCOPED_TRACE(id);
    const LocatorMapEntry &e = single(id, LOCATOR_URL, id);
    EXPECT_EQ(7u, owner_->lastCharset);
    LocatorUrl *url = segmentNode<LocatorUrl>(e);
    ASSERT_NE(nullptr, url);
    EXPECT_EQ("P", narrow(url->getProtocol()));
    EXPECT_EQ("H", narrow(url->getHostName()));
    ASSERT_NE(nullptr, e.getSegment(0).extraNode);
    const WString &name = static_cast<LocatorBookmark *>(e.getSegment(0).extraNode)->getBookmarkName();
    EXPECT_EQ(id == 1 ? "TOP" : "X", narrow(name));
  }
  EXPECT_EQ("/DIR/PAGE.HTM", narrow(segmentNode<LocatorUrl>(*map_->getLocatorById(1))->getFileName()));
  // The platform still gets the source's own units.
  EXPECT_EQ(29, map_->getLocatorById(1)->getSegment(0).buffer->getLength());
}

// A locator whose middle segment made no element still points to the
// target through the others, in their order.
// A segment without an element leaves the locator incomplete: its other
// segments alone would point somewhere else, so none is appended.
TEST_F(LocatorMapTest, ALocatorWithASegmentWithoutAnElementAppendsNothing) {
  owner_->define(1, "book.doc");
  map_->beginLocator(9);
  map_->addLocatorSegment(LOCATOR_FILE, 1, 0);
  map_->addLocatorSegment(LOCATOR_BOOKMARK, 99, 0);  // no such string
  map_->addLocatorSegment(LOCATOR_RANGE, 10, 20);
  map_->endLocator();
  map_->createLocatorSegments(9, *parent_);
  EXPECT_EQ(0, parent_->getChildCount());
}

TEST_F(LocatorMapTest, OlePathsWithControlOrWideUnitsAreHexEncoded) {
  owner_->strings[1] = Property{{'A', 0x0001, 'B'}, 0};
  owner_->strings[2] = Property{{'O', 'b', 'j', 0, 0}, 0};
  owner_->strings[3] = Property{{'x', 0x00E9}, 0};
  LocatorOle *hex = segmentNode<LocatorOle>(single(1, LOCATOR_OLE, 1));
  LocatorOle *plain = segmentNode<LocatorOle>(single(2, LOCATOR_OLE, 2));
  LocatorOle *wide = segmentNode<LocatorOle>(single(3, LOCATOR_OLE, 3));
  ASSERT_TRUE(hex && plain && wide);
  EXPECT_EQ("0041 0001 0042", narrow(hex->getPath()));
  EXPECT_EQ(&EEncoding::HEX, hex->getPathEncoding());
  EXPECT_EQ("0078 00E9", narrow(wide->getPath()));
  EXPECT_FALSE(plain->isPathEncodingSet());
  EXPECT_EQ("Obj", narrow(plain->getPath()).substr(0, 3));

  DataBuffer<uint16_t> none;
  String out;
  LocatorMap::hexEncode(none, out);
  EXPECT_EQ(0, out.length());
  EXPECT_FALSE(LocatorMap::containsInvalidCharacters(none));
}

TEST_F(LocatorMapTest, FileAndBookmarkTextsAreConvertedWithTheirCharset) {
  owner_->define(1, "c:\\docs\\a.txt", 5);
  owner_->define(2, "lower", 0);
  owner_->define(3, std::string("mark\x01rest"), 5);
  LocatorFile *own = segmentNode<LocatorFile>(single(1, LOCATOR_FILE, 1));
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(5u, owner_->lastCharset);
  EXPECT_EQ("c:\\docs\\a.txt", narrow(own->getPath()));
  LocatorFile *fallback = segmentNode<LocatorFile>(single(2, LOCATOR_FILE, 2));
  ASSERT_NE(nullptr, fallback);
  EXPECT_EQ("LOWER", narrow(fallback->getPath()));

  const LocatorMapEntry &e = single(3, LOCATOR_BOOKMARK, 3);
  LocatorBookmark *bookmark = segmentNode<LocatorBookmark>(e);
  ASSERT_NE(nullptr, bookmark);
  EXPECT_EQ("mark", narrow(bookmark->getBookmarkName()));
  ASSERT_TRUE(e.getSegment(0).buffer);
  EXPECT_EQ(4, e.getSegment(0).buffer->getLength());
}

TEST_F(LocatorMapTest, RangesAndCompressions) {
  LocatorRange *r = segmentNode<LocatorRange>(single(1, LOCATOR_RANGE, 100, 0x0EFFFFFF));
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(100, r->getOffset());
  EXPECT_EQ(0x0EFFFFFF, r->getLength());
  r = segmentNode<LocatorRange>(single(2, LOCATOR_RANGE, 7, 0x0F000000));
  ASSERT_NE(nullptr, r);
  EXPECT_TRUE(r->isOffsetSet());
  EXPECT_FALSE(r->isLengthSet());

  struct Case {
    uint32_t value;
    const ECompression *compression;
    const EEncoding *encoding;
  } cases[] = {{1, &ECompression::DEFLATE, nullptr},
               {2, nullptr, &EEncoding::BASE_64},
               {3, &ECompression::LZSS, nullptr},
               {10, &ECompression::PK_IMPLODE, nullptr}};
  uint32_t id = 10;
  for (const Case &c : cases) {
    LocatorRange *n = segmentNode<LocatorRange>(single(id++, LOCATOR_COMPRESSION, c.value));
    ASSERT_NE(nullptr, n) << c.value;
    EXPECT_EQ(c.compression, n->getCompression()) << c.value;
    EXPECT_EQ(c.encoding, n->getEncoding()) << c.value;
    EXPECT_FALSE(n->isOffsetSet());
  }
  // An unknown compression makes no element, and the locator it is part of
  // appends nothing at all.
  map_->beginLocator(20);
  map_->addLocatorSegment(LOCATOR_RANGE, 1, 2);
  map_->addLocatorSegment(LOCATOR_COMPRESSION, 4, 0);
  map_->endLocator();
  const LocatorMapEntry &e = *map_->getLocatorById(20);
  EXPECT_EQ(2, e.getSegmentCount());
  EXPECT_EQ(nullptr, e.getSegment(1).node);
  EXPECT_FALSE(e.isComplete());
  map_->createLocatorSegments(20, *parent_);
  EXPECT_EQ(0, parent_->getChildCount());
}

TEST_F(LocatorMapTest, SectionsAndInlineObjectsReferToTheirTarget) {
  XNode *object = stack_->createXNode(ReferencedObject::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  stack_->registerNode(object, 42);
  uint32_t sectionId = tree_->allocateNodeId();
  owner_->sections[3] = sectionId;

  LocatorObject *inlined = segmentNode<LocatorObject>(single(1, LOCATOR_INLINE, 42));
  ASSERT_NE(nullptr, inlined);
  EXPECT_EQ(object, inlined->getObject()->getNode());
  LocatorObject *section = segmentNode<LocatorObject>(single(2, LOCATOR_SECTION, 3));
  ASSERT_NE(nullptr, section);
  ASSERT_TRUE(section->isObjectSet());

  // Missing targets and property strings keep their record but no element.
  struct Case {
    uint32_t kind, value;
  } missing[] = {{LOCATOR_INLINE, 43}, {LOCATOR_SECTION, 4}, {LOCATOR_OLE, 99}, {LOCATOR_FILE, 99},
                 {LOCATOR_URL, 99},    {LOCATOR_BOOKMARK, 99}, {16, 0}};
  uint32_t id = 10;
  for (const Case &c : missing) {
    const LocatorMapEntry &e = single(id, c.kind, c.value);
    EXPECT_EQ(1, e.getSegmentCount()) << c.kind;
    EXPECT_EQ(nullptr, e.getSegment(0).node) << c.kind;
    map_->createLocatorSegments(id++, *parent_);
    EXPECT_EQ(0, parent_->getChildCount()) << c.kind;
  }
  delete object;
}

TEST_F(LocatorMapTest, EveryUseAppendsFreshReleasedClonesInSegmentOrder) {
  owner_->define(1, "http://h/p#frag");
  map_->beginLocator(5);
  map_->addLocatorSegment(LOCATOR_RANGE, 10, 20);
  map_->addLocatorSegment(LOCATOR_URL, 1, 0);
  map_->endLocator();
  const LocatorMapEntry &e = *map_->getLocatorById(5);
  map_->createLocatorSegments(5, *parent_);
  map_->createLocatorSegments(5, *parent_);
  ASSERT_EQ(6, parent_->getChildCount());
  const XNodeInfo *order[] = {&LocatorRange::NODE_INFO, &LocatorUrl::NODE_INFO, &LocatorBookmark::NODE_INFO};
  for (int32_t i = 0; i < 6; ++i) {
    XNode *child = parent_->getChildNode(i);
    EXPECT_EQ(order[i % 3], &child->getNodeInfo()) << i;
    EXPECT_TRUE(child->isProducerReleased()) << i;
    EXPECT_NE(e.getSegment(i % 3 == 2 ? 1 : i % 3).node, child);
  }
  EXPECT_NE(parent_->getChildNode(0), parent_->getChildNode(3));
  EXPECT_TRUE(parent_->getChildNode(0)->equals(*parent_->getChildNode(3)));
  // The templates themselves stay free.
  EXPECT_FALSE(e.getSegment(0).node->isNodeAttached());
  map_->createLocatorSegments(6, *parent_);  // unknown
  EXPECT_EQ(6, parent_->getChildCount());
}

TEST_F(LocatorMapTest, BuildingLocators) {
  map_->addLocatorSegment(LOCATOR_RANGE, 1, 1);  // nothing open: dropped
  map_->beginLocator(7);
  map_->beginLocator(8);  // ignored: 7 is still open
  map_->addLocatorSegment(LOCATOR_RANGE, 1, 1);
  map_->endLocator();
  map_->addLocatorSegment(LOCATOR_RANGE, 2, 2);  // dropped again
  EXPECT_TRUE(map_->locatorExists(7));
  EXPECT_FALSE(map_->locatorExists(8));
  EXPECT_EQ(1, map_->getLocatorById(7)->getSegmentCount());

  // A new locator of the same id replaces the old one.
  single(7, LOCATOR_RANGE, 3, 3);
  single(7, LOCATOR_RANGE, 4, 4);
  EXPECT_EQ(1, map_->getLocatorById(7)->getSegmentCount());
  EXPECT_EQ(4u, map_->getLocatorById(7)->getSegment(0).value1);

  for (uint32_t reserved : {0u, 0xFFFFFFFFu}) {
    map_->beginLocator(reserved);
    map_->addLocatorSegment(LOCATOR_RANGE, 1, 0);
    map_->endLocator();
  }
  EXPECT_TRUE(map_->locatorExists(0));
  EXPECT_EQ(nullptr, map_->getLocatorById(0));
  EXPECT_EQ(nullptr, map_->getLocatorById(0xFFFFFFFF));
  EXPECT_EQ(nullptr, map_->getLocatorById(9));
}

TEST_F(LocatorMapTest, SpecialEmbeddingsByKind) {
  const uint32_t special[] = {4, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 16384};
  const uint32_t plain[] = {1, 2, 8, 8192, 3, 0x8000};
  uint32_t id = 1;
  for (uint32_t kind : special) {
    map_->beginLocator(id);
    map_->addLocatorSegment(LOCATOR_RANGE, 0, 0);
    map_->addLocatorSegment(kind, 0, 0);
    map_->endLocator();
    EXPECT_TRUE(map_->isSpecialEmbedding(id++)) << kind;
  }
  map_->beginLocator(id);
  for (uint32_t kind : plain) map_->addLocatorSegment(kind, 0, 0);
  map_->endLocator();
  EXPECT_FALSE(map_->isSpecialEmbedding(id));
  EXPECT_FALSE(map_->isSpecialEmbedding(999));
}

TEST_F(LocatorMapTest, OpeningAnEmbeddingPassesTheLocation) {
  XNode *object = stack_->createXNode(ReferencedObject::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  stack_->registerNode(object, 42);
  owner_->define(1, "Ole10Native");

  // One inline segment on its own is passed.
  single(1, LOCATOR_INLINE, 42, 9);
  void *doc = map_->openEmbedding(1, 0x21);
  EXPECT_EQ(&owner_->documentObject, doc);
  ASSERT_EQ(1u, owner_->passed.size());
  EXPECT_EQ(LOCATOR_INLINE, owner_->passed[0].kind);
  EXPECT_EQ(42u, owner_->passed[0].u.values.value1);
  EXPECT_EQ(9u, owner_->passed[0].u.values.value2);
  EXPECT_EQ(0x21u, owner_->passedFlags);
  EXPECT_EQ(2u, owner_->optionId);
  EXPECT_EQ(1998u, owner_->optionValue);
  map_->closeEmbedding(doc);
  ASSERT_EQ(1u, owner_->closed.size());

  // Behind another segment it is left out; strings go by address.
  map_->beginLocator(2);
  map_->addLocatorSegment(LOCATOR_OLE, 1, 0);
  map_->addLocatorSegment(LOCATOR_INLINE, 42, 0);
  map_->addLocatorSegment(LOCATOR_BOOKMARK, 99, 0);  // no property string
  map_->endLocator();
  EXPECT_NE(nullptr, map_->openEmbedding(2, 0));
  ASSERT_EQ(2u, owner_->passed.size());
  const LocatorSegment &ole = map_->getLocatorById(2)->getSegment(0);
  EXPECT_EQ(LOCATOR_OLE, owner_->passed[0].kind);
  EXPECT_EQ(ole.buffer->getData(), owner_->passed[0].u.string.units);
  EXPECT_EQ(11u, owner_->passed[0].u.string.length);
  EXPECT_EQ(LOCATOR_BOOKMARK, owner_->passed[1].kind);
  EXPECT_EQ(nullptr, owner_->passed[1].u.string.units);
  EXPECT_EQ(0u, owner_->passed[1].u.string.length);

  // No filter for it: the document is closed again.
  owner_->closed.clear();
  owner_->filterStatus = 1;
  EXPECT_EQ(nullptr, map_->openEmbedding(2, 0));
  ASSERT_EQ(1u, owner_->closed.size());
  EXPECT_EQ(&owner_->documentObject, owner_->closed[0]);

  // A failed open answers no document even when the handle was written.
  owner_->closed.clear();
  owner_->openStatus = 5;
  EXPECT_EQ(nullptr, map_->openEmbedding(2, 0));
  EXPECT_TRUE(owner_->closed.empty());

  owner_->passed.clear();
  EXPECT_EQ(nullptr, map_->openEmbedding(77, 0));
  EXPECT_TRUE(owner_->passed.empty());
  delete object;
}

}  // namespace
}  // namespace locators_test
