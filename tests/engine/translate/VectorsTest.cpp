// Vector sections: the header's drawing, the simple primitives, polylines,
// paths, groups, symbols, markers and transforms.
#include "tests/engine/translate/LiveDrawing.h"
#include "types/Colors.h"
#include "types/Enumerations.h"
#include "types/Geometry.h"
#include "types/Lengths.h"
#include "types/Lists.h"

namespace drawtest {
namespace {

using VectorTest = LiveDrawing;

TEST_F(VectorTest, HeaderGivesTheDrawingItsExtentsSizeAndAxes) {
  SOVECTORHEADERtag header = vectorHeader(VECTOR_X_IS_LEFT | VECTOR_Y_IS_UP | VECTOR_PALETTE_2);
  header.bkColor = 0x0000FF;
  drawing(header);
  EXPECT_TRUE(stack().getXIsLeft());
  EXPECT_TRUE(stack().getYIsUp());
  EXPECT_TRUE(state().getUsePaletteColors());
  EXPECT_EQ(0x0000FFu, state().getDrawingBackColor());
  Element doc = drawn();
  const Element &drawing = doc.first("dr.drawing");
  EXPECT_EQ("0 0 2000 1000", drawing.value("extents", SDquorlandoc_LogicalRectangleToString));
  EXPECT_EQ("2in", drawing.value("physical_width", SDquorlandoc_PhysicalLengthToString));
  EXPECT_EQ("1in", drawing.value("physical_height", SDquorlandoc_PhysicalLengthToString));
  EXPECT_TRUE(drawing.b("x_is_left"));
  EXPECT_TRUE(drawing.b("y_is_up"));
  const Element *brush = doc.byId(drawing.ref("back_brush"));
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ("rgb(255,0,0)", brush->value("fore_color", SDquorlandoc_ColorValueToString));
}

// Without units per inch the logical size is taken as twips; palette
// colours need flag 0x2 without flag 0x1.
TEST_F(VectorTest, HeaderWithoutUnitsPerInch) {
  drawing(VECTOR_PALETTE_1 | VECTOR_PALETTE_2);
  EXPECT_FALSE(state().getUsePaletteColors());
  Element doc = drawn();
  const Element &drawing = doc.first("dr.drawing");
  EXPECT_FLOAT_EQ(2.0f, drawing.f("physical_width"));
  EXPECT_FALSE(drawing.has("x_is_left"));
}

TEST_F(VectorTest, SimplePrimitivesAndTheCurrentPoint) {
  drawing();
  XlLine(engine, pt(1, 2), pt(3, 4));
  XlRectangle(engine, pt(0, 0), pt(10, 20));
  XlRoundRect(engine, pt(0, 0), pt(30, 40), 5, 6);
  XlCPSet(engine, pt(10, 20));
  XlCPLine(engine, pt(15, 25));
  XlCPRectangle(engine, pt(50, 60));
  EXPECT_EQ(50.0f, state().getCurrentPointX());
  EXPECT_EQ(60.0f, state().getCurrentPointY());
  XlSetPixel(engine, pt(7, 8), 0x00030201);
  XlFloodFill(engine, pt(9, 9), 0x0000FF00);
  XlMarkerAtPoint(engine, SOMARKERATPOINTtag{5 | (1 << 16), {}, {11, 12}});
  XlMarkerAtPoint(engine, SOMARKERATPOINTtag{-1, {}, {13, 14}});
  Element doc = drawn();
  std::vector<const Element *> lines = doc.all("dr.line");
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1.0f, lines[0]->f("x1"));
  EXPECT_EQ(4.0f, lines[0]->f("y2"));
  EXPECT_FALSE(lines[1]->has("x1")) << "the current-point line starts at the current point";
  EXPECT_EQ(15.0f, lines[1]->f("x2"));
  EXPECT_EQ(25.0f, lines[1]->f("y2"));
  std::vector<const Element *> rects = doc.all("dr.rect");
  ASSERT_EQ(3u, rects.size());
  EXPECT_EQ(20.0f, rects[0]->f("y2"));
  EXPECT_FALSE(rects[0]->has("rx"));
  EXPECT_EQ(5.0f, rects[1]->f("rx"));
  EXPECT_EQ(6.0f, rects[1]->f("ry"));
  EXPECT_FALSE(rects[2]->has("x1"));
  EXPECT_EQ(60.0f, rects[2]->f("y2"));
  const Element &move = doc.first("dr.move");
  EXPECT_EQ(10.0f, move.f("x"));
  EXPECT_EQ(20.0f, move.f("y"));
  const Element &pixel = doc.first("dr.set_pixel");
  EXPECT_EQ("rgb(1,2,3)", pixel.value("color", SDquorlandoc_ColorValueToString));
  const Element &fill = doc.first("dr.flood_fill");
  EXPECT_EQ(9.0f, fill.f("x"));
  const Element *brush = doc.byId(fill.ref("brush"));
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ("rgb(0,255,0)", brush->value("fore_color", SDquorlandoc_ColorValueToString));
  std::vector<const Element *> markers = doc.all("dr.draw_marker");
  ASSERT_EQ(2u, markers.size());
  EXPECT_TRUE(markers[0]->b("scalable"));
  EXPECT_EQ(11.0f, markers[0]->f("x"));
  EXPECT_FALSE(markers[1]->has("scalable")) << "a negative code is not scalable";
  const Element *circle = doc.byId(markers[0]->ref("marker"));
  ASSERT_NE(nullptr, circle);
  EXPECT_EQ(EPredefinedMarker::CIRCLE.getValue(), circle->e("predefined"));
  EXPECT_TRUE(circle->b("circled"));
}

// Markers of one code are one marker resource.
TEST_F(VectorTest, ARepeatedMarkerIsWrittenOnce) {
  drawing();
  XlMarkerAtPoint(engine, SOMARKERATPOINTtag{7, {}, {1, 2}});
  XlMarkerAtPoint(engine, SOMARKERATPOINTtag{7, {}, {3, 4}});
  XlMarkerAtPoint(engine, SOMARKERATPOINTtag{8, {}, {5, 6}});
  Element doc = drawn();
  std::vector<const Element *> markers = doc.all("dr.draw_marker");
  ASSERT_EQ(3u, markers.size());
  EXPECT_EQ(markers[0]->ref("marker"), markers[1]->ref("marker"));
  EXPECT_NE(markers[0]->ref("marker"), markers[2]->ref("marker"));
  EXPECT_EQ(2u, doc.all("dr.marker").size());
}

TEST_F(VectorTest, PolylinesPolygonsAndSplines) {
  drawing();
  const SOPOINTtag line[] = {{0, 0}, {100, 0}, {100, 100}};
  XlStartPoly(engine, SOSPOLYINFOtag{1, 0});
  XlPoints(engine, line, 1);
  XlPoints(engine, line + 1, 2);
  XlEndPoly(engine);
  EXPECT_EQ(100.0f, state().getCurrentPointY());
  XlStartPoly(engine, SOSPOLYINFOtag{8, 0});
  XlPoints(engine, line, 3);
  XlEndPoly(engine);
  // A spline of one segment point is a straight cubic.
  const SOPOINTtag spline[] = {{0, 0}, {30, 60}};
  XlStartPoly(engine, SOSPOLYINFOtag{5, 0});
  XlPoints(engine, spline, 2);
  XlEndPoly(engine);
  Element doc = drawn();
  const Element &polyline = doc.first("dr.polyline");
  EXPECT_EQ(0.0f, polyline.f("x1"));
  EXPECT_EQ("100 0 100 100", polyline.value("points", SDquorlandoc_LogicalPointListToString));
  const Element &polygon = doc.first("dr.polygon");
  EXPECT_FALSE(polygon.has("x1"));
  EXPECT_EQ("0 0 100 0 100 100", polygon.value("points", SDquorlandoc_LogicalPointListToString));
  const Element &bezier = doc.first("dr.bezier");
  EXPECT_EQ("10 20 20 40 30 60", bezier.value("points", SDquorlandoc_LogicalPointListToString));
}

// A path holds subpaths; a closed subpath is released and the next
// primitive starts a new one.
TEST_F(VectorTest, PathsHoldSubpaths) {
  drawing();
  SOTRANSFORMtag move{};
  move.flags = SOTRANSFORMtag::OFFSET_X;
  move.offsetX = 25;
  SOPATHINFOtag info{};
  info.transformCount = 1;
  XlBeginPath(engine, info, &move);
  XlCPSet(engine, pt(0, 0));
  XlCPLine(engine, pt(10, 0));
  XlCloseSubpath(engine);
  XlLine(engine, pt(20, 20), pt(30, 30));
  XlEndPath(engine);
  Element doc = drawn();
  const Element &path = doc.first("dr.path");
  std::vector<const Element *> subpaths = path.all("dr.path");
  ASSERT_EQ(2u, subpaths.size());
  EXPECT_TRUE(subpaths[0]->b("closed"));
  EXPECT_EQ(1u, subpaths[0]->all("dr.line").size());
  EXPECT_FALSE(subpaths[1]->has("closed"));
  const Element *transform = doc.byId(path.ref("transform"));
  ASSERT_NE(nullptr, transform);
  EXPECT_EQ(25.0f, transform->f("offset_x"));
}

// Drawing the path refers to the path last completed.
TEST_F(VectorTest, APathIsDrawnByReference) {
  drawing();
  XlDrawPath(engine, 3);  // nothing to draw yet
  XlBeginPath(engine, SOPATHINFOtag{}, nullptr);
  XlLine(engine, pt(20, 20), pt(30, 30));
  XlEndPath(engine);
  XlDrawPath(engine, 3);
  XlDrawPath(engine, 1);
  Element doc = drawn();
  const Element &path = doc.first("dr.path");
  std::vector<const Element *> draws = doc.all("dr.draw_path");
  ASSERT_EQ(2u, draws.size());
  EXPECT_EQ(path.id(), draws[0]->ref("path"));
  EXPECT_TRUE(draws[0]->b("stroke"));
  EXPECT_TRUE(draws[0]->b("fill"));
  EXPECT_FALSE(draws[1]->has("fill"));
  EXPECT_EQ(0.0f, draws[1]->f("x"));
}

TEST_F(VectorTest, GroupsAndSymbolsHoldWhatIsDrawnInside) {
  drawing();
  SOTRANSFORMtag records[2] = {};
  records[0].flags = SOTRANSFORMtag::SCALE_X;
  records[0].scaleX = 0x00020001;
  records[1].flags = SOTRANSFORMtag::OFFSET_Y;
  records[1].offsetY = -5;
  SOGROUPINFOtag group{};
  group.left = 1;
  group.top = 2;
  group.right = 3;
  group.bottom = 4;
  group.transformCount = 2;
  XlBeginGroup(engine, group, records);
  XlLine(engine, pt(0, 0), pt(1, 1));
  XlEndGroup(engine);
  XlBeginSymbol(engine, SORECTtag{100, 50, 20, 10});
  XlEllipse(engine, pt(0, 0), pt(4, 4));
  XlEndSymbol(engine);
  XlEndGroup(engine);  // none open: nothing happens
  Element doc = drawn();
  const Element &g = doc.first("dr.group");
  EXPECT_EQ("1 2 3 4", g.value("bbox", SDquorlandoc_LogicalRectangleToString));
  EXPECT_EQ(1u, g.all("dr.line").size());
  const Element *inner = doc.byId(g.ref("transform"));
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ("200%", inner->value("scale_x", SDquorlandoc_PercentToString));
  const Element &figure = doc.first("dr.figure");
  EXPECT_EQ(80.0f, figure.f("w"));
  EXPECT_EQ(40.0f, figure.f("h"));
  EXPECT_EQ(100.0f, figure.f("px"));
  EXPECT_EQ(50.0f, figure.f("py"));
  EXPECT_EQ(1u, figure.all("dr.ellipse").size());
}

}  // namespace
}  // namespace drawtest

