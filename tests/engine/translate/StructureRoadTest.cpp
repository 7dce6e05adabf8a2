// Tables, tags, pages, subdocuments, frames and locators converted the
// whole way a host converts them: script -> replay filter -> engine -> XO
// tree -> XML writer -> file, which must fit the generated schema, read
// back the same, and leave no call at a routine that does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/translate/FormatRoad.h"
#include "tests/support/RoadCheck.h"

namespace structure_road {
namespace {

std::string sample(const std::string &name) {
  const char *root = std::getenv("QUOR_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/samples/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The document's content, past its style tables.
std::string content(const std::string &xml) {
  size_t at = xml.find("<content");
  return at == std::string::npos ? "" : xml.substr(at);
}

// The body of a script's document, which must convert and be sound.
std::string soundBody(const std::string &script) {
  roadcheck::Road run = roadcheck::runScript(script);
  EXPECT_TRUE(run.ok()) << run.stage << ": " << run.error;
  if (!run.ok()) return std::string();
  EXPECT_TRUE(roadcheck::fileIsSound(run.dir, run.mainName));
  return content(run.main());
}

// Converts the script and checks the oracle; answers the main file.
std::string road(const std::string &script) {
  roadcheck::Road run = roadcheck::runScript(script);
  EXPECT_TRUE(run.ok()) << run.stage << ": " << run.error;
  EXPECT_TRUE(roadcheck::isSound(run));
  EXPECT_TRUE(run.notBuilt.available);
  return run.ok() ? run.main() : "";
}

// The same for a script whose tags drop text on purpose: the file is still
// checked, and no call may reach a routine that does nothing.
std::string roadDropping(const std::string &script, uint64_t dropped) {
  roadcheck::Road run = roadcheck::runScript(script);
  EXPECT_TRUE(run.ok()) << run.stage << ": " << run.error;
  EXPECT_TRUE(roadcheck::fileIsSound(run.dir, run.mainName));
  EXPECT_EQ(0u, run.notBuilt.routines);
  EXPECT_EQ(dropped, run.notBuilt.droppedText);
  return run.ok() ? run.main() : "";
}

// The engine's own fixture lends its readers of the written XML.
class StructureRoad : public formatroad::FormatRoad {
 protected:
  // A brush by its colour and hatch: "rgb(0,0,0) solid".
  static std::string brush(const std::string &xml, const std::string &id) {
    std::string b = byId(xml, id);
    return attr(b, "fore_color") + " " + attr(byId(xml, attr(b, "hatch")), "predefined");
  }
  // A pen by its width, line type and brush: "0.01389in none rgb(0,0,0) solid".
  static std::string pen(const std::string &xml, const std::string &id) {
    std::string p = byId(xml, id);
    return attr(p, "width") + " " + attr(byId(xml, attr(p, "line_type")), "predefined") + " " +
           brush(xml, attr(p, "brush"));
  }
  // A border by the pens of its sides, "-" for a side without one, and its
  // padding and margin where it has them.
  static std::string border(const std::string &xml, const std::string &id) {
    std::string b = byId(xml, id);
    std::string out;
    for (const char *side : {"top", "right", "bottom", "left"}) {
      std::string p = attr(b, std::string(side) + "_pen");
      out += std::string(side) + " " + (p.empty() ? "-" : pen(xml, p)) + "; ";
    }
    for (const char *space : {"padding", "margin"})
      if (!attr(b, space).empty()) out += std::string(space) + " " + attr(b, space) + "; ";
    return out;
  }
  // What border() gives for the same pen on all four sides.
  static std::string allSides(const std::string &pen) {
    return "top " + pen + "; right " + pen + "; bottom " + pen + "; left " + pen + "; ";
  }
};
// A black line of a border side whose style word is 1, in the width given.
std::string blackLine(const std::string &width) { return width + " none rgb(0,0,0) solid"; }
using TableRoad = StructureRoad;
using TagRoad = StructureRoad;
using PageRoad = StructureRoad;
using FrameRoad = StructureRoad;

const char WP[] = "SOPutSectionInfo 0 0 0\n";
const char END[] = "SOPutBreak 1 0\nSOPutBreak 2 0\n";

// ------------------------------------------------------------ tables

TEST_F(TableRoad, TheTwoByThreeTableWithAMergedCellKeepsItsCellsStylesAndBorders) {
  std::string xml = road(sample("table.so.txt"));
  ASSERT_NE("", xml);
  std::string body = content(xml);
  ASSERT_EQ(1u, count(body, "<tx.table")) << body;
  std::vector<std::string> rows = tags(body, "tx.row");
  ASSERT_EQ(2u, rows.size()) << body;
  EXPECT_EQ(6u, tags(body, "tx.cell").size()) << body;
  // The table holds its border; the paragraph that holds the table ends
  // with it, so the closing text is a paragraph of its own.
  // 30 twips on every side; a level of 0 blends all of the back colour, 0.
  EXPECT_EQ(allSides(blackLine("0.02083in")), border(xml, attr(tags(body, "tx.table")[0], "border")));
  EXPECT_NE(std::string::npos, body.find("</tx.table>\n</tx.p>\n<tx.p")) << body;

  std::string header = byId(xml, attr(rows[0], "style"));
  EXPECT_EQ("true", attr(header, "header_row")) << header;
  EXPECT_EQ("at-least", attr(header, "height_restriction"));
  EXPECT_EQ("center", attr(header, "horizontal_alignment"));
  EXPECT_EQ("0.25in", attr(header, "height"));
  std::string plain = byId(xml, attr(rows[1], "style"));
  EXPECT_EQ("", attr(plain, "height_restriction")) << "an exact height has no restriction";
  EXPECT_EQ("0.2083in", attr(plain, "height"));

  std::vector<std::string> cells = tags(body, "tx.cell");
  std::string merged = byId(xml, attr(cells[0], "style"));
  EXPECT_EQ("true", attr(merged, "merge_right")) << merged;
  EXPECT_EQ("true", attr(byId(xml, attr(cells[1], "style")), "merge_left"));
  EXPECT_EQ(allSides(blackLine("0.01042in")), border(xml, attr(merged, "border")));
  EXPECT_EQ("2in", attr(merged, "width"));
  std::string price = byId(xml, attr(cells[2], "style"));
  EXPECT_EQ("right", attr(price, "horizontal_alignment")) << price;
  EXPECT_EQ("rgb(0,0,0) solid", brush(xml, attr(price, "back_brush")));
  // Equal formats are one style, in the other row as well.
  EXPECT_EQ(attr(cells[3], "style"), attr(cells[4], "style"));
  EXPECT_EQ(attr(cells[2], "style"), attr(cells[5], "style"));
  EXPECT_EQ(4u, tags(xml, "tx.cell_style").size()) << "merged right, merged left, shaded, plain";
}

TEST_F(TableRoad, CellFormatsByTheirFields) {
  struct Case {
    const char *record;
    const char *attribute, *value;  // value "": not written
  } cases[] = {
      {"TABLECELLINFOEX{flags=4 width=10}", "width", "10ch"},
      {"TABLECELLINFOEX{width=1440 alignment=1}", "horizontal_alignment", ""},
      {"TABLECELLINFOEX{width=1440 alignment=3}", "horizontal_alignment", "center"},
      {"TABLECELLINFOEX{width=1440 alignment=4}", "horizontal_alignment", "word-justify"},
      {"TABLECELLINFOEX{width=1440 mergeFlags=12}", "merge_up", "true"},
      {"TABLECELLINFOEX{width=1440 mergeFlags=12}", "merge_down", "true"},
      {"TABLECELLINFOEX{width=1440 mergeFlags=4}", "merge_down", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.record);
    std::string xml = road(std::string(WP) + "SOBeginTable\nSOPutTableCellInfoEx " + c.record +
                              "\nSOPutStringA \"x\" 1\nSOPutBreak 20 0\nSOPutBreak 19 0\nSOEndTable\n" + END);
    std::string cell = tags(content(xml), "tx.cell").empty() ? "" : tags(content(xml), "tx.cell")[0];
    EXPECT_EQ(c.value, attr(byId(xml, attr(cell, "style")), c.attribute)) << xml;
  }
}

TEST_F(TableRoad, RowFormatsWithoutHeightOrOffsetWriteNone) {
  std::string xml = road(std::string(WP) +
                            "SOBeginTable\nSOPutTableRowInfo TABLEROWINFO{height=300 heightKind=1}\n"
                            "SOPutStringA \"a\" 1\nSOPutBreak 20 0\nSOPutBreak 19 0\n"
                            "SOPutTableRowInfo TABLEROWINFO{leftOffset=-120}\n"
                            "SOPutStringA \"b\" 1\nSOPutBreak 20 0\nSOPutBreak 19 0\nSOEndTable\n" +
                            END);
  std::vector<std::string> rows = tags(content(xml), "tx.row");
  ASSERT_EQ(2u, rows.size()) << xml;
  std::string first = byId(xml, attr(rows[0], "style"));
  EXPECT_EQ("", attr(first, "height")) << first;
  EXPECT_EQ("", attr(first, "horizontal_offset"));
  EXPECT_EQ("current -0.08333in", attr(byId(xml, attr(rows[1], "style")), "horizontal_offset"));
}

// The end of the table closes the cell still open and its row.
TEST_F(TableRoad, ATableEndedInsideItsLastCellClosesIt) {
  std::string xml = road(std::string(WP) + "SOBeginTable\nSOPutStringA \"a\" 1\nSOPutBreak 20 0\n"
                                              "SOPutStringA \"open\" 4\nSOEndTable\nSOPutStringA \"after\" 5\n" +
                            END);
  std::string body = content(xml);
  EXPECT_NE(std::string::npos, body.find("open</tx.p>\n</tx.cell>\n</tx.row>\n</tx.table>")) << body;
  EXPECT_NE(std::string::npos, body.find(">after</tx.p>")) << body;
}

// The short row and cell calls reach the same routines as their long
// records: a left offset, a height of at least 300 twips, a shaded cell.
TEST_F(TableRoad, TheShortRowAndCellCallsGiveTheSameStyles) {
  std::string xml = road(std::string(WP) +
                         "SOBeginTable\nSOPutTableRowFormat 144 300 2 0 2 0\n"
                         "SOPutTableCellInfo TABLECELLINFO{width=1440 mergeFlags=8 shadeColor=0x00FF00 "
                         "leftWidth=20 leftStyle=1}\n"
                         "SOPutStringA \"x\" 1\nSOPutBreak 20 0\nSOPutBreak 19 0\nSOEndTable\n" +
                         END);
  std::string row = byId(xml, attr(tags(content(xml), "tx.row")[0], "style"));
  EXPECT_EQ("at-least", attr(row, "height_restriction")) << row;
  EXPECT_EQ("right", attr(row, "horizontal_alignment"));
  EXPECT_EQ("current 0.1in", attr(row, "horizontal_offset"));
  std::string cell = byId(xml, attr(tags(content(xml), "tx.cell")[0], "style"));
  EXPECT_EQ("1in", attr(cell, "width")) << cell;
  EXPECT_EQ("true", attr(cell, "merge_down"));
  EXPECT_EQ("solid", attr(byId(xml, attr(byId(xml, attr(cell, "back_brush")), "hatch")), "predefined"));
  EXPECT_EQ("top -; right -; bottom -; left " + blackLine("0.01389in") + "; ", border(xml, attr(cell, "border")));
}

// ------------------------------------------------------------ bookmarks, hyperlinks, locators

TEST_F(TagRoad, ABookmarkAndAHyperlinkWithItsUrlSplitIntoItsParts) {
  std::string xml = road(sample("links.so.txt"));
  ASSERT_NE("", xml);
  std::string bookmark = tags(xml, "tx.bookmark")[0];
  EXPECT_EQ("start", attr(bookmark, "name"));
  std::string bookmarkEnd = byId(xml, attr(bookmark, "end"));
  EXPECT_EQ(attr(bookmark, "id"), attr(bookmarkEnd, "begin")) << bookmarkEnd;
  // The end marker stands where the tag ended.
  EXPECT_NE(std::string::npos, xml.find("Visitors<tx.bookmark_end")) << xml;

  std::string link = tags(xml, "tx.hyperlink")[0];
  EXPECT_EQ("Opening times", attr(link, "title"));
  std::string url = tags(xml, "locator_url")[0];
  EXPECT_EQ("p", attr(url, "protocol")) << url;
  EXPECT_EQ("h", attr(url, "host_name"));
  EXPECT_EQ("8080", attr(url, "port_number"));
  EXPECT_EQ("/dir/page.htm", attr(url, "file_name"));
  EXPECT_EQ("top", attr(tags(xml, "locator_bookmark")[0], "bookmark_name"));
  EXPECT_NE(std::string::npos, xml.find("opening times<tx.hyperlink_end")) << xml;
}

// A hyperlink to a bookmark in another file: the file's path converted from
// its character set, the bookmark's name cut at its first control unit.
TEST_F(TagRoad, AHyperlinkToABookmarkInAFile) {
  std::string xml = road(std::string(WP) +
                         "SOPutPropertyString u\"report.doc\" 0x14B00000 10 &\n"
                         "SOPutPropertyString u\"summary\\ttail\" 0x14B00000 12 &\n"
                         "SOBeginLocator &\n"  // 0x10004
                         "SOPutChange 193 2 0x10002 0\nSOPutChange 193 512 0x10003 0\n"
                         "SOPutChange 193 8 16 0x0F000000\nSOPutChange 194 0 0 0\n"
                         "SOBeginTag 0x8003000C 2 HYPERLINKINFO{locatorId=0x10004}\nSOPutStringA \"see\" 3\n"
                         "SOEndTag 0x8003000C 2\n" +
                         END);
  std::string link = tags(xml, "tx.hyperlink").empty() ? "" : tags(xml, "tx.hyperlink")[0];
  EXPECT_EQ("", attr(link, "title")) << xml;
  ASSERT_EQ(1u, tags(xml, "locator_file").size()) << xml;
  EXPECT_EQ("report.doc", attr(tags(xml, "locator_file")[0], "path"));
  EXPECT_EQ("summary", attr(tags(xml, "locator_bookmark")[0], "bookmark_name"));
  std::string range = tags(xml, "locator_range")[0];
  EXPECT_EQ("16", attr(range, "offset")) << range;
  EXPECT_EQ("", attr(range, "length"));
}

TEST_F(TagRoad, BookmarkNamesAreCutAtAControlCharacterAndNamelessOnesAreEmpty) {
  std::string xml = road(std::string(WP) +
                            "SOPutPropertyString u\"intro\\nrest\" 0x14B00000 10 &\n"
                            "SOBeginTag 0x80020008 1 BOOKMARKINFO{flags=1 nameChangeItem=0x10002}\n"
                            "SOPutStringA \"a\" 1\nSOEndTag 0x80020008 1\n"
                            "SOBeginTag 0x80020008 2 BOOKMARKINFO{nameChangeItem=0x7777}\n"
                            "SOPutStringA \"b\" 1\nSOEndTag 0x80020008 2\n" +
                            END);
  std::vector<std::string> marks = tags(xml, "tx.bookmark");
  ASSERT_EQ(2u, marks.size()) << xml;
  EXPECT_EQ("intro", attr(marks[0], "name"));
  EXPECT_EQ("true", attr(marks[0], "app_generated"));
  EXPECT_NE(std::string::npos, marks[1].find(" name=\"\"")) << marks[1];
}

// A tag kind the engine does not know swallows its content only when it is
// marked as one whose content can be dropped.
TEST_F(TagRoad, UnknownTagKindsDropTheirTextOnlyWhenMarkedSo) {
  std::string xml = roadDropping(std::string(WP) + "SOPutStringA \"kept \" 5\n"
                                              "SOBeginTag 0x20990000 4 null\nSOPutStringA \"dropped\" 7\n"
                                              "SOEndTag 0x20990000 4\n"
                                              "SOBeginTag 0x00990000 5 null\nSOPutStringA \"also kept\" 9\n"
                                              "SOEndTag 0x00990000 5\n" +
                                END,
                            7);
  EXPECT_EQ(std::string::npos, xml.find("dropped")) << xml;
  EXPECT_NE(std::string::npos, xml.find("kept also kept")) << xml;
}

TEST_F(TagRoad, AGeneratedFieldHoldsItsResultInItsStream) {
  std::string xml = road(std::string(WP) + "SOPutStringA \"Page \" 5\n"
                                              "SOBeginTag 0x00210010 9 GENERATEDFIELD{flags=6}\n"
                                              "SOPutStringA \"3\" 1\nSOEndTag 0x00210010 9\n" +
                            END);
  std::string stream = tags(xml, "tx.field_stream").empty() ? "" : tags(xml, "tx.field_stream")[0];
  EXPECT_EQ("true", attr(stream, "invalid")) << xml;
  EXPECT_EQ("true", attr(stream, "dirty"));
  EXPECT_NE(std::string::npos, xml.find("Page <tx.field><tx.field_stream")) << xml;
  EXPECT_NE(std::string::npos, xml.find("<tx.r>3</tx.r>\n</tx.field_stream>\n</tx.field>")) << xml;
}

// ------------------------------------------------------------ pages, columns, subdocuments

TEST_F(PageRoad, ThePageStyleHoldsItsSizeAndMarginsAndTheColumnsTheirStyle) {
  std::string xml = road(sample("pages.so.txt"));
  ASSERT_NE("", xml);
  std::string page = tags(xml, "page_style")[0];
  EXPECT_EQ("11in", attr(page, "page_height")) << page;
  EXPECT_EQ("8.5in", attr(page, "page_width"));
  EXPECT_EQ("portrait", attr(page, "orientation"));
  EXPECT_EQ("0.5in 1in", attr(page, "margin"));

  std::string columns = tags(xml, "wp.column_style")[0];
  EXPECT_EQ("newspaper", attr(columns, "type")) << columns;
  EXPECT_EQ("0.25in", attr(columns, "column_spacing"));
  EXPECT_EQ(2u, tags(xml, "wp.column_def").size());
  std::vector<std::string> refs = tags(content(xml), "wp.column_ref");
  ASSERT_EQ(2u, refs.size()) << xml;
  EXPECT_EQ(attr(columns, "id"), attr(refs[0], "column_style"));
  EXPECT_EQ("", attr(refs[1], "column_style")) << "the last reference ends the columns";
}

TEST_F(PageRoad, AHeaderAndAFooterMeetTheirTextBeforeAndAfterIt) {
  std::string xml = road(sample("pages.so.txt"));
  ASSERT_NE("", xml);
  std::string body = content(xml);
  size_t header = body.find("<wp.header ");
  size_t footer = body.find("<wp.footer ");
  ASSERT_NE(std::string::npos, header) << body;
  ASSERT_NE(std::string::npos, footer) << body;
  EXPECT_NE(std::string::npos, body.find(">Harbour News - Spring</tx.p>\n</wp.header>")) << body;
  EXPECT_NE(std::string::npos, body.find(">Page footer</tx.p>\n</wp.footer>")) << body;
  std::string headerRef = tags(body, "wp.header_ref")[0];
  EXPECT_EQ("enable", attr(headerRef, "mode"));
  EXPECT_EQ(attr(tagWith(body, "<wp.header "), "id"), attr(headerRef, "header"));
  EXPECT_EQ(attr(tagWith(body, "<wp.footer "), "id"), attr(tags(body, "wp.footer_ref")[0], "footer"));
  EXPECT_EQ("0.1667in 0in 0in", attr(tagWith(body, "<wp.footer "), "margin"));
}

TEST_F(PageRoad, AFootnoteAndAnEndnoteTakeTheirTextsAndSlots) {
  std::string xml = road(sample("pages.so.txt"));
  ASSERT_NE("", xml);
  std::vector<std::string> notes = tags(xml, "wp.note");
  ASSERT_EQ(2u, notes.size()) << xml;
  std::string footSlot = byId(xml, attr(notes[0], "note_slot"));
  std::string endSlot = byId(xml, attr(notes[1], "note_slot"));
  EXPECT_EQ("end-of-page", attr(footSlot, "note_position")) << footSlot;
  EXPECT_EQ("end-of-document", attr(endSlot, "note_position")) << endSlot;
  EXPECT_NE(std::string::npos, xml.find(">Weather permitting.</tx.p>\n</wp.note>")) << xml;
  EXPECT_NE(std::string::npos, xml.find(">Minutes of the April meeting.</tx.p>\n</wp.note>")) << xml;
  std::vector<std::string> refs = tags(xml, "wp.note_ref");
  ASSERT_EQ(2u, refs.size());
  EXPECT_EQ(attr(notes[0], "id"), attr(refs[0], "note"));
  EXPECT_NE(std::string::npos, xml.find("\">1</wp.note_ref>")) << xml;
  EXPECT_NE(std::string::npos, xml.find("\">i</wp.note_ref>")) << xml;
}

// Column attributes reach every column of the style; a header slot whose
// position flags leave out the second vertical position gives no bottom.
TEST_F(PageRoad, ColumnAttributesAndHeaderPositions) {
  std::string xml = road(std::string(WP) +
                         "SOBeginWPColumnInfo WPCOLUMNINFO{count=0}\n"
                         "SOPutWPColumnAttr WPCOLUMNATTR{separator={width=10 style=1} "
                         "shade={pattern=13 foreColor=0xEEEEEE}}\nSOEndWPColumnInfo\n"
                         "SOPutPageSubdocFormat 8 1 SUBDOCFORMAT{positionFlags=2 pos1={vOrigin=1 hOrigin=1 hOffset=720 "
                         "vOffset=360} pos2={vOrigin=4 hOrigin=4 hOffset=1440 vOffset=2880}}\nSOPutSubdoc 0 1 5\n"
                         "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"H\" 1\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 5\n"
                         "SOBeginWPColumn\nSOPutStringA \"text\" 4\nSOPutBreak 1 0\nSOEndWPColumn\n" +
                         END);
  std::vector<std::string> defs = tags(xml, "wp.column_def");
  ASSERT_EQ(1u, defs.size()) << xml;
  EXPECT_EQ(blackLine("0.006944in"), pen(xml, attr(defs[0], "separator_border_pen"))) << defs[0];
  EXPECT_EQ("rgb(0,0,0) solid", brush(xml, attr(defs[0], "back_brush")));
  // The first position gives the top and left, the second the right; the
  // offsets stay in twips.
  std::string header = tagWith(xml, "<wp.header ");
  EXPECT_EQ("page-top", attr(header, "top_origin")) << header;
  EXPECT_EQ("360tp", attr(header, "top_offset"));
  EXPECT_EQ("page-left", attr(header, "left_origin"));
  EXPECT_EQ("720tp", attr(header, "left_offset"));
  EXPECT_EQ("page-right", attr(header, "right_origin"));
  EXPECT_EQ("1440tp", attr(header, "right_offset"));
  EXPECT_EQ("", attr(header, "bottom_origin"));
  EXPECT_EQ("", attr(header, "bottom_offset"));
}

// Texts parked for a header, footer or note that never comes are given up
// at the end, and the document still completes and fits the vocabulary.
TEST_F(PageRoad, TextsThatNeverMeetTheirSlotAreFreedAndTheDocumentCompletes) {
  std::string xml = road(std::string(WP) +
                            "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"orphan header\" 13\nSOPutBreak 1 0\n"
                            "SOEndTag 0xA00A0000 5\n"
                            "SOBeginTag 0x80050000 7 null\nSOPutStringA \"9\" 1\nSOEndTag 0x80050000 7\n"
                            "SOPutSubdoc 0 3 5\n"  // a slot never registered
                            "SOPutStringA \"body\" 4\n" +
                            END);
  EXPECT_NE(std::string::npos, xml.find(">body</tx.p>")) << xml;
  EXPECT_EQ(std::string::npos, xml.find("orphan header")) << xml;
}

// A note (its slot, the note and its reference mark) standing in a text that
// is thrown away before the document ends goes with that text: a header
// text opened where no section is, or never ended, never placed, or
// replaced by a second text for the same header; a frame's text never
// anchored.  The registry that waited for the note's text gives it up
// without touching it, and the road ends with a document.
TEST_F(PageRoad, ANoteInATextThrownAwayGoesWithIt) {
  struct Case {
    const char *script;
    const char *expected;  // in the content
  } cases[] = {
      {"SOBeginTag 0xA00A0000 6 null\nSOPutNote 2 0\nSOPutBreak 2 0\n", "<content/>"},
      {"SOBeginTag 0xA00A0000 8 null\nSOPutNote 2 8\nSOPutBreak 2 0\n", "<content/>"},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 6 null\nSOPutStringA \"Head\" 4\nSOPutNote 1 7\nSOPutBreak 1 0\n"
       "SOPutBreak 2 0\n",
       "<content><wp.doc "},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 6 null\nSOPutStringA \"Head\" 4\nSOPutNote 1 7\nSOPutBreak 1 0\n"
       "SOEndTag 0xA00A0000 6\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>"},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 6 null\nSOPutStringA \"Head\" 4\nSOPutNote 1 7\nSOPutBreak 1 0\n"
       "SOEndTag 0xA00A0000 6\n"
       "SOBeginTag 0xA00A0000 6 null\nSOPutStringA \"Again\" 5\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 6\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>"},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA0090000 3 null\nSOPutStringA \"Frame\" 5\nSOPutNote 1 7\nSOPutBreak 1 0\n"
       "SOEndTag 0xA0090000 3\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    std::string body = soundBody(c.script);
    EXPECT_NE(std::string::npos, body.find(c.expected)) << body;
    EXPECT_EQ(std::string::npos, body.find("wp.note")) << body;
  }
}

// A text named by something that stands inside it (a note or a header in
// its own text, two notes or two frames each in the other's text, a note in
// a frame placed in the note's waiting text) cannot go there: what names it
// is left without it, and the text waits as though nothing had named it,
// for a later container or to be given up at the end.  The rest of the
// document converts and everything is freed.
TEST_F(PageRoad, ATextNamedFromInsideItselfIsNotMovedIntoItself) {
  struct Case {
    const char *script;
    const char *expected;  // in the content
    size_t notes;          // wp.note elements written
  } cases[] = {
      {"SOBeginTag 0xA00A0000 8 null\nSOPutNote 2 8\nSOEndTag 0xA00A0000 8\nSOPutBreak 2 0\n", "<content/>", 0},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 8 null\nSOPutNote 2 8\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 8\nSOPutBreak 2 0\n",
       "<content><wp.doc ", 0},
      // A later note under the same number takes the text, the empty note in it.
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 8 null\nSOPutStringA \"Inner\" 5\nSOPutNote 2 8\nSOPutBreak 1 0\n"
       "SOEndTag 0xA00A0000 8\n"
       "SOPutStringA \"Body\" 4\nSOPutNote 2 8\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       "\">Inner<wp.note_slot ", 2},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 1 null\nSOPutStringA \"One\" 3\nSOPutNote 1 2\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 1\n"
       "SOBeginTag 0xA00A0000 2 null\nSOPutStringA \"Two\" 3\nSOPutNote 1 1\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 2\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>", 0},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA00A0000 8 null\nSOPutStringA \"Note\" 4\n"
       "SOPutFrame 0 3 FRAME{location={page={flags=0x20}} width=1440}\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 8\n"
       "SOBeginTag 0xA0090000 3 null\nSOPutStringA \"Frame\" 5\nSOPutNote 2 8\nSOPutBreak 1 0\n"
       "SOEndTag 0xA0090000 3\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>", 0},
      {"SOPutSectionInfo 0 0 0\nSOPutPageSubdocFormat 8 1 SUBDOCFORMAT{marginBottom=240}\n"
       "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"Head\" 4\nSOPutSubdoc 0 1 5\nSOPutBreak 1 0\n"
       "SOEndTag 0xA00A0000 5\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>", 0},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA0090000 3 null\nSOPutStringA \"Frame\" 5\n"
       "SOPutFrame 0 3 FRAME{location={page={flags=0x20}} width=1440}\nSOPutBreak 1 0\nSOEndTag 0xA0090000 3\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>", 0},
      {"SOPutSectionInfo 0 0 0\n"
       "SOBeginTag 0xA0090000 1 null\nSOPutStringA \"One\" 3\n"
       "SOPutFrame 0 2 FRAME{location={page={flags=0x20}} width=1440}\nSOPutBreak 1 0\nSOEndTag 0xA0090000 1\n"
       "SOBeginTag 0xA0090000 2 null\nSOPutStringA \"Two\" 3\n"
       "SOPutFrame 0 1 FRAME{location={page={flags=0x20}} width=1440}\nSOPutBreak 1 0\nSOEndTag 0xA0090000 2\n"
       "SOPutStringA \"Body\" 4\nSOPutBreak 1 0\nSOPutBreak 2 0\n",
       ">Body</tx.p>", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    std::string body = soundBody(c.script);
    EXPECT_NE(std::string::npos, body.find(c.expected)) << body;
    EXPECT_EQ(c.notes, count(body, "<wp.note ")) << body;
  }
}

