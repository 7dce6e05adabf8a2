// The engine's options: defaults, the list rules and the format rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/QuorChunker.h"
#include "platform/da.h"

namespace {

class Options : public ::testing::Test {
 protected:
  Options() : doc_(DACreateDocument()) {}
  ~Options() override { DADestroyDocument(doc_); }

  void set16(uint32_t id, uint16_t v) { DASetOption(doc_, id, &v, sizeof v); }
  void set32(uint32_t id, uint32_t v) { DASetOption(doc_, id, &v, sizeof v); }
  void setList(uint32_t id, uint32_t count, std::vector<uint32_t> ids) {
    std::vector<uint32_t> v(129, 0);
    v[0] = count;
    for (size_t i = 0; i < ids.size(); ++i) v[i + 1] = ids[i];
    DASetOption(doc_, id, v.data(), static_cast<uint32_t>(v.size() * 4));
  }
  static std::vector<uint32_t> list(const DataBuffer<uint32_t> &b) {
    return std::vector<uint32_t>(b.getData(), b.getData() + b.getLength());
  }

  void *doc_;
  QuorChunker chunker_;
};

TEST_F(Options, WithoutOptionsTheDefaultsHold) {
  chunker_.setComponentOptions(doc_);
  EXPECT_FALSE(chunker_.shouldFullyAttributeStyles());
  EXPECT_FALSE(chunker_.shouldRemoveCurrentPoint());
  EXPECT_TRUE(chunker_.shouldRemoveFontGroups());
  EXPECT_FALSE(chunker_.shouldIncludeTextOffsets());
  EXPECT_EQ(std::vector<uint32_t>{}, list(chunker_.getExtractList()));
  EXPECT_EQ(std::vector<uint32_t>{1997}, list(chunker_.getConvertList()));
  EXPECT_EQ(1535, chunker_.getGraphicOutputFormat());
  EXPECT_TRUE(chunker_.enableEmbeddingProcessing());
  EXPECT_EQ(96u, chunker_.getGraphicOutputDPI());
  EXPECT_EQ(1u, chunker_.getGraphicSizeMethod());
  EXPECT_EQ(0u, chunker_.getGraphicSizeLimit());
  EXPECT_TRUE(chunker_.getGIFInterlaced());
  EXPECT_EQ(100u, chunker_.getJPEGQuality());
  EXPECT_EQ(42, chunker_.getUnmappableChar());
  EXPECT_FALSE(chunker_.shouldUseWideOutputNames());
  EXPECT_EQ(0xFFFFFFFFu, chunker_.getCallbackMask());
}

TEST_F(Options, ValuesAndFlagsAreRead) {
  set16(85, 7);
  set16(87, 0);
  set16(98, 0x3F);
  set32(34, 300);
  set32(18, 55);
  set16(17, 0);
  set16(32, 2);
  set32(54, 0x10);
  chunker_.setComponentOptions(doc_);
  EXPECT_TRUE(chunker_.shouldFullyAttributeStyles());
  EXPECT_FALSE(chunker_.shouldRemoveFontGroups());
  EXPECT_EQ(0x3F, chunker_.getUnmappableChar());
  EXPECT_EQ(300u, chunker_.getGraphicOutputDPI());
  EXPECT_EQ(55u, chunker_.getJPEGQuality());
  EXPECT_FALSE(chunker_.getGIFInterlaced());
  EXPECT_TRUE(chunker_.shouldUseWideOutputNames());
  EXPECT_EQ(0x10u, chunker_.getCallbackMask());
}

TEST_F(Options, AnOptionWiderThanItsFieldLeavesTheDefault) {
  uint32_t wide = 0;
  DASetOption(doc_, 87, &wide, sizeof wide);  // a flag is two bytes
  chunker_.setComponentOptions(doc_);
  EXPECT_TRUE(chunker_.shouldRemoveFontGroups());
}

struct ListCase {
  const char *what;
  std::vector<uint32_t> extract, convert;  // ids of options 89 and 90 (empty: not set)
  int web;                                 // option 93, -1 when not set
  int format;                              // option 6, -1 when not set
  std::vector<uint32_t> wantExtract, wantConvert;
  uint16_t wantFormat;
  bool wantEmbedding;
};

TEST_F(Options, ListsFollowTheListWebAndFormatRules) {
  const ListCase cases[] = {
      {"none is skipped", {1998, 1535}, {}, -1, -1, {1535}, {1997}, 1535, true},
      {"web then png", {}, {}, 1, 1574, {1503, 1535, 1574, 1574}, {1997}, 1574, true},
      {"web off", {1500}, {1500}, 0, -1, {}, {1997}, 1535, true},
      {"format none", {1500}, {}, -1, 1998, {}, {}, 1998, false},
      {"other format", {}, {1500}, -1, 1603, {}, {1500}, 1603, true},
      {"format keeps the low half", {}, {}, -1, 0x100005FF, {1535}, {1997}, 1535, true},
  };
  for (const ListCase &k : cases) {
    SCOPED_TRACE(k.what);
    DADestroyDocument(doc_);
    doc_ = DACreateDocument();
    QuorChunker c;
    if (!k.extract.empty()) setList(89, static_cast<uint32_t>(k.extract.size()), k.extract);
    if (!k.convert.empty()) setList(90, static_cast<uint32_t>(k.convert.size()), k.convert);
    if (k.web >= 0) set16(93, static_cast<uint16_t>(k.web));
    if (k.format >= 0) set32(6, static_cast<uint32_t>(k.format));
    c.setComponentOptions(doc_);
    EXPECT_EQ(k.wantExtract, list(c.getExtractList()));
    EXPECT_EQ(k.wantConvert, list(c.getConvertList()));
    EXPECT_EQ(k.wantFormat, c.getGraphicOutputFormat());
    EXPECT_EQ(k.wantEmbedding, c.enableEmbeddingProcessing());
  }
}

TEST_F(Options, AListTakesOnlyTheIdsTheHostGave) {
  // A count beyond the ids present, and beyond the 128 the record holds.
  uint32_t shortList[3] = {5, 1500, 1503};
  DASetOption(doc_, 89, shortList, sizeof shortList);
  setList(90, 500, std::vector<uint32_t>(128, 1574));
  chunker_.setComponentOptions(doc_);
  EXPECT_EQ((std::vector<uint32_t>{1500, 1503}), list(chunker_.getExtractList()));
  EXPECT_EQ(128, chunker_.getConvertList().getLength());
}

}  // namespace
