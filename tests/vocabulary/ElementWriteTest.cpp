// The attribute pass: what each element writes, in which order, and how a
// failing XO call ends it.
#include <gtest/gtest.h>

#include "VocabularyFixture.h"
#include "XoFailureInjector.h"

namespace {

class ElementWrite : public VocabularyFixture {
 protected:
  ~ElementWrite() override { failAttributeCall(0, 0); }
};

TEST_F(ElementWrite, NameOfEachBaseHasItsOwnId) {
  Pen &pen = make<Pen>();
  ArArchive &archive = make<ArArchive>();
  TxCharStyle &style = make<TxCharStyle>();
  struct Case {
    XNode &node;
    uint32_t nameId;
  } cases[] = {{pen, 0x32010011}, {archive, 0x32010012}, {style, 0x32010013}};
  pen.setName(wstr("p"));
  archive.setName(wstr("p"));
  style.setName(wstr("p"));
  for (const Case &c : cases) {
    ASSERT_EQ(0u, write(c.node));
    std::vector<WrittenAttribute> w = written();
    ASSERT_EQ(2u, w.size());  // id (reference targets), then name
    EXPECT_EQ(0x4A010000u, w[0].id);
    EXPECT_EQ(c.node.getId(), w[0].number);
    EXPECT_EQ(c.nameId, w[1].id);
    EXPECT_EQ(u"p", w[1].text());
  }
}

TEST_F(ElementWrite, BaseAttributesPrecedeOwnOnesWhateverTheirNames) {
  ArFile &file = make<ArFile>();
  file.getNodeReference();
  file.setLength(4096);
  file.setUserId(wstr("u1"));
  file.setUser(wstr("ann"));
  file.setName(wstr("c.txt"));
  file.setLastModification(DateTime());
  file.setGroupId(wstr("g1"));
  file.setGroup(wstr("staff"));
  file.setComment(wstr("note"));
  ASSERT_EQ(0u, write(file));
  std::vector<uint32_t> expected = {0x4A010000, 0x32010002, 0x32010009, 0x3201000A, 0x4D010038,
                                    0x32010014, 0x3201002B, 0x3201002D, 0x4001000E};
  EXPECT_EQ(expected, writtenIds());
  std::vector<WrittenAttribute> w = written();
  EXPECT_EQ(u"c.txt", w[5].text());
  EXPECT_EQ(4u, w[8].bytes.size());
  EXPECT_EQ(4096, w[8].as<int32_t>());
}

TEST_F(ElementWrite, FailureOnSecondOfFiveEndsThePass) {
  ArFile &file = make<ArFile>();
  file.setComment(wstr("a"));
  file.setGroup(wstr("b"));
  file.setGroupId(wstr("c"));
  file.setName(wstr("d"));
  file.setLength(1);
  failAttributeCall(2, 77);
  EXPECT_EQ(77u, write(file));
  EXPECT_EQ(std::vector<uint32_t>{0x32010002}, writtenIds());
}

TEST_F(ElementWrite, FailureOfTheIdEndsThePassBeforeBaseAttributes) {
  ArArchive &archive = make<ArArchive>();
  archive.setHidden(1);
  failAttributeCall(1, 5);
  EXPECT_EQ(5u, write(archive));
  EXPECT_TRUE(writtenIds().empty());
}

TEST_F(ElementWrite, IdOnlyWithANodeReference) {
  // A reference target writes exactly its id when nothing else is set.
  Brush &brush = make<Brush>();
  ASSERT_EQ(0u, write(brush));
  ASSERT_EQ(std::vector<uint32_t>{0x4A010000}, writtenIds());
  EXPECT_EQ(brush.getId(), written()[0].number);

  // Neither referenceable nor referred to: nothing at all.
  WpSection &section = make<WpSection>();
  ASSERT_EQ(0u, write(section));
  EXPECT_TRUE(writtenIds().empty());

  // Mixed content writes the same id attribute as every other element, and
  // before its own attributes once something took its reference.
  TxP &p = make<TxP>();
  p.setTextOffset(0);
  p.getNodeReference();
  ASSERT_EQ(0u, write(p));
  EXPECT_EQ((std::vector<uint32_t>{0x4A010000, 0x3E010000}), writtenIds());
  EXPECT_EQ(8u, written()[1].bytes.size());
}

TEST_F(ElementWrite, SetRemoveAndEmptyStrings) {
  TxInsertObject &o = make<TxInsertObject>();
  o.setName(wstr(""));
  ASSERT_EQ(0u, write(o));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(1u, w.size());
  EXPECT_EQ(0x3201001Fu, w[0].id);
  EXPECT_TRUE(w[0].bytes.empty());

  o.setName(wstr("x"));
  o.removeName();
  EXPECT_FALSE(o.isNameSet());
  EXPECT_EQ(u"x", std::u16string(reinterpret_cast<const char16_t *>(o.getName().value())));
  ASSERT_EQ(0u, write(o));
  EXPECT_TRUE(writtenIds().empty());
}

TEST_F(ElementWrite, KindsAndTheirPackedForms) {
  // Characters go out as one-unit strings, units above 127 unchanged.
  TxTabSet &tab = make<TxTabSet>();
  tab.setAlignOnChar('.');
  tab.setLeaderChar(u'\u00B7');
  tab.setRelative(0);
  ASSERT_EQ(0u, write(tab));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(3u, w.size());
  EXPECT_EQ(u".", w[0].text());
  EXPECT_EQ(std::u16string(1, char16_t(0xB7)), w[1].text());
  EXPECT_EQ(0x2A010034u, w[2].id);
  EXPECT_EQ(2u, w[2].bytes.size());

  // One byte, written with size 1 under its structured-value id.
  PaletteEntry &entry = make<PaletteEntry>();
  entry.setAlpha(0);
  ASSERT_EQ(0u, write(entry));
  w = written();
  ASSERT_EQ(1u, w.size());
  EXPECT_EQ(0x4D010001u, w[0].id);
  EXPECT_EQ(std::vector<uint8_t>{0}, w[0].bytes);

  // Enumerations as their 4-byte value, IDREFs through the reference,
  // doubles and 64-bit counts as 8 bytes.
  SsCell &cell = make<SsCell>();
  SsCol &col = make<SsCol>();
  cell.setCol(col);
  cell.setColCount(5);
  cell.setFloatValue(2.5);
  ASSERT_EQ(0u, write(cell));
  w = written();
  ASSERT_EQ(3u, w.size());
  EXPECT_EQ(0x4B01002Au, w[0].id);
  EXPECT_EQ(uint32_t(XO_ATTR_IDREF), w[0].kind);
  EXPECT_EQ(col.getId(), w[0].number);
  EXPECT_EQ(5u, w[1].as<uint64_t>());
  EXPECT_EQ(8u, w[1].bytes.size());
  EXPECT_EQ(2.5, w[2].as<double>());

  Hatch &hatch = make<Hatch>();
  hatch.setPredefined(EPredefinedHatchPattern::DK_GRID);
  ASSERT_EQ(0u, write(hatch));
  w = written();
  ASSERT_EQ(2u, w.size());
  EXPECT_EQ(0x4E01003Bu, w[1].id);
  EXPECT_EQ(EPredefinedHatchPattern::DK_GRID.getValue(), w[1].as<uint32_t>());
  EXPECT_EQ(4u, w[1].bytes.size());
}

TEST_F(ElementWrite, LocatorUrlWritesOnlyWhatIsSetInNameOrder) {
  LocatorUrl &url = make<LocatorUrl>();
  url.setPortNumber(8080);
  url.setHostName(wstr("example.org"));
  ASSERT_EQ(0u, write(url));
  EXPECT_EQ((std::vector<uint32_t>{0x3201000B, 0x4001001A}), writtenIds());
}

}  // namespace
