// Paragraph formatting and tab stops through the live engine to the
// written document.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/translate/FormatRoad.h"

namespace formatroad {
namespace {

// A record of 32-bit words (and a few 16-bit or 8-bit fields) by offset.
struct Record {
  explicit Record(size_t size) : bytes(size, 0) {}
  Record &word(size_t offset, uint32_t value) {
    std::memcpy(&bytes[offset], &value, 4);
    return *this;
  }
  Record &half(size_t offset, uint16_t value) {
    std::memcpy(&bytes[offset], &value, 2);
    return *this;
  }
  template <class T>
  const T *as() const {
    return reinterpret_cast<const T *>(bytes.data());
  }
  std::vector<uint8_t> bytes;
};

// One side of a border: width and colour, a plain line.
void side(Record &r, size_t offset, uint32_t width, uint32_t colour) { r.word(offset, width).word(offset + 4, colour); }

class ParaFormatting : public FormatRoad {
 protected:
  void tabStop(uint32_t kind, uint16_t alignChar, uint32_t leader, uint32_t position) {
    Record tab(16);
    tab.word(0, kind).half(6, alignChar).word(8, leader).word(12, position);
    slot(XlTabStop, tab.as<SOTABtag>());
  }
};

TEST_F(ParaFormatting, AlignmentIndentsSpacingAndKeeps) {
  wordProcessing();
  change(12, 3);
  change(13, 720, 360, static_cast<uint32_t>(-360));
  text("centred");
  paragraph();
  change(12, 4);
  change(14, 4, 360);
  change(98, 1, 240);
  change(99, 0, 2);
  text("justified");
  paragraph();
  change(12, 9);  // no such alignment: unchanged
  change(14, 0x102, 240);
  change(57, 5);
  change(129, 1, 2);
  change(132, 1, 3);
  change(135, 1);
  change(97, 1, 4, 100);  // right indent from the paragraph's right edge
  text("kept");
  paragraph();
  std::string xml = finish();

  std::string centred = paragraphStyle(xml, "centred");
  EXPECT_EQ("center", attr(centred, "horizontal_alignment")) << xml;
  EXPECT_EQ("left-margin 0.5in", attr(centred, "left_indent"));
  EXPECT_EQ("left-margin 0.25in", attr(centred, "right_indent"));
  EXPECT_EQ("left-margin -0.25in", attr(centred, "first_line_indent"));
  std::string justified = paragraphStyle(xml, "justified");
  EXPECT_EQ("word-justify", attr(justified, "horizontal_alignment"));
  EXPECT_EQ("1.5", attr(justified, "line_spacing"));
  EXPECT_EQ("baseline-below", attr(justified, "line_spacing_type"));
  EXPECT_EQ("0.1667in", attr(justified, "space_above"));
  EXPECT_EQ("2", attr(justified, "space_below"));
  std::string kept = paragraphStyle(xml, "kept");
  EXPECT_EQ("word-justify", attr(kept, "horizontal_alignment"));
  EXPECT_EQ("0.1667in", attr(kept, "line_spacing"));
  EXPECT_EQ("at-least", attr(kept, "line_spacing_restriction"));
  EXPECT_EQ("baseline-above", attr(kept, "line_spacing_type"));
  EXPECT_EQ("true", attr(kept, "keep_lines_together"));
  EXPECT_EQ("", attr(kept, "keep_with_next_para"));
  EXPECT_EQ("true", attr(kept, "keep_with_prev_para"));
  EXPECT_EQ("2", attr(kept, "min_widow_lines"));
  EXPECT_EQ("3", attr(kept, "min_orphan_lines"));
  EXPECT_EQ("true", attr(kept, "page_break_before"));
  EXPECT_EQ("paragraph-right 0.06944in", attr(kept, "right_indent"));
}

// Indents counted in characters, all three at once or one at a time, and
// measured from the margins or from the paragraph's own edges.
TEST_F(ParaFormatting, IndentsInCharacters) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutChange 104 2 1 3\n"
      "SOPutStringA \"all three\" 9\n"
      "SOPutBreak 1 0\n"
      "SOPutChange 105 1 4 2\n"
      "SOPutChange 105 0 2 5\n"
      "SOPutChange 105 3 0 9\n"
      "SOPutStringA \"one by one\" 10\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::string all = paragraphStyle(xml, "all three");
  EXPECT_EQ("left-margin 2ch", attr(all, "left_indent")) << xml;
  EXPECT_EQ("left-margin 1ch", attr(all, "right_indent"));
  EXPECT_EQ("left-margin 3ch", attr(all, "first_line_indent"));
  std::string single = paragraphStyle(xml, "one by one");
  EXPECT_EQ("paragraph-right 2ch", attr(single, "right_indent"));
  EXPECT_EQ("paragraph-left 5ch", attr(single, "left_indent"));
  EXPECT_EQ("left-margin 3ch", attr(single, "first_line_indent"));
}

// Line spacing kinds: at least, exactly, multiples of a line, percentages;
// the baseline rule from bits 8 and 9; any other kind removes all three.
TEST_F(ParaFormatting, LineSpacingKinds) {
  struct Case {
    uint32_t mode, value;
    const char *spacing, *type, *restriction;
  } cases[] = {
      {2, 240, "0.1667in", "baseline-below", "at-least"}, {3, 720, "0.5in", "baseline-below", ""},
      {4, 360, "1.5", "baseline-below", ""},             {0x104, 360, "1.5", "baseline-above", ""},
      {0x304, 360, "1.5", "baseline-below", ""},         {0x204, 480, "2", "baseline-below", ""},
      {5, 360, "1.5%", "baseline-below", ""},            {1, 240, "", "", ""},
      {9, 240, "", "", ""},
  };
  wordProcessing();
  int n = 0;
  for (const Case &c : cases) {
    change(14, 3, 100);  // something to remove first
    change(14, c.mode, c.value);
    text("spacing" + std::to_string(n++) + "#");
    paragraph();
  }
  std::string xml = finish();
  n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
    std::string style = paragraphStyle(xml, "spacing" + std::to_string(n++) + "#");
    ASSERT_NE("", style) << xml;
    EXPECT_EQ(c.spacing, attr(style, "line_spacing"));
    EXPECT_EQ(c.type, attr(style, "line_spacing_type"));
    EXPECT_EQ(c.restriction, attr(style, "line_spacing_restriction"));
  }
}

