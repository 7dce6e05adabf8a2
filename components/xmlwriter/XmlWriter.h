// Inner parts of the XML writer, shared by its component entries and tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/xmlwriter/ExXw.h"
#include "platform/xo.h"

namespace xw {

// Output goes out in writes of this size: large enough that the cost of a
// write call vanishes beside the conversion.
constexpr uint32_t BUFFER_BYTES = 256 * 1024;
// Bytes the buffer has beyond BUFFER_BYTES, so that short pieces can be
// stored in whole words or vectors past the bytes they count.
constexpr uint32_t BUFFER_SLACK = 64;
constexpr size_t ENTITY_BYTES = 64;
constexpr size_t ELEMENT_NAME_BYTES = 129;  // 128 and the NUL

// One occurrence of a substream root and the file it goes to.  The host is
// asked for the file (and its system id found) before the main file is
// written, since the DOCTYPE names it; the file itself is created only when
// its subtree is written and closed right after, so that a document with
// more occurrences than the process has file descriptors still converts.
struct Occurrence {
  XONODEID_tag node{0xFFFFFFFFu, 0xFFFFFFFFu};
  HIOFILE file = nullptr;
  char fileName[XW_PATH_BYTES] = {};
  char systemId[XW_PATH_BYTES] = {};
  char entityName[ENTITY_BYTES] = {};
  bool named = false;                  // the host's request answered
  XWCREATEFILE request{};              // as the host left it
  std::unique_ptr<XWPATHBLOCK> block;  // the request's path block, until the file is made
};

// A file the writer made, by the name it can be removed with.
struct MadeFile {
  uint32_t specKind;
  std::vector<uint8_t> spec;
};

struct Spec {
  uint32_t elementId;
  uint32_t pair;  // index of the option's (namespace, name) pair
  char elementName[ELEMENT_NAME_BYTES];
  // The first occurrence is named at open; later ones at execute.
  std::vector<std::unique_ptr<Occurrence>> occurrences;
  size_t met = 0;  // occurrences met in the main pass
};

struct Specs {
  std::vector<Spec> list;
  // Substream files written so far: a failed conversion takes them back.
  std::vector<MadeFile> made;
};

// The writer's private instance data.
struct Private {
  uint32_t saveData;
  void *document;
  HIOFILE mainFile;
  Specs *specs;
  uint16_t openPhase;  // 0 building, 1 opened, 2 executed
  uint32_t callbackMask;
  uint16_t wideNames;
  uint8_t *buffer;  // BUFFER_BYTES and BUFFER_SLACK, from open to close
  uint32_t bufferCount;
  uint16_t rootWritten;
  uint32_t openStatus;  // the first creation error of open
  HIOFILE target;       // file the buffer goes to
  uint32_t status;      // the first error of execute
  uint16_t finished;    // execute wrote every file: close keeps them
  uint64_t flushed;     // bytes the buffer has written out so far, to any file
};

struct Instance {
  Private priv;
  void *user[2];
};

inline bool validFile(HIOFILE f) { return f != nullptr && f != reinterpret_cast<HIOFILE>(static_cast<intptr_t>(-1)); }

// Writes bytes to the file (standard output for a null file); a platform status.
uint32_t ExXmlPutString(HIOFILE file, const void *bytes, uint32_t count);

// URL-encodes in into out (cap bytes with the NUL); false when it does not fit.
bool URLEncode(char *out, size_t cap, const char *in);

// A substream's file name and system id from the main file's name queries;
// 15 when the result does not fit cap bytes.
uint32_t createOutputFileName(HIOFILE main, const char *element, uint32_t occurrence, char *out, size_t cap);
uint32_t createSystemId(HIOFILE main, const char *element, uint32_t occurrence, char *out, size_t cap);

uint32_t open(Private &p, void *document, void *xo, const XWFILESPEC *fileSpec, uint32_t c);
uint32_t execute(Private &p, void *xo);
uint32_t close(Private &p);

}  // namespace xw
