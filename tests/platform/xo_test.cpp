#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/xo.h"
#include "platform/xo_read.h"

namespace {

constexpr uint32_t ELEM_A = 0x01010001;
constexpr uint32_t ELEM_B = 0x01010002;
constexpr uint32_t ELEM_C = 0x01010003;
constexpr uint32_t ATTR_INT = 0x40010001;
constexpr uint32_t ATTR_BOOL = 0x2A010002;
constexpr uint32_t ATTR_STR = 0x32010003;
constexpr uint32_t ATTR_ID = 0x4A010000;
constexpr uint32_t ATTR_REF = 0x4B010004;

std::string dump(void *xo) {
  uint32_t needed = 0;
  EXPECT_EQ(46u, XODumpTree(xo, nullptr, 0, &needed));
  std::vector<char> buf(needed);
  EXPECT_EQ(0u, XODumpTree(xo, buf.data(), needed, &needed));
  return std::string(buf.data());
}

struct Units {
  std::vector<uint16_t> units;
  XOSIZEDSTRINGtag rec;
  explicit Units(const char *s) : units(s, s + std::strlen(s)) {
    units.push_back(0);
    rec = XOSIZEDSTRINGtag{static_cast<uint32_t>(units.size() - 1), units.data()};
  }
  const XOSIZEDSTRINGtag *ptr() const { return &rec; }
};

class XoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xo = XOCreateTree();
    ASSERT_EQ(0u, XOStartDocument(xo, 8));
  }
  void TearDown() override { XODestroyTree(xo); }

  XONODEID_tag start(uint32_t id) {
    XONODEID_tag n{0, 0};
    EXPECT_EQ(0u, XOStartElement(xo, id, &n));
    return n;
  }
  uint32_t text(const char *s) { return XOCharacters(xo, Units(s).ptr()); }
  uint32_t addInt(const XONODEID_tag &n, uint32_t attr, int32_t v) {
    return XOAddAttributeAtElement(xo, &n, attr, &v, sizeof v);
  }

  void *xo = nullptr;
};

TEST_F(XoTest, NestedFragmentsSitWhereStartedAndTakeTheirOwnContent) {
  start(ELEM_A);
  XONODEID_tag f1{}, f2{};
  uint32_t id1 = 0, id2 = 0;
  ASSERT_EQ(0u, XOStartFragment(xo, ELEM_B, &f1, &id1));
  // The main fragment goes on after the fragment root while the fragment is open.
  ASSERT_EQ(0u, text("after"));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, id1));
  ASSERT_EQ(0u, text("in f1"));
  ASSERT_EQ(0u, XOStartFragment(xo, ELEM_C, &f2, &id2));
  EXPECT_NE(id1, id2);
  EXPECT_NE(0u, id1);
  ASSERT_EQ(0u, XOSetActiveFragment(xo, id2));
  start(ELEM_A);
  ASSERT_EQ(0u, XOSetActiveFragment(xo, id1));
  ASSERT_EQ(0u, text("f1 again"));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, id2));
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, id1));
  ASSERT_EQ(0u, XOEndFragment(xo, id2));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, 0));
  ASSERT_EQ(0u, XOEndFragment(xo, id1));
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, XOEndDocument(xo));
  EXPECT_EQ(
      "document\n"
      "  element 0x01010001\n"
      "    element 0x01010002 fragment " + std::to_string(id1) + "\n"
      "      text \"in f1\"\n"
      "      element 0x01010003 fragment " + std::to_string(id2) + "\n"
      "        element 0x01010001\n"
      "      text \"f1 again\"\n"
      "    text \"after\"\n",
      dump(xo));
  // A fragment's first child came long after its root; a copy finds it too.
  void *copy = XOCopyTree(xo);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(dump(xo), dump(copy));
  XODestroyTree(copy);
}

