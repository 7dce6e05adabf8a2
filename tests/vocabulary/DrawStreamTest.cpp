// A drawing document streamed through the tree writer into the XO tree, the
// way the engine builds it over several reads: shared transform and style in
// their tables, a canvas with a path, a group and a styled primitive, and a
// bitmap whose raster arrives in two tiles of base64 content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ElementBuilding.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XEncodedBytesNode.h"
#include "xtree/XFragment.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace {

// Packed colours and sample models carry pointers to their kind and
// channel names, which differ from run to run: their dump lines keep only
// the size.
std::string withoutNamePointers(const std::string &dump) {
  std::string out;
  size_t at = 0;
  while (at < dump.size()) {
    size_t end = dump.find('\n', at);
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(at, end - at);
    size_t bytes = line.find(" bytes ");
    if (bytes != std::string::npos &&
        (line.find("attr 0x4D01008B") != std::string::npos || line.find("attr 0x4D010077") != std::string::npos)) {
      size_t count = 0;
      for (size_t i = bytes + 7; i < line.size(); i += 3) ++count;
      line = line.substr(0, bytes) + " bytes (" + std::to_string(count) + ", with names)";
    }
    out += line + "\n";
    at = end + 1;
  }
  return out;
}

class DrawStream : public ::testing::Test {
 protected:
  ~DrawStream() override { discard(); }

  // A fresh XO tree and a node tree writing into it.
  void renew() {
    discard();
    xo_ = XOCreateTree();
    tree_.reset(new XTree(xo_));
    tree_->addNodeFactory(new QuorlandocNodeFactory());
  }
  void discard() {
    tree_.reset();
    if (xo_ != nullptr) XODestroyTree(xo_);
    xo_ = nullptr;
  }

  XRootNode &root() { return tree_->getRootNode(); }
  void beginRead() { root().getFragment()->finishFragment(false); }
  void endRead() { root().finishOpenAttributes(); }

  template <typename T>
  T &create(XNode &parent, bool fragment = false) {
    XNode *n = tree_->createNode(T::NODE_INFO, tree_->allocateNodeId());
    if (fragment) n->setFragment();
    parent.appendChild(*n);
    return static_cast<T &>(*n);
  }
  // The producer is through with the node.
  static void done(XNode &n) {
    n.attributesDone();
    n.allChildrenAttached();
    n.producerRelease();
  }

  void tile(DrChannel &channel, float y, const unsigned char *rows) {
    DrTile &t = create<DrTile>(channel);
    t.setX(0);
    t.setY(y);
    t.setW(2);
    t.setH(2);
    t.setBytesPerLine(4);
    t.setOriginalLength(8);
    t.setEncoding(EEncoding::BASE_64);
    t.attributesDone();
    XEncodedBytesNode *bytes = tree_->createEncodedBytesNode();
    bytes->setEncoding("base64");
    bytes->setRawValue(rows, 8);
    t.appendChild(*bytes);
    bytes->producerRelease();
    t.allChildrenAttached();
    t.producerRelease();
  }

