#include "engine/QuorChunkerApi.h"

#include "engine/QuorChunker.h"
#include "platform/utbail.h"
#include "util/Exception.h"

namespace {

constexpr uint32_t STATUS_BADPARAM = 15;
constexpr uint32_t STATUS_EXCEPTION = 977;

// A platform status travels as the low half of a QelErrException's code;
// any other failure of ours is 977.  That includes failures of the
// language's own (a refused allocation, a length that cannot be held): an
// exception that leaves a host's call into a plain C function ends the
// host, so nothing but the host's own bail-out goes on to the host.
template <typename F>
uint32_t guarded(QuorChunker *chunker, F call) {
  if (chunker == nullptr) return STATUS_BADPARAM;
  try {
    return call(*chunker);
  } catch (const QelErrException &e) {
    return e.getCode() & 0xFFFF;
  } catch (const Exception &) {
    return STATUS_EXCEPTION;
  } catch (const UTBailOutError &) {
    throw;
  } catch (...) {
    return STATUS_EXCEPTION;
  }
}

}  // namespace

// Null when the engine cannot be made (its memory is freed by then).
QUOR_API QuorChunker *CreateQuorChunker(void) {
  try {
    return new QuorChunker();
  } catch (const UTBailOutError &) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

QUOR_API void DestroyQuorChunker(QuorChunker *chunker) { delete chunker; }

QUOR_API uint32_t QuorChunkerOpen(QuorChunker *chunker, void *exportHandle, FILTERtag *record, uint32_t a,
                                  uint32_t b) {
  return guarded(chunker, [&](QuorChunker &c) {
    return c.componentOpen(exportHandle, record, static_cast<uint16_t>(a), static_cast<uint16_t>(b));
  });
}

QUOR_API uint32_t QuorChunkerClose(QuorChunker *chunker, FILTERtag *record, void *w2) {
  return guarded(chunker, [&](QuorChunker &c) { return c.componentClose(record, w2); });
}

QUOR_API uint32_t QuorChunkerSection(QuorChunker *chunker, FILTERtag *record, void *xo) {
  return guarded(chunker, [&](QuorChunker &c) { return c.componentSection(record, xo); });
}

QUOR_API uint32_t QuorChunkerRead(QuorChunker *chunker, FILTERtag *record, void *xo) {
  return guarded(chunker, [&](QuorChunker &c) { return c.componentRead(record, xo); });
}

QUOR_API uint32_t QuorChunkerDoSpecial(QuorChunker *chunker, FILTERtag *record, uint32_t w2, uint32_t w3,
                                       uint32_t w4, uint32_t w5, uint32_t w6, uint32_t w7) {
  return guarded(chunker, [&](QuorChunker &c) { return c.componentDoSpecial(record, w2, w3, w4, w5, w6, w7); });
}

QUOR_API uint32_t QuorChunkerSeek(QuorChunker *chunker, FILTERtag *record, void *xo) { return 0; }

QUOR_API uint32_t QuorChunkerTell(QuorChunker *chunker, FILTERtag *record, void *xo) { return 0; }

QUOR_API uint32_t QuorChunkerGetStatistics(QuorChunker *chunker, uint32_t *unbuiltCalls, uint32_t *droppedText) {
  if (chunker == nullptr) return STATUS_BADPARAM;
  const VChunker &c = *chunker;
  if (unbuiltCalls != nullptr) *unbuiltCalls = c.getUnbuiltCallCount();
  if (droppedText != nullptr) *droppedText = c.getDroppedTextCount();
  return 0;
}
