// The component frame: what the host binds in every pipeline component of
// the system (engine, XML source, XML writer).  The code is shared; a
// component differs only by its row of VwFrameConstants, its instance
// layout and the component entries it fills in.
//
//                      engine        XML source                    XML writer
//   save data (id 1)   4             464                           4
//   private (id 2)     8             556                           4132
//   id 3               4             8                             4
//   id 13              2             2                             3
//   kinds (14 / 15)    0xF002/F003   0xF001/F003                   0xF003/F001
//   input formats      1900          1150, 2001, 2002, 2003, 2004  2004
//   output formats     2004          1150, 2001, 2002, 2003, 2004  2004
//   SO routine table   yes           yes                           no
//   GetData / SetData  yes           yes                           no (words 6-7 cleared)
//   word 23            cleared       cleared                       VwComponentExecute
//   words 24-27        section, read, tell, seek                   left as they were
//   word 30            DoSpecial     cleared                       cleared
//   GenInit            4 bytes       8 bytes                       4 bytes
#pragma once
#include <cstddef>
#include <cstdint>

#include "components/frame/VwEntries.h"
#include "platform/io.h"

typedef void (*VWPROC)(void);
typedef VWPROC VWSORTN;  // a content-stream routine, stored only

constexpr uint32_t VW_SO_ROUTINE_COUNT = 118;
constexpr uint32_t VW_RTNS_WORDS = VW_RTN_WORDS;
constexpr uint32_t VW_FORMAT_NAME_BYTES = 42;
constexpr uint32_t VW_READER_BUFFER = 2048;

// Input and output kinds.
constexpr uint16_t VW_KIND_BYTES = 0xF001;
constexpr uint16_t VW_KIND_SO = 0xF002;
constexpr uint16_t VW_KIND_XO = 0xF003;

struct VwFormat {
  uint16_t id;
  const char *name;
};

struct VwFrameConstants {
  uint16_t saveDataSize;  // VwGetInfo 1
  uint16_t privateSize;   // 2
  uint16_t info3;         // 3
  uint32_t info13;        // 13
  uint16_t inputKind;     // 14
  uint16_t outputKind;    // 15
  const VwFormat *inputFormats;
  uint16_t inputFormatCount;
  const VwFormat *outputFormats;
  uint16_t outputFormatCount;
};

extern const VwFrameConstants kVwEngineFrame;
extern const VwFrameConstants kVwSourceFrame;
extern const VwFrameConstants kVwWriterFrame;

constexpr size_t VW_NO_SO_TABLE = static_cast<size_t>(-1);

struct VwInstanceLayout {
  size_t size;
  size_t soTableOffset;  // VW_NO_SO_TABLE when the component has none
  size_t userOffset;     // the two user words
};

// Component entries for the routine table's words 22-30; null leaves a
// word cleared (words 24-27 of a component without section stay untouched).
struct VwComponentEntries {
  VWPROC open;
  VWPROC execute;
  VWPROC section;
  VWPROC read;
  VWPROC tell;
  VWPROC seek;
  VWPROC close;
  VWPROC doSpecial;
};

// The common entries of one library, the addresses its routine table gets.
struct VwCommonEntries {
  VWPROC getInfo, getData, setData, localUp, localDown, allocProc, freeProc, setUser;
};

struct VwComponent {
  const VwFrameConstants *constants;
  VwInstanceLayout layout;
  VwComponentEntries entries;
  const char *buildDate;  // __DATE__ of the component
  const char *buildTime;  // __TIME__
};

// Character reader over a host block file.
struct VwCharReader {
  int16_t left;       // bytes left in the buffer
  uint32_t count;     // bytes in the buffer
  uint32_t position;  // file position of the buffer's first byte
  uint8_t *cursor;
  HIOFILE file;
  uint8_t buffer[VW_READER_BUFFER];
};

namespace vwframe {

void **getRtns(const VwComponent &c, const VwCommonEntries &common, void **table, uint32_t hostVersion);
int16_t getInfo(const VwComponent &c, void *buffer, uint16_t id);
void *allocProc(const VwComponent &c);
void *freeProc(void *instance);
void setUser(const VwComponent &c, void *word1, void *word2, void *instance);
void *userWord(const VwComponent &c, void *instance, int which);
int16_t setSoRtnFunc(const VwComponent &c, uint16_t id, VWSORTN routine, void *instance);
// Slot of an SO routine id (1 to 118) in the table, or -1.
int slotOfSoId(uint16_t id);
HIOFILE localUp(const VwComponent &c, HIOFILE file, VwCharReader **reader, void *instance);
void localDown(VwCharReader *reader, HIOFILE *file);
void getData(const VwComponent &c, void *buffer, const void *instance);
void setData(const VwComponent &c, const void *buffer, void *instance);

}  // namespace vwframe

extern "C" {
uintptr_t SODummy(uintptr_t first);

VwCharReader *VwBlockToChar(HIOFILE file);
HIOFILE VwCharToBlock(VwCharReader *reader);
uint32_t VwCharTell(VwCharReader *reader);
int32_t VwCharSeek(VwCharReader *reader, int32_t offset, uint16_t whence);
// The next byte, or -1 at the end of the file.
int32_t VwCharGet(VwCharReader *reader);
// Up to size bytes from the cursor on; fewer only at the end of the file
// (or when the file fails to read).  Answers the count.
uint32_t VwCharRead(VwCharReader *reader, void *buffer, uint32_t size);

// A new block file, or (HIOFILE)-1.
HIOFILE VwBlockOpen(HIOFILE parent, const char *name);
int32_t VwBlockRead(HIOFILE file, void *buffer, uint32_t size, uint16_t *count);
int32_t VwBlockSeek(HIOFILE file, int32_t offset, uint16_t whence);
uint32_t VwBlockTell(HIOFILE file);
int32_t VwBlockClose(HIOFILE file);
// A reader over a block file beside the reader's own, or (VwCharReader *)-1.
VwCharReader *VwCharBlockOpen(VwCharReader *reader, const char *name);
int32_t VwCharBlockClose(VwCharReader *reader);
}

#define VW_INVALID_FILE (reinterpret_cast<HIOFILE>(static_cast<intptr_t>(-1)))
