// Content-stream methods driven by replay scripts through the routines the
// chunker installs in the filter: the records scripts give by field reach the
// slots, and the records the intake builds from them carry the right words.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/intake/ChangeItemTrace.h"

namespace {

using Lines = std::vector<std::string>;

Lines &lines() {
  static Lines l;
  return l;
}
// Addresses depend on the run: each becomes "@".
void sink(const std::string &line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line.compare(i, 2, "0x") == 0) {
      i += 2;
      while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
      out += '@';
    } else {
      out += line[i++];
    }
  }
  lines().push_back(out);
}
std::string n(int64_t v) { return std::to_string(v); }

// Routines that show the records they receive.
void cellFormat(VChunker &, const SOTABLECELLINFOEXtag *c) {
  lines().push_back("CellFormat size=" + n(c->structSize) + " flags=" + n(c->flags) + " width=" + n(c->width) +
                    " merge=" + n(c->mergeFlags) + " shade=" + n(c->shade.pattern) + "/" + n(c->shade.level) + "/" +
                    n(c->shade.foreColor) + "/" + n(c->shade.backColor) + " w10=" + n(c->word10) + " align=" +
                    n(c->alignment) + " left=" + n(c->left.width) + " bottom=" + n(c->bottom.outerSpacing));
}
void rowFormat(VChunker &, const SOTABLEROWINFOtag *r) {
  lines().push_back("RowFormat " + n(r->flags) + " " + n(r->leftOffset) + " " + n(r->height) + " " +
                    n(r->heightKind) + " " + n(r->word4) + " " + n(r->alignment) + " " + n(r->word6));
}
void drawLine(VChunker &, const SODRAWLINEtag *l) {
  lines().push_back("DrawLine " + n(l->position.horizontalOffset) + " " + n(l->color) + " " + n(l->shading) + " " +
                    n(l->width) + " " + n(l->height));
}
void tabStop(VChunker &, const SOTABtag *t) {
  lines().push_back("TabStop " + n(t->type) + " " + n(t->alignChar) + " " + n(t->leader) + " " + n(t->position));
}
void embedded(VChunker &, const SOEMBEDDEDOBJECTtag &e) {
  lines().push_back("Embedded " + n(e.structSize) + " " + n(e.flags) + " " + n(e.objectKind) + " " +
                    n(e.displayFlags) + " " + n(e.pictureLocatorId & 0xFFFF) + " " + n(e.objectLocatorId) + " " +
                    n(e.nameId));
}
void number(VChunker &, const uint8_t *data, uint16_t type, uint16_t flags) {
  double d;
  std::memcpy(&d, data, 8);
  uint32_t tail[2];
  std::memcpy(tail, data + 8, 8);
  lines().push_back("Number " + std::to_string(d) + " " + n(tail[1]) + " " + n(type) + " " + n(flags));
}
void line(VChunker &, const SOPOINTtag &a, const SOPOINTtag &b) {
  lines().push_back("Line " + n(a.x) + "," + n(a.y) + " " + n(b.x) + "," + n(b.y));
}
void points(VChunker &, const SOPOINTtag *p, uint32_t count) {
  std::string s = "Points";
  for (uint32_t i = 0; i < count; ++i) s += " " + n(p[i].x) + "," + n(p[i].y);
  lines().push_back(s);
}
void fieldAttr(VChunker &, uint32_t a, uint32_t b, uint32_t c) {
  char t[64];
  std::snprintf(t, sizeof t, "FieldAttr35 %08x %u %08x", a, b, c);
  lines().push_back(t);
}

const CHANGEITEMMAPtag &table() {
  static const CHANGEITEMMAPtag t = [] {
    CHANGEITEMMAPtag m = changeItemTraceTable(&sink);
    m.XlCellFormat = &cellFormat;
    m.XlRowFormat = &rowFormat;
    m.XlDrawLine = &drawLine;
    m.XlTabStop = &tabStop;
    m.XlEmbeddedObject = &embedded;
    m.XlNumber = &number;
    m.XlLine = &line;
    m.XlPoints = &points;
    m.XlFieldAttr35 = &fieldAttr;
    return m;
  }();
  return t;
}

class ScriptChunker : public VChunker {
 public:
  ScriptChunker() : VChunker(table()) {}
};

// Replays the script and answers the lines the routines wrote.
Lines replay(const std::string &script, uint32_t charset = 1252) {
  uint32_t status = 0;
  FILTERtag *f = FLTCreateReplay(script.data(), static_cast<uint32_t>(script.size()), &status);
  EXPECT_NE(nullptr, f) << FLTGetError(nullptr);
  if (f == nullptr) return {};
  f->charset = charset;
  ScriptChunker c;
  EXPECT_EQ(0u, c.componentOpen(nullptr, f, 0, 0));
  lines().clear();
  while (!FLTAtEnd(f)) c.componentRead(f, nullptr);
  lines().pop_back();  // the break that ends the read
  FLTDestroy(f);
  return lines();
}

TEST(ReplayedMethods, RecordsBuiltFromTheCallCarryTheirWords) {
  EXPECT_EQ((Lines{"RowFormat 0 -360 0 2 4 1 65535"}), replay("SOPutTableRowFormat -360 0x10000 2 4 1 -1\n"));
  EXPECT_EQ((Lines{"CellFormat size=128 flags=2 width=1440 merge=3 shade=13/255/255/16777215 w10=4294967295 "
                   "align=1 left=20 bottom=-4"}),
            replay("SOPutTableCellInfo TABLECELLINFO{width=1440 mergeFlags=3 shadeColor=0xFF leftWidth=20 "
                   "bottomOuter=-4}\n"));
  EXPECT_EQ((Lines{"DrawLine 720 255 7 1440 20"}),
            replay("SODrawLine PAGEPOSITION{hOffset=720} 255 0x30007 1440 20\n"));
  EXPECT_EQ((Lines{"TabStop 4 44 46 1440", "XlTabStopRemove 1440 100"}),
            replay("SOPutTabstopModification TABMOD{type=4 range=100 alignChar=0x2C leader=0x2E position=1440} 1\n"
                   "SOPutTabstopModification TABMOD{type=4 range=100 alignChar=0x2C leader=0x2E position=1440} 0\n"
                   "SOPutTabstopModification TABMOD{} 2\n"));
}

