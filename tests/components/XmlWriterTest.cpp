// The XML writer as a host drives it: libex_xw loaded by name, options in
// the document, a tree built through the XO producer calls.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "components/xmlwriter/ExXw.h"
#include "core/sd/sd.h"
#include "core/sd/sdmodule.h"
#include "platform/da.h"
#include "platform/ex.h"
#include "platform/xo.h"
#include "platform/xo_read.h"
#include "tests/components/ComponentHost.h"
#include "tests/components/RoundTrip.h"

namespace {

using ctest::u16;

constexpr uint32_t QUORLANDOC = 0x0101003A;
constexpr uint32_t STYLE_TABLES = 0x01010078;
constexpr uint32_t TX_P = 0x01010098;
constexpr uint32_t WP_DOC = 0x010100AF;
constexpr uint32_t ATTR_NAME = 0x32010012;      // wp.doc name (string)
constexpr uint32_t ATTR_HIDDEN = 0x2A010013;    // hidden (boolean)
constexpr uint32_t ATTR_LENGTH = 0x40010000 | 14; // length (int)
constexpr uint32_t ATTR_OFFSET = 0x3E010000;    // text_offset (nonNegativeInteger)
constexpr uint32_t ATTR_H = 0x2D010008;         // h (float)
constexpr uint32_t ATTR_ID = 0x4A010000;
constexpr uint32_t ATTR_STYLE = 0x4B01006A;     // tx.p style (IDREF)
constexpr uint32_t ATTR_KERN = 0x4D010002;      // auto_kern_above (PhysicalLength)
constexpr uint32_t ATTR_ANCHOR = 0x4E010000;    // anchor (EFrameAnchor)

const char DECL[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char ROOT[] = "<quorlandoc xmlns=\"" SD_QUORLANDOC4_URI "\"";
const char GENERATOR[] = "Produced by the tests";

struct Units {
  std::u16string text;
  XOSIZEDSTRINGtag rec;
  explicit Units(const std::u16string &s) : text(s) {
    rec = XOSIZEDSTRINGtag{static_cast<uint32_t>(text.size()), reinterpret_cast<uint16_t *>(&text[0])};
  }
};

struct RunResult {
  uint32_t open = 0;
  uint32_t execute = 0;
  std::string main;  // the main file's bytes
};

class XmlWriterTest : public ::testing::Test {
 public:
  void SetUp() override {
    UTSetExePath((ctest::libDir() + "/").c_str());
    doc_ = DACreateDocument();
    xo_ = XOCreateTree();
    ASSERT_EQ(0u, XOStartDocument(xo_, 0));
  }
  void TearDown() override {
    XODestroyTree(xo_);
    DADestroyDocument(doc_);
    IOSetSpaceLimit(UINT64_MAX);
  }

  // Tree building.
  XONODEID_tag start(uint32_t element) {
    XONODEID_tag id{};
    EXPECT_EQ(0u, XOStartElement(xo_, element, &id));
    return id;
  }
  void end() { EXPECT_EQ(0u, XOEndElement(xo_)); }
  void leaf(uint32_t element) {
    start(element);
    end();
  }
  void text(const std::u16string &s) {
    Units u(s);
    EXPECT_EQ(0u, XOCharacters(xo_, &u.rec));
  }
  void comment(const std::u16string &s) {
    Units u(s);
    EXPECT_EQ(0u, XOAddComment(xo_, &u.rec));
  }
  void cdata(const std::u16string &s) {
    Units u(s);
    EXPECT_EQ(0u, XOAddCData(xo_, &u.rec));
  }
  void attrString(const XONODEID_tag &e, uint32_t id, const std::u16string &s) {
    EXPECT_EQ(0u, XOAddAttributeAtElement(xo_, &e, id, s.data(), static_cast<uint32_t>(s.size())));
  }
  template <typename T>
  void attrValue(const XONODEID_tag &e, uint32_t id, const T &v) {
    EXPECT_EQ(0u, XOAddAttributeAtElement(xo_, &e, id, &v, sizeof v));
  }
  // A fragment of its own, started where the producer stands.
  template <typename F>
  void fragment(uint32_t element, F body) {
    XONODEID_tag id{};
    uint32_t f = 0, outer = active_;
    ASSERT_EQ(0u, XOStartFragment(xo_, element, &id, &f));
    ASSERT_EQ(0u, XOSetActiveFragment(xo_, active_ = f));
    body();
    ASSERT_EQ(0u, XOSetActiveFragment(xo_, active_ = outer));
    ASSERT_EQ(0u, XOEndFragment(xo_, f));
  }
  // The usual skeleton: generator comment, then the root holding `body`.
  template <typename F>
  void document(F body) {
    comment(u16(GENERATOR));
    start(QUORLANDOC);
    body();
    end();
    ASSERT_EQ(0u, XOEndDocument(xo_));
  }

  // Options.
  void option32(uint32_t id, uint32_t v) { ASSERT_EQ(0u, DASetOption(doc_, id, &v, sizeof v)); }
  void optionText(uint32_t id, const std::u16string &s) {
    std::u16string t = s + u'\0';
    ASSERT_EQ(0u, DASetOption(doc_, id, t.data(), static_cast<uint32_t>(t.size() * 2)));
  }

  RunResult run(const std::string &mainName = "out.xml", bool withSpec = true, void *xo = nullptr) {
    std::string path = dir_.file(mainName);
    RunResult r = write(path, withSpec, xo_, xo == nullptr ? xo_ : xo);
    r.main = ctest::readFile(path);
    // Every file written reads back into a tree that writes the same bytes.
    if (roundTrip_ && withSpec && r.open == 0 && r.execute == 0) {
      ctest::expectRoundTrip(dir_.path(), mainName, [this](void *tree, const std::string &p) {
        RunResult again = write(p, true, tree, tree);
        return again.open != 0 ? again.open : again.execute;
      });
    }
    if (roundTrip_ && xo == nullptr) expectStreamedTheSame(mainName, withSpec, r);
    return r;
  }

  // The same tree, made while the writer writes it (published after every
  // node with every fragment open to the end, or all at once), gives the
  // same files and statuses.
  void expectStreamedTheSame(const std::string &mainName, bool withSpec, const RunResult &plain) {
    for (bool eachNode : {true, false}) {
      SCOPED_TRACE(eachNode ? "streamed node by node" : "streamed at once");
      bool replayed = false;
      ctest::WriterStatus st;
      std::vector<std::string> names;
      {
        ctest::OutputDir other;
        st = ctest::runStreamingWriter(doc_, other.file(mainName), withSpec, xo_, eachNode ? 1 : 1 << 30, eachNode,
                                       &replayed);
        names = other.names();
        for (const std::string &name : names) {
          if (replayed) {
            EXPECT_EQ(ctest::readFile(dir_.file(name)), ctest::readFile(other.file(name))) << name;
          }
        }
      }
      IOSetOutputDirectory(dir_.path().c_str());
      if (!replayed) return;  // nodes the producer calls cannot make
      EXPECT_EQ(plain.open, st.open);
      EXPECT_EQ(plain.execute, st.execute);
      EXPECT_EQ(dir_.names(), names);
    }
  }

  RunResult write(const std::string &path, bool withSpec, void *openTree, void *executeTree) {
    ctest::WriterStatus st = ctest::runWriter(doc_, path, withSpec, openTree, executeTree);
    RunResult r;
    r.open = st.open;
    r.execute = st.execute;
    return r;
  }

  // Every file the writer made parses.
  void expectAllWellFormed() {
    for (const std::string &name : dir_.names()) {
      EXPECT_TRUE(ctest::xmllintAccepts(dir_.file(name))) << name << ":\n" << ctest::readFile(dir_.file(name));
    }
  }

  ctest::OutputDir dir_;
  bool roundTrip_ = true;
  uint32_t active_ = 0;
  XONODEID_tag retype_{};
  void *doc_ = nullptr;
  void *xo_ = nullptr;
};

std::string minimal(const std::string &prolog = "") {
  return std::string(DECL) + prolog + "<!--" + GENERATOR + "-->\n" + ROOT + "/>\n";
}

TEST_F(XmlWriterTest, MinimalDocumentWithoutDoctype) {
  document([] {});
  RunResult r = run();
  EXPECT_EQ(0u, r.open);
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(minimal(), r.main);
  expectAllWellFormed();
}

TEST_F(XmlWriterTest, SchemaModesAndLocations) {
  struct Case {
    const char *name;
    int mode;  // -1: option not set
    const char16_t *location;  // null: option not set
    std::string prolog;
    std::string rootAttrs;
  } cases[] = {
      {"mode 12", 12, u"schema.xsd", "", ""},
      {"mode missing", -1, u"schema.xsd", "", ""},
      {"doctype without location", 10, nullptr, "<!DOCTYPE quorlandoc>\n", ""},
      {"doctype with empty location", 10, u"", "<!DOCTYPE quorlandoc>\n", ""},
      {"doctype with location", 10, u"q4.dtd", "<!DOCTYPE quorlandoc SYSTEM \"q4.dtd\">\n", ""},
      {"doctype location with a quote", 10, u"a\"b.dtd", "<!DOCTYPE quorlandoc SYSTEM \"a%22b.dtd\">\n", ""},
      {"schema location", 11, u"q4.xsd", "",
       " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\""
       SD_QUORLANDOC4_URI " q4.xsd\""},
      {"schema location escaped", 11, u"a\"<b", "",
       " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\""
       SD_QUORLANDOC4_URI " a&quot;&lt;b\""},
      {"schema location empty", 11, u"", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.mode >= 0) option32(XW_OPTION_SCHEMA_MODE, static_cast<uint32_t>(c.mode));
    if (c.location != nullptr) optionText(XW_OPTION_SCHEMA_LOCATION, c.location);
    document([] {});
    RunResult r = run();
    EXPECT_EQ(0u, r.execute);
    EXPECT_EQ(std::string(DECL) + c.prolog + "<!--" + GENERATOR + "-->\n" + ROOT + c.rootAttrs + "/>\n", r.main);
    expectAllWellFormed();
  }
}

TEST_F(XmlWriterTest, RootAttributesAreNotWrittenButChildrenAre) {
  comment(u16(GENERATOR));
  XONODEID_tag root = start(QUORLANDOC);
  attrString(root, ATTR_NAME, u"ignored");
  leaf(WP_DOC);
  end();
  RunResult r = run();
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><wp.doc/>\n</quorlandoc>\n", r.main);
}

TEST_F(XmlWriterTest, EscapingOfTextAndAttributes) {
  document([this] {
    XONODEID_tag e = start(WP_DOC);
    attrString(e, ATTR_NAME, u"a<b&c>d'e\"f");
    text(u"a<b&c>d'e\"f");
    end();
  });
  RunResult r = run();
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT +
                "><wp.doc name=\"a&lt;b&amp;c&gt;d&apos;e&quot;f\">a&lt;b&amp;c&gt;d'e\"f</wp.doc>\n</quorlandoc>\n",
            r.main);
  expectAllWellFormed();
}

TEST_F(XmlWriterTest, LineFeedsFollowElementAndCommentChildrenButNotText) {
  document([this] {
    start(WP_DOC);
    text(u"one");
    leaf(TX_P);
    comment(u"c");
    text(u"two");
    cdata(u"x<y");
    end();
  });
  RunResult r = run();
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT +
                "><wp.doc>one<tx.p/>\n<!--c-->\ntwo<![CDATA[x<y]]>\n</wp.doc>\n</quorlandoc>\n",
            r.main);
  expectAllWellFormed();
}

