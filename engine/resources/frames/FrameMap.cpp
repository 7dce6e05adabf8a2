#include "engine/resources/frames/FrameMap.h"

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/state/AttributeFactory.h"
#include "types/CellValues.h"
#include "types/Geometry.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"

namespace {

const int32_t MAP_BUCKETS = 128;

uint32_t frameContextOf(FrameMap::Kind kind) {
  switch (kind) {
    case FrameMap::DRAWING: return CONTEXT_DR_FRAME_TAG;
    case FrameMap::SPREADSHEET: return CONTEXT_SS_FRAME_TAG;
    default: return CONTEXT_WP_FRAME_TAG;
  }
}

// Brush styles that draw nothing; such a background is left unset.
bool isNullBrushStyle(uint32_t style) { return style == 1 || style == 3 || style == 4 || style == 5 || style == 7; }

bool is(const XNode &node, const XNodeInfo &element) { return &node.getNodeInfo() == &element; }

// A node that gets no more children: released when it is in the tree, else
// left complete for whoever holds it.
void settle(XNode &node) {
  if (node.isNodeAttached()) {
    if (!node.isProducerReleased()) node.producerRelease();
    return;
  }
  if (!node.areAttributesDone()) node.attributesDone();
  if (!node.areAllChildrenAttached()) node.allChildrenAttached();
}

// The node a waiting entry keeps, or null once it has gone.
XNode *nodeOf(const NodeReference *watch) { return watch != nullptr ? watch->getNode() : nullptr; }
TxS *textOf(const NodeReference *watch) { return static_cast<TxS *>(nodeOf(watch)); }

// A text that never found its frame belongs to no tree.
void discard(TxS *text) {
  if (text == nullptr) return;
  if (text->isNodeAttached()) {
    settle(*text);
  } else {
    delete text;
  }
}

}  // namespace

FrameMap::FrameMap(ResourceServices &services, BorderFactory &borders)
    : ResourceFactory(services), borders_(borders), texts_(MAP_BUCKETS), frames_(MAP_BUCKETS) {}

FrameMap::~FrameMap() {
  uint32_t count = texts_.count();
  NodeReference **texts = texts_.values();
  texts_.clear();
  for (uint32_t i = 0; i < count; ++i) discard(textOf(texts[i]));
  delete[] texts;
}

FrameMap::Kind FrameMap::getKind() const {
  ContextStack &s = stack();
  if (s.getContext(CONTEXT_EASEL_DOCUMENT) != nullptr || s.getContext(CONTEXT_PRESENTATION_DOCUMENT) != nullptr ||
      s.getContext(CONTEXT_VECTOR_SAVE_TAG) != nullptr) {
    return DRAWING;
  }
  if (s.getContext(CONTEXT_WORKBOOK_DOCUMENT) != nullptr) return SPREADSHEET;
  return WORD_PROCESSING;
}

void FrameMap::beginFrame(uint32_t frameId) {
  const uint32_t type = frameContextOf(getKind());
  // A frame tag of the same id still open around this one: its text is its
  // context's until that tag ends, and goes with the context.
  XNode *enclosing = stack().isNodeOpen(TxS::NODE_INFO, type, frameId) != 0
                         ? stack().openNode(TxS::NODE_INFO, type, frameId)
                         : nullptr;
  stack().startContext(type, frameId);
  TxS *text = static_cast<TxS *>(stack().createNode(TxS::NODE_INFO));
  if (text == nullptr) return;
  XNode *frame = nodeOf(frames_.remove(frameId));
  if (frame != nullptr) {
    frame->appendChild(*text);
    settle(*frame);
    return;
  }
  TxS *earlier = textOf(texts_.put(frameId, text->getNodeWatch()));
  if (earlier != text && earlier != enclosing) discard(earlier);
}

void FrameMap::endFrame() {
  // An end without its tag: the text open here, if any, is someone else's.
  Context *context = stack().getContext(frameContextOf(getKind()));
  if (context == nullptr) return;
  if (stack().isNodeOpen(TxS::NODE_INFO)) {
    XNode *text = stack().openNode(TxS::NODE_INFO);
    // The text the map keeps waits for its frame past its context; any
    // other (one a later tag of the same id replaced, one of a tag left open
    // inside) is left to its context, which drops it.
    if (text != nullptr && !text->isNodeAttached() && nodeOf(texts_.get(context->getId())) == text) {
      stack().suspendNode(TxS::NODE_INFO);
    }
  }
  stack().finishContext(context);
}

