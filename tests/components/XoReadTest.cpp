// The XO tree's reading side: the cursor walk and the registry binding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ut.h"
#include "platform/xo.h"
#include "platform/xo_read.h"
#include "tests/components/ComponentHost.h"

namespace {

constexpr uint32_t QUORLANDOC = 0x0101003A;
constexpr uint32_t TX_P = 0x01010098;
// Attributes of one value type each: a float, an id, an id reference, a
// text and a boolean.
constexpr uint32_t GRAPH_H = 0x2D010008;
constexpr uint32_t ID = 0x4A010000;
constexpr uint32_t REF = 0x4B010044;
constexpr uint32_t NAME = 0x32010012;
constexpr uint32_t HIDDEN = 0x2A010013;

class XoReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UTSetExePath((ctest::libDir() + "/").c_str());
    xo_ = XOCreateTree();
  }
  void TearDown() override {
    XODestroyTree(xo_);
    UTSetExePath(nullptr);
  }
  void *xo_ = nullptr;
};

TEST_F(XoReadTest, CursorWalksAndStaysAtTheEnds) {
  XONODEID_tag id{};
  EXPECT_EQ(18u, XOGetDocument(xo_, &id));  // no document yet
  EXPECT_EQ(18u, XOGetFirstChild(xo_, &id, nullptr));
  ASSERT_EQ(0u, XOStartDocument(xo_, 0));
  XONODEID_tag root{}, p{};
  ASSERT_EQ(0u, XOStartElement(xo_, QUORLANDOC, &root));
  ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &p));
  std::u16string t = u"hi";
  XOSIZEDSTRINGtag text{2, reinterpret_cast<uint16_t *>(&t[0])};
  ASSERT_EQ(0u, XOCharacters(xo_, &text));
  ASSERT_EQ(0u, XOEndElement(xo_));
  ASSERT_EQ(0u, XOEndElement(xo_));

  XONODEID_tag doc{}, cur{};
  ASSERT_EQ(0u, XOLockSubTree(xo_, 0x01010078));
  ASSERT_EQ(0u, XOGetDocument(xo_, &doc));
  EXPECT_EQ(25u, XOGetNextSibling(xo_, &cur, nullptr));
  EXPECT_EQ(25u, XOGetParent(xo_, &cur));
  ASSERT_EQ(0u, XOGetFirstChild(xo_, &cur, nullptr));
  EXPECT_EQ(root.w1, cur.w1);
  ASSERT_EQ(0u, XOGetFirstChild(xo_, &cur, nullptr));
  XOSIZEDSTRINGtag value{};
  ASSERT_EQ(0u, XOGetFirstChild(xo_, &cur, &value));
  ASSERT_EQ(2u, value.length);
  EXPECT_EQ(u'h', value.text[0]);
  EXPECT_EQ(25u, XOGetFirstChild(xo_, &id, nullptr));
  XONODEID_tag here{};
  ASSERT_EQ(0u, XOGetCurrentNodeId(xo_, &here));
  EXPECT_EQ(cur.w1, here.w1);  // a failed move leaves the cursor

  uint8_t type = 0;
  EXPECT_EQ(0u, XOGetTypeFromId(xo_, &cur, &type));
  EXPECT_EQ(XO_NODE_TEXT, type);
  uint32_t element = 0;
  EXPECT_EQ(18u, XOGetElementIdFromId(xo_, &cur, &element));
  EXPECT_EQ(0u, XOGetElementIdFromId(xo_, &p, &element));
  EXPECT_EQ(TX_P, element);
  XOSIZEDSTRINGtag name{};
  ASSERT_EQ(0u, XOGetNameFromId(xo_, &p, &name));
  EXPECT_EQ(std::u16string(u"tx.p"), std::u16string(reinterpret_cast<const char16_t *>(name.text), name.length));
  ASSERT_EQ(0u, XOGetNameFromId(xo_, &cur, &name));
  EXPECT_EQ(0u, name.length);

  XONODEID_tag foreign = cur;
  foreign.w2 ^= 1;
  EXPECT_EQ(25u, XOGetNodeById(xo_, &foreign, nullptr));
  uint32_t position = 0;
  XOSIZEDSTRINGtag n{}, v{};
  ASSERT_EQ(0u, XOGetNodeById(xo_, &p, nullptr));
  EXPECT_EQ(25u, XOGetNextAttrAsString(xo_, &position, &n, &v));
}

