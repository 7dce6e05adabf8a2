// The component frame shared by the pipeline components.
#include "components/frame/VwExports.h"
#include "components/frame/VwEntries.h"
#include "components/frame/VwFrame.h"

#include <cstdlib>
#include <cstring>

namespace {

const VwFormat kEngineInput[] = {{1900, "xChunker"}};
const VwFormat kEngineOutput[] = {{2004, "xQuorlandoc"}};
const VwFormat kSourceFormats[] = {{1150, "xXML Generic"},
                                   {2001, "xXML Quorlandoc"},
                                   {2002, "xXML Quorlandoc2"},
                                   {2003, "xXML Quorlandoc3"},
                                   {2004, "xXML Quorlandoc4"}};
const VwFormat kWriterFormats[] = {{2004, "xXML"}};

VWSORTN dummyRoutine() { return reinterpret_cast<VWSORTN>(&SODummy); }

VWSORTN *soTable(const VwComponent &c, void *instance) {
  if (c.layout.soTableOffset == VW_NO_SO_TABLE || instance == nullptr) return nullptr;
  return reinterpret_cast<VWSORTN *>(static_cast<uint8_t *>(instance) + c.layout.soTableOffset);
}

void **userWords(const VwComponent &c, void *instance) {
  return reinterpret_cast<void **>(static_cast<uint8_t *>(instance) + c.layout.userOffset);
}

void put16(void *buffer, uint16_t v) { std::memcpy(buffer, &v, sizeof v); }

void putFormats(void *buffer, const VwFormat *formats, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) put16(static_cast<uint8_t *>(buffer) + 2 * i, formats[i].id);
}

// "Mmm dd yyyy" from the compiler's date, which already has that shape.
void putDate(void *buffer, const char *date) {
  char out[12] = {0};
  std::strncpy(out, date, 11);
  std::memcpy(buffer, out, sizeof out);
}

void putTime(void *buffer, const char *time) {
  char out[9] = {0};
  std::strncpy(out, time, 8);
  std::memcpy(buffer, out, sizeof out);
}

}  // namespace

const VwFrameConstants kVwEngineFrame = {4, 8, 4, 2, VW_KIND_SO, VW_KIND_XO, kEngineInput, 1, kEngineOutput, 1};
const VwFrameConstants kVwSourceFrame = {464, 556, 8, 2, VW_KIND_BYTES, VW_KIND_XO, kSourceFormats, 5,
                                         kSourceFormats, 5};
const VwFrameConstants kVwWriterFrame = {4, 4132, 4, 3, VW_KIND_XO, VW_KIND_BYTES, kWriterFormats, 1,
                                         kWriterFormats, 1};

extern "C" uintptr_t SODummy(uintptr_t first) { return first; }

namespace vwframe {

void fillFormats(VwFormatRow *rows, const VwFormat *formats, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    rows[i].id = formats[i].id;
    std::memset(rows[i].name, 0, sizeof rows[i].name);
    std::strncpy(rows[i].name, formats[i].name, sizeof rows[i].name - 1);
  }
}

void **getRtns(const VwComponent &c, const VwCommonEntries &common, void **table, uint32_t hostVersion) {
  if (table == nullptr) return table;
  uint32_t version = hostVersion & 0xFFFF;
  auto put = [table](int word, VWPROC p) { table[word] = reinterpret_cast<void *>(p); };
  for (int w = 0; w <= 4; ++w) table[w] = nullptr;
  // The words a host reads are named in components/frame/VwEntries.h.
  put(VW_RTN_GETINFO, common.getInfo);
  put(VW_RTN_GETDATA, common.getData);
  put(VW_RTN_SETDATA, common.setData);
  put(VW_RTN_LOCALUP, common.localUp);
  put(VW_RTN_LOCALDOWN, common.localDown);
  put(VW_RTN_ALLOC, common.allocProc);
  put(VW_RTN_FREE, common.freeProc);
  put(VW_RTN_SETUSER, common.setUser);
  for (int w = 13; w <= 17; ++w) table[w] = nullptr;
  if (version > 18) table[18] = nullptr;
  if (version > 21) {
    for (int w = 19; w <= 21; ++w) table[w] = nullptr;
  }
  if (version < VW_HOST_VERSION) return table;
  const VwComponentEntries &e = c.entries;
  put(VW_RTN_OPEN, e.open);
  put(VW_RTN_EXECUTE, e.execute);
  // A component without sections (the writer) leaves words 24-27 alone.
  if (e.section != nullptr) {
    put(VW_RTN_SECTION, e.section);
    put(VW_RTN_READ, e.read);
    put(VW_RTN_TELL, e.tell);
    put(VW_RTN_SEEK, e.seek);
  }
  put(VW_RTN_CLOSE, e.close);
  table[29] = nullptr;
  put(VW_RTN_DOSPECIAL, e.doSpecial);
  table[31] = nullptr;
  return table;
}

