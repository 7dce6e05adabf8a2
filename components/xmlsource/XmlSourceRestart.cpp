// Restart: an expat parser cannot be repositioned, so each file keeps the
// text that brings a fresh parser into the same state (the prolog and the
// open start tags), in the save data while it is short and in a few
// snapshots, thinning out towards the start of the file, once it is not.
#include <cstring>

#include "components/xmlsource/XmlSource.h"
#include "platform/xo.h"

namespace vxquor {

namespace {
constexpr uint32_t kTokenFile = 1;
constexpr uint32_t kTokenReader = 2;
constexpr uint32_t kTokenParser = 3;
}  // namespace

uint32_t XmlSource::token(int list, uint32_t kind) const {
  return stamp_ | (static_cast<uint32_t>(list + 1) << 2) | kind;
}

int XmlSource::listOfToken(uint32_t token, uint32_t kind) const {
  if ((token & 0xFFFF0000u) != stamp_ || (token & 3u) != kind) return -1;
  int list = static_cast<int>((token & 0xFFFFu) >> 2) - 1;
  return list >= 0 && static_cast<size_t>(list) < lists_.size() ? list : -1;
}

void XmlSource::recordLevel(int level) {
  LevelRow &row = levels_[level];
  SaveLevel &rec = save_->level[level];
  rec.fileId = row.fileId;
  rec.zero1 = 0;
  rec.lineFeedPending = lineFeedPending_ ? 1 : 0;
  rec.file = token(row.list, kTokenFile);
  rec.reader = token(row.list, kTokenReader);
  rec.parser = token(row.list, kTokenParser);
  rec.position = position(row);
  rec.depth = row.depth;
  rec.textLength = 0;
  std::memset(rec.text, 0, sizeof rec.text);
  save_->deepest = deepest_;
  save_->zero = 0;
  save_->activeFragment = activeFragment_;
}

void XmlSource::storeData(int level) {
  LevelRow &row = levels_[level];
  if (row.list < 0) return;
  ReserveList &l = lists_[row.list];
  recordLevel(level);
  SaveLevel &rec = save_->level[level];
  l.currentPosition = rec.position;
  if (l.text.size() <= kRecordTextMax) {
    std::memcpy(rec.text, l.text.data(), l.text.size());
    rec.textLength = static_cast<uint16_t>(l.text.size());
    return;
  }
  if (l.snapshots.size() < kSnapshotCount) {
    l.snapshots.push_back(Snapshot{l.currentPosition, std::string(l.text.data(), l.text.size())});
    if (l.snapshots.size() == kSnapshotCount) l.spacing = static_cast<int32_t>(l.snapshots.back().position / 5);
    return;
  }
  int k = selectRemovableData(l);
  if (k >= 0) pushReserveData(l, k);
}

int XmlSource::selectRemovableData(ReserveList &list) {
  int64_t spacing = list.spacing;
  int64_t newest = list.snapshots.back().position;
  int64_t cur = list.currentPosition;
  if ((cur > newest ? cur - newest : newest - cur) < spacing) return -1;
  int k = list.nextDrop;
  int64_t before = k == 0 ? 0 : list.snapshots[k - 1].position;
  if (static_cast<int64_t>(list.snapshots[k].position) - before >= spacing) {
    k = (k + 1) % 2;
    list.nextDrop = static_cast<uint16_t>(k);
    if (k == 0) list.spacing *= 2;
  }
  return k;
}

void XmlSource::pushReserveData(ReserveList &list, int k) {
  Snapshot reused = std::move(list.snapshots[k]);
  list.snapshots.erase(list.snapshots.begin() + k);
  reused.position = list.currentPosition;
  reused.text.assign(list.text.data(), list.text.size());
  list.snapshots.push_back(std::move(reused));
}

bool XmlSource::validSave() const {
  if (!opened_) return false;
  if (save_->deepest < 0 || save_->deepest > 1) return false;
  for (int level = 0; level <= save_->deepest; ++level) {
    const SaveLevel &rec = save_->level[level];
    int li = listOfToken(rec.file, kTokenFile);
    if (li < 0 || listOfToken(rec.reader, kTokenReader) != li || listOfToken(rec.parser, kTokenParser) != li)
      return false;
    // The main file at level 0, an entity's file at level 1.
    if (lists_[li].hasContext != (level == 1)) return false;
    if (rec.textLength > kRecordTextMax || rec.depth < 0 || rec.depth > kMaxDepth || rec.lineFeedPending > 1)
      return false;
  }
  return true;
}

uint32_t XmlSource::tell() {
  if (!opened_) return kStatusFailed;
  if (!saving_) {
    // Saving has stopped (the save text would have outgrown its buffer, or
    // the main file has ended): no read stores a record any more, and the
    // last one stored no longer matches the parse.  Each level is recorded
    // here whole, without a save text, so that a restart goes through the
    // nearest snapshot, or reads the file from its start.
    for (int level = 0; level <= deepest_; ++level) recordLevel(level);
    return 0;
  }
  for (int level = 0; level <= deepest_; ++level) {
    save_->level[level].position = position(levels_[level]);
    if (level == deepest_) save_->level[level].lineFeedPending = lineFeedPending_ ? 1 : 0;
  }
  save_->deepest = deepest_;
  save_->activeFragment = activeFragment_;
  return 0;
}

uint32_t XmlSource::seek() {
  if (!validSave()) {
    fail("no valid saved position");
    return kStatusFailed;
  }
  failed_ = false;
  error_.clear();
  current_ = deepest_ = save_->deepest;
  XOSetActiveFragment(xo(), save_->activeFragment);
  // Entity parsers hang on the main file's parser, which is reset below.
  for (ReserveList &l : lists_) {
    if (l.hasContext && l.parser != nullptr) {
      XML_ParserFree(l.parser);
      l.parser = nullptr;
      forgetAttributeAddresses();
    }
  }
  for (FragmentSpec &f : fragments_) f.open.clear();
  activeFragment_ = 0;
  breakFlag_ = 0;
  levels_[1] = LevelRow{};
  uint32_t status = 0;
  for (int level = 0; level <= deepest_ && status == 0; ++level) {
    const SaveLevel &rec = save_->level[level];
    int li = listOfToken(rec.file, kTokenFile);
    ReserveList &l = lists_[li];
    LevelRow &row = levels_[level];
    row = LevelRow{};
    row.fileId = rec.fileId;
    row.file = l.file;
    row.reader = l.reader;
    row.list = li;
    if (level == 1) recreateEntityParser(l);
    row.parser = l.parser;
    if (row.parser == nullptr) {
      fail("out of memory");
      status = kStatusFailed;
      break;
    }
    // Replays run at this level.
    int16_t keep = current_;
    current_ = static_cast<int16_t>(level);
    status = smartRestart(level, rec.position);
    current_ = keep;
    row.depth = rec.depth;
  }
  // The replays rebuilt which fragments are open; the innermost is the saved one.
  for (FragmentSpec &f : fragments_)
    for (auto &o : f.open) {
      if (o.first == kUnknownFragment) o.first = save_->activeFragment;
      if (o.second == kUnknownFragment) o.second = save_->activeFragment;
    }
  activeFragment_ = save_->activeFragment;
  lineFeedPending_ = save_->level[deepest_].lineFeedPending != 0;
  inCData_ = cdataPending_ = false;
  text_.clear();
  return status;
}

bool XmlSource::resetParser(int level) {
  LevelRow &row = levels_[level];
  ReserveList &l = lists_[row.list];
  if (level == 0) {
    if (!XML_ParserReset(row.parser, nullptr)) return false;
    setHandlers(row.parser, true);
  } else {
    recreateEntityParser(l);
    row.parser = l.parser;
    if (row.parser == nullptr) return false;
  }
  row.fed = row.fedBase = row.consumed = 0;
  forgetNuls(row);
  row.openIds.clear();
  row.fileBase = 0;
  row.ended = false;
  return true;
}

bool XmlSource::replayTo(int level, uint32_t wanted) {
  LevelRow &row = levels_[level];
  for (;;) {
    if (VwCharTell(row.reader) >= wanted) return true;
    bool ended = false;
    if (!parseSegment(row, wanted, &ended)) return false;
    if (ended) return true;
  }
}

// The parser stands at the wanted position: the file reads on from there.
uint32_t XmlSource::endRestart(int level, uint32_t wanted, bool replayed) {
  LevelRow &row = levels_[level];
  if (!replayed || failed_) {
    fail("the saved position does not parse");
    return kStatusFailed;
  }
  if (VwCharSeek(row.reader, static_cast<int32_t>(wanted), 0) != 0) {
    fail("cannot position the file");
    return kStatusFailed;
  }
  row.fedBase = row.consumed = row.fed;
  row.fileBase = wanted;
  forgetNuls(row);
  return 0;
}

uint32_t XmlSource::smartRestart(int level, uint32_t wanted) {
  LevelRow &row = levels_[level];
  ReserveList &l = lists_[row.list];
  if (!resetParser(level)) {
    fail("cannot reset the parser");
    return kStatusFailed;
  }
  emit_ = track_ = true;
  if (wanted == 0) {
    if (level == 0) documentStarted_ = false;
    l.text.clear();
    row.depth = 0;
    if (VwCharSeek(row.reader, 0, 0) != 0) {
      fail("cannot position the file");
      return kStatusFailed;
    }
    return 0;
  }
  const SaveLevel &rec = save_->level[level];
  bool ok = true;
  emit_ = false;
  if (rec.textLength > 0) {
    l.text.assign(rec.text, rec.textLength);
    track_ = false;
    ok = XML_Parse(row.parser, l.text.data(), static_cast<int>(l.text.size()), XML_FALSE) != XML_STATUS_ERROR;
    row.fed += static_cast<int64_t>(l.text.size());
  } else {
    int s = -1;
    for (size_t i = 0; i < l.snapshots.size(); ++i)
      if (l.snapshots[i].position <= wanted) s = static_cast<int>(i);
    if (s < 0) {
      emit_ = track_ = true;
      return naiveRestart(level, wanted);
    }
    const Snapshot snap = l.snapshots[s];
    track_ = false;
    ok = XML_Parse(row.parser, snap.text.data(), static_cast<int>(snap.text.size()), XML_FALSE) !=
         XML_STATUS_ERROR;
    row.fed += static_cast<int64_t>(snap.text.size());
    // From the snapshot on, the save text is rebuilt as the file is replayed.
    l.text.assign(snap.text.data(), snap.text.size());
    track_ = true;
    ok = ok && VwCharSeek(row.reader, static_cast<int32_t>(snap.position), 0) == 0 && replayTo(level, wanted);
  }
  emit_ = track_ = true;
  return endRestart(level, wanted, ok);
}

uint32_t XmlSource::naiveRestart(int level, uint32_t wanted) {
  LevelRow &row = levels_[level];
  ReserveList &l = lists_[row.list];
  if (!resetParser(level)) {
    fail("cannot reset the parser");
    return kStatusFailed;
  }
  l.text.clear();
  emit_ = false;
  track_ = true;
  bool ok = VwCharSeek(row.reader, 0, 0) == 0 && replayTo(level, wanted);
  emit_ = true;
  return endRestart(level, wanted, ok);
}

}  // namespace vxquor
