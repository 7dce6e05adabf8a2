// Drawing attributes and drawn text: pens, brushes, fill rules, fonts and
// transforms reach the styles and primitives; text goes into dr.draw_text.
#include <cstring>

#include "tests/engine/translate/LiveDrawing.h"
#include "types/Colors.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"

namespace drawtest {
namespace {

using AttributeTest = LiveDrawing;

const Element *styleOf(const Element &doc, const Element &shape) { return doc.byId(shape.ref("style")); }

// Equal pens are one resource; a changed pen, brush or fill rule gives the
// next primitive a new style.
TEST_F(AttributeTest, PensBrushesAndFillRulesMakeDrawStyles) {
  drawing();
  SOLOGPENtag red{0, 20, 0, 0x0000FF};
  XlSelectPen(engine, red);
  XlLine(engine, pt(0, 0), pt(1, 1));
  XlSelectPen(engine, SOLOGPENtag{1, 40, 0, 0x00FF00});
  XlLine(engine, pt(0, 0), pt(2, 2));
  XlSelectPen(engine, red);
  XlSelectBrush(engine, SOLOGBRUSHtag{0, 0x00FFFF, 0});
  XlPolyFillMode(engine, 2);
  XlPolyFillMode(engine, 3);  // unknown: the rule stays
  XlRectangle(engine, pt(0, 0), pt(3, 3));
  Element doc = drawn();
  std::vector<const Element *> pens = doc.all("pen");
  std::vector<const Element *> lines = doc.all("dr.line");
  ASSERT_EQ(2u, lines.size());
  const Element *first = styleOf(doc, *lines[0]);
  const Element *second = styleOf(doc, *lines[1]);
  const Element *third = styleOf(doc, doc.first("dr.rect"));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  ASSERT_NE(nullptr, third);
  EXPECT_NE(first->ref("pen"), second->ref("pen"));
  EXPECT_EQ(first->ref("pen"), third->ref("pen")) << "the repeated pen is the same resource";
  const Element *pen = doc.byId(first->ref("pen"));
  ASSERT_NE(nullptr, pen);
  EXPECT_EQ("0.01389in", pen->value("width", SDquorlandoc_PhysicalLengthToString));
  const Element *brush = doc.byId(third->ref("brush"));
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ("rgb(255,255,0)", brush->value("fore_color", SDquorlandoc_ColorValueToString));
  EXPECT_EQ(EPolyFillMode::E_WINDING.getValue(), third->e("poly_fill_mode"));
}

// A brush selected again is the resource made the first time, and so is
// its drawing style.
TEST_F(AttributeTest, ARepeatedBrushIsWrittenOnce) {
  drawing();
  const SOLOGBRUSHtag yellow{0, 0x00FFFF, 0}, hatched{2, 0x0000FF, 4};
  XlSelectBrush(engine, yellow);
  XlRectangle(engine, pt(0, 0), pt(1, 1));
  XlSelectBrush(engine, hatched);
  XlRectangle(engine, pt(0, 0), pt(2, 2));
  XlSelectBrush(engine, yellow);
  XlRectangle(engine, pt(0, 0), pt(3, 3));
  Element doc = drawn();
  std::vector<const Element *> rects = doc.all("dr.rect");
  ASSERT_EQ(3u, rects.size());
  const Element *first = styleOf(doc, *rects[0]), *second = styleOf(doc, *rects[1]), *third = styleOf(doc, *rects[2]);
  ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
  EXPECT_EQ(first->ref("brush"), third->ref("brush"));
  EXPECT_NE(first->ref("brush"), second->ref("brush"));
  EXPECT_EQ(first->id(), third->id()) << "equal drawing styles are one style";
  const Element *hatch = doc.byId(doc.byId(second->ref("brush"))->ref("hatch"));
  ASSERT_NE(nullptr, hatch);
  EXPECT_EQ(EPredefinedHatchPattern::LT_CROSS.getValue(), hatch->e("predefined"));
  size_t yellowBrushes = 0;
  for (const Element *b : doc.all("brush")) {
    if (b->has("fore_color") && b->value("fore_color", SDquorlandoc_ColorValueToString) == "rgb(255,255,0)") ++yellowBrushes;
  }
  EXPECT_EQ(1u, yellowBrushes);
}

// The drawing mode becomes the raster operator of the brushes made under
// it; a palette given before the first primitive becomes the canvas's.
TEST_F(AttributeTest, DrawingModesAndPalettes) {
  drawing();
  const uint32_t colours[] = {0x000000, 0x0000FF, 0xFFFFFF};
  XlPalette(engine, colours, 3);
  XlDrawMode(engine, 7);
  XlSelectBrush(engine, SOLOGBRUSHtag{2, 0x00FF00, 1});
  XlVectorBkMode(engine, 2);
  XlVectorBkColor(engine, 0x0000FF);
  XlClipMode(engine, 0);
  XlRectangle(engine, pt(0, 0), pt(5, 5));
  Element doc = drawn();
  const Element *style = styleOf(doc, doc.first("dr.rect"));
  ASSERT_NE(nullptr, style);
  const Element *brush = doc.byId(style->ref("brush"));
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(ERasterOperator::XOR_SRC.getValue(), brush->e("operator"));
  EXPECT_EQ("rgb(255,0,0)", brush->value("back_color", SDquorlandoc_ColorValueToString));
  const Element *hatch = doc.byId(brush->ref("hatch"));
  ASSERT_NE(nullptr, hatch);
  EXPECT_EQ(EPredefinedHatchPattern::LT_VERTICAL.getValue(), hatch->e("predefined"));
  const Element &canvas = doc.first("dr.canvas");
  const Element *palette = doc.byId(canvas.ref("palette"));
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(3u, palette->all("palette_entry").size());
}

// A gradient brush draws from the background colour to the brush colour.
TEST_F(AttributeTest, GradientBrushes) {
  drawing();
  SOGRADIENTtag gradient{1, 50, 25, 0, 8};
  uint32_t id = 0;
  engine.SOPutGradient(&gradient, &id, nullptr);
  XlVectorBkColor(engine, 0x000000);
  XlSelectBrush(engine, SOLOGBRUSHtag{6, 0xFFFFFF, id});
  XlEllipse(engine, pt(0, 0), pt(10, 10));
  Element doc = drawn();
  const Element *style = styleOf(doc, doc.first("dr.ellipse"));
  ASSERT_NE(nullptr, style);
  const Element *brush = doc.byId(style->ref("brush"));
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ("gradient_brush", brush->tag);
  const Element *radial = doc.byId(brush->ref("gradient"));
  ASSERT_NE(nullptr, radial);
  EXPECT_EQ("radial_gradient", radial->tag);
  EXPECT_EQ("50%", radial->value("fx", SDquorlandoc_RelativeLengthToString));
  EXPECT_EQ("25%", radial->value("fy", SDquorlandoc_RelativeLengthToString));
  EXPECT_EQ(8, radial->i("step_count"));
  std::vector<const Element *> stops = radial->all("gradient_stop");
  ASSERT_EQ(2u, stops.size());
  EXPECT_EQ("rgb(0,0,0)", stops[0]->value("color", SDquorlandoc_ColorValueToString));
  EXPECT_EQ("0%", stops[0]->value("offset", SDquorlandoc_RelativeLengthToString));
  EXPECT_EQ("rgb(255,255,255)", stops[1]->value("color", SDquorlandoc_ColorValueToString));
  EXPECT_EQ("100%", stops[1]->value("offset", SDquorlandoc_RelativeLengthToString));
}

TEST_F(AttributeTest, ObjectTransformsReachThePrimitives) {
  drawing();
  SOTRANSFORMtag turn{};
  turn.flags = SOTRANSFORMtag::ROTATION;
  turn.origin = {5, 6};
  turn.rotation = 900;
  XlObjectTransform(engine, &turn, 1);
  XlLine(engine, pt(0, 0), pt(1, 1));
  XlLine(engine, pt(0, 0), pt(2, 2));
  XlObjectTransform(engine, nullptr, 0);
  XlLine(engine, pt(0, 0), pt(3, 3));
  Element doc = drawn();
  std::vector<const Element *> lines = doc.all("dr.line");
  ASSERT_EQ(3u, lines.size());
  ASSERT_TRUE(lines[0]->has("transform"));
  EXPECT_EQ(lines[0]->ref("transform"), lines[1]->ref("transform")) << "one transform, written once";
  EXPECT_FALSE(lines[2]->has("transform"));
  const Element *transform = doc.byId(lines[0]->ref("transform"));
  ASSERT_NE(nullptr, transform);
  EXPECT_EQ(5.0f, transform->f("origin_x"));
  EXPECT_NEAR(90.0f, transform->f("rotation"), 1e-3f);
}

SOLOGFONTtag font(int32_t height, int32_t weight, uint32_t italic, uint32_t family, const char *face) {
  SOLOGFONTtag f{};
  f.height = height;
  f.weight = weight;
  f.italic = italic;
  f.pitchAndFamily = family;
  std::strncpy(f.faceName, face, sizeof f.faceName - 1);
  return f;
}

void putText(QuorChunker &engine, const char *characters) {
  for (const char *c = characters; *c != 0; ++c) engine.SOPutChar(static_cast<uint8_t>(*c), nullptr);
}

TEST_F(AttributeTest, TextAtAPointTakesTheSelectedFont) {
  drawing();
  SOLOGFONTtag bold = font(-240, 700, 0, 0x20, "  Arial  ");
  bold.escapement = 900;
  XlSelectFont(engine, bold);
  XlVectorTextColor(engine, 0x0000FF);
  XlTextAtPoint(engine, SOTEXTATPOINTtag{10, 20, 0x2 | 0x8 | 0x1});
  putText(engine, "Hi");
  engine.flushBuffers();
  XlParaEnd(engine);
  Element doc = drawn();
  const Element &drawn = doc.first("dr.draw_text");
  EXPECT_EQ(10.0f, drawn.f("x"));
  EXPECT_EQ(20.0f, drawn.f("y"));
  EXPECT_EQ(EFontHorzOrigin::RIGHT.getValue(), drawn.e("font_horz_origin"));
  EXPECT_EQ(EFontVertOrigin::BOTTOM.getValue(), drawn.e("font_vert_origin"));
  EXPECT_TRUE(drawn.b("update_cur_point"));
  EXPECT_NEAR(90.0f, drawn.f("baseline_angle"), 1e-3f) << "x right and y up: not mirrored";
  const Element &paragraph = drawn.first("tx.p");
  EXPECT_NE(std::string::npos, paragraph.allText().find("Hi"));
  std::vector<const Element *> fonts = doc.all("tx.font");
  ASSERT_FALSE(fonts.empty());
  const Element *found = nullptr;
  for (const Element *f : fonts) {
    std::string name;
    if (f->has("name")) {
      const std::vector<uint8_t> &units = f->attrs.at("name").bytes;
      for (size_t k = 0; k + 1 < units.size(); k += 2) name += static_cast<char>(units[k]);
    }
    if (name == "Arial") found = f;
  }
  ASSERT_NE(nullptr, found) << "the face name reaches the font without its blanks";
  const Element &arial = *found;
  EXPECT_EQ(EFontWeight::BOLD.getValue(), arial.e("font_weight"));
  EXPECT_EQ(EFontStyle::NORMAL.getValue(), arial.e("font_style"));
}

TEST_F(AttributeTest, AnchorsOfTheTextForms) {
  drawing();
  XlTextAtPoint(engine, SOTEXTATPOINTtag{0, 0, 0x6});
  XlParaEnd(engine);
  XlCPTextAtPoint(engine, SOCPTEXTATPOINTtag{0x18});
  XlCPTextAtPoint(engine, SOCPTEXTATPOINTtag{0});
  SOTEXTATARCANGLEtag arc{};
  arc.top = 50;
  arc.right = 100;
  arc.angle = 450;
  XlTextAtArcAngle(engine, arc);
  Element doc = drawn();
  std::vector<const Element *> texts = doc.all("dr.draw_text");
  ASSERT_EQ(4u, texts.size()) << "each placed text is an element of its own";
  EXPECT_EQ(EFontHorzOrigin::CENTER.getValue(), texts[0]->e("font_horz_origin"));
  EXPECT_EQ(EFontVertOrigin::TOP.getValue(), texts[0]->e("font_vert_origin"));
  EXPECT_EQ(EFontVertOrigin::BASELINE.getValue(), texts[1]->e("font_vert_origin"));
  EXPECT_EQ(EFontHorzOrigin::LEFT.getValue(), texts[1]->e("font_horz_origin"));
  EXPECT_FALSE(texts[1]->has("x"));
  EXPECT_EQ(EFontVertOrigin::TOP.getValue(), texts[2]->e("font_vert_origin"));
  EXPECT_EQ(EFontHorzOrigin::LEFT.getValue(), texts[2]->e("font_horz_origin"));
  const Element &arcText = *texts[3];
  EXPECT_NEAR(45.0f, arcText.f("baseline_angle"), 1e-3f);
  EXPECT_EQ(100.0f, arcText.f("w"));
  EXPECT_EQ(50.0f, arcText.f("h"));
  EXPECT_EQ(0.0f, arcText.f("x"));
  EXPECT_EQ(50.0f, arcText.f("y"));
  EXPECT_FALSE(arcText.has("font_horz_origin"));
}

TEST_F(AttributeTest, TextFramesOrderTheirCornersAndWrap) {
  drawing();
  SOFRAMEINFOtag frame{};
  frame.x1 = 100;
  frame.y1 = 100;
  frame.flags = 0x4 | 0x40;
  frame.rotation = 450;
  frame.refX = 5;
  frame.refY = 6;
  XlBeginTextFrame(engine, frame);
  putText(engine, "Box");
  engine.flushBuffers();
  XlParaEnd(engine);
  XlEndTextFrame(engine);
  Element doc = drawn();
  const Element &drawn = doc.first("dr.draw_text");
  EXPECT_EQ(0.0f, drawn.f("x"));
  EXPECT_EQ(0.0f, drawn.f("y"));
  EXPECT_EQ(100.0f, drawn.f("w"));
  EXPECT_EQ(100.0f, drawn.f("h"));
  EXPECT_FALSE(drawn.b("wrap"));
  EXPECT_EQ(EVerticalAlignment::MIDDLE.getValue(), drawn.e("vertical_alignment"));
  EXPECT_NEAR(45.0f, drawn.f("rotation"), 1e-3f);
  EXPECT_EQ(1u, drawn.all("tx.p").size());
}

// A frame whose text is a story of its own waits for it under the story id;
// a story already there moves into it.
TEST_F(AttributeTest, TextFramesTakeTheirStories) {
  drawing();
  SOFRAMEINFOtag waiting{};
  waiting.x2 = 10;
  waiting.y2 = 10;
  waiting.flags = 0x2000;
  waiting.storyId = 5;
  XlBeginTextFrame(engine, waiting);
  XlEndTextFrame(engine);
  EXPECT_NE(nullptr, stack().getRegisteredNodeReference(DrDrawText::NODE_INFO, 5));
  TxS *story = static_cast<TxS *>(stack().createXNode(TxS::NODE_INFO, 0xFFFFFFFFu));
  XNode *paragraph = stack().createXNode(TxP::NODE_INFO, 0xFFFFFFFFu);
  story->appendChild(*paragraph);
  paragraph->attributesDone();
  paragraph->producerRelease();
  stack().registerNode(story, 6);
  waiting.storyId = 6;
  XlBeginTextFrame(engine, waiting);
  XlEndTextFrame(engine);
  EXPECT_EQ(nullptr, stack().getRegisteredNodeReference(TxS::NODE_INFO, 6)) << "the story was taken";
  Element doc = drawn();
  std::vector<const Element *> texts = doc.all("dr.draw_text");
  ASSERT_EQ(2u, texts.size());
  EXPECT_TRUE(texts[0]->b("wrap"));
  size_t paragraphs = texts[0]->all("tx.p").size() + texts[1]->all("tx.p").size();
  EXPECT_EQ(1u, paragraphs) << "the story's paragraph moved into its frame";
}

}  // namespace
}  // namespace drawtest