TEST_F(XoReadTest, RegistryThatCannotLoadIsReported) {
  UTSetExePath("/nonexistent/");
  ASSERT_EQ(0u, XOStartDocument(xo_, 0));
  XONODEID_tag root{};
  ASSERT_EQ(0u, XOStartElement(xo_, QUORLANDOC, &root));
  void *sd = reinterpret_cast<void *>(1);
  EXPECT_EQ(2u, XOGetSchemaDef(xo_, &sd));
  EXPECT_EQ(nullptr, sd);
  XOSIZEDSTRINGtag name{};
  EXPECT_EQ(2u, XOGetNameFromId(xo_, &root, &name));
}

TEST_F(XoReadTest, SchemaDefIsOneHandlePerTree) {
  void *a = nullptr, *b = nullptr;
  ASSERT_EQ(0u, XOGetSchemaDef(xo_, &a));
  ASSERT_EQ(0u, XOGetSchemaDef(xo_, &b));
  EXPECT_NE(nullptr, a);
  EXPECT_EQ(a, b);
  void *other = XOCreateTree();
  void *c = nullptr;
  ASSERT_EQ(0u, XOGetSchemaDef(other, &c));
  EXPECT_NE(a, c);
  XODestroyTree(other);
}

// The attribute walk goes on from the last attribute it answered, yet any
// position may be asked in any order, a value replaced in its slot reads
// anew, and an attribute added after the walk reached the end is found.
TEST_F(XoReadTest, AttributesReadInAnyOrderAndAfterChanges) {
  ASSERT_EQ(0u, XOStartDocument(xo_, 0));
  XONODEID_tag root{}, p{}, q{};
  ASSERT_EQ(0u, XOStartElement(xo_, QUORLANDOC, &root));
  ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &p));
  ASSERT_EQ(0u, XOEndElement(xo_));
  ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &q));
  ASSERT_EQ(0u, XOEndElement(xo_));
  ASSERT_EQ(0u, XOEndElement(xo_));
  const float h = 2.5f;
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &p, GRAPH_H, &h, sizeof h));
  ASSERT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &p, ID, 7));
  ASSERT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &q, ID, 9));

  auto read = [&](const XONODEID_tag &node, uint32_t at) {
    EXPECT_EQ(0u, XOGetNodeById(xo_, &node, nullptr));
    uint32_t position = at;
    XOSIZEDSTRINGtag n{}, v{};
    uint32_t st = XOGetNextAttrAsString(xo_, &position, &n, &v);
    if (st != 0) return std::to_string(st);
    EXPECT_EQ(at + 1, position);
    EXPECT_EQ(0u, v.text[v.length]);
    return std::string(n.text, n.text + n.length) + "=" + std::string(v.text, v.text + v.length);
  };
  EXPECT_EQ("id=id7", read(p, 1));
  EXPECT_EQ("25", read(p, 2));
  EXPECT_EQ("id=id9", read(q, 0));  // another element at the next position
  EXPECT_EQ("25", read(q, 1));
  EXPECT_EQ("h=2.5", read(p, 0));
  ASSERT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &p, ID, 8));  // replaced in its slot
  EXPECT_EQ("id=id8", read(p, 1));
  ASSERT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &p, REF, 9));
  EXPECT_EQ("id=id8", read(p, 1));
  EXPECT_EQ("hatch=id9", read(p, 2));  // added after the walk had ended
  EXPECT_EQ("id=id8", read(p, 1));  // back one position

  // Whole walks, one call after the other, as a writer does.
  ASSERT_EQ(0u, XOGetNodeById(xo_, &p, nullptr));
  uint32_t position = 0;
  XOSIZEDSTRINGtag n{}, v{};
  int count = 0;
  while (XOGetNextAttrAsString(xo_, &position, &n, &v) == 0) ++count;
  EXPECT_EQ(3, count);
  EXPECT_EQ(3u, position);
}