TEST_F(ParaFormatting, BordersAndShading) {
  wordProcessing();
  Record border(104);
  side(border, 4, 20, 0x000000FF);   // top
  side(border, 24, 20, 0x000000FF);  // left
  side(border, 44, 40, 0x00FF0000);  // bottom
  side(border, 64, 20, 0x000000FF);  // right
  side(border, 84, 10, 0x0000FF00);  // between paragraphs
  slot(XlParaBorder, 1, border.as<SOPARABORDERtag>());
  Record shade(16);
  shade.word(0, 13).word(4, 255).word(8, 0x00C0C0C0).word(12, 0xFFFFFFFF);
  slot(XlParaShading, 1, shade.as<SOSHADEtag>());
  text("boxed");
  paragraph();
  slot(XlParaBorder, 0, static_cast<const SOPARABORDERtag *>(nullptr));
  slot(XlParaShading, 0, static_cast<const SOSHADEtag *>(nullptr));
  text("bare");
  paragraph();
  std::string xml = finish();

  std::string boxed = paragraphStyle(xml, "boxed");
  std::string box = byId(xml, attr(boxed, "border"));
  ASSERT_NE("", box) << xml;
  std::string bottom = byId(xml, attr(box, "bottom_pen"));
  EXPECT_EQ("0.02778in", attr(bottom, "width")) << xml;
  EXPECT_EQ("rgb(0,0,255)", attr(byId(xml, attr(bottom, "brush")), "fore_color"));
  EXPECT_EQ(attr(box, "top_pen"), attr(box, "left_pen"));
  std::string separator = byId(xml, attr(boxed, "separator_border_pen"));
  EXPECT_EQ("rgb(0,255,0)", attr(byId(xml, attr(separator, "brush")), "fore_color"));
  EXPECT_EQ("rgb(192,192,192)", attr(byId(xml, attr(boxed, "back_brush")), "fore_color"));
  std::string bare = paragraphStyle(xml, "bare");
  EXPECT_NE(attr(boxed, "border"), attr(bare, "border"));
  EXPECT_NE(attr(boxed, "back_brush"), attr(bare, "back_brush"));
}

TEST_F(ParaFormatting, TabStopsWithLeadersFormOneSharedGroup) {
  wordProcessing();
  for (int i = 0; i < 2; ++i) {
    change(21);
    tabStop(1, 0, 0, 720);
    tabStop(2 | 0x100, 0, '.', 2880);
    tabStop(3, 0, ' ', 4320);
    tabStop(4, 0, '-', 5760);
    tabStop(4, ',', 0, 6480);
    tabStop(7, 0, 0, 7200);  // no such kind: no stop
    change(23);
    text(i == 0 ? "first" : "second");
    paragraph();
  }
  std::string xml = finish();
  std::string first = paragraphStyle(xml, ">first<");
  ASSERT_NE("", attr(first, "tab_group")) << xml;
  EXPECT_EQ(attr(first, "tab_group"), attr(paragraphStyle(xml, ">second<"), "tab_group"));
  std::vector<std::string> stops = tags(xml, "tx.tab_set");
  ASSERT_EQ(5u, stops.size()) << xml;
  EXPECT_EQ("0.5in", attr(stops[0], "position"));
  EXPECT_EQ("", attr(stops[0], "tab_alignment"));
  EXPECT_EQ("", attr(stops[0], "leader_char"));
  EXPECT_EQ("right", attr(stops[1], "tab_alignment"));
  EXPECT_EQ(".", attr(stops[1], "leader_char"));
  EXPECT_EQ("center", attr(stops[2], "tab_alignment"));
  EXPECT_EQ("", attr(stops[2], "leader_char"));
  EXPECT_EQ("align-on", attr(stops[3], "tab_alignment"));
  EXPECT_EQ(".", attr(stops[3], "align_on_char"));
  EXPECT_EQ("-", attr(stops[3], "leader_char"));
  EXPECT_EQ(",", attr(stops[4], "align_on_char"));
}