TEST_F(XoTest, AttributesArriveLateInCallOrderAndAReplacementKeepsItsPlace) {
  XONODEID_tag a = start(ELEM_A);
  XONODEID_tag b = start(ELEM_B);
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, addInt(a, ATTR_INT, 7));  // after a child was written
  uint16_t yes = 1;
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo, &a, ATTR_BOOL, &yes, 2));
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, addInt(b, ATTR_INT, 1));  // after the element was ended
  ASSERT_EQ(0u, addInt(a, ATTR_INT, 258));
  Units s("q\"\xe9");
  s.units[2] = 0xE9;
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo, &a, ATTR_STR, s.units.data(), 3));  // size in units
  EXPECT_EQ(
      "document\n"
      "  element 0x01010001\n"
      "    attr 0x40010001 bytes 02 01 00 00\n"
      "    attr 0x2A010002 bytes 01 00\n"
      "    attr 0x32010003 string \"q\\u0022\\u00e9\"\n"
      "    element 0x01010002\n"
      "      attr 0x40010001 bytes 01 00 00 00\n",
      dump(xo));
}

TEST_F(XoTest, TheCallerMayReuseItsBufferRightAway) {
  XONODEID_tag a = start(ELEM_A);
  int32_t v = 5;
  ASSERT_EQ(0u, XOAddAttributeAtElement(xo, &a, ATTR_INT, &v, 4));
  v = 9;
  XOATTRINFOtag at{};
  ASSERT_EQ(0u, XOWalkAttribute(xo, &a, 0, &at));
  int32_t stored = 0;
  std::memcpy(&stored, at.data, 4);
  EXPECT_EQ(5, stored);
}

TEST_F(XoTest, IdRefsResolveToElementsWrittenLaterOrStayUnresolved) {
  XONODEID_tag a = start(ELEM_A);
  ASSERT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo, &a, ATTR_REF, 12));  // forward
  ASSERT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo, &a, ATTR_REF + 1, 99));  // never written
  XONODEID_tag found{};
  EXPECT_EQ(25u, XOResolveId(xo, 12, &found));
  XONODEID_tag b = start(ELEM_B);
  ASSERT_EQ(0u, XOAddIdAttrAsValueAtElement(xo, &b, ATTR_ID, 12));
  ASSERT_EQ(0u, XOResolveId(xo, 12, &found));
  EXPECT_EQ(b.w1, found.w1);
  EXPECT_EQ(b.w2, found.w2);
  EXPECT_EQ(
      "document\n"
      "  element 0x01010001\n"
      "    attr 0x4B010004 idref 12 -> 0x01010002\n"
      "    attr 0x4B010005 idref 99 -> unresolved\n"
      "    element 0x01010002\n"
      "      attr 0x4A010000 id 12\n",
      dump(xo));
  // One number cannot name two elements.
  EXPECT_EQ(18u, XOAddIdAttrAsValueAtElement(xo, &a, ATTR_ID, 12));
}

// An ID given by name: "id" and a plain decimal number is that number, any
// other name one number of its own from 2^31 up, the same for the same name.
TEST_F(XoTest, IdsByNameResolveAsTheirNumbers) {
  XONODEID_tag a = start(ELEM_A);
  ASSERT_EQ(0u, XOAddIdRefAttrAsNameAtElement(xo, &a, ATTR_REF, Units("intro").ptr()));  // forward
  ASSERT_EQ(0u, XOAddIdRefAttrAsNameAtElement(xo, &a, ATTR_REF + 1, Units("id7").ptr()));
  XONODEID_tag b = start(ELEM_B);
  ASSERT_EQ(0u, XOAddIdAttrAsNameAtElement(xo, &b, ATTR_ID, Units("intro").ptr()));
  ASSERT_EQ(0u, XOEndElement(xo));
  XONODEID_tag c = start(ELEM_C);
  ASSERT_EQ(0u, XOAddIdAttrAsNameAtElement(xo, &c, ATTR_ID, Units("id7").ptr()));
  ASSERT_EQ(0u, XOEndElement(xo));
  XONODEID_tag d = start(ELEM_C);
  // Not the number form: a leading zero, and a number past 31 bits.
  ASSERT_EQ(0u, XOAddIdAttrAsNameAtElement(xo, &d, ATTR_ID, Units("id07").ptr()));
  ASSERT_EQ(0u, XOAddIdRefAttrAsNameAtElement(xo, &d, ATTR_REF, Units("id2147483648").ptr()));
  EXPECT_EQ(15u, XOAddIdRefAttrAsNameAtElement(xo, &d, ATTR_REF + 1, Units("").ptr()));
  XONODEID_tag found{};
  ASSERT_EQ(0u, XOResolveId(xo, 7, &found));
  EXPECT_EQ(c.w1, found.w1);
  ASSERT_EQ(0u, XOResolveId(xo, 0x80000000u, &found));
  EXPECT_EQ(b.w1, found.w1);
  ASSERT_EQ(0u, XOResolveId(xo, 0x80000001u, &found));
  EXPECT_EQ(d.w1, found.w1);
  EXPECT_NE(std::string::npos, dump(xo).find("    attr 0x4B010004 idref 2147483648 -> 0x01010002\n"));
  EXPECT_NE(std::string::npos, dump(xo).find("      attr 0x4B010004 idref 2147483650 -> unresolved\n"));
}

