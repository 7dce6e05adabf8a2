#include "engine/contexts/Context.h"

#include <cstring>

#include "engine/contexts/ContextStack.h"
#include "util/Exception.h"
#include "xtree/XNode.h"
#include "xtree/XNodeInfo.h"

namespace {
const int32_t TRACKER_MAP_SIZE = 127;
}  // namespace

Context::Context(ContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint16_t flags)
    : stack_(&stack),
      parent_(parent),
      type_(type),
      id_(id),
      trackerMap_(TRACKER_MAP_SIZE),
      inline_((flags & INLINE) != 0),
      inheritElements_((flags & INHERIT_ELEMENTS) != 0),
      inheritStyle_((flags & INHERIT_STYLE) != 0),
      terminating_((flags & TERMINATING) != 0) {
  std::memset(trackers_, 0, sizeof trackers_);
  if (parent_ != nullptr) parent_->child_ = this;
  for (Context *c = parent_; c != nullptr; c = c->parent_) root_ = c;
  if (root_ != nullptr) {
    for (int32_t i = 0; i < root_->trackerCount_; ++i) {
      ELEMENTTRACKERtag *t = &root_->trackers_[i];
      trackerMap_.put(t->nodeInfo->index, t);
    }
  }
  stack_->contextLinked(type_);
  inChain_ = 1;
  stack_->trackersChanged();
}

Context::~Context() {
  // The stack may remember trackers of this context.
  if (inChain_) stack_->contextUnlinked(type_);
  stack_->trackersChanged();
  // An open node that was never attached has no other owner (a unique node
  // waiting for its release, say, when the stack goes away without
  // finishing its contexts).  All are picked before any goes, since one may
  // hold the open nodes of later trackers.
  XNode *loose[MAX_TRACKERS];
  int32_t looseCount = 0;
  for (int32_t i = 0; i < trackerCount_; ++i) {
    ELEMENTTRACKERtag &t = trackers_[i];
    if (t.openNode != nullptr && !t.openNode->isNodeAttached()) loose[looseCount++] = t.openNode;
  }
  for (int32_t i = 0; i < looseCount; ++i) delete loose[i];
  for (int32_t i = 0; i < trackerCount_; ++i) {
    delete trackers_[i].defaultAttributes;
    delete trackers_[i].childTrackers;
  }
}

void Context::init() { state_ = INITIALISED; }

void Context::start() {
  state_ = STARTING;
  if (parent_ != nullptr && parent_->isTerminatingContext()) {
    terminating_ = 1;
    stack_->trackersChanged();
  }
  init();
  if (state_ != INITIALISED) throw QelErrException(18, "Context::start(): init() call wasn't passed through");
  state_ = STARTED;
}

ELEMENTTRACKERtag *Context::newTracker(const XNodeInfo &element, uint32_t flags) {
  if (trackerCount_ >= MAX_TRACKERS) throw QelErrException(15, "Number of element trackers exceeds maximum");
  ELEMENTTRACKERtag *t = &trackers_[trackerCount_++];
  t->owner = this;
  t->nodeInfo = &element;
  if (flags & UNIQUE) t->uniqueNodes = stack_->getUniqueNodeMap(element);
  if (flags & FRAGMENT) t->fragment = 1;
  return t;
}

void Context::registerElement(const XNodeInfo &element, uint32_t flags) {
  if (terminating_) return;
  ELEMENTTRACKERtag *t = newTracker(element, flags);
  trackerMap_.put(element.index, t);
  stack_->trackersChanged();
}

ELEMENTTRACKERtag *Context::findParentTracker(const XNodeInfo &parent) {
  for (Context *c = this; c != nullptr; c = c->parent_) {
    ELEMENTTRACKERtag *t = c->getElementTracker(parent);
    if (t != nullptr) return t;
  }
  return nullptr;
}

