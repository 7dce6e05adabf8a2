// Test support: an XO tree, a scripted filter and reading their state back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/filter.h"
#include "platform/xo.h"

namespace engine_test {

inline std::string dumpTree(void *xo) {
  uint32_t needed = 0;
  XODumpTree(xo, nullptr, 0, &needed);
  std::vector<char> buf(needed);
  if (XODumpTree(xo, buf.data(), needed, &needed) != 0) return "<no dump>";
  return std::string(buf.data());
}

inline std::string callTrace(void *xo) {
  uint32_t needed = 0;
  XOGetCallTrace(xo, nullptr, 0, &needed);
  std::vector<char> buf(needed);
  if (XOGetCallTrace(xo, buf.data(), needed, &needed) != 0) return "<no trace>";
  return std::string(buf.data());
}

// Owns an XO tree and a replay filter over a script.
struct Session {
  explicit Session(const std::string &script) : xo(XOCreateTree()) {
    uint32_t status = 0;
    filter = FLTCreateReplay(script.c_str(), static_cast<uint32_t>(script.size()), &status);
    EXPECT_EQ(0u, status) << FLTGetError(nullptr);
  }
  ~Session() {
    FLTDestroy(filter);
    XODestroyTree(xo);
  }
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  void *xo;
  FILTERtag *filter = nullptr;
};

// A short word-processing document: text, a paragraph end, the end.
inline const char *shortDocument() {
  return "SOPutSectionInfo 0 0 0\n"
         "SOPutStringA \"Hello\" 5\n"
         "SOPutBreak 1 0\n"
         "SOPutBreak 2 0\n";
}

inline const char *GENERATOR_LINE = "comment \"Produced by Valdrenk Inc. Kelvaro XML Export\"";

}  // namespace engine_test
