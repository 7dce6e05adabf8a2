#include "vocabulary/common/LocatorPrototype.h"

#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"

namespace {
constexpr uint32_t MISUSE = 15;

bool isLocatorSegment(const XNode &node) {
  return dynamic_cast<const AbstractLocatorSegment *>(&node) != nullptr;
}
}  // namespace

LocatorPrototype::~LocatorPrototype() {
  for (int32_t i = segments_.size() - 1; i >= 0; --i) delete segments_.get(i);
}

void LocatorPrototype::add(XNode *segment) {
  if (segment == nullptr || !isLocatorSegment(*segment)) {
    throw QelErrException(MISUSE, "Prototype is not a locator segment");
  }
  if (segment->isNodeAttached()) throw QelErrException(MISUSE, "Prototype segment is attached");
  segments_.add(segment);
}

void LocatorPrototype::appendClonesTo(XNode &parent) const {
  for (int32_t i = 0; i < segments_.size(); ++i) {
    XNode *copy = segments_.get(i)->clone();
    try {
      parent.appendChild(*copy);
    } catch (...) {
      delete copy;  // still nobody's
      throw;
    }
    copy->producerDone();
    copy->producerRelease();
  }
}