AbstractFrame *FrameMap::createFrameNode(uint32_t frameId) {
  XNode *joined = nullptr;
  AbstractFrame *frame = nullptr;
  switch (getKind()) {
    case DRAWING:
      joined = stack().createNode(DrFrame::NODE_INFO);
      frame = static_cast<DrFrame *>(joined);
      break;
    case SPREADSHEET:
      joined = stack().createNode(SsFrame::NODE_INFO);
      frame = static_cast<SsFrame *>(joined);
      break;
    case WORD_PROCESSING: {
      joined = stack().createNode(WpFrameGroup::NODE_INFO);
      if (joined == nullptr) return nullptr;
      WpFrame *wp = static_cast<WpFrame *>(stack().createNode(WpFrame::NODE_INFO));
      if (wp == nullptr) {
        // Without its frame the group is of no use.
        stack().suspendNode(WpFrameGroup::NODE_INFO);
        if (joined->isNodeAttached()) {
          settle(*joined);
        } else {
          delete joined;
        }
        return nullptr;
      }
      wp->setFrameGroup(*joined->getNodeReference());
      frame = wp;
      break;
    }
  }
  if (joined == nullptr) return nullptr;

  NodeReference *watch = texts_.remove(frameId);
  TxS *text = textOf(watch);
  if (text != nullptr && joined->isInSubtreeOf(*text)) {
    // A frame placed in its own text (or in one that went into it) cannot
    // hold it: the text waits on as though no frame had come, the frame as
    // one whose text has not.
    texts_.put(frameId, watch);
    text = nullptr;
  }
  if (text != nullptr) {
    joined->appendChild(*text);
    text->producerRelease();
  } else {
    // A frame filed before under the id would never be completed.
    XNode *earlier = nodeOf(frames_.put(frameId, joined->getNodeWatch()));
    if (earlier != nullptr && earlier != joined) settle(*earlier);
  }
  return frame;
}

template <typename Record>
AbstractFrame *FrameMap::createFrame(uint32_t frameId, const Record &record) {
  AbstractFrame *frame = createFrameNode(frameId);
  if (frame == nullptr) return nullptr;
  const int32_t flags = static_cast<int32_t>(record.flags);
  setBackBrush(*frame, record.background, flags);
  setBorder(*frame, record.border);
  setCornerRadius(*frame, record.cornerRadius);
  if (record.width != 0) setWidth(*frame, record.width, flags);
  if (record.height != 0) setHeight(*frame, record.height, flags);
  setLocation(*frame, record.location);
  return frame;
}

AbstractFrame *FrameMap::createSOFrame(uint32_t frameId, const SOFRAMEtag &record) {
  AbstractFrame *frame = createFrame(frameId, record);
  if (frame != nullptr) {
    setPadding(*frame, record.horizontalPadding, record.verticalPadding, record.horizontalPadding,
               record.verticalPadding);
  }
  return frame;
}

AbstractFrame *FrameMap::createSOFrameEx(uint32_t frameId, const SOFRAME_EXtag &record) {
  AbstractFrame *frame = createFrame(frameId, record);
  if (frame == nullptr) return nullptr;
  setPadding(*frame, record.padding[0], record.padding[1], record.padding[2], record.padding[3]);
  if (record.rotation != 0) frame->setRotation(getServices().createNormalizedAngle(record.rotation));
  frame->setZOrder(static_cast<int32_t>(record.zOrder & 0x7FFFFFFFu));
  return frame;
}