TEST_F(XmlWriterTest, TextBecomesWellFormedUtf8) {
  struct Case {
    const char *name;
    std::u16string in;
    std::string out;  // the wp.doc element's content
  } cases[] = {
      {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"},
      {"lone low surrogate at the end", std::u16string(u"a") + char16_t(0xDC00), "a\xEF\xBF\xBD"},
      {"controls", std::u16string(u"a") + char16_t(1) + char16_t(0x1F) + u"\t\nb",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\t\nb"},
      {"carriage return", u"a\rb", "a&#13;b"},
      {"non-characters", std::u16string(1, char16_t(0xFFFE)) + char16_t(0xFFFF), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"three-byte neighbours of surrogates and non-characters", u"\uD55C\uD7FF\uE000\uF900\uFFFD",
       "\xED\x95\x9C\xED\x9F\xBF\xEE\x80\x80\xEF\xA4\x80\xEF\xBF\xBD"},
      {"high surrogate before a high surrogate", std::u16string(1, char16_t(0xD83D)) + u"\xD83D\xDE00",
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"lone high surrogate at the end", std::u16string(u"a") + char16_t(0xDBFF), "a\xEF\xBF\xBD"},
  };
  // The tree keeps mostly-ASCII text in another form than the rest: each
  // case alone, and between runs of ASCII long enough to make it mostly ASCII.
  const std::u16string run16 = u"plain ascii run ";
  const std::string run8 = "plain ascii run ";
  for (const Case &c : cases) {
    for (bool padded : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (padded ? ", among ASCII" : ""));
      TearDown();
      SetUp();
      document([&] {
        start(WP_DOC);
        text(padded ? run16 + c.in + run16 : c.in);
        end();
      });
      RunResult r = run();
      std::string out = padded ? run8 + c.out + run8 : c.out;
      EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><wp.doc>" + out + "</wp.doc>\n</quorlandoc>\n",
                r.main);
      expectAllWellFormed();
    }
  }
}