void Context::registerElement(const XNodeInfo &element, const XNodeInfo &parent, uint32_t flags) {
  if (terminating_) return;
  ELEMENTTRACKERtag *t = newTracker(element, flags);
  t->parent = findParentTracker(parent);
  if (t->parent == nullptr) throw QelErrException(15, "Parent element tracker not found");
  trackerMap_.put(element.index, t);
  stack_->trackersChanged();
}

void Context::inheritElement(const XNodeInfo &element) {
  if (terminating_) return;
  ELEMENTTRACKERtag *found = nullptr;
  for (Context *c = parent_; c != nullptr && found == nullptr; c = c->parent_) found = c->trackerMap_.get(element.index);
  if (found == nullptr && root_ != nullptr) found = root_->getElementTracker(element);
  if (found == nullptr) return;
  if (found->owner->isInlineContext()) {
    throw QelErrException(15, "Context::inheritElement: can't inherit elements from an inline context");
  }
  trackerMap_.put(element.index, found);
  stack_->trackersChanged();
}

ELEMENTTRACKERtag *Context::getElementTracker(const XNodeInfo &element) {
  if (terminating_) return nullptr;
  return trackerMap_.get(element.index);
}

ELEMENTTRACKERtag *Context::search(const XNodeInfo &element, const Context *limit) {
  if (terminating_) return nullptr;
  for (Context *c = this; c != nullptr; c = c->parent_) {
    ELEMENTTRACKERtag *t = c->trackerMap_.get(element.index);
    if (t != nullptr) return t;
    if (!c->inheritElements_ || c == limit) break;
  }
  return nullptr;
}

ELEMENTTRACKERtag *Context::findElementTracker(const XNodeInfo &element) { return search(element, nullptr); }

ELEMENTTRACKERtag *Context::findElementTracker(const XNodeInfo &element, Context &limit) {
  return search(element, &limit);
}

uint32_t Context::isParentContextStarted(uint32_t type) const {
  for (const Context *c = parent_; c != nullptr; c = c->parent_) {
    if (c->type_ == type) return 1;
  }
  return 0;
}

void Context::unlink() {
  if (inChain_) stack_->contextUnlinked(type_);
  inChain_ = 0;
  stack_->trackersChanged();
  if (child_ != nullptr) child_->parent_ = parent_;
  if (parent_ != nullptr) parent_->child_ = child_;
  parent_ = nullptr;
  child_ = nullptr;
}

void Context::finish() {
  if (state_ != STARTED) throw QelErrException(18, "Context.finish(): can't finish context in current state");
  state_ = FINISHED;
  try {
    stack_->contextFinishing(*this);
    for (int32_t i = 0; i < trackerCount_; ++i) stack_->releaseNode(trackers_[i]);
  } catch (...) {
    // The chain must not keep a finished context, or nothing below it could
    // ever be finished again.
    unlink();
    throw;
  }
  unlink();
}

void Context::forgetContext(const Context &gone) {
  stack_->trackersChanged();
  uint32_t n = trackerMap_.count();
  uint32_t *keys = trackerMap_.keys();
  ELEMENTTRACKERtag **values = trackerMap_.values();
  for (uint32_t i = 0; i < n; ++i) {
    if (values[i]->owner != &gone) continue;
    trackerMap_.remove(keys[i]);
    // What the entry had shadowed: the bottom's declaration of the element.
    ELEMENTTRACKERtag *base = root_ != nullptr && root_ != &gone ? root_->trackerMap_.get(keys[i]) : nullptr;
    if (base != nullptr && base->owner == root_) trackerMap_.put(keys[i], base);
  }
  delete[] keys;
  delete[] values;
  for (int32_t i = 0; i < trackerCount_; ++i) {
    ELEMENTTRACKERtag &t = trackers_[i];
    if (t.parent != nullptr && t.parent->owner == &gone) {
      const XNodeInfo &parentElement = *t.parent->nodeInfo;
      t.parent = nullptr;
      if (parent_ != nullptr) t.parent = parent_->findParentTracker(parentElement);
    }
  }
}