void FrameMap::releaseSOFrame(AbstractFrame &frame) {
  if (is(frame, WpFrame::NODE_INFO)) {
    stack().releaseNode(WpFrame::NODE_INFO);
    if (!stack().isNodeOpen(WpFrameGroup::NODE_INFO)) return;
    XNode *group = stack().openNode(WpFrameGroup::NODE_INFO);
    if (group != nullptr && group->getChildCount() > 0) {
      stack().releaseNode(WpFrameGroup::NODE_INFO);
    } else {
      stack().suspendNode(WpFrameGroup::NODE_INFO);
    }
    return;
  }
  const XNodeInfo &element = frame.getNodeInfo();
  if (frame.getChildCount() > 0) {
    stack().releaseNode(element);
  } else {
    stack().suspendNode(element);
  }
}

void FrameMap::setBackBrush(AbstractFrame &frame, const SOLOGBRUSHtag &brush, int32_t flags) {
  if (isNullBrushStyle(brush.style)) return;
  const int32_t mode = (flags & SO_FRAME_BACKGROUND_MODE_2) != 0 ? 2 : 1;
  BrushFactory &brushes = getServices().getBrushFactory();
  NodeReference *made = brushes.createBrush(brush, SO_NO_COLOR, mode);
  // A pattern whose saved object never came draws nothing either.
  if (made != nullptr && !brushes.isNullBrush(made)) frame.setBackBrush(*made);
}

void FrameMap::setBorder(AbstractFrame &frame, const SORECTBORDERtag &border) {
  NodeReference *made = borders_.createBorder(border);
  if (made != nullptr) frame.setBorder(*made);
}

void FrameMap::setCornerRadius(AbstractFrame &frame, int32_t radius) {
  if (radius >= 1) frame.setCornerRadius(AttributeFactory::getPhysicalLength(radius));
}

void FrameMap::setPadding(AbstractFrame &, int32_t, int32_t, int32_t, int32_t) {}

void FrameMap::setWidth(AbstractFrame &frame, int32_t width, int32_t flags) {
  if (width == 0 || (flags & SO_FRAME_NO_WIDTH) != 0) return;
  if (is(frame, DrFrame::NODE_INFO)) {
    static_cast<DrFrame &>(frame).setW(static_cast<float>(width));
  } else if (is(frame, SsFrame::NODE_INFO)) {
    static_cast<SsFrame &>(frame).setWidth(AttributeFactory::getPhysicalLength(width));
  } else if (is(frame, WpFrame::NODE_INFO)) {
    static_cast<WpFrame &>(frame).setWidth(AttributeFactory::getPhysicalLength(width));
  }
}

void FrameMap::setHeight(AbstractFrame &frame, int32_t height, int32_t flags) {
  if (height == 0 || (flags & SO_FRAME_NO_HEIGHT) != 0) return;
  if (is(frame, DrFrame::NODE_INFO)) {
    static_cast<DrFrame &>(frame).setH(static_cast<float>(height));
  } else if (is(frame, SsFrame::NODE_INFO)) {
    static_cast<SsFrame &>(frame).setHeight(AttributeFactory::getPhysicalLength(height));
  } else if (is(frame, WpFrame::NODE_INFO)) {
    static_cast<WpFrame &>(frame).setHeight(AttributeFactory::getPhysicalLength(height));
  }
}

void FrameMap::setLocation(AbstractFrame &frame, const SOLOCATIONtag &location) {
  if (is(frame, DrFrame::NODE_INFO)) {
    setLocation(static_cast<DrFrame &>(frame), location.drawing);
  } else if (is(frame, SsFrame::NODE_INFO)) {
    setLocation(static_cast<SsFrame &>(frame), location.cells.topLeft, &location.cells.bottomRight);
  } else if (is(frame, WpFrame::NODE_INFO)) {
    setLocation(static_cast<WpFrame &>(frame), location.page);
  }
}

