// The content model of vector drawings: the one content list that canvases,
// groups and figures share, and the narrower lists of paths and markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/QuorlandocElements.h"

namespace {

std::vector<std::string> tagsOf(const XNodeInfo *const *list) {
  std::vector<std::string> tags;
  for (; list != nullptr && *list != nullptr; ++list) {
    std::string s;
    for (const wchar16 *p = (*list)->tagName; *p != 0; ++p) s += static_cast<char>(*p);
    tags.push_back(s);
  }
  return tags;
}

TEST(DrawRecords, CanvasGroupAndFigureShareOneContentList) {
  const std::vector<std::string> content = {
      "dr.frame",   "dr.figure",      "dr.path",        "referenced_object", "dr.arc",     "dr.arc_triple",
      "dr.bezier",  "dr.circle",      "dr.draw_figure", "dr.draw_marker",    "dr.draw_path", "dr.draw_text",
      "dr.ellipse", "dr.flood_fill",  "dr.group",       "dr.line",           "dr.move",    "dr.polygon",
      "dr.polyline", "dr.rect",       "dr.set_pixel",   "ch.graph"};
  EXPECT_EQ(content, tagsOf(DrCanvas::NODE_CHILDREN));
  EXPECT_EQ(content, tagsOf(DrGroup::NODE_CHILDREN));
  EXPECT_EQ(content, tagsOf(DrFigure::NODE_CHILDREN));

  // A path holds outlines only: no frames, fills, pixels or placements.
  EXPECT_EQ((std::vector<std::string>{"dr.arc", "dr.arc_triple", "dr.bezier", "dr.circle", "dr.draw_text",
                                      "dr.ellipse", "dr.line", "dr.move", "dr.polygon", "dr.polyline", "dr.rect",
                                      "dr.path"}),
            tagsOf(DrPath::NODE_CHILDREN));
  // Only text holds anything among the primitives; the tile holds its
  // character content and no elements.
  EXPECT_EQ(std::vector<std::string>{"tx.p"}, tagsOf(DrDrawText::NODE_CHILDREN));
  EXPECT_TRUE(tagsOf(DrLine::NODE_CHILDREN).empty());
  EXPECT_TRUE(tagsOf(DrTile::NODE_CHILDREN).empty());

  // The chains from the document kind down to the drawing and the pixels.
  struct Chain {
    const XNodeInfo &info;
    std::vector<std::string> children;
  } chains[] = {
      {DrEasel::NODE_INFO, {"dr.drawing", "dr.image"}}, {DrDrawing::NODE_INFO, {"dr.canvas", "locator"}},
      {DrImage::NODE_INFO, {"dr.raster", "locator"}},   {DrRaster::NODE_INFO, {"dr.channel"}},
      {DrChannel::NODE_INFO, {"dr.tile"}},
  };
  for (const Chain &c : chains) EXPECT_EQ(c.children, tagsOf(c.info.children));

  // Where a pixel may stand: drawing content and markers, never a path.
  EXPECT_EQ((std::vector<std::string>{"dr.canvas", "dr.figure", "dr.group", "dr.marker"}),
            tagsOf(DrSetPixel::NODE_PARENTS));
}

}  // namespace