// Changes to the stops in force: a modifier group of set and cleared stops
// goes to the paragraph style.  A default stop width inside a paragraph-style
// definition makes the style's own group; once the document's default group
// is written it no longer changes.
TEST_F(ParaFormatting, TabStopModificationsAndTheDefaultWidth) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutChange 88 2880 288 0\n"
      "SOBeginTag 0xA008001C 1 STYLEINFO{styleId=5 styleKind=1 predefinedIndex=99 basedOnStyleId=0xFFFFFFFF}\n"
      "SOPutChange 88 1440 144 0\n"
      "SOEndTag 0xA008001C 1\n"
      "SOPutChange 100 0 0 0\n"
      "SOPutTabstopModification TABMOD{type=3 leader=0x5F position=2160} 1\n"
      "SOPutTabstopModification TABMOD{position=720 range=36} 0\n"
      "SOPutTabstopModification TABMOD{position=99} 7\n"
      "SOPutChange 101 0 0 0\n"
      "SOPutStringA \"changed\" 7\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::string modifier = tagWith(xml, "<tx.tab_group_modifier ");
  ASSERT_NE("", modifier) << xml;
  std::string style = byId(xml, attr(tagWith(xml, "<tx.p "), "style"));
  EXPECT_EQ(attr(modifier, "id"), attr(style, "tab_group_modifier"));
  std::string set = tagWith(xml, "<tx.tab_set ");
  EXPECT_EQ("center", attr(set, "tab_alignment"));
  EXPECT_EQ("_", attr(set, "leader_char"));
  EXPECT_EQ("1.5in", attr(set, "position"));
  std::string clear = tagWith(xml, "<tx.tab_clear ");
  EXPECT_EQ("0.5in", attr(clear, "position"));
  EXPECT_EQ("0.025in", attr(clear, "range"));
  EXPECT_EQ(1u, count(xml, "<tx.tab_set ")) << "mode 7 changes nothing";
  std::vector<std::string> groups = tags(xml, "tx.tab_group");
  ASSERT_EQ(2u, groups.size()) << xml;
  EXPECT_EQ("0.5in", attr(groups[0], "default_tab_width"));
  EXPECT_EQ("1in", attr(groups[1], "default_tab_width"));
  EXPECT_EQ("0.1in", attr(groups[1], "default_tolerance"));
  std::string named = tagWith(xml, "name=\"\"");
  EXPECT_EQ(attr(groups[1], "id"), attr(named, "tab_group")) << named;
}

// Leader and alignment characters above 127 are characters of the source's
// character set: in windows-1252, 0x85 is an ellipsis and 0x80 the euro
// sign; in Shift-JIS, 0xB1 is a half-width katakana letter.
TEST_F(ParaFormatting, TabCharactersAbove127AreMappedThroughTheCharacterSet) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutCharSet 0x14E40100\n"
      "SOPutChange 21 0 0 0\n"
      "SOPutTabStop TAB{type=4 alignChar=0x80 leader=0x85 position=1440}\n"
      "SOPutChange 23 0 0 0\n"
      "SOPutStringA \"ansi\" 4\n"
      "SOPutBreak 1 0\n"
      "SOPutCharSet 0x13A40000\n"
      "SOPutChange 21 0 0 0\n"
      "SOPutTabStop TAB{type=2 leader=0xB1 position=2880}\n"
      "SOPutChange 23 0 0 0\n"
      "SOPutStringA \"sjis\" 4\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::vector<std::string> stops = tags(xml, "tx.tab_set");
  ASSERT_EQ(2u, stops.size()) << xml;
  EXPECT_EQ("\xE2\x82\xAC", attr(stops[0], "align_on_char")) << xml;  // U+20AC
  EXPECT_EQ("\xE2\x80\xA6", attr(stops[0], "leader_char"));          // U+2026
  EXPECT_EQ("\xEF\xBD\xB1", attr(stops[1], "leader_char"));          // U+FF71
}

}  // namespace
}  // namespace formatroad