// Text is written alike wherever a character that needs more than a copy
// stands in it: in short text, in the blocks of sixteen bytes of longer text
// kept in the tree's 8-bit form and in the bytes after the last block.
TEST_F(XmlWriterTest, TextIsEscapedWhereverItsSpecialsStand) {
  struct Special {
    std::u16string in;
    std::string out;
  } specials[] = {
      {u"<", "&lt;"},
      {u">", "&gt;"},
      {u"&", "&amp;"},
      {u"<&>", "&lt;&amp;&gt;"},
      {u"'\"=", "'\"="},
      {u"\r", "&#13;"},
      {u"\t", "\t"},
      {u"\n", "\n"},
      {std::u16string(1, char16_t(1)), "\xEF\xBF\xBD"},
      {u"\u007F\u00E9", "\x7F\xC3\xA9"},
      {u"\uD55C", "\xED\x95\x9C"},
      {u"\uF900", "\xEF\xA4\x80"},
      {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
      {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {std::u16string(1, char16_t(0xFFFF)), "\xEF\xBF\xBD"},
      // Several stops in one run of sixteen, a decoded unit among them.
      {u"<ab\uFFFFcd&\tx>", "&lt;ab\xEF\xBF\xBD" "cd&amp;\tx&gt;"},
      {u"&\uD55C<\rq", "&amp;\xED\x95\x9C&lt;&#13;q"},
  };
  std::string expected;
  document([&] {
    start(WP_DOC);
    for (size_t length : {1u, 2u, 7u, 15u, 16u, 17u, 31u, 32u, 33u, 50u}) {
      for (const Special &sp : specials) {
        for (size_t at = 0; at < length; ++at) {
          std::u16string in;
          std::string out;
          for (size_t k = 0; k < length; ++k) {
            char letter = static_cast<char>('a' + k % 26);
            in += k == at ? sp.in : std::u16string(1, static_cast<char16_t>(letter));
            out += k == at ? sp.out : std::string(1, letter);
          }
          start(TX_P);
          text(in);
          end();
          expected += "<tx.p>" + out + "</tx.p>\n";
        }
      }
    }
    end();
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><wp.doc>" + expected + "</wp.doc>\n</quorlandoc>\n",
            r.main);
}

TEST_F(XmlWriterTest, CommentsCdataAndAttributesStayWellFormed) {
  struct Case {
    const char *name;
    std::u16string value;
    std::string comment, cdata, attr;
  } cases[] = {
      {"double dash", u"a--b", "<!--a- -b-->", "<![CDATA[a--b]]>", "a--b"},
      {"trailing dash", u"a-", "<!--a- -->", "<![CDATA[a-]]>", "a-"},
      {"section end", u"x]]>y", "<!--x]]>y-->", "<![CDATA[x]]]]><![CDATA[>y]]>", "x]]&gt;y"},
      {"white space", u"a\tb\nc\rd", "<!--a\tb\nc\rd-->", "<![CDATA[a\tb\nc\rd]]>", "a&#9;b&#10;c&#13;d"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // XML reads a carriage return in a comment or CDATA section as a line feed.
    roundTrip_ = std::string(c.name) != "white space";
    document([&] {
      XONODEID_tag e = start(WP_DOC);
      attrString(e, ATTR_NAME, c.value);
      comment(c.value);
      cdata(c.value);
      end();
    });
    RunResult r = run();
    EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><wp.doc name=\"" + c.attr + "\">" +
                  c.comment + "\n" + c.cdata + "\n</wp.doc>\n</quorlandoc>\n",
              r.main);
    expectAllWellFormed();
  }
}

TEST_F(XmlWriterTest, AttributeTextOfEveryKind) {
  // The attributes sit on an element whose table has few of them: the
  // others do not read back.
  roundTrip_ = false;
  document([this] {
    XONODEID_tag target = start(TX_P);
    EXPECT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &target, ATTR_ID, 7));
    end();
    XONODEID_tag e = start(TX_P);
    EXPECT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &e, ATTR_STYLE, 7));
    attrValue(e, ATTR_HIDDEN, uint16_t{1});
    attrValue(e, ATTR_LENGTH, int32_t{-12});
    attrValue(e, ATTR_OFFSET, uint64_t{5000000000ull});
    attrValue(e, ATTR_H, 0.1f);
    struct {
      float value;
      uint32_t unit;
    } length{12.5f, 14};
    attrValue(e, ATTR_KERN, length);
    attrValue(e, ATTR_ANCHOR, uint32_t{1});
    attrString(e, ATTR_NAME, u"");
    end();
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT +
                "><tx.p id=\"id7\"/>\n<tx.p style=\"id7\" hidden=\"true\" length=\"-12\" text_offset=\"5000000000\""
                " h=\"0.1\" auto_kern_above=\"12.5pt\" anchor=\"page\" name=\"\"/>\n</quorlandoc>\n",
            r.main);
  expectAllWellFormed();
}

