// Reading back what the writer wrote: the XML source rebuilds the tree from
// the files, the writer writes that tree again, and every file must come
// out byte for byte as before.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "components/xmlsource/XmlSource.h"
#include "components/xmlwriter/ExXw.h"
#include "platform/io.h"
#include "platform/xo.h"
#include "tests/components/ComponentHost.h"

namespace ctest {

struct WriterStatus {
  uint32_t open = 0;
  uint32_t execute = 0;
};

// libex_xw bound by name, opened on `document` and a main file at path
// (no file spec when withSpec is false), executed once and closed.
inline WriterStatus runWriter(void *document, const std::string &path, bool withSpec, void *openTree,
                              void *executeTree) {
  Component w("libex_xw.so");
  auto alloc = w.word<void *(*)()>(10);
  auto freeProc = w.word<void *(*)(void *)>(11);
  auto open = w.word<XWOPENPROC>(22);
  auto execute = w.word<XWEXECUTEPROC>(23);
  auto close = w.word<XWCLOSEPROC>(28);
  WriterStatus r;
  if (alloc == nullptr || open == nullptr || execute == nullptr || close == nullptr) {
    ADD_FAILURE() << "writer entries missing";
    return r;
  }
  void *inst = alloc();
  XWFILESPEC spec{IOSPEC_PATH_ALT, path.c_str()};
  r.open = open(document, openTree, 0, withSpec ? &spec : nullptr, 7, inst);
  r.execute = execute(executeTree, 0, inst);
  EXPECT_EQ(0u, close(0, 0, inst));
  freeProc(inst);
  return r;
}

// Reads dir/mainName (and the substream files beside it) into a new tree,
// which the caller frees; null when the source fails.
inline void *readBack(const std::string &path) {
  void *tree = XOCreateTree();
  vxquor::SaveData save;
  HIOFILE file = nullptr;
  if (IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ) != 0) {
    ADD_FAILURE() << "cannot open " << path;
    XODestroyTree(tree);
    return nullptr;
  }
  uint32_t st;
  {
    vxquor::XmlSource source(&tree, &save);
    st = source.open(file, 0);
    if (st == 0) st = source.section();
    while (st == 0 && XOGetDocumentState(tree) != 2) st = source.read();
    if (st != 0) ADD_FAILURE() << "reading " << path << " back failed: " << source.lastError();
  }
  file->close(file);
  if (st != 0) {
    XODestroyTree(tree);
    return nullptr;
  }
  return tree;
}

// write(tree, path) writes a tree as the first run did, to another path.
inline void expectRoundTrip(const std::string &dir, const std::string &mainName,
                            const std::function<uint32_t(void *, const std::string &)> &write) {
  void *tree = readBack(dir + "/" + mainName);
  if (tree == nullptr) return;
  char tmpl[] = "/tmp/quor-roundtrip-XXXXXX";
  std::string again = mkdtemp(tmpl);
  IOSetOutputDirectory(again.c_str());
  uint32_t st = write(tree, again + "/" + mainName);
  IOSetOutputDirectory(dir.c_str());
  EXPECT_EQ(0u, st) << "writing " << mainName << " again";
  for (const auto &e : std::filesystem::directory_iterator(again)) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(readFile(dir + "/" + name), readFile(e.path().string())) << name << " changed on the way back";
  }
  std::error_code ec;
  std::filesystem::remove_all(again, ec);
  XODestroyTree(tree);
}

}  // namespace ctest
