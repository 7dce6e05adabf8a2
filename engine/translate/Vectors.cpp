// Vector drawings: the section's drawing element from the header, groups,
// symbols, paths, polylines and the simple primitives.  Coordinates stay in
// the source's logical units.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/MarkerFactory.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/Drawing.h"
#include "engine/translate/SoVectorRecords.h"
#include "types/Colors.h"
#include "types/Geometry.h"
#include "util/Limits.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

float f(int32_t value) { return static_cast<float>(value); }

void moveCurrentPoint(ChunkerStateTracker &state, const SOPOINTtag &point) {
  state.setCurrentPointX(f(point.x));
  state.setCurrentPointY(f(point.y));
}

// Creates the primitive, lets the caller fill it and releases it; nothing
// when the current context has no place for it.
template <class Element, class Fill>
void drawPrimitive(ChunkerContextStack &stack, Fill fill) {
  XNode *node = stack.createNode(Element::NODE_INFO);
  if (node == nullptr) return;
  fill(static_cast<Element &>(*node));
  stack.releaseNode(Element::NODE_INFO);
}

// The kind of section the header opens its element in: the innermost
// slide, chart or other section context.
uint32_t sectionKind(const ChunkerContextStack &stack) {
  for (Context *c = stack.getCurrentContext(); c != nullptr; c = c->parent()) {
    uint32_t type = c->getType();
    if (type == CONTEXT_PRESENTATION_SECTION || type == CONTEXT_CHART_SECTION) return type;
    if (type == CONTEXT_VECTOR_SECTION || type == CONTEXT_VECTOR_SAVE_SECTION || type == CONTEXT_BITMAP_SECTION)
      return type;
  }
  return CONTEXT_VECTOR_SECTION;
}

// The attributes a slide and a drawing share.
template <class Sheet>
void setSheetAttributes(Sheet &sheet, const LogicalRectangle &extents, const PhysicalLength &width,
                        const PhysicalLength &height, NodeReference *background, uint32_t flags) {
  sheet.setExtents(extents);
  sheet.setPhysicalWidth(width);
  sheet.setPhysicalHeight(height);
  if (background != nullptr) sheet.setBackBrush(*background);
  if (flags & VECTOR_X_IS_LEFT) sheet.setXIsLeft(1);
  if (flags & VECTOR_Y_IS_UP) sheet.setYIsUp(1);
}

// A count beyond what a signed count holds is taken as none.
int32_t transformCount(uint32_t count) { return count > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(count); }

// Twips beyond what a length takes are the most it takes.
int32_t twips(uint64_t value) { return value > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(value); }

uint32_t distance(int32_t a, int32_t b) {
  int64_t d = static_cast<int64_t>(b) - a;
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

}  // namespace

void XlVectorHeader(VChunker &chunker, const SOVECTORHEADERtag &header) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  ChunkerContextStack &stack = *scope.stack;
  ChunkerStateTracker &state = *scope.state;

  LogicalRectangle extents(f(header.left), f(header.top), f(header.right), f(header.bottom));
  uint64_t width = distance(header.left, header.right);
  uint64_t height = distance(header.top, header.bottom);
  if (header.hUnitsPerInch != 0 && header.vUnitsPerInch != 0) {
    width = width * 1440 / header.hUnitsPerInch;
    height = height * 1440 / header.vUnitsPerInch;
  }
  PhysicalLength physicalWidth = AttributeFactory::getPhysicalLength(twips(width));
  PhysicalLength physicalHeight = AttributeFactory::getPhysicalLength(twips(height));

  state.setDrawingBackColor(header.bkColor);
  NodeReference *background = nullptr;
  if (BrushFactory *brushes = scope.engine->getBrushFactory()) {
    if (header.flags & VECTOR_BACK_BRUSH) background = brushes->createBrush(header.brush, header.bkColor, 2);
    if (background == nullptr) background = brushes->createSolidBrush(header.bkColor);
  }

  stack.setXIsLeft((header.flags & VECTOR_X_IS_LEFT) != 0);
  stack.setYIsUp((header.flags & VECTOR_Y_IS_UP) != 0);
  if ((header.flags & VECTOR_PALETTE_1) == 0 && (header.flags & VECTOR_PALETTE_2) != 0) state.setUsePaletteColors(true);

  switch (sectionKind(stack)) {
    case CONTEXT_PRESENTATION_SECTION:
      if (PrSlide *slide = static_cast<PrSlide *>(stack.openNode(PrSlide::NODE_INFO))) {
        setSheetAttributes(*slide, extents, physicalWidth, physicalHeight, background, header.flags);
        slide->attributesDone();
      }
      break;
    case CONTEXT_CHART_SECTION:
      stack.openNode(ChChart::NODE_INFO);
      break;
    default:
      if (DrDrawing *drawing = static_cast<DrDrawing *>(stack.openNode(DrDrawing::NODE_INFO))) {
        if (!drawing->areAttributesDone()) {
          setSheetAttributes(*drawing, extents, physicalWidth, physicalHeight, background, header.flags);
          // A saved vector object may still be given attributes by its tag.
          if (stack.getContext(CONTEXT_VECTOR_SAVE_TAG) == nullptr) drawing->attributesDone();
        }
      }
      break;
  }
}