TEST_F(XoTest, CharacterDataAtEveryLevel) {
  Units empty("");
  ASSERT_EQ(0u, XOAddComment(xo, Units("top").ptr()));
  start(ELEM_A);
  ASSERT_EQ(0u, XOAddCData(xo, Units("<x>").ptr()));
  XOSIZEDSTRINGtag none{0, nullptr};  // an empty string needs no buffer
  ASSERT_EQ(0u, XOCharacters(xo, &none));
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, text("tail"));
  EXPECT_EQ(
      "document\n"
      "  comment \"top\"\n"
      "  element 0x01010001\n"
      "    cdata \"<x>\"\n"
      "    text \"\"\n"
      "  text \"tail\"\n",
      dump(xo));

  // The walk sees the same tree, and character data always has a buffer.
  XONODEID_tag doc{}, n{}, child{}, up{};
  ASSERT_EQ(0u, XOWalkDocument(xo, &doc));
  ASSERT_EQ(0u, XOWalkFirstChild(xo, &doc, &n));
  XONODEINFOtag info{};
  ASSERT_EQ(0u, XOWalkNodeInfo(xo, &n, &info));
  EXPECT_EQ(static_cast<uint32_t>(XO_NODE_COMMENT), info.type);
  EXPECT_EQ(25u, XOWalkFirstChild(xo, &n, &child));
  ASSERT_EQ(0u, XOWalkNextSibling(xo, &n, &n));
  ASSERT_EQ(0u, XOWalkNodeInfo(xo, &n, &info));
  EXPECT_EQ(static_cast<uint32_t>(XO_NODE_ELEMENT), info.type);
  EXPECT_EQ(ELEM_A, info.elementId);
  EXPECT_EQ(0xFFFFFFFFu, info.fragmentId);
  ASSERT_EQ(0u, XOWalkFirstChild(xo, &n, &child));
  ASSERT_EQ(0u, XOWalkNextSibling(xo, &child, &child));
  ASSERT_EQ(0u, XOWalkNodeInfo(xo, &child, &info));
  EXPECT_EQ(static_cast<uint32_t>(XO_NODE_TEXT), info.type);
  EXPECT_EQ(0u, info.length);
  ASSERT_NE(nullptr, info.text);
  EXPECT_EQ(25u, XOWalkNextSibling(xo, &child, &child));
  ASSERT_EQ(0u, XOWalkParent(xo, &n, &up));
  EXPECT_EQ(doc.w1, up.w1);
  EXPECT_EQ(25u, XOWalkParent(xo, &doc, &up));
}