// All attributes in one call read as the one-by-one walk reads them, every
// text valid at once and followed by a 0 unit; too small an array is refused.
TEST_F(XoReadTest, AllAttributesAtOnceMatchTheWalk) {
  ASSERT_EQ(0u, XOStartDocument(xo_, 0));
  XONODEID_tag root{}, p{}, q{};
  ASSERT_EQ(0u, XOStartElement(xo_, QUORLANDOC, &root));
  ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &p));
  const float h = 2.5f;
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &p, GRAPH_H, &h, sizeof h));
  ASSERT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &p, ID, 7));
  std::u16string name = u"a \u00E9 name";
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &p, NAME, name.data(), static_cast<uint32_t>(name.size())));
  const uint16_t yes = 1;
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &p, HIDDEN, &yes, sizeof yes));
  ASSERT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &p, REF, 9));
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &p, NAME, nullptr, 0));  // replaced by an empty one
  ASSERT_EQ(0u, XOEndElement(xo_));
  ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &q));
  ASSERT_EQ(0u, XOEndElement(xo_));
  XONODEID_tag r{};
  ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &r));
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &r, NAME, name.data(), static_cast<uint32_t>(name.size())));
  ASSERT_EQ(0u, XOEndElement(xo_));
  ASSERT_EQ(0u, XOEndElement(xo_));

  auto text = [](const XOSIZEDSTRINGtag &s) {
    EXPECT_EQ(0u, s.text[s.length]);
    return std::string(s.text, s.text + s.length);
  };
  std::vector<std::string> walked;
  ASSERT_EQ(0u, XOGetNodeById(xo_, &p, nullptr));
  uint32_t position = 0;
  XOSIZEDSTRINGtag n{}, v{};
  while (XOGetNextAttrAsString(xo_, &position, &n, &v) == 0) walked.push_back(text(n) + "=" + text(v));
  ASSERT_EQ((std::vector<std::string>{"h=2.5", "id=id7", "name=", "hidden=true", "hatch=id9"}), walked);

  XOATTRTEXTtag all[8];
  uint32_t count = 0;
  ASSERT_EQ(0u, XOGetAttrsAsStrings(xo_, all, 8, &count));
  std::vector<std::string> atOnce;
  for (uint32_t k = 0; k < count; ++k) atOnce.push_back(text(all[k].name) + "=" + text(all[k].value));
  EXPECT_EQ(walked, atOnce);
  EXPECT_EQ(46u, XOGetAttrsAsStrings(xo_, all, 4, &count));
  EXPECT_EQ(5u, count);
  ASSERT_EQ(0u, XOGetNodeById(xo_, &q, nullptr));
  EXPECT_EQ(0u, XOGetAttrsAsStrings(xo_, nullptr, 0, &count));
  EXPECT_EQ(0u, count);
  ASSERT_EQ(0u, XOGetNodeById(xo_, &r, nullptr));
  ASSERT_EQ(0u, XOGetAttrsAsStrings(xo_, all, 8, &count));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(name, std::u16string(reinterpret_cast<const char16_t *>(all[0].value.text), all[0].value.length));
  EXPECT_EQ(0u, all[0].value.text[all[0].value.length]);
}

}  // namespace

namespace {

// Floats come out as the shortest text that reads back to the same value:
// plain numbers stay plain.
TEST_F(XoReadTest, FloatsAreWrittenShortestAndPlain) {
  struct Case {
    float value;
    const char16_t *text;
  };
  const Case cases[] = {{10.0f, u"10"},     {100.0f, u"100"}, {-20.0f, u"-20"},   {1000.0f, u"1000"},
                        {2.5f, u"2.5"},     {0.1f, u"0.1"},   {1e20f, u"1e+20"},  {16777216.0f, u"16777216"},
                        {0.0f, u"0"},       {3.4028235e38f, u"3.4028235e+38"}};
  for (const Case &c : cases) {
    XODestroyTree(xo_);
    xo_ = XOCreateTree();
    ASSERT_EQ(0u, XOStartDocument(xo_, 0));
    XONODEID_tag root{}, p{};
    ASSERT_EQ(0u, XOStartElement(xo_, QUORLANDOC, &root));
    ASSERT_EQ(0u, XOStartElement(xo_, TX_P, &p));
    ASSERT_EQ(0u, XOAddAttributeAtElement(xo_, &p, GRAPH_H, &c.value, sizeof c.value));
    ASSERT_EQ(0u, XOEndElement(xo_));
    ASSERT_EQ(0u, XOEndElement(xo_));
    ASSERT_EQ(0u, XOGetNodeById(xo_, &p, nullptr));
    uint32_t position = 0;
    XOSIZEDSTRINGtag n{}, v{};
    ASSERT_EQ(0u, XOGetNextAttrAsString(xo_, &position, &n, &v));
    EXPECT_EQ(std::u16string(c.text), std::u16string(reinterpret_cast<const char16_t *>(v.text), v.length));
  }
}

}  // namespace
