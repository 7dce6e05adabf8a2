// XML object tree (XO): a consumer on a thread of its own that reads the
// document while it is made (the hand-over is described in xo_stream.h).
#include "platform/xo_stream.h"

#include <new>

#include "platform/xo_read.h"

namespace xo {

// Made in xo_read.cpp: the reading side's state, registry bound, ready for
// a consumer on another thread.
void prepareReader(XoTree &t);

XoTree::~XoTree() {
  if (stream_ == nullptr) return;
  {
    // A tree destroyed under a running consumer: its waits end first.
    std::lock_guard<std::mutex> lock(stream_->m);
    if (!stream_->consumerDone && stream_->giveUp == 0) stream_->giveUp = BAD_STATE;
    stream_->producerDone = true;
    stream_->toConsumer.notify_all();
  }
  if (stream_->thread.joinable()) stream_->thread.join();
  delete stream_;
}

uint32_t XoTree::startStream() {
  if (phase_ != NOT_STARTED || stream_ != nullptr) return BAD_STATE;
  stream_ = new Stream(*this);
  breakAtTaken_ = bytes_.taken + STREAM_BATCH_BYTES;
  return OK;
}

void XoTree::publish() {
  Stream &s = *stream_;
  // The active lane is written to without being touched again.
  touch(active_);
  std::lock_guard<std::mutex> lock(s.m);
  for (uint32_t lane : touched_) {
    isTouched_[lane] = 0;
    // Before the document starts there is nothing to tell.
    if (lane >= fragments_.size()) continue;
    const XoFragment &f = fragments_[lane];
    bool ended = lane == 0 ? phase_ == ENDED : f.ended;
    LaneView v{nodes_.laneEnd(lane), static_cast<uint8_t>(ended), static_cast<uint8_t>(ended && f.openInside == 0)};
    if (lane >= s.shared.size()) {
      s.shared.resize(lane + 1, LaneView{0, 0, 0});
      s.queued.resize(lane + 1, 0);
    }
    if (lane >= published_.size()) {
      published_.resize(lane + 1, 0);
      s.held.push_back(lane);
    }
    s.shared[lane] = v;
    published_[lane] = v.end;
    if (!s.queued[lane]) {
      s.queued[lane] = 1;
      s.changed.push_back(lane);
    }
  }
  touched_.clear();
  activePublished_ = publishedEnd(active_);
  s.chunks = nodes_.chunkCount();
  ++s.epoch;
  breakAtTaken_ = bytes_.taken + STREAM_BATCH_BYTES;
  if (s.consumerWaiting) s.toConsumer.notify_one();
}

uint32_t Stream::refresh(bool wait) {
  std::unique_lock<std::mutex> lock(m);
  bool fresh = epoch != seen;
  if (wait && !fresh) {
    consumerWaiting = true;
    // A producer held back must not wait for a consumer that waits for it.
    if (producerWaiting) toProducer.notify_one();
    toConsumer.wait(lock, [&] { return epoch != seen || giveUp != 0 || producerDone; });
    consumerWaiting = false;
    fresh = epoch != seen;
  }
  for (uint32_t lane : changed) {
    view[lane] = shared[lane];
    queued[lane] = 0;
  }
  changed.clear();
  viewChunks = chunks;
  seen = epoch;
  if (giveUp != 0) return giveUp;
  return wait && !fresh ? NOTHING_MORE : OK;
}

void Stream::declare(uint32_t lane, uint32_t position) {
  if (lane >= declared.size()) declared.resize(lane + 1, 0);
  if (position <= declared[lane]) return;
  declared[lane] = position;
  consumed[lane].store(position, std::memory_order_release);
  // A producer held back is woken once a chunk more lies behind.
  uint32_t chunk = position >> NODE_SHIFT;
  if (chunk != notifiedChunk && producerHeld.load(std::memory_order_relaxed)) {
    notifiedChunk = chunk;
    std::lock_guard<std::mutex> lock(m);
    toProducer.notify_one();
  }
}

uint64_t Stream::unread() const {
  uint64_t n = 0;
  for (uint32_t lane : held) {
    uint32_t end = tree.publishedEnd(lane), below = consumed[lane].load(std::memory_order_acquire);
    if (end > below) n += end - below;
  }
  return n;
}

void Stream::reclaim() {
  for (size_t i = 0; i < held.size();) {
    uint32_t lane = held[i];
    uint32_t below = consumed[lane].load(std::memory_order_acquire);
    // A fragment whose end the consumer has reached needs nothing more.
    bool ended = lane == 0 ? tree.ended() : tree.fragment(lane).ended;
    if (ended && below + 1 >= tree.laneEnd(lane)) {
      tree.releaseLane(lane);
      held[i] = held.back();
      held.pop_back();
      continue;
    }
    if (below > 0) tree.releaseBelow(lane, below);
    ++i;
  }
}

}  // namespace xo