// Thousands of elements, attributes and texts: the records run over several
// chunks, each kind at a different point of the document, and the open
// elements' list grows as nesting deepens.  Every node keeps its parent,
// its place among its siblings and its attributes in call order.
TEST_F(XoTest, LongDocumentsKeepEveryPlaceAcrossRecordChunks) {
  std::string want = "document\n";
  auto bytes = [](uint32_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "bytes %02x %02x %02x %02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return std::string(b);
  };
  for (uint32_t i = 0; i < 6000; ++i) {
    XONODEID_tag a = start(ELEM_A);
    want += "  element 0x01010001\n";
    ASSERT_EQ(0u, addInt(a, ATTR_INT, static_cast<int32_t>(i)));
    want += "    attr 0x40010001 " + bytes(i) + "\n";
    if (i % 3 == 0) {
      // A second attribute is chained after the first.
      ASSERT_EQ(0u, addInt(a, ATTR_INT + 4, static_cast<int32_t>(i * 7)));
      want += "    attr 0x40010005 " + bytes(i * 7) + "\n";
    }
    if (i % 5 != 0) {
      // Text first: the element's first child is its next record.
      std::string t = "t" + std::to_string(i);
      ASSERT_EQ(0u, text(t.c_str()));
      want += "    text \"" + t + "\"\n";
    }
    // Now and then a nest deeper than any before it, text at its bottom.
    uint32_t depth = i % 997 == 0 ? 2 + i / 997 : i % 2;
    for (uint32_t d = 0; d < depth; ++d) {
      start(ELEM_B);
      want += std::string(4 + 2 * d, ' ') + "element 0x01010002\n";
    }
    if (depth > 0) {
      ASSERT_EQ(0u, text("in"));
      want += std::string(4 + 2 * depth, ' ') + "text \"in\"\n";
    }
    for (uint32_t d = 0; d < depth; ++d) ASSERT_EQ(0u, XOEndElement(xo));
    ASSERT_EQ(0u, XOEndElement(xo));
  }
  ASSERT_EQ(0u, XOEndDocument(xo));
  EXPECT_EQ(want, dump(xo));
}

// Text is kept in an 8-bit form when that is no larger than its 16-bit
// units; every unit, lone surrogates and NUL included, reads back as given,
// from a pointer that stays the same for the life of the tree.
TEST_F(XoTest, CharacterDataReadsBackUnitForUnitInEitherForm) {
  std::u16string longMixed;
  for (int i = 0; i < 5000; ++i) longMixed += u"run \u00E9\u20AC ";
  struct Case {
    const char *name;
    std::u16string text;
    uint8_t form;  // the form the tree keeps it in
  } cases[] = {
      {"ascii", u"plain text", 8},
      {"a few outside ascii", u"caf\u00E9 \u20AC", 8},
      {"mostly outside ascii", u"\u4E2D\u6587", 16},
      {"lone high surrogate at the end", std::u16string(u"ab") + char16_t(0xD800), 8},
      {"lone low surrogate", std::u16string(1, char16_t(0xDC00)) + u"xyz", 8},
      {"pair among ascii", u"x\xD83D\xDE00yz", 8},
      {"non-characters", std::u16string(u"ab") + char16_t(0xFFFE) + char16_t(0xFFFF) + u"cd", 8},
      {"NUL and controls", std::u16string(u"a\0b") + char16_t(1) + char16_t(0x7F) + char16_t(0x80), 8},
      {"longer than a chunk", longMixed, 8},
      {"long outside ascii", std::u16string(20000, u'\u4E2D'), 16},
  };
  start(ELEM_A);
  for (const Case &c : cases) {
    XOSIZEDSTRINGtag t{static_cast<uint32_t>(c.text.size()), reinterpret_cast<uint16_t *>(const_cast<char16_t *>(c.text.data()))};
    ASSERT_EQ(0u, XOCharacters(xo, &t)) << c.name;
  }
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, XOEndDocument(xo));
  void *copy = XOCopyTree(xo);
  ASSERT_NE(nullptr, copy);

  XONODEID_tag doc{}, a{}, n{};
  ASSERT_EQ(0u, XOWalkDocument(xo, &doc));
  ASSERT_EQ(0u, XOWalkFirstChild(xo, &doc, &a));
  ASSERT_EQ(0u, XOGetDocument(xo, nullptr));
  ASSERT_EQ(0u, XOGetFirstChild(xo, nullptr, nullptr));
  XONODESTEPtag step{};
  ASSERT_EQ(0u, XOStepFirstChild(xo, &step));
  ASSERT_EQ(0u, XOWalkFirstChild(xo, &a, &n));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    XONODEINFOtag info{};
    ASSERT_EQ(0u, XOWalkNodeInfo(xo, &n, &info));
    EXPECT_EQ(c.text, std::u16string(reinterpret_cast<const char16_t *>(info.text), info.length));
    EXPECT_EQ(n.w1, step.id.w1);
    EXPECT_EQ(c.form, step.form);
    EXPECT_EQ(static_cast<uint32_t>(XO_NODE_TEXT), step.type);
    if (c.form == 16) {
      EXPECT_EQ(c.text.size(), step.length);
      EXPECT_EQ(0, std::memcmp(step.data, c.text.data(), 2 * c.text.size()));
    }
    // The same units again, from the cursor, the walk and a copy of the tree.
    XOSIZEDSTRINGtag value{};
    ASSERT_EQ(0u, XOGetNodeById(xo, &n, &value));
    EXPECT_EQ(info.text, value.text);
    EXPECT_EQ(info.length, value.length);
    XONODEINFOtag again{};
    ASSERT_EQ(0u, XOWalkNodeInfo(xo, &n, &again));
    EXPECT_EQ(info.text, again.text);
    XONODEINFOtag copied{};
    ASSERT_EQ(0u, XOWalkNodeInfo(copy, &n, &copied));
    EXPECT_EQ(c.text, std::u16string(reinterpret_cast<const char16_t *>(copied.text), copied.length));
    uint32_t st = XOStepNextSibling(xo, &step);
    ASSERT_EQ(st == 0 ? 0u : 25u, XOWalkNextSibling(xo, &n, &n));
  }
  EXPECT_NE(std::string::npos, dump(xo).find("    text \"ab\\ud800\"\n"));
  EXPECT_EQ(dump(xo), dump(copy));
  XODestroyTree(copy);
}

