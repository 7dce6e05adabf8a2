#include "engine/resources/numfmt/FormatSpecMap.h"

#include "engine/contexts/ContextStack.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "engine/resources/numfmt/FormatSpecStream.h"
#include "types/CellValues.h"
#include "types/DateValues.h"
#include "util/WString.h"
#include "vocabulary/sheet/SheetElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

const SpreadsheetCellOrValue FormatSpecMap::s_zeroValue{VariantValue(0.0f)};

FormatSpecMap::FormatSpecMap(FormatSpecOwner &owner)
    : owner_(&owner),
      saved_(SavedSpecMap::ClassHashCodeProc, SavedSpecMap::ClassEqualsProc, 127),
      globals_(127),
      locals_(127) {}

FormatSpecMap::~FormatSpecMap() { close(); }

void FormatSpecMap::unfile(FormatSpecStream &stream) {
  if (!stream.isFiled()) return;
  // The saved map holds one entry per distinct format; whichever equal
  // stream keyed it, that entry must not outlive or misdescribe this one.
  saved_.remove(&stream);
  stream.setFiled(false);
}

void FormatSpecMap::deleteStream(FormatSpecStream *stream) {
  if (stream == nullptr) return;
  unfile(*stream);
  if (stream == open_) open_ = nullptr;
  if (stream == firstLocal_) firstLocal_ = nullptr;
  delete stream;
}

void FormatSpecMap::deleteAll(StreamMap &map) {
  uint32_t n = map.count();
  FormatSpecStream **streams = map.values();
  map.clear();
  for (uint32_t i = 0; i < n; ++i) deleteStream(streams[i]);
  delete[] streams;
}

void FormatSpecMap::close() {
  deleteAll(globals_);
  deleteAll(locals_);
  saved_.clear();
  open_ = nullptr;
  firstLocal_ = nullptr;
}

FormatSpecStream *FormatSpecMap::begin(StreamMap &map, uint32_t id, bool global) {
  if (open_ != nullptr) return nullptr;
  FormatSpecStream *stream = new FormatSpecStream(*owner_, id, global);
  FormatSpecStream *replaced;
  try {
    replaced = map.put(id, stream);
  } catch (...) {
    delete stream;
    throw;
  }
  // The new stream takes the place of the one it replaces, also as the
  // first local format, so that nothing keeps pointing at the old one.
  bool wasFirst = replaced != nullptr && replaced == firstLocal_;
  deleteStream(replaced);
  if (wasFirst) firstLocal_ = stream;
  open_ = stream;
  return stream;
}

void FormatSpecMap::beginGlobalFormatSpec(uint32_t id) { begin(globals_, id, true); }

void FormatSpecMap::beginLocalFormatSpec(uint32_t id) {
  FormatSpecStream *stream = begin(locals_, id, false);
  if (stream != nullptr && firstLocal_ == nullptr) firstLocal_ = stream;
}

NodeReference *FormatSpecMap::getGlobalFormatSpec(uint32_t id) {
  FormatSpecStream *stream = globals_.get(id);
  return stream != nullptr ? getFormatSpecForStream(*stream) : nullptr;
}

NodeReference *FormatSpecMap::getLocalFormatSpec() {
  return firstLocal_ != nullptr ? getFormatSpecForStream(*firstLocal_) : nullptr;
}

void FormatSpecMap::clearLocalFormatSpecs() {
  deleteAll(locals_);
  firstLocal_ = nullptr;
}

FormatSpecStream *FormatSpecMap::changing() {
  if (open_ != nullptr) unfile(*open_);
  return open_;
}

void FormatSpecMap::onEditCharStyle() {
  if (open_ != nullptr) open_->onEditCharStyle();
}

void FormatSpecMap::appendText(const wchar16 *text, uint32_t length) {
  if (FormatSpecStream *s = changing()) s->appendText(text, length);
}

void FormatSpecMap::appendNumberFormatCode(const WString &code) {
  if (FormatSpecStream *s = changing()) s->appendNumberFormatCode(code);
}

void FormatSpecMap::appendDateFormatCode(const WString &code) {
  if (FormatSpecStream *s = changing()) s->appendDateFormatCode(code);
}

void FormatSpecMap::appendTimeFormatCode(const WString &code) {
  if (FormatSpecStream *s = changing()) s->appendTimeFormatCode(code);
}

void FormatSpecMap::appendFillFormatCode(const WString &text, bool repeat) {
  if (FormatSpecStream *s = changing()) s->appendFillFormatCode(text, repeat);
}

void FormatSpecMap::appendFillFormatCode(bool repeat) {
  if (FormatSpecStream *s = changing()) s->appendFillFormatCode(repeat);
}

