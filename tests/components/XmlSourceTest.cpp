// The XML source: files parsed into the XO tree, the mends of its input
// handling, the limits, and restarts from saved positions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "components/xmlsource/SystemId.h"
#include "components/xmlsource/XmlSource.h"
#include "components/xmlsource/XmlValues.h"
#include "core/sd/sdmodule.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/xo.h"
#include "platform/da.h"
#include "tests/components/ComponentHost.h"
#include "tests/components/RoundTrip.h"

namespace {

using vxquor::ReserveList;
using vxquor::SaveData;
using vxquor::Snapshot;
using vxquor::XmlSource;

const std::string URI = SD_QUORLANDOC4_URI;
const std::string DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string root(const std::string &body) { return DECL + "<quorlandoc xmlns=\"" + URI + "\">" + body + "</quorlandoc>\n"; }

std::string dumpOf(void *xo) {
  uint32_t needed = 0;
  XODumpTree(xo, nullptr, 0, &needed);
  std::string s(needed, '\0');
  if (needed == 0 || XODumpTree(xo, &s[0], needed, &needed) != 0) return "";
  s.resize(needed - 1);
  return s;
}

// Text of every text node, in document order.
std::u16string allText(void *xo) {
  std::u16string out;
  std::vector<XONODEID_tag> stack;
  XONODEID_tag n{};
  if (XOWalkDocument(xo, &n) != 0) return out;
  stack.push_back(n);
  while (!stack.empty()) {
    XONODEID_tag cur = stack.back();
    stack.pop_back();
    XONODEINFOtag info{};
    XOWalkNodeInfo(xo, &cur, &info);
    if (info.type == XO_NODE_TEXT) out.append(reinterpret_cast<const char16_t *>(info.text), info.length);
    std::vector<XONODEID_tag> kids;
    XONODEID_tag c{};
    for (uint32_t st = XOWalkFirstChild(xo, &cur, &c); st == 0; st = XOWalkNextSibling(xo, &kids.back(), &c))
      kids.push_back(c);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

class XmlSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UTSetExePath((ctest::libDir() + "/").c_str());
    xo_ = keep(XOCreateTree());
    std::memset(&save_, 0xA5, sizeof save_);
  }
  void TearDown() override {
    source_.reset();
    if (file_ != nullptr) file_->close(file_);
    for (void *t : trees_) XODestroyTree(t);
    trees_.clear();
  }

  void write(const std::string &name, const std::string &bytes) {
    FILE *f = std::fopen(dir_.file(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  uint32_t open(const std::string &name) {
    std::string path = dir_.file(name);
    EXPECT_EQ(0u, IOCreate(&file_, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
    source_ = std::make_unique<XmlSource>(&xo_, &save_);
    uint32_t st = source_->open(file_, 7);
    if (st == 0) st = source_->section();
    return st;
  }

  // Reads until the document has ended or a read fails; the last status.
  uint32_t readAll(int *reads = nullptr) {
    uint32_t st = 0;
    int n = 0;
    while (XOGetDocumentState(xo_) != 2 && n < 100000) {
      st = source_->read();
      ++n;
      if (st != 0) break;
    }
    if (reads != nullptr) *reads = n;
    return st;
  }

  std::string parse(const std::string &doc) {
    write("main.xml", doc);
    EXPECT_EQ(0u, open("main.xml"));
    EXPECT_EQ(0u, readAll()) << source_->lastError();
    return dumpOf(xo_);
  }

  // With a break after every event: `stop` reads, tell, `more` reads, back
  // to the told position in a copy of the tree, read to the end; the copy
  // must come out as the uninterrupted read did.
  void restartAfter(int stop, int more, const std::string &expected) {
    xo_ = keep(XOCreateTree());
    ASSERT_EQ(0u, open("main.xml"));
    XOSetBreakSchedule(xo_, 1, 1);
    for (int i = 0; i < stop; ++i) ASSERT_EQ(0u, source_->read());
    ASSERT_EQ(0u, source_->tell());
    SaveData saved = save_;
    void *copy = keep(XOCopyTree(xo_));
    for (int i = 0; i < more; ++i) ASSERT_EQ(0u, source_->read());
    save_ = saved;
    xo_ = copy;
    ASSERT_EQ(0u, source_->seek()) << source_->lastError();
    ASSERT_EQ(0u, readAll()) << source_->lastError();
    EXPECT_EQ(expected, dumpOf(copy));
    source_.reset();
    file_->close(file_);
    file_ = nullptr;
  }

  void *keep(void *tree) {
    trees_.push_back(tree);
    return tree;
  }

  ctest::OutputDir dir_;
  void *xo_ = nullptr;
  SaveData save_;
  HIOFILE file_ = nullptr;
  std::unique_ptr<XmlSource> source_;
  std::vector<void *> trees_;
};

// ---------------------------------------------------------------------------
// Values

TEST(XmlValuesTest, BuiltInLexicalForms) {
  struct Case {
    const char16_t *text;
    bool ok;
    double value;
  };
  auto d = [](const char16_t *t, double *v) {
    return vxquor::parseDouble(reinterpret_cast<const wchar16 *>(t), std::char_traits<char16_t>::length(t), v);
  };
  const Case doubles[] = {
      {u"1.5", true, 1.5},   {u" -2e3 ", true, -2000}, {u"+.5", true, 0.5}, {u"7.", true, 7},
      {u"1,5", false, 0},    {u"", false, 0},          {u"e5", false, 0},   {u"1e", false, 0},
      {u"0x10", false, 0},   {u"1.5abc", false, 0},    {u"inf", false, 0},
      // Beyond the type's range: refused, never stored as infinity or 0.
      {u"1e400", false, 0},  {u"-1e400", false, 0},     {u"1e-400", false, 0},
  };
  for (const Case &c : doubles) {
    double v = 0;
    EXPECT_EQ(c.ok, d(c.text, &v)) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    if (c.ok) {
      EXPECT_EQ(c.value, v);
    }
  }
  double v = 0;
  ASSERT_TRUE(d(u"-INF", &v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  ASSERT_TRUE(d(u"NaN", &v));
  EXPECT_TRUE(std::isnan(v));
  float f = 0;
  ASSERT_TRUE(vxquor::parseFloat(reinterpret_cast<const wchar16 *>(u"0.1"), 3, &f));
  EXPECT_EQ(0.1f, f);
  // A 400-digit decimal, and a double's range in a float: refused, and the
  // fault says why.
  std::u16string digits(400, u'7');
  vxquor::ValueFault why = vxquor::ValueFault::kNone;
  EXPECT_FALSE(d(digits.c_str(), &v));
  EXPECT_FALSE(vxquor::parseDouble(reinterpret_cast<const wchar16 *>(digits.data()), digits.size(), &v, &why));
  EXPECT_EQ(vxquor::ValueFault::kOutOfRange, why);
  EXPECT_FALSE(vxquor::parseFloat(reinterpret_cast<const wchar16 *>(u"1e39"), 4, &f, &why));
  EXPECT_EQ(vxquor::ValueFault::kOutOfRange, why);
  EXPECT_FALSE(vxquor::parseFloat(reinterpret_cast<const wchar16 *>(u"1,5"), 3, &f, &why));
  EXPECT_EQ(vxquor::ValueFault::kUnreadable, why);
}

TEST(XmlValuesTest, IntegersAndBooleans) {
  auto w = [](const char16_t *t) { return reinterpret_cast<const wchar16 *>(t); };
  auto len = [](const char16_t *t) { return std::char_traits<char16_t>::length(t); };
  struct IntCase {
    const char16_t *text;
    bool ok;
    int32_t value;
  };
  for (const IntCase &c : {IntCase{u"42", true, 42}, IntCase{u"-2147483648", true, INT32_MIN},
                           IntCase{u"2147483648", false, 0}, IntCase{u"+7", true, 7}, IntCase{u"1.0", false, 0},
                           IntCase{u"", false, 0}, IntCase{u"-", false, 0}}) {
    int32_t v = 0;
    EXPECT_EQ(c.ok, vxquor::parseInt(w(c.text), len(c.text), &v));
    if (c.ok) {
      EXPECT_EQ(c.value, v);
    }
  }
  struct UCase {
    const char16_t *text;
    uint64_t minimum;
    bool ok;
    uint64_t value;
  };
  for (const UCase &c : {UCase{u"18446744073709551615", 0, true, UINT64_MAX}, UCase{u"18446744073709551616", 0, false, 0},
                         UCase{u"4294967296", 1, true, 4294967296ull}, UCase{u"-1", 0, false, 0},
                         UCase{u"-0", 0, true, 0}, UCase{u"0", 1, false, 0}, UCase{u"-0", 1, false, 0}}) {
    uint64_t v = 0;
    EXPECT_EQ(c.ok, vxquor::parseUnsigned(w(c.text), len(c.text), c.minimum, &v)) << c.value;
    if (c.ok) {
      EXPECT_EQ(c.value, v);
    }
  }
  for (const char16_t *t : {u"true", u"1", u" true "}) EXPECT_EQ(1, vxquor::parseBoolean(w(t), len(t)));
  for (const char16_t *t : {u"True", u"TRUE", u"false", u"0", u"yes", u""}) EXPECT_EQ(0, vxquor::parseBoolean(w(t), len(t)));
}

TEST(SystemIdTest, OnlyPlainNamesBesideTheMainFile) {
  struct Case {
    const char16_t *id;
    const char *name;  // null: refused
  };
  const Case cases[] = {
      {u"main.xml.wp.header.xml", "main.xml.wp.header.xml"},
      {u"my%20file.xml", "my file.xml"},
      {u"%C3%A9.xml", "\xC3\xA9.xml"},
      {u"../secret.xml", nullptr},
      {u"%2E%2E", nullptr},
      {u"sub/file.xml", nullptr},
      {u"sub%2Ffile.xml", nullptr},
      {u"/etc/passwd", nullptr},
      {u"http://example.org/x.xml", nullptr},
      {u"C:x.xml", nullptr},
      {u"a\\b.xml", nullptr},
      {u"a%00b", nullptr},
      {u"bad%zz", nullptr},
      {u"trailing%4", nullptr},
      {u"", nullptr},
  };
  for (const Case &c : cases) {
    std::string name;
    bool ok = vxquor::fileNameFromSystemId(reinterpret_cast<const wchar16 *>(c.id),
                                           std::char_traits<char16_t>::length(c.id), &name);
    EXPECT_EQ(c.name != nullptr, ok) << std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id));
    if (c.name != nullptr && ok) {
      EXPECT_EQ(c.name, name);
    }
  }
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(XmlSourceTest, ElementsAttributesTextAndComments) {
  std::string d = parse(DECL + "<!--made here-->\n<quorlandoc xmlns=\"" + URI +
                        "\">\n<style_tables><tx.char_style id=\"id1\" name=\"Body\" auto_kerning=\"true\" "
                        "text_hidden=\"True\" auto_kern_above=\"12.5pt\" predefined=\"default\"/></style_tables>\n"
                        "<wp.doc name=\"d\" hidden=\"1\"><tx.p style=\"id1\" text_offset=\"4294967296\" "
                        "unknown=\"x\">a&amp;b</tx.p><ch.graph h=\"2.5\"/><ar.file length=\"-3\"/>"
                        "</wp.doc></quorlandoc>\n");
  EXPECT_NE(d.find("comment \"made here\""), std::string::npos) << d;
  // style_tables is a fragment of its own.
  EXPECT_NE(d.find("element 0x01010078 fragment 1\n      element 0x01010080"), std::string::npos) << d;
  EXPECT_NE(d.find("attr 0x4A010000 id 1"), std::string::npos) << d;
  EXPECT_NE(d.find("attr 0x2A010002 bytes 01 00"), std::string::npos) << d;  // auto_kerning "true"
  EXPECT_NE(d.find("attr 0x2A010044 bytes 00 00"), std::string::npos) << d;  // text_hidden "True" is false
  EXPECT_NE(d.find("attr 0x2A010013 bytes 01 00"), std::string::npos) << d;  // hidden "1"
  EXPECT_NE(d.find("attr 0x4D010002 bytes"), std::string::npos) << d;        // a structured value
  EXPECT_NE(d.find("attr 0x4E01003D bytes"), std::string::npos) << d;        // an enumeration
  EXPECT_NE(d.find("attr 0x4B01006A idref 1 -> 0x01010080"), std::string::npos) << d;
  // 2^32 does not fit 32 bits: the value is 64-bit.
  EXPECT_NE(d.find("attr 0x3E010000 bytes 00 00 00 00 01 00 00 00"), std::string::npos) << d;
  EXPECT_NE(d.find("attr 0x2D010008 bytes 00 00 20 40"), std::string::npos) << d;  // 2.5f
  EXPECT_NE(d.find("attr 0x4001000E bytes fd ff ff ff"), std::string::npos) << d;  // -3
  EXPECT_EQ(u"a&b", allText(xo_).substr(allText(xo_).find(u"a&")).substr(0, 3));
}

TEST_F(XmlSourceTest, LineEndsReachTheParserUnchanged) {
  parse(root("<tx.p>a\nb</tx.p><tx.p\ntext_offset=\"5\">c\r\nd</tx.p>"));
  EXPECT_EQ(u"a\nbc\nd", allText(xo_));
  EXPECT_NE(dumpOf(xo_).find("attr 0x3E010000 bytes 05 00"), std::string::npos);
}

TEST_F(XmlSourceTest, LongLinesArriveWhole) {
  std::string text(3000, 'x');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = 'a' + (i % 26);
  std::string doc = root("<tx.p>" + text + "</tx.p>");
  write("main.xml", doc);
  ASSERT_EQ(0u, open("main.xml"));
  XOSetBreakSchedule(xo_, 1, 1);
  int reads = 0;
  ASSERT_EQ(0u, readAll(&reads));
  EXPECT_EQ(std::u16string(text.begin(), text.end()), allText(xo_));
  // The text arrives whole; with a break after every event the document
  // still takes several reads.
  EXPECT_GE(reads, 3);
}

TEST_F(XmlSourceTest, ExternalEntityIsReadInPlace) {
  write("main.xml.wp.header.xml", "<wp.header><tx.p>head</tx.p>&subdocument1;</wp.header>\n");
  write("main.xml.wp.footer.xml", "<wp.footer>foot</wp.footer>\n");
  std::string d = parse(DECL + "<!DOCTYPE quorlandoc [\n\t<!ENTITY subdocument0 SYSTEM \"main.xml.wp.header.xml\">\n" +
                        "\t<!ENTITY subdocument1 SYSTEM \"main.xml.wp.footer.xml\">\n]>\n" +
                        "<quorlandoc xmlns=\"" + URI + "\">\n<tx.p>before</tx.p>&subdocument0;\n<tx.p>after</tx.p>" +
                        "&subdocument0;</quorlandoc>\n");
  // The reference inside the entity's own file is not followed; the second
  // reference in the main file reads the file again.  The line feeds after
  // an element or a reference are layout.
  EXPECT_EQ(u"\nbeforeheadafterhead", allText(xo_));
  EXPECT_EQ(2u, source_->reserveListCount());
}

TEST_F(XmlSourceTest, RefusedInput) {
  struct Case {
    const char *what;
    std::string doc;
  };
  std::string entity = DECL + "<!DOCTYPE quorlandoc [<!ENTITY e SYSTEM \"%s\">]><quorlandoc>&e;</quorlandoc>";
  auto withId = [&](const std::string &id) {
    std::string s = entity;
    return s.replace(s.find("%s"), 2, id);
  };
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<tx.r>";
  const Case cases[] = {
      {"parent directory", withId("../outside.xml")},
      {"absolute path", withId("/etc/hostname")},
      {"network", withId("http://127.0.0.1/x.xml")},
      {"missing file", withId("absent.xml")},
      {"nesting", root(deep)},
      {"amplification", DECL + "<!DOCTYPE quorlandoc [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                               "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                               "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                               "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
                               "<quorlandoc>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</quorlandoc>"},
      {"not XML", "<quorlandoc><tx.p></quorlandoc>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XmlSourceTest::TearDown();
    XmlSourceTest::SetUp();
    file_ = nullptr;
    write("main.xml", c.doc);
    ASSERT_EQ(0u, open("main.xml"));
    EXPECT_EQ(vxquor::kStatusFailed, readAll());
    EXPECT_FALSE(source_->lastError().empty());
  }
}

// Entity files are read like output files are written: a regular file in
// the main file's folder, never a link out of it, and never a file whose
// open or read would block or read as nothing.
TEST_F(XmlSourceTest, EntityFilesMustBeRegularFilesInTheFolder) {
  ctest::OutputDir outside;
  {
    FILE *f = std::fopen(outside.file("secret.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<tx.p>root:x:0:0:secret</tx.p>", f);
    std::fclose(f);
  }
  struct Case {
    const char *what;
    void (*make)(const std::string &at, const std::string &outsideFile);
  };
  const Case cases[] = {
      {"link out of the folder",
       [](const std::string &at, const std::string &target) { ASSERT_EQ(0, symlink(target.c_str(), at.c_str())); }},
      {"link to a file beside it",
       [](const std::string &at, const std::string &) {
         std::string real = at.substr(0, at.rfind('/')) + "/real.xml";
         FILE *f = std::fopen(real.c_str(), "wb");
         std::fputs("<tx.p>real</tx.p>", f);
         std::fclose(f);
         ASSERT_EQ(0, symlink(real.c_str(), at.c_str()));
       }},
      {"FIFO", [](const std::string &at, const std::string &) { ASSERT_EQ(0, mkfifo(at.c_str(), 0600)); }},
      {"directory", [](const std::string &at, const std::string &) { ASSERT_EQ(0, mkdir(at.c_str(), 0700)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XmlSourceTest::TearDown();
    XmlSourceTest::SetUp();
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir_.file("sub.xml"), ec);
    c.make(dir_.file("sub.xml"), outside.file("secret.txt"));
    write("main.xml", DECL + "<!DOCTYPE quorlandoc [<!ENTITY e SYSTEM \"sub.xml\">]><quorlandoc xmlns=\"" + URI +
                          "\"><wp.doc>&e;</wp.doc></quorlandoc>\n");
    ASSERT_EQ(0u, open("main.xml"));
    EXPECT_EQ(vxquor::kStatusFailed, readAll());
    EXPECT_NE(source_->lastError().find("refused external entity file sub.xml"), std::string::npos)
        << source_->lastError();
    EXPECT_EQ(std::u16string::npos, allText(xo_).find(u"secret"));
  }
  // A regular file beside the main file is still read.
  XmlSourceTest::TearDown();
  XmlSourceTest::SetUp();
  file_ = nullptr;
  write("plain.xml", "<tx.p>plain</tx.p>");
  write("main.xml", DECL + "<!DOCTYPE quorlandoc [<!ENTITY e SYSTEM \"plain.xml\">]><quorlandoc xmlns=\"" + URI +
                        "\"><wp.doc>&e;</wp.doc></quorlandoc>\n");
  ASSERT_EQ(0u, open("main.xml"));
  EXPECT_EQ(0u, readAll()) << source_->lastError();
  EXPECT_EQ(u"plain", allText(xo_));
}

TEST_F(XmlSourceTest, ParseErrorsSayWhereAndWhy) {
  write("main.xml", root("\n<tx.p>\n  <tx.r>a</tx.p>"));
  ASSERT_EQ(0u, open("main.xml"));
  EXPECT_EQ(vxquor::kStatusFailed, readAll());
  EXPECT_EQ("parse error at line 4, column 12: mismatched tag", source_->lastError());
}

// Numbers outside their type's range are refused like any value that does
// not read: the attribute is skipped and the source says why.
TEST_F(XmlSourceTest, OutOfRangeNumbersSkipTheirAttribute) {
  std::string digits(400, '9');
  std::string d = parse(root("<wp.doc><tx.p text_offset=\"" + digits + "\">x</tx.p><ch.graph h=\"1e400\"/>"
                             "<ar.file length=\"2147483648\"/><tx.p text_offset=\"3\">y</tx.p></wp.doc>"));
  EXPECT_EQ(std::string::npos, d.find("attr 0x2D010008")) << d;  // h
  EXPECT_EQ(std::string::npos, d.find("attr 0x4001000E")) << d;  // length
  // Only the second paragraph's offset arrives.
  EXPECT_NE(d.find("attr 0x3E010000 bytes 03 00"), std::string::npos) << d;
  EXPECT_EQ(d.find("attr 0x3E010000"), d.rfind("attr 0x3E010000")) << d;
  EXPECT_EQ(3u, source_->skippedAttributes());
  EXPECT_EQ("attribute length skipped: its value lies outside the range of its type", source_->lastSkipped());
}

// One token of several MiB (an attribute value, a comment) arrives whole,
// and a read that breaks after it continues where it stopped.
TEST_F(XmlSourceTest, HugeTokensArriveWhole) {
  std::string big(3 << 20, 'v');
  for (size_t i = 0; i < big.size(); i += 4099) big[i] = 'a' + (i % 26);
  std::string doc = root("<wp.doc name=\"" + big + "\"><!--" + big + "--><tx.p>after</tx.p></wp.doc>");
  std::string d = parse(doc);
  EXPECT_NE(d.find("comment \"" + big.substr(0, 64)), std::string::npos);
  EXPECT_EQ(u"after", allText(xo_));
}

// ---------------------------------------------------------------------------
// Restart

// A document with many short lines, so that reads stop often.
std::string longDocument(int paragraphs, const std::string &wrap = "") {
  std::string body = "<style_tables><tx.char_style id=\"id1\" name=\"s\"/></style_tables>\n" + wrap + "\n";
  for (int i = 0; i < paragraphs; ++i)
    body += "<tx.p style=\"id1\">line " + std::to_string(i) + " <tx.r>run</tx.r></tx.p>\n";
  // Close the wrapping elements in reverse.
  std::string close;
  for (size_t p = wrap.rfind('<'); p != std::string::npos; p = p == 0 ? std::string::npos : wrap.rfind('<', p - 1)) {
    size_t e = wrap.find_first_of(" >", p);
    close += "</" + wrap.substr(p + 1, e - p - 1) + ">";
  }
  return root(body + close + "\n");
}

struct RestartCase {
  const char *what;
  std::string wrap;  // elements open around the paragraphs
};

class XmlSourceRestartTest : public XmlSourceTest, public ::testing::WithParamInterface<int> {};

TEST_F(XmlSourceTest, RestartAtSavedPositionsGivesTheSameTree) {
  std::string deepWrap;
  for (int i = 0; i < 30; ++i) deepWrap += "<wp.section>";  // more than 199 bytes of open tags
  const RestartCase cases[] = {{"shallow", "<wp.doc><wp.section>"},
                               {"through a snapshot", deepWrap},
                               {"names outside ASCII and long",
                                "<wp.doc><\xC3\xA9t\xC3\xA9><" + std::string(100, 'n') + ">"}};
  for (const RestartCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::string doc = longDocument(200, c.wrap);
    // The uninterrupted read.
    write("main.xml", doc);
    {
      ASSERT_EQ(0u, open("main.xml"));
      ASSERT_EQ(0u, readAll());
    }
    std::string expected = dumpOf(xo_);
    source_.reset();
    file_->close(file_);
    file_ = nullptr;

    for (int stop : {1, 5, 40, 90}) {
      SCOPED_TRACE(stop);
      void *tree = keep(XOCreateTree());
      xo_ = tree;
      ASSERT_EQ(0u, open("main.xml"));
      XOSetBreakSchedule(xo_, 3, 3);
      for (int i = 0; i < stop; ++i) ASSERT_EQ(0u, source_->read());
      ASSERT_EQ(0u, source_->tell()) << XOGetDocumentState(xo_) << source_->lastError();
      SaveData saved = save_;
      void *copy = keep(XOCopyTree(xo_));
      // Two more reads, then back to the saved position in the copied tree.
      ASSERT_EQ(0u, source_->read());
      ASSERT_EQ(0u, source_->read());
      save_ = saved;
      xo_ = copy;
      ASSERT_EQ(0u, source_->seek()) << source_->lastError();
      ASSERT_EQ(0u, readAll()) << source_->lastError();
      EXPECT_EQ(expected, dumpOf(copy));
      if (c.wrap.size() > vxquor::kRecordTextMax && stop >= 5) {
        EXPECT_EQ(0, saved.level[0].textLength);
      }
      source_.reset();
      file_->close(file_);
      file_ = nullptr;
    }
    xo_ = keep(XOCreateTree());
  }
}

// Blocks grow while a token is unfinished; the positions a read reports
// stay those of the last event, so a restart after a huge token and in the
// middle of a block continues exactly there.
TEST_F(XmlSourceTest, RestartAfterAHugeTokenAndInsideABlock) {
  std::string body = "<wp.doc>\n<!--" + std::string(300 << 10, 'c') + "-->\n";
  for (int i = 0; i < 3000; ++i) body += "<tx.p>p" + std::to_string(i) + "</tx.p>\n";
  body += "</wp.doc>\n";
  std::string expected = parse(root(body));
  source_.reset();
  file_->close(file_);
  file_ = nullptr;
  for (int stop : {1, 2, 700, 2500}) {
    SCOPED_TRACE(stop);
    restartAfter(stop, 5, expected);
  }
  xo_ = keep(XOCreateTree());
}

TEST_F(XmlSourceTest, RestartInsideAnEntityFile) {
  std::string entity = "<wp.header>\n";
  for (int i = 0; i < 40; ++i) entity += "<tx.p>h" + std::to_string(i) + "</tx.p>\n";
  entity += "</wp.header>\n";
  write("main.xml.wp.header.xml", entity);
  std::string doc = DECL + "<!DOCTYPE quorlandoc [\n\t<!ENTITY subdocument0 SYSTEM \"main.xml.wp.header.xml\">\n]>\n" +
                    "<quorlandoc xmlns=\"" + URI + "\">\n<wp.doc>\n<tx.p>before</tx.p>\n&subdocument0;\n" +
                    "<tx.p>after</tx.p>\n</wp.doc>\n</quorlandoc>\n";
  std::string expected = parse(doc);
  source_.reset();
  file_->close(file_);
  file_ = nullptr;

  for (int stop : {2, 6, 12, 16}) {
    SCOPED_TRACE(stop);
    restartAfter(stop, 3, expected);
  }
  xo_ = keep(XOCreateTree());
}

TEST_F(XmlSourceTest, SeekToTheStartReadsTheDocumentAgain) {
  std::string expected = parse(longDocument(10));
  write("main.xml", longDocument(10));
  void *fresh = keep(XOCreateTree());
  xo_ = fresh;
  source_.reset();
  file_->close(file_);
  file_ = nullptr;
  ASSERT_EQ(0u, open("main.xml"));
  SaveData atStart = save_;  // the record stored at open
  XOSetBreakSchedule(xo_, 2, 2);
  ASSERT_EQ(0u, source_->read());
  ASSERT_EQ(0u, source_->read());
  xo_ = keep(XOCreateTree());
  save_ = atStart;
  ASSERT_EQ(0u, source_->seek());
  ASSERT_EQ(0u, readAll());
  EXPECT_EQ(expected, dumpOf(xo_));
}

TEST_F(XmlSourceTest, TellAndSeekNeedAValidSavedState) {
  write("main.xml", longDocument(5));
  XmlSource idle(&xo_, &save_);
  EXPECT_EQ(vxquor::kStatusFailed, idle.tell());
  EXPECT_EQ(vxquor::kStatusFailed, idle.seek());

  ASSERT_EQ(0u, open("main.xml"));
  XOSetBreakSchedule(xo_, 2, 2);
  ASSERT_EQ(0u, source_->read());
  ASSERT_EQ(0u, source_->tell());
  SaveData good = save_;
  struct Corruption {
    const char *what;
    void (*apply)(SaveData &);
  };
  const Corruption corruptions[] = {
      {"garbage", [](SaveData &s) { std::memset(&s, 0x5C, sizeof s); }},
      {"zeros", [](SaveData &s) { std::memset(&s, 0, sizeof s); }},
      {"deepest level", [](SaveData &s) { s.deepest = 2; }},
      {"file handle", [](SaveData &s) { s.level[0].file ^= 0x10000; }},
      {"reader of another list", [](SaveData &s) { s.level[0].reader += 4; }},
      {"text length", [](SaveData &s) { s.level[0].textLength = 250; }},
      {"depth", [](SaveData &s) { s.level[0].depth = -1; }},
  };
  for (const Corruption &c : corruptions) {
    SCOPED_TRACE(c.what);
    save_ = good;
    c.apply(save_);
    EXPECT_EQ(vxquor::kStatusFailed, source_->seek());
  }
  // A save record from another instance names nothing here.
  write("other.xml", longDocument(5));
  void *otherXo = keep(XOCreateTree());
  SaveData otherSave;
  HIOFILE other = nullptr;
  ASSERT_EQ(0u, IOCreate(&other, IOSPEC_PATH, dir_.file("other.xml").c_str(), IOOPEN_READ));
  {
    XmlSource second(&otherXo, &otherSave);
    ASSERT_EQ(0u, second.open(other, 1));
    save_ = otherSave;
    EXPECT_EQ(vxquor::kStatusFailed, source_->seek());
  }
  other->close(other);
  save_ = good;
  EXPECT_EQ(0u, source_->seek());
}

TEST_F(XmlSourceTest, SaveTextThatOutgrowsItsBufferStopsSaving) {
  std::string wrap;
  for (int i = 0; i < 90; ++i) wrap += "<wp.section>";  // 90 * 12 bytes of open tags
  write("main.xml", longDocument(3, wrap));
  ASSERT_EQ(0u, open("main.xml"));
  ASSERT_EQ(0u, readAll());
  EXPECT_FALSE(source_->saving());
  // Tell still records where the parse stands, without a save text.
  save_.level[0].textLength = 7;
  EXPECT_EQ(0u, source_->tell());
  EXPECT_EQ(0, save_.level[0].textLength);
}

// The save text holds at most kSaveTextLimit - 1 bytes: a start tag that
// brings it to exactly that is kept, one byte more ends saving with the text
// as it was before the tag.  Short ASCII names are written in place while
// the room allows, other names (and any name near the limit) go as a
// converted piece; every way must stop at the same byte.
TEST_F(XmlSourceTest, SaveTextKeepsATagUpToItsLastByte) {
  std::string sections, close;
  for (int i = 0; i < 60; ++i) {
    sections += "<wp.section>";
    close += "</wp.section>";
  }
  // Sections, an element named pad, and in it one named name that holds a
  // comment: a read stops at the comment with both tags in the text.  Read
  // with a break after every event: the longest save text seen while
  // saving, or the text where saving ended before the document did.
  auto longest = [&](const std::string &pad, const std::string &name, bool *stopped) {
    write("main.xml", root("<style_tables><tx.char_style id=\"id1\" name=\"s\"/></style_tables>\n" + sections + "<" +
                           pad + "><" + name + "><!--c--></" + name + "></" + pad + ">" + close + "\n"));
    xo_ = keep(XOCreateTree());
    EXPECT_EQ(0u, open("main.xml"));
    XOSetBreakSchedule(xo_, 1, 1);
    size_t most = 0;
    *stopped = false;
    for (int n = 0; XOGetDocumentState(xo_) != 2 && n < 10000; ++n) {
      EXPECT_EQ(0u, source_->read()) << source_->lastError();
      if (source_->saving()) {
        most = std::max(most, source_->reserveList(0)->text.size());
      } else if (XOGetDocumentState(xo_) != 2 && !*stopped) {
        // The text stays as it was when saving ended.
        *stopped = true;
        most = source_->reserveList(0)->text.size();
      }
    }
    source_.reset();
    file_->close(file_);
    file_ = nullptr;
    return most;
  };
  bool stopped = false;
  // The text ahead of the pad tag, measured with one-letter names.
  size_t base = longest("y", "a", &stopped) - 6;
  ASSERT_FALSE(stopped);
  ASSERT_LT(base + 200, vxquor::kSaveTextLimit);
  const size_t last = vxquor::kSaveTextLimit - 1;  // the longest text kept
  struct Case {
    const char *what;
    size_t before;  // bytes ahead of the innermost tag
    std::string name;
  };
  const Case cases[] = {
      {"longest name written in place, last byte", last - 65, std::string(63, 'x')},
      {"same name one byte later", last - 64, std::string(63, 'x')},
      {"shorter name near the limit, last byte", last - 64, std::string(62, 'x')},
      {"shorter name near the limit, one byte over", last - 63, std::string(62, 'x')},
      {"long ASCII name, last byte", last - 102, std::string(100, 'x')},
      {"long ASCII name, one byte over", last - 101, std::string(100, 'x')},
      {"converted name, last byte", last - 42, "b\xC3\xA9" + std::string(37, 'x')},
      {"converted name, one byte over", last - 41, "b\xC3\xA9" + std::string(37, 'x')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string pad(c.before - base - 2, 'y');
    size_t most = longest(pad, c.name, &stopped);
    size_t total = c.before + c.name.size() + 2;
    if (total <= last) {
      EXPECT_FALSE(stopped);
      EXPECT_EQ(total, most);
    } else {
      EXPECT_TRUE(stopped);
      EXPECT_EQ(c.before, most);
    }
  }
}

TEST(XmlSourceSnapshotTest, SpacingThinsTheEarlySnapshots) {
  ReserveList l;
  for (uint32_t p : {10000u, 20000u, 30000u, 40000u, 50000u}) l.snapshots.push_back(Snapshot{p, "<a>"});
  l.spacing = 50000 / 5;
  // Closer to the newest snapshot than the spacing: nothing is stored.
  l.currentPosition = 55000;
  EXPECT_EQ(-1, XmlSource::selectRemovableData(l));
  // Far enough: the first snapshot lies a full spacing past 0, so the
  // second is dropped, and the five stay in order of position.
  l.currentPosition = 60000;
  int k = XmlSource::selectRemovableData(l);
  EXPECT_EQ(1, k);
  XmlSource::pushReserveData(l, k);
  std::vector<uint32_t> positions;
  for (const Snapshot &s : l.snapshots) positions.push_back(s.position);
  EXPECT_EQ((std::vector<uint32_t>{10000, 30000, 40000, 50000, 60000}), positions);
  // The index wraps to 0 next and the spacing doubles.
  l.currentPosition = 70000;
  k = XmlSource::selectRemovableData(l);
  EXPECT_EQ(0, k);
  EXPECT_EQ(20000, l.spacing);
}

TEST_F(XmlSourceTest, FifthSnapshotSetsTheSpacing) {
  std::string wrap;
  for (int i = 0; i < 20; ++i) wrap += "<wp.section>";
  write("main.xml", longDocument(400, wrap));
  ASSERT_EQ(0u, open("main.xml"));
  XOSetBreakSchedule(xo_, 1, 1);
  const ReserveList *l = source_->reserveList(0);
  ASSERT_NE(l, nullptr);
  while (l->snapshots.size() < 5) ASSERT_EQ(0u, source_->read());
  EXPECT_EQ(static_cast<int32_t>(l->snapshots[4].position / 5), l->spacing);
  ASSERT_EQ(0u, readAll());
  for (size_t i = 1; i < l->snapshots.size(); ++i) EXPECT_LT(l->snapshots[i - 1].position, l->snapshots[i].position);
}

// ---------------------------------------------------------------------------
// Reads, tells and restarts as a host drives them: every call through the
// library's exports.

// The XML source bound by name through its routine table, one instance.
class HostedSource {
 public:
  HostedSource() : c_("libvs_quor.so") {
    getData_ = c_.word<void (*)(void *, void *)>(6);
    setData_ = c_.word<void (*)(void *, void *)>(7);
    alloc_ = c_.word<void *(*)()>(10);
    free_ = c_.word<void *(*)(void *)>(11);
    setUser_ = c_.word<void (*)(void *, void *, void *)>(12);
    open_ = c_.word<uint32_t (*)(void *, HIOFILE, uint32_t, uint32_t, uint32_t, void *)>(22);
    section_ = c_.word<Entry>(24);
    read_ = c_.word<Entry>(25);
    tell_ = c_.word<Entry>(26);
    seek_ = c_.word<Entry>(27);
    close_ = c_.word<Entry>(28);
    if (getData_ && setData_ && alloc_ && free_ && setUser_ && open_ && section_ && read_ && tell_ && seek_ && close_)
      inst_ = alloc_();
  }
  ~HostedSource() {
    if (opened_) close_(0, 0, inst_);
    if (inst_ != nullptr) free_(inst_);
    if (file_ != nullptr) file_->close(file_);
  }
  HostedSource(const HostedSource &) = delete;
  HostedSource &operator=(const HostedSource &) = delete;

  // Opens the file for the tree and starts the section.
  uint32_t open(const std::string &path, void *tree) {
    if (inst_ == nullptr) return 1;
    if (IOCreate(&file_, IOSPEC_PATH, path.c_str(), IOOPEN_READ) != 0) return 1;
    useTree(tree);
    uint32_t st = open_(nullptr, file_, 3, 0, 0, inst_);
    opened_ = true;
    return st != 0 ? st : section_(0, 0, inst_);
  }
  void useTree(void *tree) {
    if (inst_ != nullptr) setUser_(tree, nullptr, inst_);
  }
  uint32_t read() { return opened_ ? read_(0, 0, inst_) : 1; }
  uint32_t tell() { return opened_ ? tell_(0, 0, inst_) : 1; }
  uint32_t seek() { return opened_ ? seek_(0, 0, inst_) : 1; }
  SaveData data() {
    SaveData d{};
    if (inst_ != nullptr) getData_(&d, inst_);
    return d;
  }
  void restore(SaveData d) {
    if (inst_ != nullptr) setData_(&d, inst_);
  }
  // Why the last failing call failed.
  std::string error() {
    auto text = reinterpret_cast<uint32_t (*)(void *, char *, uint32_t)>(c_.symbol("VxGetErrorText"));
    char buf[256] = {};
    if (text != nullptr) text(inst_, buf, sizeof buf);
    return buf;
  }
  // Reads until the tree's document has ended; the last status.
  uint32_t readToEnd(void *tree) {
    uint32_t st = 0;
    for (int n = 0; st == 0 && XOGetDocumentState(tree) != 2 && n < 1000000; ++n) st = read();
    return st;
  }

 private:
  using Entry = uint32_t (*)(uint32_t, uint32_t, void *);
  ctest::Component c_;
  void (*getData_)(void *, void *) = nullptr;
  void (*setData_)(void *, void *) = nullptr;
  void *(*alloc_)() = nullptr;
  void *(*free_)(void *) = nullptr;
  void (*setUser_)(void *, void *, void *) = nullptr;
  uint32_t (*open_)(void *, HIOFILE, uint32_t, uint32_t, uint32_t, void *) = nullptr;
  Entry section_ = nullptr, read_ = nullptr, tell_ = nullptr, seek_ = nullptr, close_ = nullptr;
  void *inst_ = nullptr;
  HIOFILE file_ = nullptr;
  bool opened_ = false;
};

struct Stops {
  size_t count = 0;
  size_t withoutSaveText = 0;  // told with the save text left out
};

class HostedRestartTest : public XmlSourceTest {
 protected:
  // The tree of one uninterrupted read of the file.
  std::string readWhole(const std::string &name) {
    void *tree = keep(XOCreateTree());
    HostedSource s;
    EXPECT_EQ(0u, s.open(dir_.file(name), tree));
    EXPECT_EQ(0u, s.readToEnd(tree));
    return dumpOf(tree);
  }

  // Reads the file with a break after every event, telling at every stop
  // (the end of the document included), which must answer 0; then goes
  // back to every stop, in a copy of the tree made there, and reads on:
  // each must end in `expected`.
  Stops restartsAtEveryStop(const std::string &name, const std::string &expected) {
    struct Stop {
      SaveData data;
      void *tree;
    };
    std::vector<Stop> stops;
    void *tree = keep(XOCreateTree());
    HostedSource s;
    EXPECT_EQ(0u, s.open(dir_.file(name), tree));
    XOSetBreakSchedule(tree, 1, 1);
    Stops seen;
    while (XOGetDocumentState(tree) != 2 && stops.size() < 100000) {
      uint32_t st = s.read();
      EXPECT_EQ(0u, st) << "read " << stops.size();
      if (st != 0) return seen;
      st = s.tell();
      EXPECT_EQ(0u, st) << "tell after read " << stops.size() + 1;
      if (st != 0) return seen;
      stops.push_back(Stop{s.data(), keep(XOCopyTree(tree))});
      if (stops.back().data.level[0].textLength == 0) ++seen.withoutSaveText;
    }
    EXPECT_EQ(expected, dumpOf(tree));
    seen.count = stops.size();
    for (size_t k = 0; k < stops.size(); ++k) {
      if (XOGetDocumentState(stops[k].tree) == 2) continue;
      s.restore(stops[k].data);
      s.useTree(stops[k].tree);
      uint32_t st = s.seek();
      EXPECT_EQ(0u, st) << "seek to stop " << k + 1 << " of " << stops.size() << ": " << s.error();
      if (st == 0) st = s.readToEnd(stops[k].tree);
      EXPECT_EQ(0u, st) << "reading on from stop " << k + 1 << ": " << s.error();
      if (st != 0 || dumpOf(stops[k].tree) != expected) {
        ADD_FAILURE() << "from stop " << k + 1 << " of " << stops.size() << ":\n"
                      << dumpOf(stops[k].tree).substr(0, 2000);
        break;
      }
    }
    return seen;
  }
};

// A 0 byte is dropped wherever it stands (between elements, in text, in a
// name, in an attribute value, a run across the end of a block) and the
// document reads as it would without it; the positions told after it are
// the file's, so a restart from any stop continues where the read stood.
TEST_F(HostedRestartTest, NulBytesAreDroppedAndRestartsFindTheirPlace) {
  const std::string nul(1, '\0');
  std::string head = DECL + "<quorlandoc xmlns=\"" + URI + "\">" + nul + "\n<wp.doc>\n<tx.p>a" + nul + "b</tx.p>\n" +
                     "<tx" + nul + ".p text_offset=\"1" + nul + "2\">c</tx.p>" + nul + nul + nul + "\n<!--";
  // The comment ends just before the block ends; the run of 0 bytes
  // after it crosses into the next block.
  const size_t block = vxquor::kBlockBytes;
  std::string comment(block - head.size() - 5, 'c');
  std::string doc = head + comment + "-->" + std::string(6, '\0') + "\n";
  EXPECT_LT(doc.size() - 6, block);
  EXPECT_GT(doc.size(), block);
  for (int i = 0; i < 30; ++i) doc += "<tx.p>p" + std::to_string(i) + nul + "</tx.p>\n";
  doc += "</wp.doc>\n</quorlandoc>\n" + nul;
  std::string clean;
  for (char c : doc)
    if (c != 0) clean += c;
  write("clean.xml", clean);
  write("nul.xml", doc);
  std::string expected = readWhole("clean.xml");
  EXPECT_NE(std::string::npos, expected.find("attr 0x3E010000 bytes 0c 00")) << expected;  // text_offset 12
  EXPECT_EQ(expected, readWhole("nul.xml"));
  EXPECT_GT(restartsAtEveryStop("clean.xml", expected).count, 30u);
  EXPECT_GT(restartsAtEveryStop("nul.xml", expected).count, 30u);

  // A token strewn with more runs of them than are kept is refused.
  std::string strewn;
  for (size_t i = 0; i <= vxquor::kMaxNulRuns; ++i) strewn += "a" + nul;
  write("strewn.xml", root("<tx.p name=\"" + strewn + "\"/>"));
  void *tree = keep(XOCreateTree());
  HostedSource s;
  ASSERT_EQ(0u, s.open(dir_.file("strewn.xml"), tree));
  EXPECT_EQ(vxquor::kStatusFailed, s.readToEnd(tree));
  EXPECT_EQ("more than 1048576 runs of 0 bytes within one token", s.error());
}

// A UTF-16 file keeps its 0 bytes: they are halves of its characters.
TEST_F(HostedRestartTest, AUtf16FileKeepsItsZeroBytes) {
  std::u16string text = u"\uFEFF<quorlandoc xmlns=\"" + ctest::u16(URI) + u"\"><tx.p>wide \u00E9</tx.p></quorlandoc>\n";
  write("wide.xml", std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2));
  void *tree = keep(XOCreateTree());
  HostedSource s;
  ASSERT_EQ(0u, s.open(dir_.file("wide.xml"), tree));
  ASSERT_EQ(0u, s.readToEnd(tree));
  EXPECT_EQ(u"wide \u00E9", allText(tree));
}

// Past the depth where the save text would reach its limit, saving stops;
// tell still answers at every later stop, and a restart there parses on
// from the nearest snapshot, or from the start of the file when the text
// outgrew its buffer before any snapshot was taken.
TEST_F(HostedRestartTest, RestartsBeyondTheEndOfSaving) {
  std::string open, close;
  for (int i = 0; i < 110; ++i) {
    open += "<wp.section><tx.p>in " + std::to_string(i) + "</tx.p>\n";
    close += "</wp.section>\n<tx.p>out " + std::to_string(i) + "</tx.p>\n";
  }
  write("deep.xml", root("<wp.doc>\n" + open + close + "</wp.doc>"));
  Stops deep = restartsAtEveryStop("deep.xml", readWhole("deep.xml"));
  // Most stops lie past the end of saving or in the snapshots' range.
  EXPECT_GT(deep.withoutSaveText, 300u) << deep.count;

  // One start tag longer than the save text can hold, before any snapshot.
  std::string name(1100, 'n');
  write("long.xml", root("<tx.p>before</tx.p>\n<" + name + "><tx.p>in</tx.p>\n<tx.p>on</tx.p>\n</" + name +
                         ">\n<tx.p>after</tx.p>\n"));
  Stops longName = restartsAtEveryStop("long.xml", readWhole("long.xml"));
  EXPECT_GT(longName.withoutSaveText, 5u) << longName.count;
}

// ---------------------------------------------------------------------------
// The shipped sample: the main file and its header's substream file.

TEST(XmlSourceSampleTest, ShippedSampleWritesBackToTheSameBytes) {
  UTSetExePath((ctest::libDir() + "/").c_str());
  const char *srcDir = std::getenv("QUOR_SOURCE_DIR");
  ASSERT_NE(srcDir, nullptr);
  std::string samples = std::string(srcDir) + "/samples/";
  void *tree = ctest::readBack(samples + "sample.xml");
  ASSERT_NE(tree, nullptr);
  // Text, a table and a drawing, and the header read from its own file.
  std::string d = dumpOf(tree);
  for (const char *element : {"0x010100A6", "0x01010026", "0x010100B5", "0x01010078 fragment"})
    EXPECT_NE(d.find(std::string("element ") + element), std::string::npos) << element << "\n" << d;
  void *document = DACreateDocument();
  std::u16string substreams = ctest::u16(URI + ",wp.header") + u'\0';
  ASSERT_EQ(0u, DASetOption(document, XW_OPTION_SUBSTREAMS, substreams.data(),
                            static_cast<uint32_t>(substreams.size() * 2)));
  {
    ctest::OutputDir out;
    ctest::WriterStatus st = ctest::runWriter(document, out.file("sample.xml"), true, tree, tree);
    EXPECT_EQ(0u, st.open);
    EXPECT_EQ(0u, st.execute);
    EXPECT_EQ((std::vector<std::string>{"sample.wp.header.xml", "sample.xml"}), out.names());
    for (const std::string &name : out.names())
      EXPECT_EQ(ctest::readFile(samples + name), ctest::readFile(out.file(name))) << name;
  }
  DADestroyDocument(document);
  XODestroyTree(tree);
}

// ---------------------------------------------------------------------------
// The library as a host binds it.

TEST_F(XmlSourceTest, BoundThroughTheRoutineTable) {
  write("main.xml", longDocument(30));
  std::string expected = parse(longDocument(30));
  ctest::Component c("libvs_quor.so");
  using Entry3 = uint32_t (*)(uint32_t, uint32_t, void *);
  auto getData = c.word<void (*)(void *, void *)>(6);
  auto setData = c.word<void (*)(void *, void *)>(7);
  auto alloc = c.word<void *(*)()>(10);
  auto freeProc = c.word<void *(*)(void *)>(11);
  auto setUser = c.word<void (*)(void *, void *, void *)>(12);
  auto openEntry = c.word<uint32_t (*)(void *, HIOFILE, uint32_t, uint32_t, uint32_t, void *)>(22);
  auto section = c.word<Entry3>(24);
  auto read = c.word<Entry3>(25);
  auto tell = c.word<Entry3>(26);
  auto seek = c.word<Entry3>(27);
  auto close = c.word<Entry3>(28);
  ASSERT_TRUE(getData && setData && alloc && setUser && openEntry && section && read && tell && seek && close);

  void *inst = alloc();
  // A block that was never opened answers 18, whatever it holds.
  std::memset(inst, 0x3C, 560);
  EXPECT_EQ(18u, read(0, 0, inst));
  EXPECT_EQ(18u, tell(0, 0, inst));
  EXPECT_EQ(18u, seek(0, 0, inst));

  void *tree = keep(XOCreateTree());
  setUser(tree, nullptr, inst);
  HIOFILE f = nullptr;
  ASSERT_EQ(0u, IOCreate(&f, IOSPEC_PATH, dir_.file("main.xml").c_str(), IOOPEN_READ));
  ASSERT_EQ(0u, openEntry(nullptr, f, 3, 0, 0, inst));
  ASSERT_EQ(0u, section(0, 0, inst));
  XOSetBreakSchedule(tree, 3, 3);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0u, read(0, 0, inst));
  ASSERT_EQ(0u, tell(0, 0, inst));
  std::vector<uint8_t> data(464);
  getData(data.data(), inst);
  void *copy = keep(XOCopyTree(tree));
  ASSERT_EQ(0u, read(0, 0, inst));
  ASSERT_EQ(0u, read(0, 0, inst));
  setData(data.data(), inst);
  setUser(copy, nullptr, inst);
  ASSERT_EQ(0u, seek(0, 0, inst));
  for (int i = 0; i < 1000 && XOGetDocumentState(copy) != 2; ++i) ASSERT_EQ(0u, read(0, 0, inst));
  EXPECT_EQ(expected, dumpOf(copy));
  EXPECT_EQ(0u, close(0, 0, inst));
  freeProc(inst);
  f->close(f);
}

}  // namespace