// Text is kept in the 8-bit form exactly when that form is no larger than
// its units, wherever in the text the wider units stand (short text is
// encoded in one pass, long text measured first; both in blocks of eight
// and more, the last units of ASCII text with some before them).
TEST_F(XoTest, TextFormFollowsSizeWhereverWideUnitsStand) {
  struct Text {
    std::u16string units;
    uint8_t form;
  };
  std::vector<Text> texts;
  const size_t lengths[] = {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 40u, 47u, 48u, 63u, 64u, 65u, 72u};
  // Letters that differ from unit to unit, so that a byte out of place shows.
  auto letters = [](size_t length) {
    std::u16string t;
    for (size_t k = 0; k < length; ++k) t += static_cast<char16_t>(u'a' + k % 26);
    return t;
  };
  for (size_t length : lengths) texts.push_back({letters(length), 8});
  for (char16_t wide : {char16_t(0xE9), char16_t(0x20AC), char16_t(0xD800), char16_t(0xFFFF)}) {
    for (size_t length : lengths) {
      for (size_t at = 0; at < length; ++at) {
        std::u16string t = letters(length);
        t[at] = wide;
        // One three-byte unit among one-byte ones outgrows two bytes a unit
        // only when it stands alone.
        texts.push_back({t, static_cast<uint8_t>(wide >= 0x800 && length == 1 ? 16 : 8)});
      }
    }
  }
  // Three-byte units against ASCII: the 8-bit form is no larger while they
  // are at most as many; short and long texts alike.
  for (size_t ascii : {3u, 10u, 3000u}) {
    for (size_t cjk : {ascii - 1, ascii, ascii + 1}) {
      std::u16string t;
      for (size_t i = 0; i < ascii + cjk; ++i) t += (i % 2 == 0 && i / 2 < cjk) || i >= 2 * ascii ? u'\u4E2D' : u'x';
      texts.push_back({t, static_cast<uint8_t>(cjk <= ascii ? 8 : 16)});
    }
  }
  start(ELEM_A);
  for (const Text &t : texts) {
    XOSIZEDSTRINGtag s{static_cast<uint32_t>(t.units.size()), reinterpret_cast<uint16_t *>(const_cast<char16_t *>(t.units.data()))};
    ASSERT_EQ(0u, XOCharacters(xo, &s));
  }
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, XOEndDocument(xo));
  XONODEID_tag doc{}, a{}, n{};
  ASSERT_EQ(0u, XOWalkDocument(xo, &doc));
  ASSERT_EQ(0u, XOWalkFirstChild(xo, &doc, &a));
  ASSERT_EQ(0u, XOWalkFirstChild(xo, &a, &n));
  ASSERT_EQ(0u, XOGetDocument(xo, nullptr));
  ASSERT_EQ(0u, XOGetFirstChild(xo, nullptr, nullptr));
  XONODESTEPtag step{};
  ASSERT_EQ(0u, XOStepFirstChild(xo, &step));
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    XONODEINFOtag info{};
    ASSERT_EQ(0u, XOWalkNodeInfo(xo, &n, &info));
    EXPECT_EQ(texts[i].units, std::u16string(reinterpret_cast<const char16_t *>(info.text), info.length));
    EXPECT_EQ(texts[i].form, step.form);
    uint32_t st = XOStepNextSibling(xo, &step);
    ASSERT_EQ(st == 0 ? 0u : 25u, XOWalkNextSibling(xo, &n, &n));
  }
}

