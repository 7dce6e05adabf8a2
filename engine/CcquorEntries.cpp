// The engine's component entries: the frame and the entries that forward to
// the exported engine functions.
#include <cstddef>
#include <type_traits>

#include "components/frame/VwExports.h"
#include "engine/CcquorEntries.h"
#include "engine/QuorChunkerApi.h"

namespace {

struct EngineInstance {
  uint32_t saveData;  // kept for the host, never read
  QuorChunker *chunker;
  VWSORTN soRoutines[VW_SO_ROUTINE_COUNT];
  void *user[2];
};

constexpr uint32_t STATUS_BADPARAM = 15;
constexpr uint32_t STATUS_EXCEPTION = 977;

QuorChunker *chunkerOf(void *instance) {
  return instance == nullptr ? nullptr : static_cast<EngineInstance *>(instance)->chunker;
}

}  // namespace

QUOR_API uint32_t VwComponentOpen(void *exportHandle, FILTERtag *record, uint32_t a, uint32_t b, uint32_t c,
                                  void *instance) {
  if (instance == nullptr) return STATUS_BADPARAM;
  EngineInstance &self = *static_cast<EngineInstance *>(instance);
  // A second open without a close replaces the earlier engine.
  DestroyQuorChunker(self.chunker);
  self.chunker = CreateQuorChunker();
  if (self.chunker == nullptr) return STATUS_EXCEPTION;
  return QuorChunkerOpen(self.chunker, exportHandle, record, a & 0xFFFF, c & 0xFFFF);
}

QUOR_API uint32_t VwComponentClose(FILTERtag *x, void *y, void *instance) {
  QuorChunker *chunker = chunkerOf(instance);
  if (chunker == nullptr) return STATUS_BADPARAM;
  uint32_t status = QuorChunkerClose(chunker, x, y);
  DestroyQuorChunker(chunker);
  static_cast<EngineInstance *>(instance)->chunker = nullptr;
  return status;
}

QUOR_API uint32_t VwComponentSection(FILTERtag *record, void *xo, void *instance) {
  return QuorChunkerSection(chunkerOf(instance), record, xo);
}

QUOR_API uint32_t VwComponentRead(FILTERtag *record, void *xo, void *instance) {
  return QuorChunkerRead(chunkerOf(instance), record, xo);
}

QUOR_API uint32_t VwComponentSeek(FILTERtag *record, void *xo, void *instance) {
  return QuorChunkerSeek(chunkerOf(instance), record, xo);
}

QUOR_API uint32_t VwComponentTell(FILTERtag *record, void *xo, void *instance) {
  return QuorChunkerTell(chunkerOf(instance), record, xo);
}

QUOR_API uint32_t VwComponentDoSpecial(FILTERtag *record, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                                       uint32_t w6, uint32_t w7, void *instance) {
  return QuorChunkerDoSpecial(chunkerOf(instance), record, w2, w3, w4, w5, w6, w7);
}

// The types a host calls these entries through (engine/CcquorEntries.h).
static_assert(std::is_same<decltype(&VwComponentOpen), CCOPENPROC>::value, "open");
static_assert(std::is_same<decltype(&VwComponentRead), CCSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentSection), CCSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentTell), CCSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentSeek), CCSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentClose), CCSTEPPROC>::value,
              "section, read, tell, seek, close");
static_assert(std::is_same<decltype(&VwComponentDoSpecial), CCDOSPECIALPROC>::value, "do-special");

namespace {

const VwComponent kEngine = {
    &kVwEngineFrame,
    {sizeof(EngineInstance), offsetof(EngineInstance, soRoutines), offsetof(EngineInstance, user)},
    {reinterpret_cast<VWPROC>(&VwComponentOpen), nullptr, reinterpret_cast<VWPROC>(&VwComponentSection),
     reinterpret_cast<VWPROC>(&VwComponentRead), reinterpret_cast<VWPROC>(&VwComponentTell),
     reinterpret_cast<VWPROC>(&VwComponentSeek), reinterpret_cast<VWPROC>(&VwComponentClose),
     reinterpret_cast<VWPROC>(&VwComponentDoSpecial)},
    __DATE__,
    __TIME__,
};

}  // namespace

VW_DEFINE_FRAME_DATA_EXPORTS(kEngine)
VW_DEFINE_FRAME_EXPORTS(kEngine, 1, 1, 4, VW_COMMON_ENTRIES_WITH_DATA)

// The engine's statistics of a component instance (QuorChunkerGetStatistics),
// for a host that wants to show what the conversion could not translate.
QUOR_API uint32_t CcquorGetStatistics(void *instance, uint32_t *unbuiltCalls, uint32_t *droppedText) {
  return QuorChunkerGetStatistics(chunkerOf(instance), unbuiltCalls, droppedText);
}
static_assert(std::is_same<decltype(&CcquorGetStatistics), CCSTATISTICSPROC>::value, "statistics");

// The text of the failure behind the last status an entry of the instance
// answered (QuorChunkerGetErrorText).  Kept until the instance is closed.
QUOR_API uint32_t CcquorGetErrorText(void *instance, char *buffer, uint32_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
  return QuorChunkerGetErrorText(chunkerOf(instance), buffer, size);
}
static_assert(std::is_same<decltype(&CcquorGetErrorText), CCERRORTEXTPROC>::value, "error text");
