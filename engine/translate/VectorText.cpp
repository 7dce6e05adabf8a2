// Text placed in a drawing: at a point, at the current point, along an arc
// or in a frame.  Each opens a dr.draw_text; the characters that follow go
// into it as ordinary text, and a frame may take its text from a story
// produced on its own.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/translate/Drawing.h"
#include "engine/translate/SoVectorRecords.h"
#include "types/Enumerations.h"
#include "types/Geometry.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/text/TemporaryStory.h"
#include "xtree/NodeReference.h"

namespace {

constexpr uint32_t NO_STORY = 0xFFFFFFFFu;

float f(int32_t value) { return static_cast<float>(value); }

const EFontHorzOrigin *horizontalOrigin(uint32_t flags) {
  bool a = (flags & TEXT_HORZ_A) != 0, b = (flags & TEXT_HORZ_B) != 0;
  if (a && !b) return &EFontHorzOrigin::RIGHT;
  if (a || b) return &EFontHorzOrigin::CENTER;
  return nullptr;
}

// Anchors of the forms placed at a given point.
void setPointAnchors(DrDrawText &text, uint32_t flags) {
  if (const EFontHorzOrigin *origin = horizontalOrigin(flags)) text.setFontHorzOrigin(*origin);
  text.setFontVertOrigin((flags & TEXT_VERT_A) ? EFontVertOrigin::BOTTOM : EFontVertOrigin::TOP);
  if (flags & TEXT_UPDATE_CP) text.setUpdateCurPoint(1);
}

DrDrawText *openText(VChunker &chunker, DrawingScope &scope) {
  if (!EnterDrawing(chunker, scope, false)) return nullptr;
  return static_cast<DrDrawText *>(scope.stack->openNode(DrDrawText::NODE_INFO));
}

// Only a frame sets the wrapping of its text.
bool isFrameText(const DrDrawText &text) { return text.isWrapSet(); }

// A drawn text open before a new one begins, or null.  One that is not a
// frame's (a text placed at a point, which no call ends) ends here unless
// `keepFrame` asks for a frame's to be kept and it is one.
DrDrawText *endPlacedText(ChunkerContextStack &stack, bool keepFrame) {
  if (!stack.isNodeOpen(DrDrawText::NODE_INFO)) return nullptr;
  DrDrawText *open = static_cast<DrDrawText *>(stack.openNode(DrDrawText::NODE_INFO));
  if (open != nullptr && keepFrame && isFrameText(*open)) return open;
  stack.releaseNode(DrDrawText::NODE_INFO);
  return nullptr;
}

// Text placed at a point inside an open frame is the frame's text: the
// frame keeps its place and size, and the point's placement is not applied.
// Elsewhere it starts an element of its own: a text placed before it ends,
// so that neither takes the other's text or position.  Null in a frame.
DrDrawText *startText(VChunker &chunker, DrawingScope &scope) {
  if (!EnterDrawing(chunker, scope, false)) return nullptr;
  if (endPlacedText(*scope.stack, true) != nullptr) return nullptr;
  return static_cast<DrDrawText *>(scope.stack->openNode(DrDrawText::NODE_INFO));
}

}  // namespace

void XlTextAtPoint(VChunker &chunker, const SOTEXTATPOINTtag &record) {
  DrawingScope scope;
  DrDrawText *text = startText(chunker, scope);
  if (text == nullptr) return;
  text->setX(f(record.x));
  text->setY(f(record.y));
  setPointAnchors(*text, record.anchor);
}

void XlCPTextAtPoint(VChunker &chunker, const SOCPTEXTATPOINTtag &record) {
  DrawingScope scope;
  DrDrawText *text = startText(chunker, scope);
  if (text == nullptr) return;
  uint32_t flags = record.anchor;
  const EFontHorzOrigin *origin = horizontalOrigin(flags);
  text->setFontHorzOrigin(origin != nullptr ? *origin : EFontHorzOrigin::LEFT);
  bool a = (flags & TEXT_VERT_A) != 0, b = (flags & TEXT_VERT_B) != 0;
  if (a && !b) {
    text->setFontVertOrigin(EFontVertOrigin::BOTTOM);
  } else if (a || b) {
    text->setFontVertOrigin(EFontVertOrigin::BASELINE);
  } else {
    text->setFontVertOrigin(EFontVertOrigin::TOP);
  }
  if (flags & TEXT_UPDATE_CP) text->setUpdateCurPoint(1);
}

void XlTextAtArcAngle(VChunker &chunker, const SOTEXTATARCANGLEtag &record) {
  DrawingScope scope;
  DrDrawText *text = startText(chunker, scope);
  if (text == nullptr) return;
  if (record.angle != 0) text->setBaselineAngle(scope.stack->createNormalizedAngle(record.angle));
  text->setW(f(record.right) - f(record.left));
  text->setH(f(record.top) - f(record.bottom));
  text->setX(f(record.left));
  text->setY(f(record.top));
  setPointAnchors(*text, record.anchor);
}

void XlBeginTextFrame(VChunker &chunker, const SOFRAMEINFOtag &record) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  // A frame's text is an element of its own: a text still open before it
  // (placed at a point, which no call ends) ends first.
  endPlacedText(*scope.stack, false);
  DrDrawText *text = openText(chunker, scope);
  if (text == nullptr) return;
  ChunkerContextStack &stack = *scope.stack;
  float x1 = f(record.x1), y1 = f(record.y1), x2 = f(record.x2), y2 = f(record.y2);
  text->setX(x1 < x2 ? x1 : x2);
  text->setY(y1 < y2 ? y1 : y2);
  text->setW(x2 > x1 ? x2 - x1 : x1 - x2);
  text->setH(y2 > y1 ? y2 - y1 : y1 - y2);
  if (record.rotation != 0) {
    text->setRotation(stack.createNormalizedAngle(record.rotation));
    text->setRefPoint(LogicalPoint(f(record.refX), f(record.refY)));
  }
  text->setWrap((record.flags & FRAME_NO_WRAP) ? 0 : 1);
  if (record.flags & FRAME_TOP) {
    text->setVerticalAlignment(EVerticalAlignment::TOP);
  } else if (record.flags & FRAME_BOTTOM) {
    text->setVerticalAlignment(EVerticalAlignment::BOTTOM);
  } else if (record.flags & FRAME_MIDDLE) {
    text->setVerticalAlignment(EVerticalAlignment::MIDDLE);
  }
  if ((record.flags & FRAME_SEPARATE_STORY) == 0 || record.storyId == 0 || record.storyId == NO_STORY) return;
  NodeReference *story = stack.removeRegisteredNodeReference(TxS::NODE_INFO, record.storyId);
  XNode *storyNode = story != nullptr ? story->getNode() : nullptr;
  if (storyNode != nullptr) {
    moveStoryInto(*storyNode, *text);
  } else {
    // The story comes later and finds the frame waiting under its id.
    text->suspendWrite();
    stack.registerNode(text, record.storyId);
  }
}

void XlEndTextFrame(VChunker &chunker) {
  DrawingScope scope;
  DrDrawText *text = openText(chunker, scope);
  if (text == nullptr) return;
  ChunkerContextStack &stack = *scope.stack;
  if (text->getChildCount() == 0 && stack.isNodeRegistered(text)) {
    stack.suspendNode(DrDrawText::NODE_INFO);
  } else {
    stack.releaseNode(DrDrawText::NODE_INFO);
  }
}

void XlParaEnd(VChunker &chunker) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  if (scope.stack->openNode(TxP::NODE_INFO) != nullptr) scope.stack->releaseNode(TxP::NODE_INFO);
}
