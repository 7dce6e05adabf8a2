// Names the writer derives for substream files, from the main file's
// answers to the host's name queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "components/xmlwriter/XmlWriter.h"

namespace {

// A host file that answers only the name queries.
struct NamedFile {
  IORTNS rtns{};
  std::string path, name;
  bool wide = false;
  bool failPath = false;

  static uint32_t getInfo(HIOFILE f, uint32_t query, void *buf) {
    NamedFile *n = reinterpret_cast<NamedFile *>(f);
    if (query == IOGETINFO_PATHTYPE) {
      uint32_t t = n->wide ? IOSPEC_WIDEPATH : 2;
      std::memcpy(buf, &t, 4);
      return 0;
    }
    if (query == IOGETINFO_PATH && n->failPath) return IOERR_BADPARAM;
    const std::string &s = query == IOGETINFO_PATH ? n->path : n->name;
    if (n->wide) {
      uint16_t *w = static_cast<uint16_t *>(buf);
      for (size_t i = 0; i <= s.size(); ++i) w[i] = static_cast<unsigned char>(s.c_str()[i]);
    } else {
      std::memcpy(buf, s.c_str(), s.size() + 1);
    }
    return 0;
  }
  NamedFile(std::string p, std::string n) : path(std::move(p)), name(std::move(n)) { rtns.getInfo = getInfo; }
  HIOFILE handle() { return &rtns; }
};

TEST(XmlWriterNamesTest, UrlEncoding) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"a b~c", "a%20b%7ec"},
      {"AZaz09$-_.+!*'()\\/:", "AZaz09$-_.+!*'()\\/:"},
      {"\"<&>#%", "%22%3c%26%3e%23%25"},
      {"\xC3\xA9", "%c3%a9"},
      {"", ""},
  };
  for (auto c : cases) {
    char out[64];
    EXPECT_TRUE(xw::URLEncode(out, sizeof out, c.in)) << c.in;
    EXPECT_STREQ(c.out, out);
  }
  char small[6];
  EXPECT_TRUE(xw::URLEncode(small, sizeof small, "abcde"));
  EXPECT_FALSE(xw::URLEncode(small, sizeof small, "abcdef"));
  EXPECT_FALSE(xw::URLEncode(small, sizeof small, "abc d"));
}

TEST(XmlWriterNamesTest, SubstreamFileNamesAndSystemIds) {
  struct Case {
    const char *path, *name;
    bool wide, failPath;
    uint32_t occurrence;
    const char *file, *systemId;
  } cases[] = {
      {"/tmp/Out.XML", "Out.XML", false, false, 0, "/tmp/Out.style_tables.xml", "Out.style_tables.xml"},
      {"/tmp/Out.XML", "Out.XML", true, false, 0, "/tmp/Out.style_tables.xml", "Out.style_tables.xml"},
      {"/tmp/a b.xml", "a b.xml", false, false, 1, "/tmp/a b.style_tables.2.xml", "a%20b.style_tables.2.xml"},
      {"/tmp/report", "report", false, false, 0, "/tmp/report.style_tables.xml", "report.style_tables.xml"},
      // Only a path longer than the extension loses it.
      {".xml", ".xml", false, false, 0, ".xml.style_tables.xml", ".xml.style_tables.xml"},
      {"/tmp/x.xmlx", "x.xmlx", false, false, 0, "/tmp/x.xmlx.style_tables.xml", "x.xmlx.style_tables.xml"},
      // Without a path answer the element name alone names the file.
      {"", "Out.xml", false, true, 0, "style_tables.xml", "Out.style_tables.xml"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    NamedFile f(c.path, c.name);
    f.wide = c.wide;
    f.failPath = c.failPath;
    char file[XW_PATH_BYTES], id[XW_PATH_BYTES];
    EXPECT_EQ(0u, xw::createOutputFileName(f.handle(), "style_tables", c.occurrence, file, sizeof file));
    EXPECT_STREQ(c.file, file);
    EXPECT_EQ(0u, xw::createSystemId(f.handle(), "style_tables", c.occurrence, id, sizeof id));
    EXPECT_STREQ(c.systemId, id);
  }
}

TEST(XmlWriterNamesTest, NamesThatDoNotFitAreAnError) {
  std::string longPath = "/tmp/" + std::string(2030, 'p') + ".xml";
  NamedFile f(longPath, std::string(2030, ' ') + ".xml");
  char file[XW_PATH_BYTES], id[XW_PATH_BYTES];
  EXPECT_EQ(XW_ERR_NOVALUE, xw::createOutputFileName(f.handle(), "style_tables", 0, file, sizeof file));
  // Blanks triple in the system id.
  EXPECT_EQ(XW_ERR_NOVALUE, xw::createSystemId(f.handle(), "s", 0, id, sizeof id));
}

}  // namespace