void FrameMap::setLocation(WpFrame &frame, const SOPAGEPOSITIONtag &position) {
  const uint32_t flags = position.flags;
  if ((flags & 0x6) == 0x6) {
    frame.setPageSelector(EPageSelector::ALL);
  } else if ((flags & 0x8) != 0) {
    frame.setPageSelector(EPageSelector::E_ALTERNATE);
  } else if ((flags & 0x2) != 0) {
    frame.setPageSelector(EPageSelector::EVEN);
  } else if ((flags & 0x84) != 0) {
    frame.setPageSelector(EPageSelector::ODD);
  } else if ((flags & 0x1) != 0) {
    frame.setPageSelector(EPageSelector::ALL);
  }
  if ((flags & 0x1) != 0) {
    if (position.startPage != 0) frame.setStartPage(static_cast<int32_t>(position.startPage));
    if (position.endPage != 0) frame.setEndPage(static_cast<int32_t>(position.endPage));
  }

  const uint32_t wrap = position.wrapFlags;
  if ((wrap & 0x1) != 0) {
    frame.setFrameWrapSide(EFrameWrapSide::NONE);
  } else if ((wrap & 0x2) != 0) {
    frame.setFrameWrapStyle(EFrameWrapStyle::BOX);
    frame.setFrameWrapSide(EFrameWrapSide::NONE);
  } else if ((wrap & 0x10) != 0) {
    frame.setFrameWrapSide(EFrameWrapSide::NONE);
  } else if ((wrap & (0x4 | 0x8 | 0x20)) != 0) {
    if ((wrap & 0x10000) != 0) {
      frame.setFrameWrapSide(EFrameWrapSide::BOTH);
    } else if ((wrap & 0x20000) != 0) {
      frame.setFrameWrapSide(EFrameWrapSide::LEFT);
    } else if ((wrap & 0x40000) != 0) {
      frame.setFrameWrapSide(EFrameWrapSide::RIGHT);
    } else if ((wrap & 0x80000) != 0) {
      frame.setFrameWrapSide(EFrameWrapSide::LARGEST);
    }
    if ((wrap & 0x4) != 0) {
      frame.setFrameWrapStyle(EFrameWrapStyle::BOX);
    } else if ((wrap & 0x8) != 0) {
      frame.setFrameWrapStyle(EFrameWrapStyle::CONTOUR);
    } else {
      frame.setFrameWrapStyle(EFrameWrapStyle::IN_FRONT);
    }
  }

  if (const EHorizontalOrigin *origin = AttributeFactory::createHorizontalOrigin(position)) {
    frame.setHorizontalOrigin(*origin);
  }
  frame.setHorizontalOffset(AttributeFactory::createHorizontalOffset(position));
  if (const EVerticalOrigin *origin = AttributeFactory::createVerticalOrigin(position)) frame.setVerticalOrigin(*origin);
  frame.setVerticalOffset(AttributeFactory::createVerticalOffset(position));
}

void FrameMap::setLocation(DrFrame &frame, const SOVPOSITIONtag &position) {
  frame.setX(static_cast<float>(position.x));
  frame.setY(static_cast<float>(position.y));
  if (position.rotation == 0) return;
  frame.setRotation(getServices().createNormalizedAngle(position.rotation));
  frame.setRefPoint(LogicalPoint(static_cast<float>(position.refX), static_cast<float>(position.refY)));
}

void FrameMap::setLocation(SsFrame &frame, const SOSSPOSITIONtag &first, const SOSSPOSITIONtag *second) {
  frame.setTopLeftCell(SpreadsheetCellReference(static_cast<int32_t>(first.row), static_cast<int32_t>(first.column)));
  if (first.xOffset != 0) frame.setLeftOffset(AttributeFactory::getPhysicalLength(first.xOffset));
  if (first.yOffset != 0) frame.setTopOffset(AttributeFactory::getPhysicalLength(first.yOffset));
  if (second == nullptr) return;
  frame.setBottomRightCell(
      SpreadsheetCellReference(static_cast<int32_t>(second->row), static_cast<int32_t>(second->column)));
  if (second->xOffset != 0) frame.setRightOffset(AttributeFactory::getPhysicalLength(second->xOffset));
  if (second->yOffset != 0) frame.setBottomOffset(AttributeFactory::getPhysicalLength(second->yOffset));
}

void FrameMap::close() {
  uint32_t count = frames_.count();
  NodeReference **frames = frames_.values();
  frames_.clear();
  for (uint32_t i = 0; i < count; ++i) {
    if (XNode *frame = nodeOf(frames[i])) settle(*frame);
  }
  delete[] frames;
  count = texts_.count();
  NodeReference **texts = texts_.values();
  texts_.clear();
  for (uint32_t i = 0; i < count; ++i) discard(textOf(texts[i]));
  delete[] texts;
}