  // Builds and streams the document; answers the dump of the XO tree.
  std::string stream() {
    root().attributesDone();
    Quorlandoc &doc = create<Quorlandoc>(root());
    doc.attributesDone();

    // Read 1: the shared resources.
    beginRead();
    StyleTables &tables = create<StyleTables>(doc, true);
    tables.attributesDone();
    DrTransformTable &transforms = create<DrTransformTable>(tables, true);
    transforms.attributesDone();
    DrAffineTransform &turn = create<DrAffineTransform>(transforms);
    turn.setRotation(Angle(90, EAngularUnits::DEGREES));
    turn.setOriginX(5);
    turn.setOriginY(5);
    // Released nodes are reached through their references only.
    NodeReference &turnRef = *turn.getNodeReference();
    done(turn);
    DrDrawStyleTable &styles = create<DrDrawStyleTable>(tables, true);
    styles.attributesDone();
    DrDrawStyle &style = create<DrDrawStyle>(styles);
    style.setPolyFillMode(EPolyFillMode::E_ALTERNATE);
    NodeReference &styleRef = *style.getNodeReference();
    done(style);
    endRead();

    // Read 2: the drawing.
    beginRead();
    Content &content = create<Content>(doc);
    content.attributesDone();
    DrEasel &easel = create<DrEasel>(content);
    easel.attributesDone();
    DrDrawing &drawing = create<DrDrawing>(easel);
    drawing.setExtents(LogicalRectangle(0, 0, 100, 50));
    drawing.setPhysicalWidth(PhysicalLength(2.0f, ELinearUnits::INCHES));
    drawing.setYIsUp(1);
    drawing.attributesDone();
    DrCanvas &canvas = create<DrCanvas>(drawing);
    canvas.setStyle(styleRef);

    DrPath &path = create<DrPath>(canvas);
    path.setTransform(turnRef);
    path.attributesDone();
    // The subpath learns that it is closed only after its outline.
    DrPath &subpath = create<DrPath>(path);
    DrLine &edge = create<DrLine>(subpath);
    edge.setX2(10);
    edge.setY2(20);
    done(edge);
    subpath.setClosed(1);
    done(subpath);
    NodeReference &pathRef = *path.getNodeReference();
    path.allChildrenAttached();
    path.producerRelease();
    endRead();

    // Read 3: a group around a styled primitive, then the path drawn.
    beginRead();
    DrGroup &group = create<DrGroup>(canvas);
    canvas.attributesDone();
    group.setBbox(LogicalRectangle(1, 2, 3, 4));
    group.setTransform(turnRef);
    group.setStyle(styleRef);
    group.attributesDone();
    DrRect &rect = create<DrRect>(group);
    rect.setStyle(styleRef);
    rect.setClipPath(pathRef);
    rect.setX1(1);
    rect.setY1(2);
    rect.setX2(3);
    rect.setY2(4);
    done(rect);
    group.allChildrenAttached();
    group.producerRelease();
    DrDrawPath &draw = create<DrDrawPath>(canvas);
    draw.setStyle(styleRef);
    draw.setPath(pathRef);
    draw.setStroke(1);
    draw.setX(0);
    draw.setY(0);
    done(draw);
    canvas.allChildrenAttached();
    canvas.producerRelease();
    drawing.allChildrenAttached();
    drawing.producerRelease();
    endRead();

    // Reads 4 and 5: a two-by-four grey bitmap in two tiles.
    beginRead();
    DrImage &image = create<DrImage>(easel);
    image.setW(2);
    image.setH(4);
    image.attributesDone();
    DrRaster &raster = create<DrRaster>(image);
    raster.setTransparentColor(RGBColor24(255, 255, 255));
    raster.attributesDone();
    DrChannel &channel = create<DrChannel>(raster);
    std::unique_ptr<PixelSample> grey(GrayscaleSampleModel::createLuminanceSample(8));
    channel.setSampleModel(GrayscaleSampleModel(grey.get(), 1));
    channel.attributesDone();
    const unsigned char top[8] = {0, 255, 0, 0, 255, 0, 0, 0};
    tile(channel, 0, top);
    endRead();
    beginRead();
    const unsigned char bottom[8] = {'d', 'r', 'a', 'w', 'i', 'n', 'g', '!'};
    tile(channel, 2, bottom);
    for (XNode *n : std::initializer_list<XNode *>{&channel, &raster, &image}) {
      n->allChildrenAttached();
      n->producerRelease();
    }
    for (XNode *n : std::initializer_list<XNode *>{&easel, &content, &transforms, &styles, &tables, &doc}) {
      n->allChildrenAttached();
      n->producerRelease();
    }
    endRead();

    int closes = 0;
    while (!root().finishDocument()) {
      if (++closes > 100) {
        ADD_FAILURE() << "the document never completes";
        break;
      }
    }
    root().producerRelease();
    tree_->producerComplete();
    return withoutNamePointers(dumpTree(xo_));
  }

  void *xo_ = nullptr;
  std::unique_ptr<XTree> tree_;
};

