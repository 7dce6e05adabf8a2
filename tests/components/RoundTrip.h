// Reading back what the writer wrote: the XML source rebuilds the tree from
// the files, the writer writes that tree again, and every file must come
// out byte for byte as before.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/xmlsource/XmlSource.h"
#include "components/xmlwriter/ExXw.h"
#include "platform/io.h"
#include "platform/xo.h"
#include "platform/xo_read.h"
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

namespace ctest {

// Makes in `to` (a tree a consumer reads while it is made) the tree `from`
// holds, node by node through the producer calls, publishing every
// `period` nodes; with holdFragments, every fragment stays open until the
// end of the document, as the engine's tables do, and the consumer is let
// do all it can after each publish (so that it meets every fragment still
// open).  False when `from` holds a node the producer calls cannot make
// (one retyped by XOSetNodeType).
inline bool replay(void *from, void *to, int period, bool holdFragments) {
  int made = 0;
  auto step = [&] {
    if (++made % period != 0) return;
    XOPublish(to);
    if (holdFragments) XOWaitForConsumer(to);
  };
  std::vector<uint32_t> held;
  struct Level {
    XONODEID_tag node;
    uint32_t fragment;  // started as this fragment, or 0xFFFFFFFF
    uint32_t outer;     // the fragment active around it
  };
  std::vector<Level> open;
  uint32_t active = 0;
  XONODEID_tag doc{};
  if (XOWalkDocument(from, &doc) != 0 || XOStartDocument(to, 0) != 0) return false;
  XONODEID_tag at{};
  bool down = XOWalkFirstChild(from, &doc, &at) == 0;
  while (down || !open.empty()) {
    if (!down) {
      // Up: the element ends, then its next sibling.
      Level l = open.back();
      open.pop_back();
      if (l.fragment == 0xFFFFFFFFu) {
        if (XOEndElement(to) != 0) return false;
      } else {
        active = l.outer;
        if (XOSetActiveFragment(to, active) != 0) return false;
        if (holdFragments) {
          held.push_back(l.fragment);
        } else if (XOEndFragment(to, l.fragment) != 0) {
          return false;
        }
      }
      step();
      at = l.node;
      down = XOWalkNextSibling(from, &at, &at) == 0;
      continue;
    }
    XONODEINFOtag info;
    if (XOWalkNodeInfo(from, &at, &info) != 0) return false;
    XOSIZEDSTRINGtag text{info.length, const_cast<uint16_t *>(info.text)};
    // A node retyped to character data has none to give.
    XOSIZEDSTRINGtag value{0, nullptr};
    if (info.type != XO_NODE_ELEMENT && (XOGetNodeById(from, &at, &value) != 0 || value.text == nullptr)) return false;
    uint32_t st = 0;
    if (info.type == XO_NODE_ELEMENT) {
      XONODEID_tag id{};
      Level l{at, 0xFFFFFFFFu, active};
      if (info.fragmentId != 0xFFFFFFFFu) {
        st = XOStartFragment(to, info.elementId, &id, &l.fragment);
        if (st == 0) st = XOSetActiveFragment(to, active = l.fragment);
      } else {
        st = XOStartElement(to, info.elementId, &id);
      }
      for (uint32_t a = 0; st == 0 && a < info.attributeCount; ++a) {
        XOATTRINFOtag attr;
        st = XOWalkAttribute(from, &at, a, &attr);
        if (st != 0) break;
        if (attr.kind == XO_ATTR_ID) {
          st = XOAddIdAttrAsValueAtElement(to, &id, attr.attributeId, attr.number);
        } else if (attr.kind == XO_ATTR_IDREF) {
          st = XOAddIdRefAttrAsValueAtElement(to, &id, attr.attributeId, attr.number);
        } else {
          uint32_t size = (attr.attributeId >> 24) == 50 ? attr.size / 2 : attr.size;
          st = XOAddAttributeAtElement(to, &id, attr.attributeId, attr.data, size);
        }
      }
      if (st != 0) return false;
      open.push_back(l);
      step();
      down = XOWalkFirstChild(from, &at, &at) == 0;
      continue;
    }
    if (info.type == XO_NODE_TEXT) {
      st = XOCharacters(to, &text);
    } else if (info.type == XO_NODE_CDATA) {
      st = XOAddCData(to, &text);
    } else if (info.type == XO_NODE_COMMENT) {
      st = XOAddComment(to, &text);
    } else {
      return false;
    }
    if (st != 0) return false;
    step();
    down = XOWalkNextSibling(from, &at, &at) == 0;
  }
  for (uint32_t k : held) {
    if (XOEndFragment(to, k) != 0) return false;
  }
  return XOEndDocument(to) == 0;
}

// The writer as a host drives it while the tree streams: opened, executed on
// the tree's consumer thread while `from` is replayed into a fresh tree,
// closed.  replayed is false when the tree cannot be replayed.
inline WriterStatus runStreamingWriter(void *document, const std::string &path, bool withSpec, void *from,
                                       int period, bool holdFragments, bool *replayed) {
  Component w("libex_xw.so");
  struct Run {
    XWEXECUTEPROC execute;
    void *tree;
    void *inst;
  } run{w.word<XWEXECUTEPROC>(23), XOCreateTree(), w.word<void *(*)()>(10)()};
  XWFILESPEC spec{IOSPEC_PATH_ALT, path.c_str()};
  WriterStatus r;
  r.open = w.word<XWOPENPROC>(22)(document, run.tree, 0, withSpec ? &spec : nullptr, 7, run.inst);
  EXPECT_EQ(0u, XOStartConsumer(run.tree, [](void *user) {
              Run &x = *static_cast<Run *>(user);
              return x.execute(x.tree, 0, x.inst);
            }, &run));
  *replayed = replay(from, run.tree, period, holdFragments);
  r.execute = XOFinishConsumer(run.tree, *replayed ? 0 : 99);
  EXPECT_EQ(0u, w.word<XWCLOSEPROC>(28)(0, 0, run.inst));
  w.word<void *(*)(void *)>(11)(run.inst);
  XODestroyTree(run.tree);
  return r;
}

}  // namespace ctest
