// Character formatting through the live engine to the written document:
// every attribute reaches the style of the runs it applies to, fonts come
// from the source's font table, and equal formatting is written once.
#include <gtest/gtest.h>

#include "tests/engine/translate/FormatRoad.h"

namespace formatroad {
namespace {

constexpr uint32_t UNICODE_SET = 0x14B00000u;

class CharFormatting : public FormatRoad {
 protected:
  void font(uint32_t id, const std::string &name) {
    std::u16string units(name.begin(), name.end());
    engine.SOPutFontTableEntryEx(id, 0, reinterpret_cast<uint16_t *>(&units[0]), units.size(), UNICODE_SET,
                                 filter());
  }
  void attribute(uint32_t id, uint32_t on) { change(8, id, on); }
  static std::string fontOf(const std::string &xml, const std::string &style) {
    return byId(xml, attr(style, "font"));
  }
  static std::string underlineOf(const std::string &xml, const std::string &style) {
    return byId(xml, attr(style, "underline"));
  }
};

TEST_F(CharFormatting, FontsFromTheTableWithWeightStyleAndSize) {
  wordProcessing();
  font(1, "Serif Book");
  font(2, "Mono Plain");
  slot(XlCharFontById, 1);
  text("plain");
  attribute(2, 1);
  text("bold");
  attribute(3, 1);
  slot(XlCharHeight, 480);
  text("both");
  attribute(2, 0);
  attribute(3, 0);
  slot(XlCharFontById, 2);
  slot(XlCharHeight, 180);
  text("small");
  slot(XlCharFontById, 99);  // no such entry: the font stays
  text("same");
  paragraph();
  std::string xml = finish();

  std::string plain = fontOf(xml, runStyle(xml, "plain"));
  EXPECT_EQ("Serif Book", attr(plain, "name")) << xml;
  EXPECT_EQ("", attr(plain, "font_weight"));
  std::string bold = fontOf(xml, runStyle(xml, "bold"));
  EXPECT_EQ("bold", attr(bold, "font_weight"));
  EXPECT_EQ("", attr(bold, "font_style"));
  std::string both = fontOf(xml, runStyle(xml, "both"));
  EXPECT_EQ("bold", attr(both, "font_weight"));
  EXPECT_EQ("italic", attr(both, "font_style"));
  EXPECT_EQ("24pt", attr(both, "size"));
  // Nothing changed between the last two runs: they are one run.
  std::string small = fontOf(xml, runStyle(xml, "smallsame"));
  EXPECT_EQ("Mono Plain", attr(small, "name"));
  EXPECT_EQ("normal", attr(small, "font_weight"));
  EXPECT_EQ("normal", attr(small, "font_style"));
  EXPECT_EQ("9pt", attr(small, "size"));
}

TEST_F(CharFormatting, EqualFormattingIsWrittenOnce) {
  wordProcessing();
  attribute(2, 1);
  text("one");
  attribute(2, 0);
  text("two");
  attribute(2, 1);
  text("three");
  paragraph();
  attribute(2, 1);
  text("four");
  paragraph();
  std::string xml = finish();
  const std::string bold = runStyle(xml, "one");
  ASSERT_NE("", bold) << xml;
  EXPECT_EQ(bold, runStyle(xml, "three"));
  EXPECT_EQ(bold, runStyle(xml, "four"));
  EXPECT_NE(bold, runStyle(xml, "two"));
  EXPECT_EQ(1u, count(xml, "font_weight=\"bold\"")) << xml;
  EXPECT_EQ(1u, count(xml, "font=\"" + attr(bold, "font") + "\"")) << xml;
}

// Each switch of the attribute table, on and off, seen on the run's style.
TEST_F(CharFormatting, SwitchedAttributesReachTheStyle) {
  struct Case {
    uint32_t id;
    const char *where;  // "style", "font" or "underline"
    const char *name;
    const char *on;
    const char *off;
  } cases[] = {
      {6, "font", "text_case", "small-caps", "normal"},
      {7, "style", "text_effect", "outline", "normal"},
      {9, "font", "text_case", "uppercase", "normal"},
      {10, "style", "text_position", "subscript", "normal"},
      {11, "style", "text_position", "superscript", "normal"},
      {12, "style", "text_strikethrough", "single", "none"},
      {15, "style", "text_hidden", "true", "false"},
      {16, "font", "text_case", "lowercase", "normal"},
      {17, "font", "text_case", "capitalize", "normal"},
      {18, "style", "text_protected", "true", "false"},
      {38, "style", "text_effect", "emboss", "normal"},
      {39, "style", "text_effect", "engrave", "normal"},
      {40, "style", "text_strikethrough", "double", "none"},
      {4, "underline", "predefined", "single", "none"},
      {5, "underline", "predefined", "double", "none"},
      {14, "underline", "predefined", "dot", "none"},
      {41, "underline", "predefined", "hidden", "none"},
      {42, "underline", "predefined", "thick", "none"},
      {43, "underline", "predefined", "dash", "none"},
      {44, "underline", "predefined", "dotdash", "none"},
      {45, "underline", "predefined", "dotdotdash", "none"},
      {46, "underline", "predefined", "wave", "none"},
  };
  wordProcessing();
  for (const Case &c : cases) {
    attribute(c.id, 1);
    text("on" + std::to_string(c.id));
    attribute(c.id, 0);
    text("off" + std::to_string(c.id));
    attribute(c.id, 2);  // not a switch value: nothing changes
    paragraph();
  }
  std::string xml = finish();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.id);
    for (int on = 1; on >= 0; --on) {
      std::string style = runStyle(xml, (on ? "on" : "off") + std::to_string(c.id));
      ASSERT_NE("", style) << xml;
      std::string where = std::string(c.where) == "font"        ? fontOf(xml, style)
                          : std::string(c.where) == "underline" ? underlineOf(xml, style)
                                                                : style;
      EXPECT_EQ(on ? c.on : c.off, attr(where, c.name)) << style;
    }
  }
}