TEST_F(XmlWriterTest, IdNumbersOfEveryLength) {
  roundTrip_ = false;
  const uint32_t numbers[] = {0, 9, 10, 99, 100, 999, 1000, 65535, 123456789, 4000000000u};
  std::string expected;
  document([&] {
    for (uint32_t n : numbers) {
      XONODEID_tag e = start(TX_P);
      EXPECT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &e, ATTR_ID, n));
      end();
      e = start(TX_P);
      EXPECT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &e, ATTR_STYLE, n));
      end();
      expected += "<tx.p id=\"id" + std::to_string(n) + "\"/>\n<tx.p style=\"id" + std::to_string(n) + "\"/>\n";
    }
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + ">" + expected + "</quorlandoc>\n", r.main);
}

TEST_F(XmlWriterTest, AnIdAndReferencesAreWrittenWhateverTheirNumber) {
  // Names met for the first time and again, up to more references than the
  // reading side answers in its short way.
  roundTrip_ = false;
  const struct {
    uint32_t id;
    const char *name;
  } refs[] = {{0x4B010000, "axis"},       {0x4B010001, "back_brush"}, {0x4B01000C, "basedon"},
              {0x4B010010, "begin"},      {0x4B010013, "border"},     {0x4B01001E, "bottom_pen"},
              {0x4B01001F, "brush"},      {0x4B010024, "char_style"}, {0x4B010029, "clip_path"},
              {0x4B01002A, "col"},        {0x4B01002B, "column_style"}};
  std::string expected;
  uint32_t id = 100;
  document([&] {
    for (int round = 0; round < 2; ++round) {
      for (size_t count = 0; count <= std::size(refs) + 1; ++count) {
        XONODEID_tag e = start(TX_P);
        expected += "<tx.p";
        for (size_t k = 0; k < count; ++k) {
          if (k == 0) {
            EXPECT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &e, ATTR_ID, id));
            expected += " id=\"id" + std::to_string(id++) + "\"";
          } else {
            EXPECT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &e, refs[k - 1].id, 7 + k));
            expected += std::string(" ") + refs[k - 1].name + "=\"id" + std::to_string(7 + k) + "\"";
          }
        }
        end();
        expected += "/>\n";
      }
    }
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + ">" + expected + "</quorlandoc>\n", r.main);
}