// A header or footer installed in a text that is thrown away before it is
// placed (replaced by a second text under its id, its own text included,
// which cannot take it) goes with that text, never written.  A later
// reference to its slot (registering it again, disabling it, suppressing it
// on a page, installing another) then finds a slot that shows nothing, and
// names no element.
TEST_F(PageRoad, ASlotWhoseHeaderWentWithAThrownAwayTextNamesNothing) {
  const std::string again5 =
      "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"Again\" 5\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 5\n";
  const std::string text6 =
      "SOBeginTag 0xA00A0000 6 null\nSOPutStringA \"Six\" 3\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 6\n";
  struct Install {
    const char *flags;  // of slot 1
    std::string script;
  } installs[] = {
      // A header installed in another subdocument's text, then replaced.
      {"8",
       "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"Head\" 4\nSOPutSubdoc 0 1 6\nSOPutBreak 1 0\n"
       "SOEndTag 0xA00A0000 5\n" +
           text6 + again5},
      // A header, a footer and an other slot each installed in its own text.
      {"8", "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"Head\" 4\nSOPutSubdoc 0 1 5\nSOPutBreak 1 0\n"
            "SOEndTag 0xA00A0000 5\n" +
                again5},
      {"0", "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"Foot\" 4\nSOPutSubdoc 0 1 5\nSOPutBreak 1 0\n"
            "SOEndTag 0xA00A0000 5\n" +
                again5},
      {"16", "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"Other\" 5\nSOPutSubdoc 0 1 5\nSOPutBreak 1 0\n"
             "SOEndTag 0xA00A0000 5\n" +
                 again5},
  };
  struct Later {
    const char *script;
    size_t refs;  // header and footer references written
  } laters[] = {
      {"SOPutPageSubdocFormat %s 1 SUBDOCFORMAT{}\n", 0},
      {"SOPutChange 46 1 0 0\n", 0},
      {"SOPutChange 40 0 1 0\n", 0},
      // The new one is enabled; the gone one is not disabled first.
      {"SOPutSubdoc 0 1 9\nSOBeginTag 0xA00A0000 9 null\nSOPutStringA \"Nine\" 4\nSOPutBreak 1 0\n"
       "SOEndTag 0xA00A0000 9\n",
       1},
  };
  for (const Install &install : installs) {
    for (const Later &later : laters) {
      std::string reference = later.script;
      size_t at = reference.find("%s");
      if (at != std::string::npos) reference.replace(at, 2, install.flags);
      std::string script = std::string(WP) + "SOPutPageSubdocFormat " + install.flags +
                           " 1 SUBDOCFORMAT{marginBottom=240}\n" + install.script + reference +
                           "SOPutStringA \"Body\" 4\n" + END;
      SCOPED_TRACE(script);
      roadcheck::Road run = roadcheck::runScript(script);
      ASSERT_TRUE(run.ok()) << run.stage << ": " << run.error;
      EXPECT_TRUE(roadcheck::fileIsSound(run.dir, run.mainName));
      std::string body = content(run.main());
      EXPECT_NE(std::string::npos, body.find("Body</tx.p>")) << body;
      EXPECT_EQ(later.refs, count(body, "_ref mode=")) << body;
    }
  }
}