// ASCII text given as its bytes is the same text as given in units: the
// same tree, the same units read back, the same form, at every length
// (short runs share a chunk, long ones take blocks of their own).
TEST(XoAscii, BytesMakeTheTreeTheirUnitsWouldMake) {
  std::vector<std::string> texts = {"", "x", "plain text", std::string(16, 'a'), std::string(17, 'b'), "\x7F and ~"};
  // Every length a short run is copied in pieces of, and past it: a byte
  // of its own at every place.
  for (uint32_t n = 1; n <= 140; ++n) {
    std::string t;
    for (uint32_t i = 0; i < n; ++i) t += static_cast<char>(0x21 + (i * 7 + n) % 94);
    texts.push_back(t);
  }
  std::string longer;
  for (int i = 0; longer.size() < 70000; ++i) longer += "word" + std::to_string(i) + ' ';
  texts.push_back(longer);
  void *bytes = XOCreateTree();
  void *units = XOCreateTree();
  for (void *xo : {bytes, units}) {
    ASSERT_EQ(0u, XOStartDocument(xo, 8));
    XONODEID_tag n{};
    ASSERT_EQ(0u, XOStartElement(xo, ELEM_A, &n));
  }
  for (const std::string &t : texts) {
    ASSERT_EQ(0u, XOAsciiCharacters(bytes, reinterpret_cast<const uint8_t *>(t.data()), static_cast<uint32_t>(t.size())));
    ASSERT_EQ(0u, XOCharacters(units, Units(t.c_str()).ptr()));
  }
  for (void *xo : {bytes, units}) {
    ASSERT_EQ(0u, XOEndElement(xo));
    ASSERT_EQ(0u, XOEndDocument(xo));
  }
  EXPECT_EQ(dump(units), dump(bytes));
  XONODEID_tag doc{}, a{}, n{};
  ASSERT_EQ(0u, XOWalkDocument(bytes, &doc));
  ASSERT_EQ(0u, XOWalkFirstChild(bytes, &doc, &a));
  ASSERT_EQ(0u, XOWalkFirstChild(bytes, &a, &n));
  for (const std::string &t : texts) {
    XONODEINFOtag info{};
    ASSERT_EQ(0u, XOWalkNodeInfo(bytes, &n, &info));
    EXPECT_EQ(std::u16string(t.begin(), t.end()), std::u16string(reinterpret_cast<const char16_t *>(info.text), info.length));
    XOWalkNextSibling(bytes, &n, &n);
  }
  EXPECT_EQ(15u, XOAsciiCharacters(bytes, nullptr, 3));
  XODestroyTree(bytes);
  XODestroyTree(units);
}

