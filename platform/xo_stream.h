// XML object tree (XO): what a producer and a consumer on another thread
// share while a document is written as it is made.  Internal to the
// platform library.
//
// The producer works on its own records without a lock; after each of its
// reads the host publishes (XOPublish), which copies, under the lock, how
// far each lane has come and which fragments have ended.  The consumer
// reads only what has been published, and waits (on the lock's condition)
// where the answer it is asked for is not decided yet.  What it has gone
// past it declares, lane by lane, in one word each; the producer lets go
// of the chunks below those words whenever it publishes.  So the only
// costs of the hand-over are one locked copy of a few words a batch, and a
// wake-up where one side waits for the other.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/xo.h"
#include "platform/xo_tree.h"

namespace xo {

// The consumer's answer when it waits for something that will not come: the
// producer finished without it.
constexpr uint32_t NOTHING_MORE = BAD_STATE;

// The producer is held back while more than this many records it has
// published are not read yet and the consumer is busy (it is let go as
// soon as the consumer waits, so that a consumer waiting for more never
// holds the producer): under 1 MiB of a text's tree, a few batches.  Small,
// so that a short document already reaches the peak a long one keeps.
constexpr uint64_t STREAM_UNREAD_RECORDS = 12 << 10;

struct LaneView {
  uint32_t end;      // the lane's records below this index are published
  uint8_t ended;     // the fragment's root has ended
  uint8_t complete;  // it has, and so has every fragment started inside it
};

struct Stream {
  explicit Stream(XoTree &t) : tree(t) {}

  XoTree &tree;
  XOCONSUMERPROC run = nullptr;
  void *user = nullptr;
  std::thread thread;

  std::mutex m;
  std::condition_variable toConsumer;  // a publish, or the producer's end
  std::condition_variable toProducer;  // the consumer moved on, waits or ended
  // Under m.
  uint64_t epoch = 0;
  std::vector<LaneView> shared;    // by lane, as of the last publish
  std::vector<uint32_t> changed;   // lanes changed since the consumer last looked
  std::vector<uint8_t> queued;     // by lane: in changed
  uint32_t chunks = 0;             // node chunks published (below this number)
  uint32_t giveUp = 0;             // the producer's failure: the consumer's waits end with it
  bool producerDone = false;       // nothing more will be published
  bool consumerWaiting = false;
  bool producerWaiting = false;
  bool consumerDone = false;
  uint32_t consumerStatus = 0;
  // What the consumer ended with instead of a status (a bail-out, say):
  // thrown again on the host's thread when it finishes the consumer.
  std::exception_ptr consumerThrew;
  // Read without the lock by the consumer, to wake a producer held back.
  std::atomic<bool> producerHeld{false};

  // The lowest record of each lane the consumer may still read: the
  // producer lets go of what lies below.
  StableTable<std::atomic<uint32_t>> consumed;

  // The consumer's own.
  uint64_t seen = 0;
  // By lane, as far as it has looked (zero for a lane it has not seen):
  // read at every step, so kept where no bounds need checking.
  StableTable<LaneView> view;
  uint32_t viewChunks = 0;
  std::vector<uint32_t> declared;  // what it stored in consumed, by lane
  uint32_t notifiedChunk = NONE;   // a held producer was last woken for this chunk

  // The producer's own: the lanes that may still hold chunks.
  std::vector<uint32_t> held;

  // Consumer side.  Takes what has been published since the last look;
  // with `wait`, first waits for a publish that it has not seen.  Answers
  // OK, the producer's failure, or NOTHING_MORE when the producer has
  // finished and nothing new came.
  uint32_t refresh(bool wait);
  const LaneView &laneView(uint32_t lane) const { return view[lane]; }
  uint32_t declaredOf(uint32_t lane) const { return lane < declared.size() ? declared[lane] : 0; }
  // Everything below `position` in the lane is done with.
  void declare(uint32_t lane, uint32_t position);

  // Producer side: lets go of what the consumer has declared done with.
  void reclaim();
  // Records published and not read yet (near enough: indexes of a lane
  // skip the chunks of others).
  uint64_t unread() const;
};

}  // namespace xo