int16_t getInfo(const VwComponent &c, void *buffer, uint16_t id) {
  const VwFrameConstants &k = *c.constants;
  if (buffer == nullptr || id == 0 || id == 7 || id > 19) return 0;
  switch (id) {
    case 1: put16(buffer, k.saveDataSize); break;
    case 2: put16(buffer, k.privateSize); break;
    case 3: put16(buffer, k.info3); break;
    case 4: put16(buffer, 400); break;
    case 5: put16(buffer, 440); break;
    case 6:
    case 10:
    case 11: put16(buffer, 0); break;
    case 8: putDate(buffer, c.buildDate); break;
    case 9: putTime(buffer, c.buildTime); break;
    case 12: {
      uint32_t v = 0x12345678;
      std::memcpy(buffer, &v, sizeof v);
      break;
    }
    case 13: std::memcpy(buffer, &k.info13, sizeof k.info13); break;
    case 14: put16(buffer, k.inputKind); break;
    case 15: put16(buffer, k.outputKind); break;
    case 16: put16(buffer, k.inputFormatCount); break;
    case 17: put16(buffer, k.outputFormatCount); break;
    case 18: putFormats(buffer, k.inputFormats, k.inputFormatCount); break;
    case 19: putFormats(buffer, k.outputFormats, k.outputFormatCount); break;
  }
  return 1;
}

// Cleared, so that an entry called out of order meets empty state rather
// than whatever the heap held.
void *allocProc(const VwComponent &c) { return std::calloc(1, c.layout.size); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
void *freeProc(void *instance) {
  // The host gets its pointer back as a token; it is not to be used.
  std::free(instance);
  return instance;
}
#pragma GCC diagnostic pop

void setUser(const VwComponent &c, void *word1, void *word2, void *instance) {
  if (instance == nullptr) return;
  void **u = userWords(c, instance);
  u[0] = word1;
  u[1] = word2;
}

void *userWord(const VwComponent &c, void *instance, int which) {
  return instance == nullptr ? nullptr : userWords(c, instance)[which];
}

int slotOfSoId(uint16_t id) {
  // Table order of the ids: 1-30, 113, 109-112, 31-35, 104, 36-75, 114,
  // 76-103, 105-108, 115-118.
  if (id >= 1 && id <= 30) return id - 1;
  if (id == 113) return 30;
  if (id >= 109 && id <= 112) return 31 + (id - 109);
  if (id >= 31 && id <= 35) return 35 + (id - 31);
  if (id == 104) return 40;
  if (id >= 36 && id <= 75) return 41 + (id - 36);
  if (id == 114) return 81;
  if (id >= 76 && id <= 103) return 82 + (id - 76);
  if (id >= 105 && id <= 108) return 110 + (id - 105);
  if (id >= 115 && id <= 118) return 114 + (id - 115);
  return -1;
}

int16_t setSoRtnFunc(const VwComponent &c, uint16_t id, VWSORTN routine, void *instance) {
  VWSORTN *table = soTable(c, instance);
  int slot = slotOfSoId(id);
  if (table != nullptr && slot >= 0) table[slot] = routine != nullptr ? routine : dummyRoutine();
  return static_cast<int16_t>(id - 1);
}

HIOFILE localUp(const VwComponent &c, HIOFILE file, VwCharReader **reader, void *instance) {
  VWSORTN *table = soTable(c, instance);
  if (table == nullptr) return file;  // a component without content-stream routines reads nothing
  if (reader != nullptr) *reader = VwBlockToChar(file);
  for (uint32_t i = 0; i < VW_SO_ROUTINE_COUNT; ++i) table[i] = dummyRoutine();
  return file;
}

void localDown(VwCharReader *reader, HIOFILE *file) {
  if (reader == nullptr) return;
  HIOFILE f = VwCharToBlock(reader);
  if (file != nullptr) *file = f;
}

void getData(const VwComponent &c, void *buffer, const void *instance) {
  if (buffer != nullptr && instance != nullptr) std::memcpy(buffer, instance, c.constants->saveDataSize);
}

void setData(const VwComponent &c, const void *buffer, void *instance) {
  if (buffer != nullptr && instance != nullptr) std::memcpy(instance, buffer, c.constants->saveDataSize);
}

}  // namespace vwframe
