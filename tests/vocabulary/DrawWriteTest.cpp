// The attribute pass of the drawing elements: the primitive base chain, the
// two transform attributes, geometry kinds and the owned values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "VocabularyFixture.h"
#include "XoFailureInjector.h"

namespace {

constexpr uint32_t ID = 0x4A010000;
constexpr uint32_t PRIMITIVE_TRANSFORM = 0x4B010072;
constexpr uint32_t PATH_TRANSFORM = 0x4B010073;
constexpr uint32_t CLIP_PATH = 0x4B010029;
constexpr uint32_t CLIP_PATH_X = 0x2D010000;
constexpr uint32_t CLIP_PATH_Y = 0x2D010001;
constexpr uint32_t STYLE = 0x4B010063;

std::string tagOf(const XNodeInfo &info) {
  std::string s;
  for (const wchar16 *p = info.tagName; *p != 0; ++p) s += static_cast<char>(*p);
  return s;
}

class DrawWrite : public VocabularyFixture {
 protected:
  ~DrawWrite() override { failAttributeCall(0, 0); }

  std::vector<uint32_t> idsOf(XNode &node) {
    EXPECT_EQ(0u, write(node));
    return writtenIds();
  }
};

TEST_F(DrawWrite, StyledPrimitiveWritesItsBasesThenItsOwnAttributes) {
  DrAffineTransform &transform = make<DrAffineTransform>();
  DrPath &clip = make<DrPath>();
  DrDrawStyle &style = make<DrDrawStyle>();

  // Set in an order unlike the written one; the line's coordinates go out
  // name by name, not point by point.
  DrLine &line = make<DrLine>();
  line.setY2(4);
  line.setStyle(style);
  line.setX2(3);
  line.setY1(2);
  line.setClipPath(clip);
  line.setX1(1);
  line.setTransform(transform);
  line.getNodeReference();
  std::vector<uint32_t> expected = {ID,         PRIMITIVE_TRANSFORM, CLIP_PATH,  STYLE,
                                    0x2D010037, 0x2D01003C,          0x2D01004D, 0x2D010052};
  ASSERT_EQ(expected, idsOf(line));
  std::vector<WrittenAttribute> w = written();
  EXPECT_EQ(line.getId(), w[0].number);
  EXPECT_EQ(transform.getId(), w[1].number);
  EXPECT_EQ(clip.getId(), w[2].number);
  EXPECT_EQ(style.getId(), w[3].number);
  const float values[] = {1, 3, 2, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(4u, w[4 + i].bytes.size());
    EXPECT_EQ(values[i], w[4 + i].as<float>());
  }

  // A line that starts at the current point carries only its end.
  DrLine &fromCurrent = make<DrLine>();
  fromCurrent.setX2(5);
  fromCurrent.setY2(6);
  EXPECT_EQ((std::vector<uint32_t>{0x2D01003C, 0x2D010052}), idsOf(fromCurrent));

  // The clip path's offsets stand between the clip path and the style,
  // and only when set.
  DrGroup &group = make<DrGroup>();
  group.setName(wstr("g"));
  group.setStyle(style);
  group.setClipPathY(0.5f);
  group.setClipPath(clip);
  EXPECT_EQ((std::vector<uint32_t>{CLIP_PATH, CLIP_PATH_Y, STYLE, 0x32010016}), idsOf(group));
  group.setClipPathX(0.25f);
  EXPECT_EQ((std::vector<uint32_t>{CLIP_PATH, CLIP_PATH_X, CLIP_PATH_Y, STYLE, 0x32010016}), idsOf(group));
}

TEST_F(DrawWrite, EveryPrimitiveStartsWithItsBaseChain) {
  struct Case {
    const XNodeInfo &info;
    bool styled;
    bool empty;  // created with all children attached
  } cases[] = {
      {DrArc::NODE_INFO, true, true},         {DrArcTriple::NODE_INFO, true, true},
      {DrBezier::NODE_INFO, true, true},      {DrCircle::NODE_INFO, true, true},
      {DrDrawFigure::NODE_INFO, true, true},  {DrDrawMarker::NODE_INFO, true, true},
      {DrDrawPath::NODE_INFO, true, true},    {DrDrawText::NODE_INFO, true, false},
      {DrEllipse::NODE_INFO, true, true},     {DrGroup::NODE_INFO, true, false},
      {DrLine::NODE_INFO, true, true},        {DrPolygon::NODE_INFO, true, true},
      {DrPolyline::NODE_INFO, true, true},    {DrRect::NODE_INFO, true, true},
      {DrFloodFill::NODE_INFO, false, true},  {DrMove::NODE_INFO, false, true},
      {DrSetPixel::NODE_INFO, false, true},   {ChGraph::NODE_INFO, false, false},
      {ChLegend::NODE_INFO, false, false},    {ChTitle::NODE_INFO, false, false},
  };
  DrAffineTransform &transform = make<DrAffineTransform>();
  DrPath &clip = make<DrPath>();
  DrDrawStyle &style = make<DrDrawStyle>();
  for (const Case &c : cases) {
    SCOPED_TRACE(tagOf(c.info));
    XNode *n = tree_->createNode(c.info, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    EXPECT_EQ(c.empty, n->areAllChildrenAttached());
    auto *primitive = dynamic_cast<DrAbstractPrimitive *>(n);
    ASSERT_NE(nullptr, primitive);
    auto *styled = dynamic_cast<DrAbstractStyledPrimitive *>(n);
    ASSERT_EQ(c.styled, styled != nullptr);
    primitive->setTransform(transform);
    if (styled != nullptr) {
      styled->setClipPath(clip);
      styled->setStyle(style);
      EXPECT_EQ((std::vector<uint32_t>{PRIMITIVE_TRANSFORM, CLIP_PATH, STYLE}), idsOf(*n));
    } else {
      EXPECT_EQ(nullptr, dynamic_cast<DrAbstractDrawingPrimitive *>(n));
      EXPECT_EQ(std::vector<uint32_t>{PRIMITIVE_TRANSFORM}, idsOf(*n));
    }
  }
  // The transform's own base adds nothing to the element's shape.
  EXPECT_NE(nullptr, dynamic_cast<DrAbstractTransform *>(&transform));
}

TEST_F(DrawWrite, PathTransformIsNotThePrimitiveTransform) {
  DrAffineTransform &transform = make<DrAffineTransform>();
  DrPath &path = make<DrPath>();
  path.setTransform(transform);
  path.setClosed(1);
  ASSERT_EQ((std::vector<uint32_t>{ID, 0x2A01000A, PATH_TRANSFORM}), idsOf(path));
  EXPECT_EQ(transform.getId(), written()[2].number);
  EXPECT_EQ(uint32_t(XO_ATTR_IDREF), written()[2].kind);

  DrLine &line = make<DrLine>();
  line.setTransform(transform);
  ASSERT_EQ(std::vector<uint32_t>{PRIMITIVE_TRANSFORM}, idsOf(line));
  EXPECT_EQ(transform.getId(), written()[0].number);
}

TEST_F(DrawWrite, IdOfReferenceTargetsAlwaysOfOthersOnceReferred) {
  const XNodeInfo *targets[] = {&DrEasel::NODE_INFO,  &DrDrawing::NODE_INFO,         &DrCanvas::NODE_INFO,
                                &DrImage::NODE_INFO,  &DrRaster::NODE_INFO,          &DrPath::NODE_INFO,
                                &DrFigure::NODE_INFO, &DrMarker::NODE_INFO,          &DrDrawStyle::NODE_INFO,
                                &DrAffineTransform::NODE_INFO};
  for (const XNodeInfo *info : targets) {
    SCOPED_TRACE(tagOf(*info));
    XNode *n = tree_->createNode(*info, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    ASSERT_EQ(std::vector<uint32_t>{ID}, idsOf(*n));
    EXPECT_EQ(n->getId(), written()[0].number);
  }
  const XNodeInfo *others[] = {&DrFrame::NODE_INFO, &DrGroup::NODE_INFO, &DrChannel::NODE_INFO,
                               &DrTile::NODE_INFO, &DrLine::NODE_INFO};
  for (const XNodeInfo *info : others) {
    SCOPED_TRACE(tagOf(*info));
    XNode *n = tree_->createNode(*info, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    EXPECT_TRUE(idsOf(*n).empty());
    n->getNodeReference();
    ASSERT_EQ(std::vector<uint32_t>{ID}, idsOf(*n));
    EXPECT_EQ(n->getId(), written()[0].number);
  }
}

TEST_F(DrawWrite, DrawingFixesItsLogicalSpace) {
  Brush &brush = make<Brush>();
  DrDrawing &drawing = make<DrDrawing>();
  drawing.setYIsUp(0);
  drawing.setXIsLeft(1);
  drawing.setPhysicalWidth(PhysicalLength(8.5f, ELinearUnits::INCHES));
  drawing.setPhysicalHeight(PhysicalLength(11.0f, ELinearUnits::INCHES));
  drawing.setExtents(LogicalRectangle(-10, 20, 300, 400));
  drawing.setBackBrush(brush);
  drawing.setName(wstr("sheet"));
  ASSERT_EQ((std::vector<uint32_t>{ID, 0x32010012, 0x4B010005, 0x4D01001C, 0x4D010059, 0x4D01005C, 0x2A01004F,
                                   0x2A010052}),
            idsOf(drawing));
  std::vector<WrittenAttribute> w = written();
  EXPECT_EQ(brush.getId(), w[2].number);
  float extents[4];
  ASSERT_EQ(sizeof extents, w[3].bytes.size());
  std::memcpy(extents, w[3].bytes.data(), sizeof extents);
  EXPECT_EQ(-10.0f, extents[0]);
  EXPECT_EQ(20.0f, extents[1]);
  EXPECT_EQ(300.0f, extents[2]);
  EXPECT_EQ(400.0f, extents[3]);
  ASSERT_EQ(8u, w[4].bytes.size());
  EXPECT_EQ(11.0f, w[4].as<float>());
  uint32_t unit;
  std::memcpy(&unit, w[4].bytes.data() + 4, 4);
  EXPECT_EQ(ELinearUnits::INCHES.getValue(), unit);
  // A boolean set to false is written as false.
  EXPECT_EQ(std::vector<uint8_t>({1, 0}), w[6].bytes);
  EXPECT_EQ(std::vector<uint8_t>({0, 0}), w[7].bytes);

  // Axis flags left clear are not written at all.
  DrDrawing &plain = make<DrDrawing>();
  plain.setExtents(LogicalRectangle(0, 0, 1, 1));
  EXPECT_EQ((std::vector<uint32_t>{ID, 0x4D01001C}), idsOf(plain));
}

TEST_F(DrawWrite, FrameWritesItsBoxAfterTheFrameAttributes) {
  DrFrame &frame = make<DrFrame>();
  frame.setY(2);
  frame.setX(1);
  EXPECT_EQ((std::vector<uint32_t>{0x2D010031, 0x2D010047}), idsOf(frame));

  // A rotated frame: the rotation of the frame base, then the point it
  // turns about among the frame's own attributes.
  frame.setRefPoint(LogicalPoint(5, 6));
  frame.setRotation(Angle(90, EAngularUnits::DEGREES));
  frame.setZOrder(3);
  frame.setW(10);
  frame.setH(20);
  ASSERT_EQ((std::vector<uint32_t>{0x4D01006F, 0x40010023, 0x2D01000F, 0x4D010067, 0x2D010027, 0x2D010031,
                                   0x2D010047}),
            idsOf(frame));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(8u, w[3].bytes.size());
  float point[2];
  std::memcpy(point, w[3].bytes.data(), sizeof point);
  EXPECT_EQ(5.0f, point[0]);
  EXPECT_EQ(6.0f, point[1]);
}

TEST_F(DrawWrite, GroupNameAndBox) {
  DrGroup &group = make<DrGroup>();
  group.setBbox(LogicalRectangle(1, 2, 3, 4));
  EXPECT_EQ(std::vector<uint32_t>{0x4D010008}, idsOf(group));
  EXPECT_EQ(16u, written()[0].bytes.size());

  group.setName(wstr(""));
  ASSERT_EQ((std::vector<uint32_t>{0x4D010008, 0x32010016}), idsOf(group));
  EXPECT_TRUE(written()[1].bytes.empty());
}

TEST_F(DrawWrite, PixelCountsAreIntegersTileGeometryFloats) {
  DrImage &image = make<DrImage>();
  image.setW(640);
  image.setH(480);
  ASSERT_EQ((std::vector<uint32_t>{ID, 0x40010007, 0x40010020}), idsOf(image));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(4u, w[1].bytes.size());
  EXPECT_EQ(480, w[1].as<int32_t>());
  EXPECT_EQ(640, w[2].as<int32_t>());

  // What the bitmap translation sets on a tile, written in name order.
  DrTile &tile = make<DrTile>();
  tile.setX(0);
  tile.setY(16);
  tile.setW(640);
  tile.setH(16);
  tile.setBytesPerLine(1920);
  tile.setOriginalLength(16 * 1920);
  tile.setEncoding(EEncoding::BASE_64);
  ASSERT_EQ((std::vector<uint32_t>{0x40010000, 0x4E01000B, 0x2D010010, 0x40010018, 0x2D010028, 0x2D010034,
                                   0x2D01004A}),
            idsOf(tile));
  w = written();
  EXPECT_EQ(1920, w[0].as<int32_t>());
  EXPECT_EQ(EEncoding::BASE_64.getValue(), w[1].as<uint32_t>());
  ASSERT_EQ(4u, w[2].bytes.size());
  EXPECT_EQ(16.0f, w[2].as<float>());
  EXPECT_EQ(640.0f, w[4].as<float>());
  EXPECT_EQ(16.0f, w[6].as<float>());

  // The attributes the translation never sets still have their places.
  tile.setCompression(ECompression::DEFLATE);
  tile.setXInterval(2);
  tile.setYInterval(3);
  EXPECT_EQ((std::vector<uint32_t>{0x40010000, 0x4E010009, 0x4E01000B, 0x2D010010, 0x40010018, 0x2D010028,
                                   0x2D010034, 0x40010021, 0x2D01004A, 0x40010022}),
            idsOf(tile));
}

TEST_F(DrawWrite, OwnedValuesGoOutInTheirPackedForm) {
  DrSetPixel &pixel = make<DrSetPixel>();
  pixel.setColor(RGBColor24(10, 20, 30));
  pixel.setX(1);
  ASSERT_EQ((std::vector<uint32_t>{0x4D01000E, 0x2D010033}), idsOf(pixel));
  PackedColorValue colour = written()[0].as<PackedColorValue>();
  ASSERT_EQ(sizeof colour, written()[0].bytes.size());
  EXPECT_STREQ("rgb", colour.kind);
  EXPECT_EQ(10, colour.data.rgb.red);
  EXPECT_EQ(20, colour.data.rgb.green);
  EXPECT_EQ(30, colour.data.rgb.blue);

  DrRaster &opaque = make<DrRaster>();
  EXPECT_EQ(std::vector<uint32_t>{ID}, idsOf(opaque)) << "no transparent colour, none written";
  DrRaster &raster = make<DrRaster>();
  Palette &palette = make<Palette>();
  raster.setTransparentColor(PaletteColor(7));
  raster.setPalette(palette);
  raster.setYIsUp(1);
  ASSERT_EQ((std::vector<uint32_t>{ID, 0x4B010055, 0x4D01008B, 0x2A010053}), idsOf(raster));
  colour = written()[2].as<PackedColorValue>();
  EXPECT_STREQ("pal", colour.kind);
  EXPECT_EQ(7, colour.data.index);

  // Blue, green, red and alpha samples of one pixel, in stored order.
  std::unique_ptr<PixelSample> samples[] = {
      std::unique_ptr<PixelSample>(RGBSampleModel::createBlueSample(8)),
      std::unique_ptr<PixelSample>(RGBSampleModel::createGreenSample(8)),
      std::unique_ptr<PixelSample>(RGBSampleModel::createRedSample(8)),
      std::unique_ptr<PixelSample>(PixelSampleModel::createAlphaSample(8))};
  PixelSample copies[] = {*samples[0], *samples[1], *samples[2], *samples[3]};
  DrChannel &channel = make<DrChannel>();
  channel.setSampleModel(RGBSampleModel(copies, 4));
  ASSERT_EQ(std::vector<uint32_t>{0x4D010077}, idsOf(channel));
  const WrittenAttribute model = written()[0];
  ASSERT_EQ(packedSampleModelSize(5), model.bytes.size());
  PackedPixelSampleModel header = model.as<PackedPixelSampleModel>();
  EXPECT_STREQ("rgb", header.colorSpace);
  EXPECT_EQ(4u, header.count);
  PackedPixelSample first;
  std::memcpy(&first, model.bytes.data() + packedSampleModelSize(0), sizeof first);
  EXPECT_EQ(8, first.bits);
  EXPECT_STREQ("b", first.channel);
}

TEST_F(DrawWrite, PolygonAndPolylineKeepTheirOwnPointIds) {
  const LogicalPoint points[] = {{1, 2}, {3, 4}, {5, 6}};
  DrPolygon &polygon = make<DrPolygon>();
  DrPolyline &polyline = make<DrPolyline>();
  polygon.setPoints(LogicalPointList(points, 3));
  polygon.setX1(0);
  polyline.setPoints(LogicalPointList(points, 3));
  polyline.setY1(0);
  ASSERT_EQ((std::vector<uint32_t>{0x4D010060, 0x2D010038}), idsOf(polygon));
  std::vector<uint8_t> polygonPoints = written()[0].bytes;
  ASSERT_EQ((std::vector<uint32_t>{0x4D010061, 0x2D01004F}), idsOf(polyline));
  EXPECT_EQ(polygonPoints, written()[0].bytes);

  ASSERT_EQ(8u * 3 + 12, polygonPoints.size());
  uint32_t count;
  float coords[6];
  std::memcpy(&count, polygonPoints.data(), 4);
  std::memcpy(coords, polygonPoints.data() + 4, sizeof coords);
  EXPECT_EQ(3u, count);
  EXPECT_EQ(1.0f, coords[0]);
  EXPECT_EQ(6.0f, coords[5]);

  DrBezier &bezier = make<DrBezier>();
  bezier.setPoints(LogicalPointList());
  bezier.setClosed(0);
  ASSERT_EQ((std::vector<uint32_t>{0x2A010008, 0x4D01005F}), idsOf(bezier));
  EXPECT_EQ(12u, written()[1].bytes.size()) << "an empty list still carries its count";
}

TEST_F(DrawWrite, AFailingCallInsideTheBaseChainEndsThePass) {
  DrAffineTransform &transform = make<DrAffineTransform>();
  DrPath &clip = make<DrPath>();
  DrDrawStyle &style = make<DrDrawStyle>();
  DrEllipse &ellipse = make<DrEllipse>();
  ellipse.setTransform(transform);
  ellipse.setClipPath(clip);
  ellipse.setStyle(style);
  ellipse.setCx(1);
  ellipse.setRx(2);
  failAttributeCall(2, 61);
  EXPECT_EQ(61u, write(ellipse));
  EXPECT_EQ(std::vector<uint32_t>{PRIMITIVE_TRANSFORM}, writtenIds());

  failAttributeCall(4, 62);  // the first of the ellipse's own
  EXPECT_EQ(62u, write(ellipse));
  EXPECT_EQ((std::vector<uint32_t>{PRIMITIVE_TRANSFORM, CLIP_PATH, STYLE}), writtenIds());
}

}  // namespace
