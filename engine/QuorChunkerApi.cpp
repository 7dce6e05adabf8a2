#include "engine/QuorChunkerApi.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "engine/QuorChunker.h"
#include "platform/utbail.h"
#include "util/Exception.h"

namespace {

constexpr uint32_t STATUS_BADPARAM = 15;
constexpr uint32_t STATUS_EXCEPTION = 977;

// The text of the failure each engine answered last with a status, for a
// host that wants to say more than the number.  Kept beside the engines:
// failing is rare, and the engine's own state stays as the conversion
// left it.
std::mutex g_errorsMutex;
std::unordered_map<const QuorChunker *, std::string> g_errors;

void noteError(const QuorChunker *chunker, const char *text) {
  std::string message = text != nullptr ? text : "";
  // The message without the code the exception puts before it: the
  // status says that.
  if (message.compare(0, 3, "[0x") == 0 && message.find("] ") != std::string::npos) {
    message.erase(0, message.find("] ") + 2);
  }
  std::lock_guard<std::mutex> lock(g_errorsMutex);
  g_errors[chunker] = message;
}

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
    noteError(chunker, e.getMessageText());
    return e.getCode() & 0xFFFF;
  } catch (const Exception &e) {
    noteError(chunker, e.getMessageText());
    return STATUS_EXCEPTION;
  } catch (const UTBailOutError &) {
    throw;
  } catch (const std::bad_alloc &) {
    noteError(chunker, "out of memory");
    return STATUS_EXCEPTION;
  } catch (...) {
    noteError(chunker, "");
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

QUOR_API void DestroyQuorChunker(QuorChunker *chunker) {
  {
    std::lock_guard<std::mutex> lock(g_errorsMutex);
    g_errors.erase(chunker);
  }
  delete chunker;
}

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

QUOR_API uint32_t QuorChunkerGetErrorText(QuorChunker *chunker, char *buffer, uint32_t size) {
  if (chunker == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_errorsMutex);
  auto found = g_errors.find(chunker);
  const std::string none;
  const std::string &text = found != g_errors.end() ? found->second : none;
  if (buffer != nullptr && size > 0) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return static_cast<uint32_t>(text.size());
}