TEST_F(CharFormatting, WordUnderlinesLeaveSpacesAndTabsPlain) {
  wordProcessing();
  attribute(13, 1);
  text("words");
  attribute(13, 0);
  change(63, 1);  // later underlines leave spaces alone
  attribute(4, 1);
  text("single");
  attribute(4, 0);
  change(63, 0);
  attribute(4, 1);
  text("all");
  paragraph();
  std::string xml = finish();
  std::string words = underlineOf(xml, runStyle(xml, "words"));
  EXPECT_EQ("single", attr(words, "predefined")) << xml;
  EXPECT_EQ("false", attr(words, "underline_spaces"));
  EXPECT_EQ("false", attr(words, "underline_tabs"));
  std::string single = underlineOf(xml, runStyle(xml, "single"));
  EXPECT_EQ("single", attr(single, "predefined"));
  EXPECT_EQ("false", attr(single, "underline_spaces"));
  EXPECT_EQ("true", attr(single, "underline_tabs"));
  std::string all = underlineOf(xml, runStyle(xml, "all"));
  EXPECT_EQ("true", attr(all, "underline_spaces"));
  EXPECT_EQ("true", attr(all, "underline_tabs"));
}

TEST_F(CharFormatting, ColoursSpacingAndBaseline) {
  wordProcessing();
  slot(XlTextColor, 0, 0x00336699);
  slot(XlTextBkColor, 0, 0x00FFFFFF);
  text("coloured");
  slot(XlTextColor, 1, 0x00336699);  // automatic, whatever the colour
  change(62, 2, 20);                   // condensed by 20 twips
  change(64, 1, 24);                   // kerning from 12 points
  text("spaced");
  change(62, 0, 20);
  change(64, 0, 24);
  text("kerned");
  paragraph();
  std::string xml = finish();
  std::string coloured = runStyle(xml, "coloured");
  EXPECT_EQ("rgb(153,102,51)", attr(byId(xml, attr(coloured, "text_brush")), "fore_color")) << xml;
  EXPECT_EQ("rgb(255,255,255)", attr(byId(xml, attr(coloured, "back_brush")), "fore_color"));
  std::string spaced = runStyle(xml, "spaced");
  EXPECT_NE(attr(coloured, "text_brush"), attr(spaced, "text_brush"));
  EXPECT_EQ("-0.01389in", attr(spaced, "kerning"));
  EXPECT_EQ("true", attr(spaced, "auto_kerning"));
  EXPECT_EQ("0.1667in", attr(spaced, "auto_kern_above"));
  std::string kerned = runStyle(xml, "kerned");
  EXPECT_EQ("0.01389in", attr(kerned, "kerning"));
  EXPECT_EQ("false", attr(kerned, "auto_kerning"));
  EXPECT_EQ("", attr(kerned, "auto_kern_above"));
}

// A run that is only raised or lowered still gets a style of its own.
TEST_F(CharFormatting, ABaselineShiftAloneMakesAStyle) {
  wordProcessing();
  text("level");
  change(94, 0, 120);
  text("lowered");
  change(94, 1, 120);
  text("raised");
  change(94, 7, 60);  // no such direction: unchanged
  text("still");
  change(94, 0, 0);
  text("back");
  paragraph();
  std::string xml = finish();
  EXPECT_EQ("", runStyle(xml, "level"));
  EXPECT_EQ("-0.08333in", attr(runStyle(xml, "lowered"), "baseline_shift")) << xml;
  EXPECT_EQ("0.08333in", attr(runStyle(xml, "raisedstill"), "baseline_shift")) << xml;
  // Removing the shift puts the text back to no style at all.
  EXPECT_NE(std::string::npos, xml.find("</tx.r>\nback</tx.p>")) << xml;
}