namespace drawtest {
namespace {

// Each presentation section is a slide; the header gives it the drawing's
// attributes and what follows is drawn on its canvas.
TEST_F(VectorTest, SlidesOfAPresentationHoldTheirDrawings) {
  SOVECTORHEADERtag header{};
  header.right = 1000;
  header.bottom = 750;
  header.hUnitsPerInch = 100;
  header.vUnitsPerInch = 100;
  header.bkColor = 0xFFFFFF;
  XlSection(engine, 7, 0, 0);
  XlVectorHeader(engine, header);
  XlRectangle(engine, pt(100, 100), pt(900, 250));
  XlSection(engine, 7, 0, 0);
  header.flags = VECTOR_Y_IS_UP;
  XlVectorHeader(engine, header);
  XlLine(engine, pt(0, 0), pt(10, 10));
  XlEllipse(engine, pt(0, 0), pt(10, 10));
  Element doc = drawn();
  const Element &presentation = doc.first("pr.presentation");
  std::vector<const Element *> slides = presentation.all("pr.slide");
  ASSERT_EQ(2u, slides.size());
  EXPECT_EQ("10in", slides[0]->value("physical_width", SDquorlandoc_PhysicalLengthToString));
  EXPECT_EQ("7.5in", slides[0]->value("physical_height", SDquorlandoc_PhysicalLengthToString));
  EXPECT_FALSE(slides[0]->has("y_is_up"));
  EXPECT_TRUE(slides[1]->b("y_is_up"));
  EXPECT_EQ(1u, slides[0]->all("dr.rect").size());
  EXPECT_TRUE(slides[0]->all("dr.line").empty());
  EXPECT_EQ(1u, slides[1]->all("dr.line").size());
  EXPECT_EQ(1u, slides[1]->all("dr.ellipse").size());
  EXPECT_TRUE(doc.all("dr.drawing").empty());
}

}  // namespace
}  // namespace drawtest