void XlFloodFill(VChunker &chunker, const SOPOINTtag &point, uint32_t colour) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  BrushFactory *brushes = scope.engine->getBrushFactory();
  drawPrimitive<DrFloodFill>(*scope.stack, [&](DrFloodFill &fill) {
    fill.setX(f(point.x));
    fill.setY(f(point.y));
    if (brushes != nullptr) {
      if (NodeReference *brush = brushes->createSolidBrush(colour)) fill.setBrush(*brush);
    }
  });
}

void XlLine(VChunker &chunker, const SOPOINTtag &p1, const SOPOINTtag &p2) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  drawPrimitive<DrLine>(*scope.stack, [&](DrLine &line) {
    line.setX1(f(p1.x));
    line.setY1(f(p1.y));
    line.setX2(f(p2.x));
    line.setY2(f(p2.y));
  });
  moveCurrentPoint(*scope.state, p2);
}

namespace {

void drawRectangle(VChunker &chunker, const SOPOINTtag &p1, const SOPOINTtag &p2, bool rounded, int32_t rx,
                   int32_t ry) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  drawPrimitive<DrRect>(*scope.stack, [&](DrRect &rect) {
    rect.setX1(f(p1.x));
    rect.setY1(f(p1.y));
    rect.setX2(f(p2.x));
    rect.setY2(f(p2.y));
    if (rounded) {
      rect.setRx(f(rx));
      rect.setRy(f(ry));
    }
  });
  moveCurrentPoint(*scope.state, p2);
}

}  // namespace

void XlRectangle(VChunker &chunker, const SOPOINTtag &p1, const SOPOINTtag &p2) {
  drawRectangle(chunker, p1, p2, false, 0, 0);
}

void XlRoundRect(VChunker &chunker, const SOPOINTtag &p1, const SOPOINTtag &p2, int32_t rx, int32_t ry) {
  drawRectangle(chunker, p1, p2, true, rx, ry);
}

void XlSetPixel(VChunker &chunker, const SOPOINTtag &point, uint32_t colour) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  drawPrimitive<DrSetPixel>(*scope.stack, [&](DrSetPixel &pixel) {
    pixel.setX(f(point.x));
    pixel.setY(f(point.y));
    pixel.setColor(RGBColor24(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  });
}

void XlCPSet(VChunker &chunker, const SOPOINTtag &point) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  drawPrimitive<DrMove>(*scope.stack, [&](DrMove &move) {
    move.setX(f(point.x));
    move.setY(f(point.y));
  });
  moveCurrentPoint(*scope.state, point);
}

void XlCPLine(VChunker &chunker, const SOPOINTtag &point) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  drawPrimitive<DrLine>(*scope.stack, [&](DrLine &line) {
    line.setX2(f(point.x));
    line.setY2(f(point.y));
  });
  moveCurrentPoint(*scope.state, point);
}

void XlCPRectangle(VChunker &chunker, const SOPOINTtag &point) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  drawPrimitive<DrRect>(*scope.stack, [&](DrRect &rect) {
    rect.setX2(f(point.x));
    rect.setY2(f(point.y));
  });
  moveCurrentPoint(*scope.state, point);
}

void XlMarkerAtPoint(VChunker &chunker, const SOMARKERATPOINTtag &record) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  MarkerFactory *markers = scope.engine->getMarkerFactory();
  drawPrimitive<DrDrawMarker>(*scope.stack, [&](DrDrawMarker &marker) {
    if (markers != nullptr) {
      if (NodeReference *shape = markers->createPredefinedMarker(static_cast<uint32_t>(record.marker)))
        marker.setMarker(*shape);
    }
    if (record.marker >= 0) marker.setScalable(1);
    marker.setX(f(record.point.x));
    marker.setY(f(record.point.y));
  });
}

void XlStartPoly(VChunker &chunker, const SOSPOLYINFOtag &info) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  scope.state->getPolyTracker().startPoly(info);
}

void XlPoints(VChunker &chunker, const SOPOINTtag *points, uint32_t count) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  int32_t n = count > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
  scope.state->getPolyTracker().addPoints(points, n);
}

void XlEndPoly(VChunker &chunker) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  scope.state->getPolyTracker().endPoly();
}

