// expat alone as a program of its own would use it: a file read in 64 KiB
// blocks straight into the parser's buffer, empty handlers.  The peer of
// the XML source (bench_components) and of the XML road (road_peer).
#pragma once
#include <expat.h>

#include <cstdio>
#include <string>

namespace quorbench {

inline void XMLCALL expatNoStart(void *, const XML_Char *, const XML_Char **) {}
inline void XMLCALL expatNoEnd(void *, const XML_Char *) {}
inline void XMLCALL expatNoText(void *, const XML_Char *, int) {}

inline bool parseWithExpat(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetElementHandler(p, expatNoStart, expatNoEnd);
  XML_SetCharacterDataHandler(p, expatNoText);
  bool ok = true;
  for (bool last = false; ok && !last;) {
    void *buf = XML_GetBuffer(p, 65536);
    size_t n = buf == nullptr ? 0 : std::fread(buf, 1, 65536, f);
    last = n < 65536;
    ok = buf != nullptr && XML_ParseBuffer(p, static_cast<int>(n), last) != XML_STATUS_ERROR;
  }
  XML_ParserFree(p);
  std::fclose(f);
  return ok;
}

}  // namespace quorbench
