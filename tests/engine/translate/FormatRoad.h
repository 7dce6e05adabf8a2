// A live engine whose document is written through the XML writer, and whole
// scripts converted the way a host converts them: the tests drive the
// content stream and read the XML text written, which must validate against
// the vocabulary's schema and read back through the XML source to the same
// bytes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/intake/ChangeItems.h"
#include "platform/da.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/xo.h"
#include "tests/components/RoundTrip.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/support/RoadCheck.h"

namespace formatroad {

class FormatRoad : public ::testing::Test {
 protected:
  FormatRoad() : session("SOPutStringA \"\" 0\n") {}
  void SetUp() override {
    UTSetExePath((ctest::libDir() + "/").c_str());
    ASSERT_EQ(0u, engine.componentOpen(nullptr, session.filter, 0, 0));
    ASSERT_EQ(0u, engine.componentRead(session.filter, session.xo));
    ASSERT_NE(nullptr, engine.getContextStack());
  }
  void TearDown() override {
    if (document != nullptr) DADestroyDocument(document);
  }

  FILTERtag *filter() { return session.filter; }
  // Text as the filter gives it, one 8-bit character after the other.
  void text(const std::string &chars) {
    for (unsigned char c : chars) engine.SOPutChar(c, filter());
  }
  void paragraph() { engine.SOPutBreak(1, 0, filter()); }
  void change(uint32_t id, uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0) {
    engine.SOPutChange(id, a1, a2, a3, filter());
  }
  void wordProcessing() { XlSection(engine, 0, 0, 0); }
  // A routine called straight, after what the intake holds, as the
  // content-stream methods call it.
  template <typename... P, typename... A>
  void slot(void (*routine)(VChunker &, P...), A... args) {
    engine.flushBuffers();
    routine(engine, static_cast<P>(args)...);
  }

  // Ends the document and answers the main file the writer made of it.
  std::string finish() {
    engine.SOPutBreak(2, 0, filter());
    EXPECT_EQ(0u, engine.componentRead(session.filter, session.xo));
    EXPECT_TRUE(engine.isDocumentComplete());
    return write(session.xo);
  }

  // A whole content-stream script as the host converts it (the road check:
  // replay filter, engine, writer, by library name), with the options given.
  // The written document must validate against the vocabulary's schema,
  // read back through the XML source to the same bytes, and no call may
  // reach a routine that does nothing or drop text.
  std::string convert(const std::string &script, const std::vector<roadcheck::Option> &options = {}) {
    roadcheck::RoadOptions o;
    o.options = options;
    roadcheck::Road road = roadcheck::runScript(script, o);
    EXPECT_TRUE(road.ok()) << road.stage << ": " << road.error;
    EXPECT_TRUE(roadcheck::isSound(road));
    EXPECT_TRUE(road.notBuilt.available);
    return road.ok() ? road.main() : "";
  }

  // Writes the live engine's tree and checks the file as convert() does.
  std::string write(void *xo) {
    if (document == nullptr) document = DACreateDocument();
    const std::string path = dir.file("doc.xml");
    ctest::WriterStatus st = ctest::runWriter(document, path, true, xo, xo);
    EXPECT_EQ(0u, st.open);
    EXPECT_EQ(0u, st.execute);
    EXPECT_TRUE(roadcheck::fileIsSound(dir.path(), "doc.xml"));
    return ctest::readFile(path);
  }

  // The element whose start tag holds `marker`, from "<" to its ">".
  static std::string tagWith(const std::string &xml, const std::string &marker) {
    size_t at = xml.find(marker);
    if (at == std::string::npos) return "";
    size_t start = xml.rfind('<', at);
    size_t end = xml.find('>', at);
    return xml.substr(start, end - start + 1);
  }
  // The start tag of the element of the id.
  static std::string byId(const std::string &xml, const std::string &id) {
    return tagWith(xml, " id=\"" + id + "\"");
  }
  // The value of an attribute in a start tag; "" when absent.
  static std::string attr(const std::string &tag, const std::string &name) {
    const std::string key = " " + name + "=\"";
    size_t at = tag.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return tag.substr(at, tag.find('"', at) - at);
  }
  // The style of the run holding exactly this text.
  static std::string runStyle(const std::string &xml, const std::string &runText) {
    size_t at = xml.find("\">" + runText + "</tx.r>");
    if (at == std::string::npos) return "";
    size_t start = xml.rfind("<tx.r ", at);
    return byId(xml, attr(xml.substr(start, at - start + 1), "style"));
  }
  // The style of the paragraph in which this text stands.
  static std::string paragraphStyle(const std::string &xml, const std::string &text) {
    size_t at = xml.find(text);
    if (at == std::string::npos) return "";
    size_t start = xml.rfind("<tx.p ", at);
    if (start == std::string::npos) return "";
    return byId(xml, attr(xml.substr(start, xml.find('>', start) - start + 1), "style"));
  }
  static size_t count(const std::string &haystack, const std::string &needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
  }
  // The start tags of every element of the name, in document order.
  static std::vector<std::string> tags(const std::string &xml, const std::string &name) {
    std::vector<std::string> out;
    const std::string open = "<" + name;
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
      const char next = xml[at + open.size()];
      if (next != ' ' && next != '>' && next != '/') continue;
      out.push_back(xml.substr(at, xml.find('>', at) - at + 1));
    }
    return out;
  }

  ctest::OutputDir dir;
  engine_test::Session session;
  QuorChunker engine;
  void *document = nullptr;
};

}  // namespace formatroad