// Revision marks bracket the text they apply to with an annotation and its
// end, added or deleted.
TEST_F(CharFormatting, RevisionMarksBracketTheirText) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutStringA \"kept \" 5\n"
      "SOPutChange 8 19 1 0\n"
      "SOPutStringA \"added\" 5\n"
      "SOPutChange 8 19 0 0\n"
      "SOPutStringA \" and \" 5\n"
      "SOPutChange 8 20 1 0\n"
      "SOPutStringA \"deleted\" 7\n"
      "SOPutChange 8 20 0 0\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::vector<std::string> marks = tags(xml, "tx.annotation");
  ASSERT_EQ(2u, marks.size()) << xml;
  EXPECT_EQ("added", attr(marks[0], "annotation_type"));
  EXPECT_EQ("deleted", attr(marks[1], "annotation_type"));
  const std::string added = "end=\"" + attr(marks[0], "end") + "\"/>\nadded<tx.annotation_end id=\"" +
                            attr(marks[0], "end") + "\" begin=\"" + attr(marks[0], "id") + "\"/>";
  EXPECT_NE(std::string::npos, xml.find(added)) << xml;
}

// A font named by the filter rather than taken from its table joins the
// table; an entry without a character set of its own is read in the set in
// force.
TEST_F(CharFormatting, FontsByName) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutCharFontByName 1 \"Arial Narrow\"\n"
      "SOPutStringA \"narrow\" 6\n"
      "SOPutCharFontByName 1 \"Arial Narrow\"\n"
      "SOPutStringA \"again\" 5\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  EXPECT_EQ("Arial Narrow", attr(fontOf(xml, runStyle(xml, "narrowagain")), "name")) << xml;
  EXPECT_EQ(1u, count(xml, "name=\"Arial Narrow\""));
}

// A far-east font beside the low-range one: with font groups removed (the
// default), the text splits into one run per font group and each run names
// its group's font.
// A section in Unicode whose text has a low-range font (Latin Serif) and a
// far-east one (Mincho).
const std::string TWO_RANGE_FONTS =
      "SOPutSectionInfo 0 0 0\n"
      "SOPutCharSet 0x14B00000\n"
      "SOPutFontTableEntryEx 1 0 u\"Latin Serif\" 11 0x14B00000\n"
      "SOPutFontTableEntryEx 2 0 u\"Mincho\" 6 0x14B00000\n"
      "SOPutCharFontById 1\n"
      "SOPutChange 119 2 1 0\n";

TEST_F(CharFormatting, AlternateFontsGiveEachFontGroupItsFont) {
  std::string xml = convert(
      TWO_RANGE_FONTS +
      "SOPutStringA \"ab\" 2\n"
      "SOPutCharDirect 0x65E5\n"
      "SOPutCharDirect 0x672C\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  EXPECT_EQ("Latin Serif", attr(fontOf(xml, runStyle(xml, "ab")), "name")) << xml;
  EXPECT_EQ("Mincho", attr(fontOf(xml, runStyle(xml, "\xE6\x97\xA5\xE6\x9C\xAC")), "name")) << xml;
}

// With font groups kept (option 87 off) and two ranges with fonts of their
// own, the text stays one run whose style names a tx.font_group: one entry
// per range, each with its own font.
TEST_F(CharFormatting, KeptFontGroupsNameEachRangesFont) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutCharSet 0x14B00000\n"
      "SOPutFontTableEntryEx 1 0 u\"Latin Serif\" 11 0x14B00000\n"
      "SOPutFontTableEntryEx 2 0 u\"Mincho\" 6 0x14B00000\n"
      "SOPutChange 119 1 2 0\n"
      "SOPutChange 119 2 1 0\n"
      "SOPutStringA \"ab\" 2\n"
      "SOPutCharDirect 0x65E5\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n",
      {roadcheck::option16(87, 0)});
  std::string style = runStyle(xml, "ab\xE6\x97\xA5");
  ASSERT_NE("", style) << xml;
  std::string group = byId(xml, attr(style, "font_group"));
  ASSERT_EQ(0u, group.find("<tx.font_group ")) << xml;
  std::vector<std::string> entries = tags(xml, "tx.font_group_entry");
  std::string names;
  for (const std::string &entry : entries) {
    names += attr(entry, "type") + "=" + attr(byId(xml, attr(entry, "font")), "name") + ";";
  }
  EXPECT_NE(std::string::npos, names.find("far-east=Mincho;")) << names << xml;
  EXPECT_NE(std::string::npos, names.find("low-range=Latin Serif;")) << names;
}

