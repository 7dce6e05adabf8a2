// Documents of embedded objects: a file beside the source or a byte range,
// read through the replay or plain-text filter; names that could leave the
// source's folder are refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/da.h"
#include "platform/filter.h"

namespace {

namespace fs = std::filesystem;

class DaDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-da-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    fs::create_directory(dir_ + "/sub");
    const char outer[] = "SOPutSectionInfo 0 0 0\n@@SOPutStringA \"in\" 2\n@@bin\0ary\n";
    write("outer.so.txt", std::string(outer, sizeof outer - 1));
    write("inner.so.txt", "# a script\nSOPutSectionInfo 0 0 0\nSOPutBreak 2 0\n");
    write("sub/notes.txt", "Plain words\n");
    parent_ = DACreateDocument();
    ASSERT_EQ(0u, DASetDocumentSource(parent_, (dir_ + "/outer.so.txt").c_str()));
  }
  void TearDown() override {
    DADestroyDocument(parent_);
    fs::remove_all(dir_);
  }
  void write(const std::string &name, const std::string &text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  static DALOCATIONSEGMENT file(const std::u16string &name) {
    DALOCATIONSEGMENT s{};
    s.kind = DALOCATION_FILE;
    s.u.string.units = reinterpret_cast<const uint16_t *>(name.data());
    s.u.string.length = static_cast<uint32_t>(name.size());
    return s;
  }
  static DALOCATIONSEGMENT range(uint32_t offset, uint32_t length) {
    DALOCATIONSEGMENT s{};
    s.kind = DALOCATION_RANGE;
    s.u.values.value1 = offset;
    s.u.values.value2 = length;
    return s;
  }
  uint32_t open(const std::vector<DALOCATIONSEGMENT> &segments, void **document) {
    DALOCATIONSPEC spec{sizeof(DALOCATIONSPEC), parent_, static_cast<uint32_t>(segments.size()), segments.data()};
    return DAOpenDocument(document, DASPEC_LOCATION, &spec, 0);
  }
  // Opens the location and answers whether a filter reads it.
  uint32_t filterStatus(const std::vector<DALOCATIONSEGMENT> &segments) {
    void *document = nullptr;
    uint32_t st = open(segments, &document);
    EXPECT_EQ(0u, st);
    if (st != 0) return st;
    FILTERtag *filter = nullptr;
    st = DAGetHFilter(document, &filter);
    EXPECT_EQ(st == 0, filter != nullptr);
    EXPECT_EQ(0u, DACloseDocument(document));
    return st;
  }

  std::string dir_;
  void *parent_ = nullptr;
};

const std::u16string INNER = u"inner.so.txt";
const std::u16string NOTES = u"sub\\notes.txt";

TEST_F(DaDocumentsTest, FilesBesideTheSourceAndRangesOfItOpenThroughTheirFilters) {
  EXPECT_EQ(0u, filterStatus({file(INNER)}));  // a script
  EXPECT_EQ(0u, filterStatus({file(NOTES)}));  // plain text, by a backslash name
  // The second line of the source alone is a script of one call.
  EXPECT_EQ(0u, filterStatus({range(25, 20)}));
  // A range of an embedded file, and a range running to the end.
  EXPECT_EQ(0u, filterStatus({file(INNER), range(11, 0x0F000000)}));
}

TEST_F(DaDocumentsTest, WhatNoFilterReadsHasNoFilter) {
  write("blob.bin", std::string("\x01\x00\x02", 3));
  write("bad.so.txt", "SOPutNoSuchCall 1\n");
  const std::u16string blob = u"blob.bin", bad = u"bad.so.txt";
  EXPECT_EQ(DAERR_NOFILTER, filterStatus({file(blob)}));
  EXPECT_EQ(DAERR_NOFILTER, filterStatus({file(bad)}));
  EXPECT_EQ(DAERR_NOFILTER, filterStatus({range(0, 0)}));
  // The source holds a NUL past its second line: a range reaching it is
  // no text, one ending before it is.
  EXPECT_EQ(DAERR_NOFILTER, filterStatus({range(23, 28)}));
  EXPECT_EQ(DAERR_NOFILTER, filterStatus({range(23, 0x0F000000)}));
  EXPECT_EQ(0u, filterStatus({range(23, 27)}));  // plain text: no call starts it
  // A script with a line the replay cannot read is no script.
  EXPECT_EQ(DAERR_NOFILTER, filterStatus({range(25, 25)}));
}

TEST_F(DaDocumentsTest, LocationsThatCannotBeOpenedAreRefused) {
  const std::u16string names[] = {u"../outer.so.txt", u"/etc/passwd", u"sub/../inner.so.txt", u"c:inner.so.txt",
                                  u"in\nner", u"missing.txt", u""};
  for (const std::u16string &name : names) {
    void *document = &dir_;
    EXPECT_NE(0u, open({file(name)}, &document));
    EXPECT_EQ(&dir_, document) << "left alone on failure";
  }
  void *document = nullptr;
  EXPECT_EQ(DAERR_BADPARAM, open({range(1000, 1)}, &document));
  DALOCATIONSEGMENT ole{};
  ole.kind = 1;
  EXPECT_EQ(DAERR_UNSUPPORTED, open({ole}, &document));
  EXPECT_EQ(DAERR_UNSUPPORTED, open({}, &document));
  DALOCATIONSPEC spec{sizeof(DALOCATIONSPEC), parent_, 0, nullptr};
  EXPECT_EQ(DAERR_UNSUPPORTED, DAOpenDocument(&document, 3, &spec, 0));
  // A document without a source has nothing beside it.
  void *bare = DACreateDocument();
  DALOCATIONSEGMENT inner = file(INNER);
  DALOCATIONSPEC fromBare{sizeof(DALOCATIONSPEC), bare, 1, &inner};
  EXPECT_NE(0u, DAOpenDocument(&document, DASPEC_LOCATION, &fromBare, 0));
  // Only opened documents have a filter or are closed here.
  FILTERtag *filter = nullptr;
  EXPECT_EQ(DAERR_BADPARAM, DAGetHFilter(bare, &filter));
  EXPECT_EQ(DAERR_BADPARAM, DACloseDocument(bare));
  DADestroyDocument(bare);
}

}  // namespace