void XlBeginPath(VChunker &chunker, const SOPATHINFOtag &info, const SOTRANSFORMtag *transforms) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  ChunkerContextStack &stack = *scope.stack;
  if (stack.isNodeOpen(DrPath::NODE_INFO)) stack.startContext(CONTEXT_PATH, 0);
  if (DrPath *path = static_cast<DrPath *>(stack.createNode(DrPath::NODE_INFO))) {
    if (NodeReference *transform = CreateTransform(*scope.engine, transforms, transformCount(info.transformCount)))
      path->setTransform(*transform);
  }
  stack.startContext(CONTEXT_PATH, 0);
  stack.createNode(DrPath::NODE_INFO);
}

void XlCloseSubpath(VChunker &chunker) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  if (DrPath *subpath = static_cast<DrPath *>(scope.stack->openNode(DrPath::NODE_INFO))) {
    subpath->setClosed(1);
    scope.stack->releaseNode(DrPath::NODE_INFO);
  }
}

void XlEndPath(VChunker &chunker) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  ChunkerContextStack &stack = *scope.stack;
  if (stack.getContext(CONTEXT_PATH) == nullptr) return;
  stack.finishContext(CONTEXT_PATH);
  if (stack.getContext(CONTEXT_PATH) != nullptr) stack.finishContext(CONTEXT_PATH);
  stack.releaseNode(DrPath::NODE_INFO);
}

void XlDrawPath(VChunker &chunker, uint32_t flags) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  NodeReference *path = scope.state->getCurrentPath();
  if (path == nullptr) return;
  drawPrimitive<DrDrawPath>(*scope.stack, [&](DrDrawPath &draw) {
    draw.setPath(*path);
    if (flags & 0x1) draw.setStroke(1);
    if (flags & 0x2) draw.setFill(1);
    draw.setX(0.0f);
    draw.setY(0.0f);
  });
}

namespace {

// Each group or symbol is an element inside the one it lies in.  Nested
// past this many, the drawing's file would get deeper than common XML
// tools read by default (256 levels), and then than a file of the
// vocabulary may be (MAX_ELEMENT_DEPTH): a deeper one is not opened, and
// what it holds is drawn into the one it lies in.
constexpr uint32_t MAX_DRAWING_NESTING = 128;
static_assert(MAX_DRAWING_NESTING * 2 <= static_cast<uint32_t>(MAX_ELEMENT_DEPTH), "room around a drawing");

bool nestedTooDeep(const ChunkerContextStack &stack) {
  return stack.countContexts(CONTEXT_GROUP) + stack.countContexts(CONTEXT_SYMBOL) >= MAX_DRAWING_NESTING;
}

}  // namespace

void XlBeginGroup(VChunker &chunker, const SOGROUPINFOtag &info, const SOTRANSFORMtag *transforms) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  ChunkerContextStack &stack = *scope.stack;
  if (nestedTooDeep(stack)) {
    ++stack.flatGroups();
    return;
  }
  stack.startContext(CONTEXT_GROUP, 0);
  if (DrGroup *group = static_cast<DrGroup *>(stack.openNode(DrGroup::NODE_INFO))) {
    group->setBbox(LogicalRectangle(f(info.left), f(info.top), f(info.right), f(info.bottom)));
    if (NodeReference *transform = CreateTransform(*scope.engine, transforms, transformCount(info.transformCount)))
      group->setTransform(*transform);
  }
}

void XlEndGroup(VChunker &chunker) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  if (scope.stack->flatGroups() > 0) {
    --scope.stack->flatGroups();
    return;
  }
  if (scope.stack->getContext(CONTEXT_GROUP) != nullptr) scope.stack->finishContext(CONTEXT_GROUP);
}

void XlBeginSymbol(VChunker &chunker, const SORECTtag &rect) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  ChunkerContextStack &stack = *scope.stack;
  if (nestedTooDeep(stack)) {
    ++stack.flatSymbols();
    return;
  }
  stack.startContext(CONTEXT_SYMBOL, 0);
  if (DrFigure *figure = static_cast<DrFigure *>(stack.openNode(DrFigure::NODE_INFO))) {
    figure->setW(f(rect.left) - f(rect.right));
    figure->setH(f(rect.top) - f(rect.bottom));
    figure->setPx(f(rect.left));
    figure->setPy(f(rect.top));
  }
}

void XlEndSymbol(VChunker &chunker) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  if (scope.stack->flatSymbols() > 0) {
    --scope.stack->flatSymbols();
    return;
  }
  if (scope.stack->getContext(CONTEXT_SYMBOL) != nullptr) scope.stack->finishContext(CONTEXT_SYMBOL);
}