using xo::Stream;
using xo::XoTree;

namespace {

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

void consume(Stream *s) {
  uint32_t st = xo::BAD_STATE;
  std::exception_ptr threw;
  try {
    st = s->run(s->user);
  } catch (...) {
    threw = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(s->m);
  s->consumerDone = true;
  s->consumerStatus = st;
  s->consumerThrew = threw;
  s->toProducer.notify_all();
}

// Once the consumer has ended: its status, or 18 when it ended with 0
// before the document did (nothing reads the tree any more).
uint32_t endedConsumer(const Stream &s, const XoTree &t) {
  if (s.consumerStatus != 0) return s.consumerStatus;
  return t.ended() ? 0 : xo::BAD_STATE;
}

}  // namespace

PLAT_API uint32_t XOStartConsumer(void *xo, XOCONSUMERPROC run, void *user) {
  if (xo == nullptr || run == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  uint32_t st = t.startStream();
  if (st != xo::OK) return st;
  xo::prepareReader(t);
  Stream *s = t.stream();
  s->run = run;
  s->user = user;
  try {
    s->thread = std::thread(consume, s);
  } catch (const std::system_error &) {
    std::lock_guard<std::mutex> lock(s->m);
    s->consumerDone = true;
    s->consumerStatus = xo::BAD_STATE;
  }
  return xo::OK;
}

PLAT_API uint32_t XOPublish(void *xo) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  Stream *s = t.stream();
  if (s == nullptr) return xo::BAD_STATE;
  t.publish();
  s->reclaim();
  std::unique_lock<std::mutex> lock(s->m);
  // Held back while the consumer is busy and far behind; never while it
  // waits, which would wait for this very producer.
  while (!s->consumerDone && !s->consumerWaiting && s->giveUp == 0 && s->unread() > xo::STREAM_UNREAD_RECORDS) {
    s->producerWaiting = true;
    s->producerHeld.store(true, std::memory_order_relaxed);
    s->toProducer.wait(lock);
    s->producerWaiting = false;
    s->producerHeld.store(false, std::memory_order_relaxed);
    lock.unlock();
    s->reclaim();
    lock.lock();
  }
  return s->consumerDone ? endedConsumer(*s, t) : xo::OK;
}

PLAT_API uint32_t XOFinishConsumer(void *xo, uint32_t producerStatus) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  Stream *s = t.stream();
  if (s == nullptr) return xo::BAD_STATE;
  if (producerStatus == 0) t.publish();
  {
    std::lock_guard<std::mutex> lock(s->m);
    if (producerStatus != 0 && s->giveUp == 0) s->giveUp = producerStatus;
    s->producerDone = true;
    s->toConsumer.notify_all();
  }
  if (s->thread.joinable()) s->thread.join();
  s->reclaim();
  // A consumer that ended because the producer gave up says nothing more.
  if (producerStatus != 0) return producerStatus;
  std::exception_ptr threw;
  {
    std::lock_guard<std::mutex> lock(s->m);
    std::swap(threw, s->consumerThrew);
  }
  if (threw) std::rethrow_exception(threw);
  std::lock_guard<std::mutex> lock(s->m);
  return endedConsumer(*s, t);
}

PLAT_API uint32_t XOWaitForConsumer(void *xo) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  Stream *s = tree(xo)->stream();
  if (s == nullptr) return xo::BAD_STATE;
  std::unique_lock<std::mutex> lock(s->m);
  while (!s->consumerDone && !(s->consumerWaiting && s->seen == s->epoch)) {
    s->producerWaiting = true;
    s->toProducer.wait(lock);
    s->producerWaiting = false;
  }
  return xo::OK;
}

PLAT_API uint32_t XOIsStreaming(void *xo) { return xo != nullptr && tree(xo)->stream() != nullptr ? 1 : 0; }

PLAT_API uint32_t XOGetTreeBytes(void *xo, uint64_t *held, uint64_t *taken) {
  if (xo == nullptr || held == nullptr || taken == nullptr) return xo::BAD_ARGUMENT;
  const xo::ChunkBytes &b = tree(xo)->chunkBytes();
  *held = static_cast<uint64_t>(b.live);
  *taken = b.taken;
  return xo::OK;
}