// The edge cases of the page routines, one script line each.
TEST_F(PageRoad, PageRoutinesByTheirArguments) {
  struct Case {
    const char *lines;
    const char *element, *attribute, *value;  // value "": not written
  } cases[] = {
      {"SOPutChange 20 720 720 0\n", "page_style", "margin", "1in 0.5in"},
      {"SOPutChange 20 720 720 0\nSOPutChange 37 360 360 0\n", "page_style", "margin", "0.25in 0.5in"},
      {"SOPutChange 38 0 0x50000 0\n", "page_style", "vertical_alignment", ""},
      {"SOPutChange 38 0 0x30000 0\n", "page_style", "vertical_alignment", "middle"},
      {"SOPutChange 35 1 0 0\n", "page_style", "orientation", "landscape"},
      {"SOPutChange 41 3 0 0\n", "print_settings", "binding_location", "default"},
      {"SOPutChange 41 8 0 0\n", "print_settings", "binding_location", "left"},
      {"SOPutChange 36 1 0 0\n", "print_settings", "double_sided", "true"},
      {"SOPutPageGutter RECT{left=100} 0x80\n", "page_style", "first_page_gutter", ""},
      {"SOPutPageGutter RECT{left=1440} 5\n", "page_style", "odd_page_gutter", "0in 0in 0in 1in"},
      {"SOPutChange 39 2 0 0\nSOPutStringA \"x\" 1\n", "wp.page_force", "next_page", "even"},
      {"SOBeginWPColumnInfo WPCOLUMNINFO{typeFlags=0x46}\nSOEndWPColumnInfo\n", "wp.column_style", "type",
       "section-balanced"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    std::string xml = road(std::string(WP) + c.lines + "SOPutStringA \"text\" 4\n" + END);
    std::vector<std::string> found = tags(xml, c.element);
    std::string value = found.empty() ? "" : attr(found[0], c.attribute);
    EXPECT_EQ(c.value, value) << (found.empty() ? xml : found[0]);
  }
}

TEST_F(PageRoad, LinesTakeTheirOrientationLengthAndTintAndAdvancesTheirOffsets) {
  std::string xml = road(std::string(WP) + "SOPutStringA \"a\" 1\n"
                                              "SODrawLine PAGEPOSITION{hOrigin=2 hOffset=720} 0x0000FF 255 1440 20\n"
                                              "SODrawLine PAGEPOSITION{} 0x0000FF 0 20 20\n"
                                              "SOGoToPosition PAGEPOSITION{}\n"
                                              "SOGoToPosition PAGEPOSITION{hOrigin=2 hOffset=720}\n" +
                            END);
  std::vector<std::string> lines = tags(xml, "wp.draw_line");
  ASSERT_EQ(2u, lines.size()) << xml;
  EXPECT_EQ("horizontal", attr(lines[0], "orientation")) << lines[0];
  EXPECT_EQ("1in", attr(lines[0], "length"));
  EXPECT_EQ("current", attr(lines[0], "horizontal_origin"));
  EXPECT_EQ("vertical", attr(lines[1], "orientation")) << lines[1];
  // Full shading is the colour itself, none is white.
  std::string fullBrush = byId(xml, attr(byId(xml, attr(lines[0], "pen")), "brush"));
  std::string whiteBrush = byId(xml, attr(byId(xml, attr(lines[1], "pen")), "brush"));
  EXPECT_EQ("rgb(255,0,0)", attr(fullBrush, "fore_color")) << fullBrush;
  EXPECT_EQ("rgb(255,255,255)", attr(whiteBrush, "fore_color")) << whiteBrush;
  EXPECT_EQ("0.01389in", attr(byId(xml, attr(lines[0], "pen")), "width")) << byId(xml, attr(lines[0], "pen"));
  // An advance without an offset is none.
  std::vector<std::string> advances = tags(xml, "wp.text_advance");
  ASSERT_EQ(1u, advances.size()) << xml;
  EXPECT_EQ("current 0.5in", attr(advances[0], "horizontal_advance")) << advances[0];
  EXPECT_EQ("", attr(advances[0], "vertical_advance"));
}

TEST_F(PageRoad, NoteFormatsHeaderModesAndThePageBorder) {
  std::string xml = road(std::string(WP) +
                            "SOPutPropertyString u\"-----\" 0x14B00000 5 &\n"
                            "SOPutPropertyString u\"(continued)\" 0x14B00000 11 &\n"
                            "SOPutPageNoteFormat 1 NOTEFORMAT{keepTogether=720 separatorChangeItem=0x10002 "
                            "continuationChangeItem=0x10003 position=4 separatorAlignment=3 spaceAbove=120 "
                            "separatorLength=1440} 0\n"
                            "SOPutPageNoteFormat 2 NOTEFORMAT{position=16 separatorAlignment=2} 0\n"
                            "SOPutPageSubdocFormat 8 1 SUBDOCFORMAT{}\nSOPutSubdoc 0 1 5\n"
                            "SOBeginTag 0xA00A0000 5 null\nSOPutStringA \"H\" 1\nSOPutBreak 1 0\nSOEndTag 0xA00A0000 5\n"
                            "SOPutChange 40 0 1 0\nSOPutChange 46 1 0 0\n"
                            "SOPutPageBorder 0 RECTBORDER{topWidth=20 topStyle=1}\n" +
                            END);
  std::vector<std::string> slots = tags(xml, "wp.note_slot");
  ASSERT_EQ(2u, slots.size()) << xml;
  EXPECT_EQ("(continued)", attr(slots[0], "continue_text")) << slots[0];
  EXPECT_EQ("-----", attr(slots[0], "separator_text"));
  EXPECT_EQ("0.5in", attr(slots[0], "min_keep_together"));
  EXPECT_EQ("end-of-section", attr(slots[0], "note_position"));
  EXPECT_EQ("center", attr(slots[0], "separator_alignment"));
  EXPECT_EQ("1in", attr(slots[0], "separator_length"));
  EXPECT_EQ("", attr(slots[0], "max_per_page"));
  // Lengths of 0 and missing strings write nothing.
  EXPECT_EQ("window", attr(slots[1], "note_position")) << slots[1];
  EXPECT_EQ("right", attr(slots[1], "separator_alignment"));
  EXPECT_EQ("", attr(slots[1], "separator_length"));
  EXPECT_EQ("", attr(slots[1], "continue_text"));

  std::vector<std::string> refs = tags(xml, "wp.header_ref");
  ASSERT_EQ(3u, refs.size()) << xml;
  EXPECT_EQ("enable", attr(refs[0], "mode"));
  EXPECT_EQ("disable-page", attr(refs[1], "mode"));
  EXPECT_EQ("disable", attr(refs[2], "mode"));
  EXPECT_EQ("top " + blackLine("0.01389in") + "; right -; bottom -; left -; ",
            border(xml, attr(tags(xml, "page_style")[0], "border")));
}

// Saved vector objects become referenced objects; a referenced text whose
// drawing text never comes is given up at the end without harm.
TEST_F(TagRoad, SavedObjectsAndReferencedTextWithoutItsDrawing) {
  std::string xml = road(std::string(WP) + "SOPutStringA \"a\" 1\n"
                                              "SOBeginTag 0xA0150000 4 null\nSOEndTag 0xA0150000 4\n"
                                              "SOBeginTag 0xE0240000 9 null\nSOPutStringA \"referenced\" 10\n"
                                              "SOEndTag 0xE0240000 9\n"
                                              "SOBeginTag 0x00040008 3 COMPILEDFIELD{}\nSOPutStringA \"b\" 1\n"
                                              "SOEndTag 0x00040008 3\n" +
                            END);
  EXPECT_EQ(1u, tags(xml, "referenced_object").size()) << xml;
  EXPECT_EQ(std::string::npos, xml.find("referenced<")) << xml;
  EXPECT_NE(std::string::npos, xml.find(">a<referenced_object id=")) << xml;
  EXPECT_NE(std::string::npos, xml.find("\nb</tx.p>")) << xml;
}

// ------------------------------------------------------------ frames

TEST_F(FrameRoad, AFrameWithTextAnchoredToAParagraph) {
  std::string xml = road(sample("links.so.txt"));
  ASSERT_NE("", xml);
  std::vector<std::string> frames = tags(xml, "wp.frame");
  ASSERT_EQ(1u, frames.size()) << xml;
  const std::string &frame = frames[0];
  EXPECT_EQ("paragraph", attr(frame, "anchor")) << frame;
  EXPECT_EQ("2in", attr(frame, "width"));
  EXPECT_EQ("1in", attr(frame, "height"));
  EXPECT_EQ("both", attr(frame, "frame_wrap_side"));
  EXPECT_EQ("box", attr(frame, "frame_wrap_style"));
  EXPECT_EQ(allSides(blackLine("0.01389in")), border(xml, attr(frame, "border")));
  EXPECT_EQ("rgb(242,242,242) solid", brush(xml, attr(frame, "back_brush")));
  std::string group = byId(xml, attr(frame, "frame_group"));
  ASSERT_NE("", group) << xml;
  EXPECT_NE(std::string::npos, xml.find(group + "<tx.s id=")) << xml;
  EXPECT_NE(std::string::npos, xml.find(">Free entry on the first Sunday of the month.</tx.p>\n</tx.s>\n</wp.frame_group>"))
      << xml;
}

TEST_F(FrameRoad, AFrameWhoseTextCameFirstAndAnchorsByTheirBits) {
  struct Case {
    const char *flags;
    const char *anchor;
  } cases[] = {{"0x30", "character"}, {"0x40", "page"}, {"0x20", "paragraph"}, {"0", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    std::string xml = road(std::string(WP) +
                              "SOBeginTag 0xA0260000 4 null\nSOPutStringA \"boxed\" 5\nSOPutBreak 1 0\n"
                              "SOEndTag 0xA0260000 4\nSOPutStringA \"body\" 4\n"
                              "SOPutFrameEx 0 4 FRAME_EX{location={page={flags=" +
                              c.flags + "}} width=1440 zOrder=0x80000003}\n" + END);
    std::vector<std::string> frames = tags(xml, "wp.frame");
    ASSERT_EQ(1u, frames.size()) << xml;
    EXPECT_EQ(c.anchor, attr(frames[0], "anchor"));
    EXPECT_EQ("3", attr(frames[0], "z_order"));
    EXPECT_NE(std::string::npos, xml.find(">boxed</tx.p>\n</tx.s>\n</wp.frame_group>")) << xml;
  }
}

// In a workbook the frame is the sheet's, takes its corner cells and is
// given no anchor; its text came first and is joined when the record comes.
TEST_F(FrameRoad, AFrameOnASheetTakesItsCellsAndItsText) {
  std::string xml = road("SOPutSectionInfo 1 0 0\n"
                         "SOBeginTag 0xA0090000 3 null\nSOPutStringA \"Note on the sheet\" 17\nSOPutBreak 1 0\n"
                         "SOEndTag 0xA0090000 3\n"
                         "SOPutFrame 0 3 FRAME{location={cells={topLeft={column=1 row=2 xOffset=30} "
                         "bottomRight={column=4 row=6}}} width=2880 height=1440}\n"
                         "SOPutBreak 2 0\n");
  std::vector<std::string> frames = tags(xml, "ss.frame");
  ASSERT_EQ(1u, frames.size()) << xml;
  EXPECT_EQ("B2", attr(frames[0], "top_left_cell")) << frames[0];
  EXPECT_EQ("E6", attr(frames[0], "bottom_right_cell"));
  EXPECT_EQ("0.02083in", attr(frames[0], "left_offset"));
  EXPECT_EQ("", attr(frames[0], "top_offset"));
  EXPECT_EQ("", attr(frames[0], "anchor"));
  EXPECT_NE(std::string::npos, xml.find("Note on the sheet</tx.r>\n</tx.p>\n</tx.s>\n</ss.frame>")) << xml;
}

// A patterned background whose saved object never came draws nothing: the
// frame has no background rather than a reference to the null brush.
TEST_F(FrameRoad, APatternBackgroundWithoutItsObjectIsNoBackground) {
  std::string xml = road(std::string(WP) + "SOPutStringA \"body\" 4\n"
                                              "SOPutFrame 0 3 FRAME{location={page={flags=0x20}} width=1440 "
                                              "background={style=8 hatch=77}}\n" +
                            END);
  std::vector<std::string> frames = tags(xml, "wp.frame");
  ASSERT_EQ(1u, frames.size()) << xml;
  EXPECT_EQ("", attr(frames[0], "back_brush")) << frames[0];
}

// A frame's text and a frame record each wait in the frame map for the
// other half; either may be thrown away by others first.  A text whose tag
// is never ended goes with its context (where no section is, in a section,
// on a sheet, in a drawing, the document cut short or completing); a tag
// of the same id begun inside an open one leaves the outer text to its
// context; a waiting frame goes with the frame or header text it stands in;
// an end tag with no frame tag open takes nothing.  The map must neither
// reach a freed node nor free one another still holds, and nothing leaks:
// under the sanitizer build either fails the test.  A cut short script
// ends with the engine's status, the others with a document.
TEST_F(FrameRoad, AFrameOrItsTextThrownAwayBeforeTheyMeetIsLetGo) {
  const std::string begin = "SOBeginTag 0xA0090000 3 null\n";
  const std::string text = "SOPutStringA \"x\" 1\nSOPutBreak 1 0\n";
  const std::string end = "SOEndTag 0xA0090000 3\n";
  const std::string record = "SOPutFrame 0 3 FRAME{location={page={flags=0x20}} width=1440}\n";
  const std::string header = "SOBeginTag 0xA00A0000 6 null\n";
  struct Case {
    const char *name;
    std::string script;
    const char *expected;  // in the content; null: the document is cut short
  } cases[] = {
      {"a text where no section is, never ended, cut short", begin, nullptr},
      {"a text never ended, cut short", WP + begin + text, nullptr},
      {"a text never ended, the document completes", WP + begin + text + END, "<content><wp.doc id="},
      {"a text on a sheet never ended, the document completes",
       "SOPutSectionInfo 1 0 0\n" + begin + text + "SOPutBreak 2 0\n", "<ss.worksheet "},
      {"a text in a drawing never ended, cut short", "SOPutSectionInfo 6 0 0\n" + begin + text, nullptr},
      {"a text ended, begun again and never ended, cut short", WP + begin + text + end + begin + text, nullptr},
      {"a text begun again inside itself, the inner one ended", WP + begin + text + begin + text + end + END,
       "<content><wp.doc id="},
      {"a text begun again inside itself, both ended, then its frame",
       WP + begin + text + begin + text + end + end + record + END, ">x</tx.p>\n</tx.s>\n</wp.frame_group>"},
      {"a waiting frame in a frame text that another replaces",
       std::string(WP) + "SOBeginTag 0xA0090000 5 null\n" + record + text + "SOEndTag 0xA0090000 5\n" +
           "SOBeginTag 0xA0090000 5 null\n" + text + "SOEndTag 0xA0090000 5\n" + END,
       "<wp.section>"},
      {"a waiting frame in a header text where no section is", header + record + text + "SOPutBreak 2 0\n",
       "<content/>"},
      {"a waiting frame in a header text never ended", WP + header + record + text + END, "<content><wp.doc id="},
      {"a frame end inside a header text", WP + header + text + end + "SOEndTag 0xA00A0000 6\n" + END,
       "<wp.section>"},
      {"a frame text ended over a header text open inside it", WP + begin + header + text + end + END,
       "<wp.section>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    roadcheck::Road run = roadcheck::runScript(c.script);
    if (c.expected == nullptr) {
      EXPECT_EQ("engine read", run.stage);
      EXPECT_EQ("engine read: the engine did not complete the document", run.error);
      continue;
    }
    ASSERT_TRUE(run.ok()) << run.stage << ": " << run.error;
    EXPECT_TRUE(roadcheck::fileIsSound(run.dir, run.mainName));
    std::string body = content(run.main());
    EXPECT_NE(std::string::npos, body.find(c.expected)) << body;
  }
}

}  // namespace
}  // namespace structure_road