// Every attribute row of the vocabulary table (module/vocabulary.txt): a
// value of each built-in kind, of every structured and every enumerated
// attribute, each on an element of its own.  Each is written with its text;
// a value that has no text form (the one type without converters, a value
// its converter refuses, a value of the wrong size for its kind) is left
// out and counted, and the rest of the document is still written.
TEST_F(XmlWriterTest, EveryAttributeOfTheTableIsWrittenOrLeftOutAndCounted) {
  roundTrip_ = false;  // the attributes are not those of the element that carries them
  setenv("TZ", "UTC", 1);  // dates are read as local time and written as UTC
  tzset();
  const char *src = std::getenv("QUOR_SOURCE_DIR");
  ASSERT_NE(nullptr, src);
  auto lines = [&](const std::string &file) {
    std::ifstream in(std::string(src) + "/" + file);
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (!w.empty()) out.push_back(w);
    }
    return out;
  };
  // The first value of every enumeration.
  std::map<std::string, std::string> firstValue;
  std::string current;
  for (const auto &w : lines("types/enum/enumerations.txt")) {
    if (w[0] == "enum" && w.size() == 2) {
      current = w[1];
    } else if (firstValue.count(current) == 0) {
      firstValue[current] = w[0];
    }
  }
  // A text of every structured value type.
  const std::map<std::string, std::string> valueText = {
      {"PhysicalLength", "12.5pt"}, {"Angle", "45deg"}, {"Percent", "50%"}, {"RelativeLength", "1.5"},
      {"HorizontalOffset", "left-margin 12pt"}, {"VerticalOffset", "page-top 1in"}, {"Margin", "1in 72pt"},
      {"DateTime", "2004-01-02T03:04:05"}, {"PhysicalRectangle", "1in 2in 3.5in 4in"},
      {"LogicalRectangle", "1 2 3.5 4"}, {"LogicalPointList", "0 0 10 0 10 5.5"}, {"LogicalPoint", "1.5 -2"},
      {"ColorValue", "rgb(255,0,128)"}, {"PixelSampleModel", "rgb(8r,8g,8b)"},
      {"SpreadsheetCellReference", "B2"}, {"IntegerList", "3,-7,12"}, {"SpreadsheetCellOrValue", "B2"}};

  void *handle = nullptr;
  ASSERT_EQ(0u, XOGetSchemaDef(xo_, &handle));
  SDINSTANCE *sd = static_cast<SDINSTANCE *>(handle);
  auto packed = [&](uint32_t id, const std::string &text, std::vector<uint8_t> *bytes) {
    std::u16string t = u16(text);
    if (SDIdType(id) == SDTYPE_ENUM) {
      uint32_t word = 0;
      if (SDAttributeFromString(sd, 1, id, reinterpret_cast<const wchar16 *>(t.c_str()), &word) != 0) return false;
      bytes->assign(reinterpret_cast<uint8_t *>(&word), reinterpret_cast<uint8_t *>(&word) + sizeof word);
      return true;
    }
    bytes->assign(256, 0);
    struct {
      uint32_t size;
      void *data;
    } value{256, bytes->data()};
    if (SDAttributeFromString(sd, 1, id, reinterpret_cast<const wchar16 *>(t.c_str()), &value) != 0) return false;
    bytes->resize(value.size);
    return true;
  };

  struct Case {
    std::string what;  // the table's row
    uint32_t id;
    std::vector<uint8_t> bytes;
    std::string text;  // "": left out
  };
  std::vector<Case> cases;
  auto bytesOf = [](const auto &v) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&v);
    return std::vector<uint8_t>(p, p + sizeof v);
  };
  // One attribute of each built-in kind that the table uses.
  const std::map<uint32_t, std::pair<std::vector<uint8_t>, std::string>> builtIn = {
      {SDTYPE_BOOLEAN, {bytesOf(uint16_t{1}), "true"}},
      {SDTYPE_FLOAT, {bytesOf(2.5f), "2.5"}},
      {SDTYPE_DOUBLE, {bytesOf(0.25), "0.25"}},
      {SDTYPE_STRING, {bytesOf(u'\u00E9'), "\xC3\xA9"}},
      {SDTYPE_NONNEGATIVEINTEGER, {bytesOf(uint64_t{7}), "7"}},
      {SDTYPE_INT, {bytesOf(int32_t{-3}), "-3"}},
      {SDTYPE_POSITIVEINTEGER, {bytesOf(uint64_t{9}), "9"}},
  };
  std::map<uint32_t, bool> kinds;
  for (const auto &w : lines("module/vocabulary.txt")) {
    if (w[0] == "element") {
      for (size_t i = 3; i + 1 < w.size(); i += 2) {
        std::string row = w[i + 1];
        uint32_t type = static_cast<uint32_t>(std::stoul(row.substr(0, row.find('.'))));
        uint32_t index = static_cast<uint32_t>(std::stoul(row.substr(row.find('.') + 1)));
        if (type == SDTYPE_STRUCT || type == SDTYPE_ENUM || kinds[type]) continue;
        kinds[type] = true;
        uint32_t id = SDMakeId(type, 1, index);
        if (type == SDTYPE_ID || type == SDTYPE_IDREF) {
          cases.push_back(Case{w[i] + " " + row, id, {}, "id5"});
          continue;
        }
        ASSERT_EQ(1u, builtIn.count(type)) << row;
        cases.push_back(Case{w[i] + " " + row, id, builtIn.at(type).first, builtIn.at(type).second});
      }
    } else if (w[0] == "struct" || w[0] == "enum") {
      uint32_t id = SDMakeId(w[0] == "struct" ? SDTYPE_STRUCT : SDTYPE_ENUM, 1, std::stoul(w[1]));
      std::string text = w[0] == "struct" ? (valueText.count(w[3]) ? valueText.at(w[3]) : "") : firstValue[w[3]];
      Case c{w[0] + " " + w[1] + " " + w[2] + " " + w[3], id, {}, text};
      if (!packed(id, text, &c.bytes)) {
        // A type without a text form: some bytes of a value all the same.
        EXPECT_EQ("-", w[3]) << "no value reads as " << w[3] << " from \"" << text << "\"";
        c.bytes.assign(8, 0x11);
        c.text.clear();
      }
      cases.push_back(c);
    }
  }
  EXPECT_EQ(9u, kinds.size());
  EXPECT_EQ(9u + 159 + 102, cases.size()) << "every attribute row of the table";
  // Values that their converters refuse, and one of the wrong size.
  const int64_t farFuture = INT64_MAX;
  cases.push_back(Case{"a date past the years of four digits", SDMakeId(SDTYPE_STRUCT, 1, 56), bytesOf(farFuture), ""});
  cases.push_back(Case{"an enumeration past its values", SDMakeId(SDTYPE_ENUM, 1, 0), bytesOf(uint32_t{0xFFFF}), ""});
  cases.push_back(Case{"a float of two bytes", ATTR_H, bytesOf(uint16_t{1}), ""});
  size_t leftOut = 0;
  for (const Case &c : cases) leftOut += c.text.empty() ? 1 : 0;

  document([&] {
    for (const Case &c : cases) {
      XONODEID_tag e = start(TX_P);
      if (SDIdType(c.id) == SDTYPE_ID) {
        EXPECT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &e, c.id, 5));
      } else if (SDIdType(c.id) == SDTYPE_IDREF) {
        EXPECT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &e, c.id, 5));
      } else {
        // A text's size counts its 16-bit units.
        uint32_t size = static_cast<uint32_t>(c.bytes.size() / (SDIdType(c.id) == SDTYPE_STRING ? 2 : 1));
        EXPECT_EQ(0u, XOAddAttributeAtElement(xo_, &e, c.id, c.bytes.data(), size));
      }
      end();
    }
  });
  RunResult r = run();
  ASSERT_EQ(0u, r.execute);
  std::vector<std::string> elements;
  for (size_t at = r.main.find("<tx.p"); at != std::string::npos; at = r.main.find("<tx.p", at + 1))
    elements.push_back(r.main.substr(at, r.main.find("/>", at) + 2 - at));
  ASSERT_EQ(cases.size(), elements.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case &c = cases[k];
    const std::string &e = elements[k];
    if (c.text.empty()) {
      EXPECT_EQ("<tx.p/>", e) << c.what;
    } else {
      size_t quote = e.find("=\"");
      EXPECT_EQ(c.text, quote == std::string::npos ? "" : e.substr(quote + 2, e.size() - quote - 5)) << c.what;
    }
  }
  EXPECT_EQ(leftOut, XOGetAttributesWithoutText(xo_));
  EXPECT_EQ(4u, leftOut) << "alpha, and the three refused values";
}

TEST_F(XmlWriterTest, SubstreamRootGoesToItsOwnFile) {
  optionText(XW_OPTION_SUBSTREAMS, u"" SD_QUORLANDOC4_URI ",style_tables");
  document([this] {
    start(STYLE_TABLES);
    leaf(TX_P);
    end();
    leaf(WP_DOC);
  });
  RunResult r = run("Out.XML");
  EXPECT_EQ(0u, r.open);
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!DOCTYPE quorlandoc [\n\t<!ENTITY subdocument0 SYSTEM \"Out.style_tables.xml\">\n]>\n"
                "<!--" + GENERATOR + "-->\n" + ROOT + ">&subdocument0;\n<wp.doc/>\n</quorlandoc>\n",
            r.main);
  EXPECT_EQ("<style_tables><tx.p/>\n</style_tables>", ctest::readFile(dir_.file("Out.style_tables.xml")));
  EXPECT_EQ((std::vector<std::string>{"Out.XML", "Out.style_tables.xml"}), dir_.names());
  expectAllWellFormed();
}