// Full style attribution (option 85): a run's style carries every attribute
// of its base besides its own and still names the base; without it the
// style holds only what differs from the base.
TEST_F(CharFormatting, FullAttributionCopiesTheBase) {
  const std::string script =
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA008001C 1 STYLEINFO{styleId=3 styleKind=0 predefinedIndex=99 basedOnStyleId=0xFFFFFFFF}\n"
      "SOPutChange 8 2 1 0\n"
      "SOPutChange 8 12 1 0\n"
      "SOEndTag 0xA008001C 1\n"
      "SOPutChange 28 0 1 0\n"
      "SOPutChange 8 15 1 0\n"
      "SOPutStringA \"hidden\" 6\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n";
  for (int full = 0; full <= 1; ++full) {
    SCOPED_TRACE(full ? "full attribution" : "reduced");
    std::string xml = convert(script, {roadcheck::option16(85, full)});
    std::string named = tagWith(xml, "name=\"\"");
    std::string hidden = runStyle(xml, "hidden");
    ASSERT_NE("", hidden) << xml;
    EXPECT_EQ(attr(named, "id"), attr(hidden, "basedon")) << xml;
    EXPECT_EQ("true", attr(hidden, "text_hidden"));
    EXPECT_EQ(full ? "single" : "", attr(hidden, "text_strikethrough"));
    EXPECT_EQ(full ? attr(named, "font") : "", attr(hidden, "font"));
  }
}

// The split by font group looks for the first unit outside ASCII in blocks;
// wherever such units stand (in the first block, at a block's edge, in the
// last few units, right before a return to ASCII near the end), each run
// holds exactly the units of one group.
TEST_F(CharFormatting, EveryFontGroupChangeStartsARunWhereverItFalls) {
  // 'a' stands for an ASCII unit, 'X' for a far-east one.  Each starts in
  // the range in force before it, so that its first run is of that range.
  const char *const layouts[] = {
      "aXa",
      "aaaaaaaaaX",
      "aaaaaaaX",
      "aaaaaaaaaaaaaaaaaaaaXaaa",
      "aaaaaaaaaaaaaaaaXaaaaaaaaaaaaaaaX",
      "aXaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaXaa",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaXXaXa",
      "aXXXaaaaaaaaaaaaaaaaaX",
  };
  const std::string farEast = "\xE6\x97\xA5";  // U+65E5
  for (const char *layout : layouts) {
    SCOPED_TRACE(layout);
    std::string script = TWO_RANGE_FONTS;
    std::vector<std::string> expected;
    char last = 0;
    for (const char *c = layout; *c != 0; ++c) {
      script += *c == 'a' ? "SOPutStringA \"a\" 1\n" : "SOPutCharDirect 0x65E5\n";
      if (*c != last) expected.emplace_back();
      expected.back() += *c == 'a' ? std::string("a") : farEast;
      last = *c;
    }
    script += "SOPutBreak 1 0\nSOPutBreak 2 0\n";
    const std::string xml = convert(script);
    std::vector<std::string> runs;
    for (size_t at = xml.find("<tx.r "); at != std::string::npos; at = xml.find("<tx.r ", at + 1)) {
      const size_t from = xml.find('>', at) + 1;
      runs.push_back(xml.substr(from, xml.find("</tx.r>", from) - from));
    }
    EXPECT_EQ(expected, runs) << xml;
  }
}

// Text that starts in another range than the one in force (a paragraph that
// opens in ASCII after far-east text, or a document's first text in
// far-east) has its first run under its own range's font as much as later
// runs.
TEST_F(CharFormatting, TextStartingInAnotherRangeHasItsOwnFontFromTheFirstRun) {
  const std::string farEast = "\xE6\x97\xA5";  // U+65E5
  const std::string script = TWO_RANGE_FONTS +
      "SOPutCharDirect 0x65E5\n"
      "SOPutStringA \"one\" 3\n"
      "SOPutCharDirect 0x65E5\n"
      "SOPutBreak 1 0\n"
      "SOPutStringA \"two\" 3\n"
      "SOPutCharDirect 0x65E5\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n";
  const std::string xml = convert(script);
  std::vector<std::string> fonts;
  for (size_t at = xml.find("<tx.r "); at != std::string::npos; at = xml.find("<tx.r ", at + 1)) {
    const size_t from = xml.find('>', at) + 1;
    const std::string text = xml.substr(from, xml.find("</tx.r>", from) - from);
    const std::string style = byId(xml, attr(xml.substr(at, from - at), "style"));
    fonts.push_back(text + "=" + attr(fontOf(xml, style), "name"));
  }
  const std::vector<std::string> expected = {farEast + "=Mincho", "one=Latin Serif", farEast + "=Mincho",
                                             "two=Latin Serif", farEast + "=Mincho"};
  EXPECT_EQ(expected, fonts) << xml;
}

}  // namespace
}  // namespace formatroad
