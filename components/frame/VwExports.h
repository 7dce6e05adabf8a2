// Defines a component library's exported frame entries and data.  Each
// component includes this once, in the file that names its VwComponent:
//
//   writer:            VW_DEFINE_FRAME_EXPORTS(kComponent, 1, 1, 4, VW_COMMON_ENTRIES_NO_DATA)
//   engine and source: VW_DEFINE_FRAME_DATA_EXPORTS(kComponent)
//                      VW_DEFINE_FRAME_EXPORTS(kComponent, in, out, genInit, VW_COMMON_ENTRIES_WITH_DATA)
#pragma once
#include "components/frame/VwFrame.h"
#include "util/Export.h"

struct VwFormatRow {
  uint16_t id;
  char name[VW_FORMAT_NAME_BYTES];
};
static_assert(sizeof(VwFormatRow) == 44, "format table row");

#define VW_EXPORTED_DATA __attribute__((visibility("default")))

namespace vwframe {
void fillFormats(VwFormatRow *rows, const VwFormat *formats, uint16_t count);
}

#define VW_DEFINE_FRAME_EXPORTS(COMPONENT, IN_COUNT, OUT_COUNT, GENINIT_BYTES, COMMON)                       \
  QUOR_API int16_t VwGetInfo(void *buffer, uint16_t id) { return vwframe::getInfo(COMPONENT, buffer, id); }  \
  QUOR_API void *VwAllocProc(void) { return vwframe::allocProc(COMPONENT); }                                 \
  QUOR_API void *VwFreeProc(void *instance) { return vwframe::freeProc(instance); }                          \
  QUOR_API void VwSetUser(void *word1, void *word2, void *instance) {                                        \
    vwframe::setUser(COMPONENT, word1, word2, instance);                                                     \
  }                                                                                                          \
  QUOR_API HIOFILE VwLocalUp(HIOFILE file, VwCharReader **reader, void *instance) {                          \
    return vwframe::localUp(COMPONENT, file, reader, instance);                                              \
  }                                                                                                          \
  QUOR_API void VwLocalDown(VwCharReader *reader, HIOFILE *file) { vwframe::localDown(reader, file); }       \
  QUOR_API void **VwGetRtns(void **table, uint32_t hostVersion) {                                            \
    return vwframe::getRtns(COMPONENT, COMMON, table, hostVersion);                                          \
  }                                                                                                          \
  extern "C" {                                                                                               \
  VW_EXPORTED_DATA VwFormatRow VwStreamInputFormats[IN_COUNT];                                               \
  VW_EXPORTED_DATA VwFormatRow VwStreamOutputFormats[OUT_COUNT];                                             \
  VW_EXPORTED_DATA uint8_t GenInit[GENINIT_BYTES];                                                           \
  VW_EXPORTED_DATA uint32_t _lib_version = 1;                                                                \
  }                                                                                                          \
  namespace {                                                                                                \
  const bool vwFormatsFilled = [] {                                                                          \
    static_assert(IN_COUNT > 0 && OUT_COUNT > 0, "format counts");                                           \
    vwframe::fillFormats(VwStreamInputFormats, (COMPONENT).constants->inputFormats, IN_COUNT);               \
    vwframe::fillFormats(VwStreamOutputFormats, (COMPONENT).constants->outputFormats, OUT_COUNT);            \
    return true;                                                                                             \
  }();                                                                                                       \
  }

// The common entries a component without section save data hands out.
#define VW_COMMON_ENTRIES_NO_DATA                                                                           \
  VwCommonEntries {                                                                                          \
    reinterpret_cast<VWPROC>(&VwGetInfo), nullptr, nullptr, reinterpret_cast<VWPROC>(&VwLocalUp),            \
        reinterpret_cast<VWPROC>(&VwLocalDown), reinterpret_cast<VWPROC>(&VwAllocProc),                      \
        reinterpret_cast<VWPROC>(&VwFreeProc), reinterpret_cast<VWPROC>(&VwSetUser)                          \
  }

// Section save data and the SO routine table (engine and source).
#define VW_DEFINE_FRAME_DATA_EXPORTS(COMPONENT)                                                              \
  QUOR_API void VwGetData(void *buffer, void *instance) { vwframe::getData(COMPONENT, buffer, instance); }   \
  QUOR_API void VwSetData(void *buffer, void *instance) { vwframe::setData(COMPONENT, buffer, instance); }   \
  QUOR_API int16_t VwSetSoRtnFunc(uint16_t id, VWSORTN routine, void *instance) {                            \
    return vwframe::setSoRtnFunc(COMPONENT, id, routine, instance);                                          \
  }                                                                                                          \
  QUOR_API void *VwGetSectionDataFunc(void *data) { return data; }                                           \
  QUOR_API void *VwSetSectionDataFunc(void *data) { return data; }

#define VW_COMMON_ENTRIES_WITH_DATA                                                                         \
  VwCommonEntries {                                                                                          \
    reinterpret_cast<VWPROC>(&VwGetInfo), reinterpret_cast<VWPROC>(&VwGetData),                              \
        reinterpret_cast<VWPROC>(&VwSetData), reinterpret_cast<VWPROC>(&VwLocalUp),                          \
        reinterpret_cast<VWPROC>(&VwLocalDown), reinterpret_cast<VWPROC>(&VwAllocProc),                      \
        reinterpret_cast<VWPROC>(&VwFreeProc), reinterpret_cast<VWPROC>(&VwSetUser)                          \
  }