TEST(XoBreak, ScriptedQueries) {
  struct Case {
    uint32_t first, period;
    const char *flags;  // answers of the next eight queries
  } cases[] = {
      {0, 0, "00000000"},
      {1, 0, "10000000"},
      {3, 0, "00100000"},
      {2, 3, "01001001"},
      {1, 1, "11111111"},
  };
  for (const Case &c : cases) {
    void *xo = XOCreateTree();
    uint16_t flag = 0;
    XOQueryBreak(xo, &flag);  // the schedule counts from the time it is set
    XOSetBreakSchedule(xo, c.first, c.period);
    std::string got;
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(0u, XOQueryBreak(xo, &flag));
      got += flag ? '1' : '0';
    }
    EXPECT_EQ(c.flags, got) << c.first << "/" << c.period;
    EXPECT_EQ(9u, XOGetQueryCount(xo));
    XODestroyTree(xo);
  }
}

TEST(XoErrors, CallsOutOfOrderOrWithBadIdsAnswerAStatus) {
  void *xo = XOCreateTree();
  void *other = XOCreateTree();
  XONODEID_tag n{}, zero{0, 0};
  uint32_t frag = 0;
  int32_t v = 0;
  EXPECT_EQ(18u, XOStartElement(xo, ELEM_A, &n));  // no document yet
  EXPECT_EQ(18u, XOEndDocument(xo));
  EXPECT_EQ(18u, XOSetActiveFragment(xo, 0));
  ASSERT_EQ(0u, XOStartDocument(xo, 8));
  ASSERT_EQ(0u, XOStartDocument(other, 8));
  EXPECT_EQ(18u, XOStartDocument(xo, 8));
  EXPECT_EQ(18u, XOEndElement(xo));  // nothing open
  XONODEID_tag foreign{};
  ASSERT_EQ(0u, XOStartElement(other, ELEM_A, &foreign));
  EXPECT_EQ(25u, XOAddAttributeAtElement(xo, &foreign, ATTR_INT, &v, 4));
  EXPECT_EQ(25u, XOAddAttributeAtElement(xo, &zero, ATTR_INT, &v, 4));
  EXPECT_EQ(15u, XOAddAttributeAtElement(xo, nullptr, ATTR_INT, &v, 4));
  ASSERT_EQ(0u, XOStartFragment(xo, ELEM_B, &n, &frag));
  EXPECT_EQ(15u, XOAddAttributeAtElement(xo, &n, ATTR_INT, nullptr, 4));
  EXPECT_EQ(25u, XOSetActiveFragment(xo, frag + 1));
  EXPECT_EQ(25u, XOEndFragment(xo, frag + 1));
  EXPECT_EQ(25u, XOEndFragment(xo, 0));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, frag));
  EXPECT_EQ(18u, XOEndElement(xo));  // a fragment root ends with its fragment
  ASSERT_EQ(0u, XOStartElement(xo, ELEM_C, &n));
  EXPECT_EQ(18u, XOEndFragment(xo, frag));  // still has an open element
  EXPECT_EQ(18u, XOEndDocument(xo));
  ASSERT_EQ(0u, XOEndElement(xo));
  ASSERT_EQ(0u, XOEndFragment(xo, frag));
  EXPECT_EQ(25u, XOSetActiveFragment(xo, frag));
  EXPECT_EQ(18u, XOEndFragment(xo, frag));
  // Its fragment is over, so there is nowhere for this text to go.
  Units t("lost");
  EXPECT_EQ(18u, XOCharacters(xo, &t.rec));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, 0));
  XOSIZEDSTRINGtag bad{3, nullptr};
  EXPECT_EQ(15u, XOCharacters(xo, &bad));
  EXPECT_EQ(15u, XOCharacters(xo, nullptr));
  EXPECT_EQ(15u, XOQueryBreak(xo, nullptr));
  EXPECT_EQ(15u, XOStartElement(nullptr, ELEM_A, &n));
  ASSERT_EQ(0u, XOEndDocument(xo));
  EXPECT_EQ(18u, XOStartElement(xo, ELEM_A, &n));
  EXPECT_EQ(18u, XOCharacters(xo, &t.rec));
  EXPECT_EQ(18u, XOSetActiveFragment(xo, 0)) << "the fragment active when the document ended";
  uint32_t needed = 0;
  char small[4];
  EXPECT_EQ(46u, XODumpTree(xo, small, sizeof small, &needed));
  EXPECT_GT(needed, sizeof small);
  XODestroyTree(other);
  XODestroyTree(xo);
}

}  // namespace
