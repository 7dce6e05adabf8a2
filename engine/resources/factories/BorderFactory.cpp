#include "engine/resources/factories/BorderFactory.h"

#include <cstdint>

#include "engine/contexts/ContextStack.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/state/AttributeFactory.h"
#include "vocabulary/common/CommonElements.h"

namespace {

// What one side gives the border.
struct Side {
  NodeReference *pen = nullptr;
  bool priority = false;
  int32_t padding = 0;
  int32_t margin = 0;
};

// A cell's margin and its border's inner spacing may each be as large as a
// word holds: their sum is as large as a length may be, or as small, never
// wrapped to the other sign.
int32_t sumOf(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

Side sideOf(PenFactory &pens, const SOBORDERtag *record, int32_t offset) {
  Side side;
  side.padding = offset;
  if (record == nullptr) return side;
  side.pen = pens.createPen(*record);
  side.priority = (record->flags & SO_BORDER_PRIORITY) != 0;
  side.padding = sumOf(offset, record->innerSpacing);
  side.margin = record->outerSpacing;
  return side;
}

}  // namespace

BorderFactory::BorderFactory(ResourceServices &services) : ResourceFactory(services) {}

NodeReference *BorderFactory::createBorder(const SOBORDERtag *left, const SOBORDERtag *top, const SOBORDERtag *right,
                                           const SOBORDERtag *bottom, int32_t leftOffset, int32_t topOffset,
                                           int32_t rightOffset, int32_t bottomOffset) {
  if (left == nullptr && top == nullptr && right == nullptr && bottom == nullptr) return nullptr;
  PenFactory &pens = getServices().getPenFactory();
  const Side l = sideOf(pens, left, leftOffset);
  const Side t = sideOf(pens, top, topOffset);
  const Side r = sideOf(pens, right, rightOffset);
  const Side b = sideOf(pens, bottom, bottomOffset);

  const bool padding = l.padding != 0 || t.padding != 0 || r.padding != 0 || b.padding != 0;
  const bool margin = l.margin != 0 || t.margin != 0 || r.margin != 0 || b.margin != 0;
  const bool pen = l.pen != nullptr || t.pen != nullptr || r.pen != nullptr || b.pen != nullptr;
  if (!pen && !padding && !margin) return nullptr;

  Border *border = static_cast<Border *>(stack().createNode(Border::NODE_INFO));
  if (border == nullptr) return nullptr;
  if (l.pen != nullptr) border->setLeftPen(*l.pen);
  if (t.pen != nullptr) border->setTopPen(*t.pen);
  if (r.pen != nullptr) border->setRightPen(*r.pen);
  if (b.pen != nullptr) border->setBottomPen(*b.pen);
  if (l.priority) border->setLeftPriority(1);
  if (t.priority) border->setTopPriority(1);
  if (r.priority) border->setRightPriority(1);
  if (b.priority) border->setBottomPriority(1);
  if (padding) border->setPadding(AttributeFactory::createMargin(l.padding, t.padding, r.padding, b.padding));
  if (margin) border->setMargin(AttributeFactory::createMargin(l.margin, t.margin, r.margin, b.margin));
  return stack().releaseNode(Border::NODE_INFO);
}

NodeReference *BorderFactory::createBorder(const SORECTBORDERtag &record) {
  return createBorder(&record.left, &record.top, &record.right, &record.bottom, 0, 0, 0, 0);
}

NodeReference *BorderFactory::createNullBorder() {
  if (nullBorder_ != nullptr) return nullBorder_;
  NodeReference *pen = getServices().getPenFactory().createNullPen();
  Border *border = static_cast<Border *>(stack().createNode(Border::NODE_INFO));
  if (border == nullptr) return nullptr;
  if (pen != nullptr) {
    border->setLeftPen(*pen);
    border->setTopPen(*pen);
    border->setRightPen(*pen);
    border->setBottomPen(*pen);
  }
  const Margin none = AttributeFactory::createMargin(0, 0, 0, 0);
  border->setPadding(none);
  border->setMargin(none);
  nullBorder_ = stack().releaseNode(Border::NODE_INFO);
  return nullBorder_;
}