TEST_F(XmlWriterTest, SubstreamRootTwiceGetsOneEntityAndFileEach) {
  optionText(XW_OPTION_SUBSTREAMS, u"" SD_QUORLANDOC4_URI ",style_tables,dangling");
  option32(XW_OPTION_SCHEMA_MODE, 10);
  document([this] {
    start(STYLE_TABLES);
    text(u"first");
    end();
    start(WP_DOC);
    start(STYLE_TABLES);
    text(u"second");
    end();
    end();
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!DOCTYPE quorlandoc [\n"
                "\t<!ENTITY subdocument0 SYSTEM \"out.style_tables.xml\">\n"
                "\t<!ENTITY subdocument0_2 SYSTEM \"out.style_tables.2.xml\">\n]>\n"
                "<!--" + GENERATOR + "-->\n" + ROOT + ">&subdocument0;\n<wp.doc>&subdocument0_2;\n</wp.doc>\n</quorlandoc>\n",
            r.main);
  EXPECT_EQ("<style_tables>first</style_tables>", ctest::readFile(dir_.file("out.style_tables.xml")));
  EXPECT_EQ("<style_tables>second</style_tables>", ctest::readFile(dir_.file("out.style_tables.2.xml")));
  expectAllWellFormed();
}

// Fragments stand where they were started.  Made while the writer writes
// (run() checks), they stay open to the end: the writer goes on past them
// and writes them once they are complete, with the substream occurrences
// inside them numbered in document order all the same.
TEST_F(XmlWriterTest, FragmentsStandWhereStartedAndTheirOccurrencesKeepTheirNumbers) {
  optionText(XW_OPTION_SUBSTREAMS, u"" SD_QUORLANDOC4_URI ",tx.p");
  document([this] {
    fragment(STYLE_TABLES, [this] {
      leaf(TX_P);
      fragment(WP_DOC, [this] { text(u"inner"); });
    });
    start(WP_DOC);
    start(TX_P);
    text(u"after");
    end();
    end();
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_NE(std::string::npos, r.main.find(ROOT + std::string("><style_tables>&subdocument0;\n<wp.doc>inner</wp.doc>\n"
                                                              "</style_tables>\n<wp.doc>&subdocument0_2;\n</wp.doc>\n")))
      << r.main;
  EXPECT_EQ("<tx.p>after</tx.p>", ctest::readFile(dir_.file("out.tx.p.2.xml")));
  expectAllWellFormed();
}

TEST_F(XmlWriterTest, UnknownSubstreamRootsMatchNothing) {
  optionText(XW_OPTION_SUBSTREAMS, u"urn:unknown,style_tables," SD_QUORLANDOC4_URI ",no.such");
  document([this] { leaf(STYLE_TABLES); });
  RunResult r = run();
  EXPECT_EQ(0u, r.open);
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><style_tables/>\n</quorlandoc>\n", r.main);
  EXPECT_EQ((std::vector<std::string>{"out.xml"}), dir_.names());
}

TEST_F(XmlWriterTest, Statuses) {
  document([this] {
    XONODEID_tag a = start(WP_DOC);
    end();
    retype_ = a;
  });
  // No tree.
  {
    ctest::Component w("libex_xw.so");
    void *inst = w.word<void *(*)()>(10)();
    EXPECT_EQ(XW_ERR_NOTREE, w.word<XWEXECUTEPROC>(23)(nullptr, 0, inst));
    w.word<void *(*)(void *)>(11)(inst);
  }
  // Neither a file spec nor the create callback.
  option32(XW_OPTION_CALLBACK_MASK, 0);
  RunResult r = run("out.xml", false);
  EXPECT_EQ(XW_ERR_NOFILESPEC, r.open);
  EXPECT_EQ(XW_ERR_NOFILESPEC, r.execute);
  EXPECT_TRUE(dir_.names().empty());

  // A node type the writer does not know, and a value-less text node.
  ASSERT_EQ(0u, XOSetNodeType(xo_, &retype_, 2));
  testing::internal::CaptureStderr();
  r = run();
  EXPECT_EQ("Unrecognized node type = 2\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(XW_ERR_NODETYPE, r.execute);
  ASSERT_EQ(0u, XOSetNodeType(xo_, &retype_, 3));
  EXPECT_EQ(XW_ERR_NOVALUE, run().execute);
}

TEST_F(XmlWriterTest, DocumentLevelContentOutsideXmlIsRefused) {
  struct Case {
    const char *name;
    std::function<void(XmlWriterTest &)> after;  // added beside the root
    uint32_t status;
  } cases[] = {
      {"second root", [](XmlWriterTest &t) { t.leaf(WP_DOC); }, XW_ERR_NODETYPE},
      {"text", [](XmlWriterTest &t) { t.text(u" x "); }, XW_ERR_NODETYPE},
      {"cdata", [](XmlWriterTest &t) { t.cdata(u""); }, XW_ERR_NODETYPE},
      {"white space", [](XmlWriterTest &t) { t.text(u" \t\r\n"); }, 0},
      {"comment", [](XmlWriterTest &t) { t.comment(u"after"); }, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // White space beside the root is no content a reader reports.
    roundTrip_ = std::string(c.name) != "white space";
    comment(u16(GENERATOR));
    leaf(QUORLANDOC);
    c.after(*this);
    RunResult r = run();
    EXPECT_EQ(c.status, r.execute);
    if (c.status == 0) expectAllWellFormed();
  }
}

TEST_F(XmlWriterTest, EntriesOutOfOrderAnswerAStatus) {
  document([] {});
  ctest::Component w("libex_xw.so");
  void *inst = w.word<void *(*)()>(10)();
  EXPECT_EQ(XW_ERR_NODETYPE, w.word<XWEXECUTEPROC>(23)(xo_, 0, inst));
  EXPECT_EQ(0u, w.word<XWCLOSEPROC>(28)(0, 0, inst));
  w.word<void *(*)(void *)>(11)(inst);
  EXPECT_TRUE(dir_.names().empty());
}

TEST_F(XmlWriterTest, ExecuteWritesOnce) {
  document([] {});
  ctest::Component w("libex_xw.so");
  void *inst = w.word<void *(*)()>(10)();
  std::string path = dir_.file("once.xml");
  XWFILESPEC spec{IOSPEC_PATH_ALT, path.c_str()};
  EXPECT_EQ(0u, w.word<XWOPENPROC>(22)(doc_, xo_, 0, &spec, 0, inst));
  EXPECT_EQ(0u, w.word<XWEXECUTEPROC>(23)(xo_, 0, inst));
  EXPECT_EQ(XW_ERR_NODETYPE, w.word<XWEXECUTEPROC>(23)(xo_, 0, inst));
  EXPECT_EQ(0u, w.word<XWCLOSEPROC>(28)(0, 0, inst));
  w.word<void *(*)(void *)>(11)(inst);
  EXPECT_EQ(minimal(), ctest::readFile(path));
}

TEST_F(XmlWriterTest, MainFileOutsideTheOutputDirectoryFailsAtOpen) {
  document([] {});
  for (const char *name : {"../escape.xml", "sub/../../escape.xml"}) {
    RunResult r = run(name);
    EXPECT_EQ(IO_STATUS_DENIED, r.open) << name;
    EXPECT_EQ(IO_STATUS_DENIED, r.execute) << name;
  }
  EXPECT_TRUE(dir_.names().empty());
}

TEST_F(XmlWriterTest, FullDiskIsReported) {
  document([this] {
    start(WP_DOC);
    text(std::u16string(20000, u'x'));
    end();
  });
  IOSetSpaceLimit(10000);
  RunResult r = run();
  EXPECT_EQ(0u, r.open);
  EXPECT_EQ(IO_STATUS_DISKFULL, r.execute);
}

TEST_F(XmlWriterTest, LargeDocumentCrossesBufferBoundaries) {
  // Multi-byte characters around every 4,096-byte boundary must arrive whole.
  std::u16string chunk = u"\u00E9\u20AC\xD83D\xDE00<&";
  std::u16string big;
  for (int i = 0; i < 3000; ++i) big += chunk;
  document([&] {
    start(WP_DOC);
    text(big);
    end();
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  std::string unit = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&lt;&amp;";
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += unit;
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><wp.doc>" + expected + "</wp.doc>\n</quorlandoc>\n",
            r.main);
  expectAllWellFormed();
}

// The host's callbacks: the create request and the report of created files.
struct Callbacks {
  std::string mainPath;  // spec the host gives to a main file without one
  std::vector<uint32_t> ids;
  std::vector<uint32_t> kinds;
  std::vector<std::string> reported;  // path blocks of callback 258
  uint32_t refuse = 0;                // answer to 257
  std::string fill;                   // a path the host puts into a substream's block
  static uint32_t proc(void *user, uint32_t id, void *record) {
    Callbacks &c = *static_cast<Callbacks *>(user);
    XWCREATEFILE &rec = *static_cast<XWCREATEFILE *>(record);
    c.ids.push_back(id);
    c.kinds.push_back(rec.fileKind);
    if (id == XW_CALLBACK_CREATE) {
      if (c.refuse != 0) return c.refuse;
      if (rec.spec == nullptr) {
        rec.specType = IOSPEC_PATH_ALT;
        rec.spec = c.mainPath.c_str();
      }
      if (rec.fileKind == XW_FILE_SUBSTREAM && !c.fill.empty()) {
        std::memcpy(rec.path->path, c.fill.c_str(), c.fill.size() + 1);
      }
      return EXERR_NOTHANDLED;
    }
    if (rec.path->size == 4104) {
      // 16-bit little-endian text: keep the low bytes, and check the high ones are 0.
      std::string narrow;
      for (size_t i = 0; rec.path->path[2 * i] != 0 || rec.path->path[2 * i + 1] != 0; ++i) {
        EXPECT_EQ(0, rec.path->path[2 * i + 1]);
        narrow += static_cast<char>(rec.path->path[2 * i]);
      }
      c.reported.push_back("wide:" + narrow);
    } else {
      EXPECT_EQ(2056u, rec.path->size);
      c.reported.push_back(reinterpret_cast<const char *>(rec.path->path));
    }
    return 0;
  }
};

TEST_F(XmlWriterTest, HostCallbacksCreateAndReportFiles) {
  // The host names the files here; a second run would report them again.
  roundTrip_ = false;
  optionText(XW_OPTION_SUBSTREAMS, u"" SD_QUORLANDOC4_URI ",style_tables");
  document([this] { leaf(STYLE_TABLES); });
  Callbacks cb;
  cb.mainPath = dir_.file("my doc.xml");
  ASSERT_EQ(0u, EXSetCallback(doc_, &Callbacks::proc, &cb));
  RunResult r = run("unused", false);
  EXPECT_EQ(0u, r.open);
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ((std::vector<uint32_t>{257, 258, 257, 258}), cb.ids);
  EXPECT_EQ((std::vector<uint32_t>{516, 516, 514, 514}), cb.kinds);
  ASSERT_EQ(2u, cb.reported.size());
  EXPECT_EQ(dir_.path() + "/my%20doc.xml", cb.reported[0]);
  EXPECT_EQ("my%20doc.style_tables.xml", cb.reported[1]);
  EXPECT_NE(std::string::npos, ctest::readFile(dir_.file("my doc.xml")).find("SYSTEM \"my%20doc.style_tables.xml\""));
  expectAllWellFormed();

  // Wide names: the path block holds 16-bit text.
  cb = Callbacks();
  uint16_t wide = 1;
  ASSERT_EQ(0u, DASetOption(doc_, XW_OPTION_WIDE_NAMES, &wide, sizeof wide));
  r = run("w.xml");
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ((std::vector<std::string>{"wide:" + dir_.path() + "/w.xml", "wide:w.style_tables.xml"}), cb.reported);
  wide = 0;
  ASSERT_EQ(0u, DASetOption(doc_, XW_OPTION_WIDE_NAMES, &wide, sizeof wide));

  // The host names the substream's system id itself; the literal stays quotable.
  cb = Callbacks();
  cb.fill = "host id\"\x01.xml";
  r = run("h.xml");
  EXPECT_EQ(0u, r.execute);
  EXPECT_NE(std::string::npos, r.main.find("<!ENTITY subdocument0 SYSTEM \"host id%22%01.xml\">")) << r.main;
  expectAllWellFormed();

  // A refusal of the substream's creation is reported by open.
  cb = Callbacks();
  cb.refuse = 77;
  option32(XW_OPTION_CALLBACK_MASK, XW_CALLBACK_ASK);
  r = run("again.xml");
  EXPECT_EQ(77u, r.open);
  EXPECT_EQ(77u, r.execute);
}

// A conversion that fails leaves nothing behind that looks like a finished
// document: neither the main file nor a substream file, however far it got.
TEST_F(XmlWriterTest, AFailedConversionLeavesNoFiles) {
  struct Case {
    const char *name;
    std::function<void(XmlWriterTest &)> body;
    uint64_t spaceLimit;
  };
  // 200,000 characters of text in an element: more than the space left.
  auto bigTextIn = [](uint32_t element) {
    return [element](XmlWriterTest &t) {
      t.start(element);
      t.text(std::u16string(200000, u'x'));
      t.end();
    };
  };
  const Case cases[] = {
      // An element of a namespace no module serves: its name cannot be had.
      {"foreign element", [](XmlWriterTest &t) { t.leaf(0x01020001); }, UINT64_MAX},
      {"main file runs out of space", bigTextIn(WP_DOC), 100000},
      {"substream runs out of space", bigTextIn(STYLE_TABLES), 100000},
      {"second substream fails",
       [](XmlWriterTest &t) {
         t.leaf(STYLE_TABLES);
         t.start(STYLE_TABLES);
         t.leaf(0x01020001);
         t.end();
       },
       UINT64_MAX},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    optionText(XW_OPTION_SUBSTREAMS, u"" SD_QUORLANDOC4_URI ",style_tables");
    document([&] { c.body(*this); });
    IOSetSpaceLimit(c.spaceLimit);
    RunResult r = run();
    IOSetSpaceLimit(UINT64_MAX);
    EXPECT_EQ(0u, r.open);
    EXPECT_NE(0u, r.execute);
    EXPECT_TRUE(dir_.names().empty()) << dir_.names().front();
  }
  // Opened and closed without a run: no document was written either.
  TearDown();
  SetUp();
  document([] {});
  ctest::Component w("libex_xw.so");
  void *inst = w.word<void *(*)()>(10)();
  std::string path = dir_.file("never.xml");
  XWFILESPEC spec{IOSPEC_PATH_ALT, path.c_str()};
  EXPECT_EQ(0u, w.word<XWOPENPROC>(22)(doc_, xo_, 0, &spec, 0, inst));
  EXPECT_EQ(0u, w.word<XWCLOSEPROC>(28)(0, 0, inst));
  w.word<void *(*)(void *)>(11)(inst);
  EXPECT_TRUE(dir_.names().empty());
}

// Each occurrence's file is open only while its subtree is written, so the
// number of occurrences is not bounded by the process's file descriptors.
TEST_F(XmlWriterTest, MoreSubstreamOccurrencesThanFileDescriptors) {
  constexpr int OCCURRENCES = 2000;
  optionText(XW_OPTION_SUBSTREAMS, u"" SD_QUORLANDOC4_URI ",style_tables");
  document([this] {
    for (int i = 0; i < OCCURRENCES; ++i) {
      start(STYLE_TABLES);
      text(u"n" + u16(std::to_string(i)));
      end();
    }
  });
  rlimit saved{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
  rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &low));
  roundTrip_ = false;  // reading 2,000 entities back is the source's business
  RunResult r = run();
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &saved));
  EXPECT_EQ(0u, r.open);
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(static_cast<size_t>(OCCURRENCES + 1), dir_.names().size());
  EXPECT_EQ("<style_tables>n0</style_tables>", ctest::readFile(dir_.file("out.style_tables.xml")));
  EXPECT_EQ("<style_tables>n1999</style_tables>", ctest::readFile(dir_.file("out.style_tables.2000.xml")));
  EXPECT_NE(std::string::npos, r.main.find("&subdocument0_2000;"));
  expectAllWellFormed();
}

// Runs of plain text and the characters that interrupt them, at every
// position relative to the output buffer's end.
TEST_F(XmlWriterTest, EscapingHoldsAcrossEveryBufferPosition) {
  std::u16string unit = u"ab<c&d>e\"f'g\u00E9\u20AC\xD83D\xDE00\xD800h\r\t\n";
  std::string utf8 = "ab&lt;c&amp;d&gt;e\"f'g\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDh&#13;\t\n";
  std::string attr = "ab&lt;c&amp;d&gt;e&quot;f&apos;g\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDh&#13;&#9;&#10;";
  std::u16string body, value;
  std::string expectedText, expectedValue;
  // Lengths that are not a divisor of the buffer put every unit at every offset.
  for (int i = 0; i < 9000; ++i) {
    std::u16string pad(static_cast<size_t>(i % 7), u'p');
    body += pad + unit;
    expectedText += std::string(pad.begin(), pad.end()) + utf8;
  }
  for (int i = 0; i < 40; ++i) {
    value += unit;
    expectedValue += attr;
  }
  document([&] {
    XONODEID_tag e = start(WP_DOC);
    attrString(e, ATTR_NAME, value);
    text(body);
    end();
  });
  RunResult r = run();
  EXPECT_EQ(0u, r.execute);
  EXPECT_EQ(std::string(DECL) + "<!--" + GENERATOR + "-->\n" + ROOT + "><wp.doc name=\"" + expectedValue + "\">" +
                expectedText + "</wp.doc>\n</quorlandoc>\n",
            r.main);
}

}  // namespace