TEST(ReplayedMethods, AGraphicObjectBecomesItsLocatorsAndOneEmbeddedObject) {
  Lines got = replay(
      "SOPutGraphicObject GRAPHICOBJECT{flags=3 objectKind=5 displayFlags=1 pictureFlags=0x21 "
      "pictureFile=u\"a.png\" pictureWord1=9 objectFlags=4 objectWord1=1 objectWord2=2}\n");
  EXPECT_EQ((Lines{"XlBeginLocator", "XlPropertyText 0 1252 5", "XlLocator 2 1 0", "XlLocator 4 9 0",
                   "XlEndLocator", "XlBeginLocator", "XlLocator 8 1 2", "XlEndLocator",
                   "Embedded 160 3 5 1 0 5 0"}),
            got);
}

TEST(ReplayedMethods, VectorObjectsAttributesAndChartPartsReachTheirSlots) {
  EXPECT_EQ((Lines{"Line 1,2 30,-4", "Points 0,0 10,5 20,0", "XlEllipse @ @", "XlDrawPath 3", "XlBeginChart",
                   "XlGraphType 7", "XlTextAtPoint @"}),
            replay("SOVectorObject 0x305 16 POINT[{x=1 y=2} {x=30 y=-4}]\n"
                   "SOVectorObject 0x313 24 POINT[{} {x=10 y=5} {x=20}]\n"
                   "SOVectorObject 0x303 16 POINT[{} {}]\n"
                   "SOVectorObject 0x305 8 POINT[{}]\n"  // too short for two points: counted only
                   "SOVectorObject 0x30D 4 words:[3]\n"
                   "SOVectorObject 0x410 0 null\n"
                   "SOVectorAttr 0x414 4 words:[7]\n"
                   "SOVectorObject 0x312 12 TEXTATPOINT{x=1}\n"
                   "SOVectorObject 0x302 0 null\n"));
  // An axis limit: its number first, then the slot.
  // A transform count past what the data holds gives no transforms.
  EXPECT_EQ((Lines{"Number 2.500000 0 4 0", "XlAxisMin @", "XlPolyFillMode 2", "XlObjectTransform @ 1",
                   "XlObjectTransform @ 0", "XlObjectTransform @ 0"}),
            replay("SOVectorAttr 0x433 16 NUMBER{value.real=2.5 type=0x40004}\n"
                   "SOVectorAttr 0x103 4 words:[2]\n"
                   "SOVectorAttr 0x109 44 words:[1 2 0 0 0 0 0 0 0 0 0]\n"
                   "SOVectorAttr 0x109 44 words:[2 2 0 0 0 0 0 0 0 0 0]\n"
                   "SOVectorAttr 0x109 8 words:[0x7FFFFFFF 0]\n"));
}

TEST(ReplayedMethods, VectorTextBecomesTextAndCharacterChanges) {
  // Text at a point: the 16-byte header to its slot, then the characters.
  EXPECT_EQ((Lines{"XlTextAtPoint @", "XlText @ 2", "XlBreak 1 13", "XlText @ 2"}),
            replay("SOVectorTextObject 786 18 hex:0A0000001400000000000000000000004869\n"
                   "SOVectorTextObject 807 0 null\n"
                   "SOVectorTextObject 806 4 hex:00006F6B\n"
                   "SOPutBreak 4 0\n"));
  EXPECT_EQ((Lines{"XlCharHeight 240", "XlCharAttribute 2 1", "XlCharAttribute 3 1", "XlCharAttribute 4 0",
                   "XlCharAttribute 12 0", "XlCharFontById 1073741824", "XlTextColor 0 255", "XlParaAlign 3"}),
            replay("SOVectorTextAttr 256 84 LOGFONT{height=240 weight=700 italic=1 faceName=\"Arial\"}\n"
                   "SOVectorTextAttr 262 4 words:[255]\n"
                   "SOVectorTextAttr 269 4 words:[3]\n"
                   "SOVectorTextAttr 300 4 words:[3]\n"));
}

TEST(ReplayedMethods, FieldAndColumnInformationNameTheirTexts) {
  Lines got = replay("SOStartFieldInfo\nSOPutFieldInfo FIELD{width=12 name=\"Size\" type=4 attributesHigh=1 "
                     "attributes=7 attributesLow=2 flagsHigh=3}\nSOPutColumnInfo COLUMN{width=900 name=\"A\"}\n");
  EXPECT_EQ((Lines{"XlStartFieldInfo", "XlPropertyText 0 1252 4", "XlFieldInfo 12 1 1",
                   "FieldAttr35 00010002 7 00030004", "XlSeparator 2", "XlPropertyText 4 1252 1",
                   "XlColumnInfo 900 5 1", "XlSeparator 1"}),
            got);
}

TEST(ReplayedMethods, FontsByNameFindTheirTableEntry) {
  EXPECT_EQ((Lines{"XlCharFontById 7", "XlCharFontById 1073741825", "XlCharFontById 1073741825"}),
            replay("SOPutFontTableEntry 7 2 \"Arial\"\nSOPutCharFontByName 2 \"Arial\"\n"
                   "SOPutCharFontByName 2 \"arial\"\nSOPutCharFontByName 2 \"arial\"\n"));
}

}  // namespace