// Node ids: transform 4, style 6, easel 8, drawing 9, canvas 10, path 11,
// subpath 12, image 17, raster 18; the rest are never referred to.
const char *const EXPECTED = R"(document
  element 0x0101003A
    element 0x01010078 fragment 1
      element 0x01010039 fragment 2
        element 0x01010019
          attr 0x4A010000 id 4
          attr 0x2D010013 bytes 00 00 a0 40
          attr 0x2D010014 bytes 00 00 a0 40
          attr 0x4D010072 bytes 00 00 b4 42 00 00 00 00
      element 0x01010024 fragment 3
        element 0x01010023
          attr 0x4A010000 id 6
          attr 0x4E010037 bytes 00 00 00 00
    element 0x01010015
      element 0x01010027
        attr 0x4A010000 id 8
        element 0x01010026
          attr 0x4A010000 id 9
          attr 0x4D01001C bytes 00 00 00 00 00 00 00 00 00 00 c8 42 00 00 48 42
          attr 0x4D01005C bytes 00 00 00 40 07 00 00 00
          attr 0x2A010052 bytes 01 00
          element 0x0101001D
            attr 0x4A010000 id 10
            attr 0x4B010064 idref 6 -> 0x01010023
            element 0x01010032
              attr 0x4A010000 id 11
              attr 0x4B010073 idref 4 -> 0x01010019
              element 0x01010032
                attr 0x4A010000 id 12
                attr 0x2A01000A bytes 01 00
                element 0x0101002E
                  attr 0x2D01003C bytes 00 00 20 41
                  attr 0x2D010052 bytes 00 00 a0 41
            element 0x0101002C
              attr 0x4B010072 idref 4 -> 0x01010019
              attr 0x4B010063 idref 6 -> 0x01010023
              attr 0x4D010008 bytes 00 00 80 3f 00 00 00 40 00 00 40 40 00 00 80 40
              element 0x01010036
                attr 0x4B010029 idref 11 -> 0x01010032
                attr 0x4B010063 idref 6 -> 0x01010023
                attr 0x2D01003A bytes 00 00 80 3f
                attr 0x2D01003D bytes 00 00 40 40
                attr 0x2D010050 bytes 00 00 00 40
                attr 0x2D010053 bytes 00 00 80 40
            element 0x01010022
              attr 0x4B010063 idref 6 -> 0x01010023
              attr 0x4B010056 idref 11 -> 0x01010032
              attr 0x2A010043 bytes 01 00
              attr 0x2D01002E bytes 00 00 00 00
              attr 0x2D010044 bytes 00 00 00 00
        element 0x0101002D
          attr 0x4A010000 id 17
          attr 0x40010007 bytes 04 00 00 00
          attr 0x40010020 bytes 02 00 00 00
          element 0x01010035
            attr 0x4A010000 id 18
            attr 0x4D01008B bytes (16, with names)
            element 0x0101001E
              attr 0x4D010077 bytes (64, with names)
              element 0x01010038
                attr 0x40010000 bytes 04 00 00 00
                attr 0x4E01000B bytes 00 00 00 00
                attr 0x2D010010 bytes 00 00 00 40
                attr 0x40010018 bytes 08 00 00 00
                attr 0x2D010028 bytes 00 00 00 40
                attr 0x2D010034 bytes 00 00 00 00
                attr 0x2D01004A bytes 00 00 00 00
                text "AP8AAP8AAAA="
              element 0x01010038
                attr 0x40010000 bytes 04 00 00 00
                attr 0x4E01000B bytes 00 00 00 00
                attr 0x2D010010 bytes 00 00 00 40
                attr 0x40010018 bytes 08 00 00 00
                attr 0x2D010028 bytes 00 00 00 40
                attr 0x2D010034 bytes 00 00 00 00
                attr 0x2D01004A bytes 00 00 00 40
                text "ZHJhd2luZyE="
)";

TEST_F(DrawStream, DrawingWithGroupPathStyledPrimitiveAndTwoTileRaster) {
  struct Case {
    const char *what;
    uint32_t firstBreak;
    uint32_t period;
  } cases[] = {{"no breaks", 0, 0},           {"a break at every third query", 1, 3}, {"every seventh", 5, 7},
               {"every second", 1, 2},        {"every second from the second", 2, 2}, {"every query", 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    renew();
    XOSetBreakSchedule(xo_, c.firstBreak, c.period);
    EXPECT_EQ(EXPECTED, stream());
  }
}

}  // namespace