void FormatSpecMap::applyScaleFactor(double factor) {
  if (FormatSpecStream *s = changing()) s->applyScaleFactor(factor);
}

void FormatSpecMap::applyCriterionId(uint32_t criterionId, uint32_t criterionFlags, uint32_t word,
                                     uint32_t targetId) {
  if (FormatSpecStream *s = changing()) s->applyCriterionId(criterionId, criterionFlags, word, targetId);
}

void FormatSpecMap::applyCriterionValue(double value) {
  if (FormatSpecStream *s = changing()) s->applyCriterionValue(value);
}

int32_t FormatSpecMap::formatNumber(double value, uint32_t id, WString &out) {
  FormatSpecStream *stream = globals_.get(id);
  return stream != nullptr ? stream->formatNumber(*this, value, out) : 0;
}

FormatSpecStream *FormatSpecMap::getFormatSpecStreamForCondition(const FormatSpecCondition &condition) const {
  uint32_t id = condition.getTargetId();
  if (condition.getCriterionFlags() & FormatSpecCondition::LOCAL_TARGET) return locals_.get(id);
  FormatSpecStream *stream = globals_.get(id);
  return stream != nullptr ? stream : locals_.get(id);
}

NodeReference *FormatSpecMap::getFormatSpecForStream(FormatSpecStream &stream) {
  NodeReference *saved = saved_.get(&stream);
  if (saved != nullptr) return saved;
  saved = saveStream(stream);
  // Filed also when nothing was built, so that a later request tries again.
  saved_.put(&stream, saved);
  stream.setFiled(true);
  return saved;
}

namespace {

// Appends the node to the parent; a node that cannot be attached is freed.
void attach(XNode &parent, XNode *child) {
  try {
    parent.appendChild(*child);
  } catch (...) {
    delete child;
    throw;
  }
}

const wchar16 GENERAL_CODE[] = {'[', 'G', 'e', 'n', 'e', 'r', 'a', 'l', ']', 0};

}  // namespace

NodeReference *FormatSpecMap::saveStream(FormatSpecStream &stream) {
  ContextStack &stack = owner_->getContextStack();
  XNode *spec = stack.createNode(SsFormatSpec::NODE_INFO);
  if (spec == nullptr) return nullptr;

  XNode *def = stack.createXNode(SsDefaultFormat::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  attach(*spec, def);
  static_cast<SsDefaultFormat *>(def)->setScaleFactor(static_cast<float>(stream.getScaleFactor()));
  saveFormatRuns(stream, *def);
  def->producerDone();

  for (int32_t i = 0; i < stream.getConditionCount(); ++i) {
    FormatSpecCondition &condition = stream.getCondition(i);
    FormatSpecStream *target = getFormatSpecStreamForCondition(condition);
    if (target == nullptr) continue;
    XNode *copy = condition.getNode().clone();
    // The scale of the format being written, not of the target.
    static_cast<SsAbstractFormat *>(copy)->setScaleFactor(static_cast<float>(stream.getScaleFactor()));
    attach(*spec, copy);
    saveFormatRuns(*target, *copy);
    copy->producerDone();
  }
  return stack.releaseNode(SsFormatSpec::NODE_INFO);
}

void FormatSpecMap::saveFormatRuns(FormatSpecStream &stream, XNode &parent) {
  ContextStack &stack = owner_->getContextStack();
  if (stream.getRunCount() == 0) {
    XNode *run = stack.createXNode(SsFormatRun::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    attach(parent, run);
    XNode *code = stack.createXNode(SsNumberFormatCode::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    attach(*run, code);
    static_cast<SsNumberFormatCode *>(code)->setFormat(GENERAL_CODE);
    code->producerDone();
    run->producerDone();
    return;
  }
  for (int32_t r = 0; r < stream.getRunCount(); ++r) {
    const FormatSpecRun &source = stream.getRun(r);
    XNode *run = stack.createXNode(SsFormatRun::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    attach(parent, run);
    if (source.getStyle() != nullptr) static_cast<SsFormatRun *>(run)->setStyle(*source.getStyle());
    for (int32_t i = 0; i < source.getItemCount(); ++i) {
      const FormatSpecItem &item = source.getItem(i);
      XNode *child;
      if (item.kind == FormatSpecItem::TEXT) {
        // An empty text (left by a fill code that took the only unit) has
        // nothing to write, and a text node without a value is refused by
        // the writer.
        if (item.length == 0) continue;
        child = stack.createTextNode(item.text, item.length);
      } else {
        child = item.node->clone();
      }
      attach(*run, child);
      child->producerDone();
    }
    run->producerDone();
  }
}
