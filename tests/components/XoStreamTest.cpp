// The XO tree read by a consumer on its own thread while the producer makes
// it: the consumer sees the document a walk of the finished tree sees,
// whatever the producer publishes when, and the tree lets go of what the
// consumer has passed.  scripts/tsan runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "platform/ut.h"
#include "platform/xo.h"
#include "platform/xo_read.h"
#include "tests/components/ComponentHost.h"

namespace {

constexpr uint32_t QUORLANDOC = 0x0101003A;
constexpr uint32_t STYLE_TABLES = 0x01010078;
constexpr uint32_t CHAR_STYLE = 0x01010080;
constexpr uint32_t TX_P = 0x01010098;
constexpr uint32_t TX_R = 0x0101009B;
constexpr uint32_t WP_DOC = 0x010100AF;
constexpr uint32_t WP_SECTION = 0x010100BD;
constexpr uint32_t ID = 0x4A010000;
constexpr uint32_t STYLE = 0x4B01006A;
constexpr uint32_t NAME = 0x32010012;
constexpr uint32_t HIDDEN = 0x2A010013;

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// Units of the tree's 8-bit form (each unit as the UTF-8 bytes of its value).
std::u16string unitsOf(const XONODESTEPtag &s) {
  std::u16string out;
  if (s.form == 16) return std::u16string(static_cast<const char16_t *>(s.data), s.length);
  const uint8_t *b = static_cast<const uint8_t *>(s.data);
  for (uint32_t i = 0; i < s.length;) {
    uint32_t c = b[i];
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      i += 1;
    } else if (c < 0xE0) {
      out += static_cast<char16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
      i += 2;
    } else {
      out += static_cast<char16_t>(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F));
      i += 3;
    }
  }
  return out;
}

std::string text(const std::u16string &u) {
  std::string s;
  for (char16_t c : u) s += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + hex(c).substr(4);
  return s;
}

// One line a node, as the consumer calls give it: the writer's way through
// a tree.  A fragment root that is still pending is walked all the same
// (the calls wait for it); with `later`, it is left to the second cursor,
// which walks it once it is complete, at the end.  With `inOrder` the walk
// goes one XOStepInOrder a node and takes the attributes as values, the
// writer's way; the lines are the same.
struct Walk {
  bool later = false;
  bool inOrder = false;
  std::string out;
  uint32_t status = 0;
  struct Parked {
    XONODEID_tag root;
    size_t at;  // where its lines go
    size_t depth;
  };
  std::vector<Parked> parked;

  std::string line(const XONODESTEPtag &s, size_t depth, void *xo) {
    std::string l(depth * 2, ' ');
    l += std::to_string(s.type);
    if (s.type == XO_NODE_ELEMENT) {
      l += " " + hex(s.elementId) + ((s.flags & XO_STEP_FRAGMENT) ? " fragment" : "");
      if (inOrder) return l + values(xo) + "\n";
      XOATTRTEXTtag attrs[16];
      uint32_t count = 0;
      uint32_t st = XOGetAttrsAsStrings(xo, attrs, 16, &count);
      if (st != 0) l += " attrs:" + std::to_string(st);
      for (uint32_t k = 0; st == 0 && k < count; ++k) {
        l += " " + text(std::u16string(reinterpret_cast<const char16_t *>(attrs[k].name.text), attrs[k].name.length));
        l += "=" + text(std::u16string(reinterpret_cast<const char16_t *>(attrs[k].value.text), attrs[k].value.length));
      }
    } else if (s.data != nullptr) {
      l += " \"" + text(unitsOf(s)) + "\"";
    }
    return l + "\n";
  }

  std::string values(void *xo) {
    const XOATTRVALUEtag *attrs = nullptr;
    uint32_t count = 0;
    uint32_t st = XOGetAttrValues(xo, &attrs, &count);
    if (st != 0) return " attrs:" + std::to_string(st);
    std::string l;
    for (uint32_t k = 0; k < count; ++k) {
      l += " " + text(std::u16string(reinterpret_cast<const char16_t *>(attrs[k].name.text), attrs[k].name.length));
      l += "=" + (attrs[k].kind != XO_ATTR_VALUE
                      ? "id" + std::to_string(attrs[k].number)
                      : text(std::u16string(reinterpret_cast<const char16_t *>(attrs[k].text.text), attrs[k].text.length)));
    }
    return l;
  }

  // The same walk, one step a node: `levels` counts the elements entered
  // below the node the walk started from (the document's lines start one
  // deeper).
  uint32_t subtreeInOrder(void *xo, XONODESTEPtag s, size_t depth, std::string &to) {
    uint32_t levels = 0;
    for (;;) {
      bool descend = false;
      if (later && (s.flags & XO_STEP_PENDING) && levels > 0) {
        parked.push_back(Parked{s.id, to.size(), depth});
      } else {
        if (s.type != XO_NODE_DOCUMENT) to += line(s, depth, xo);
        descend = s.type == XO_NODE_ELEMENT || s.type == XO_NODE_DOCUMENT;
      }
      XOORDERSTEPtag o{};
      uint32_t st = XOStepInOrder(xo, descend ? 1 : 0, levels, &o);
      if (st == 25 && o.failed == 0 && o.climbed == levels) return 0;
      if (st != 0) return st;
      if (o.into != 0) {
        ++levels;
        ++depth;
      } else {
        if (o.climbed > levels) return 98;
        levels -= o.climbed;
        depth -= o.climbed;
      }
      s = o.node;
    }
  }

  // Everything below (and including) the node just stepped to.
  uint32_t subtree(void *xo, XONODESTEPtag s, size_t depth, std::string &to) {
    if (inOrder) return subtreeInOrder(xo, s, depth, to);
    const size_t top = depth;
    for (;;) {
      if (later && (s.flags & XO_STEP_PENDING) && depth > top) {
        parked.push_back(Parked{s.id, to.size(), depth});
      } else {
        to += line(s, depth, xo);
        if (s.type == XO_NODE_ELEMENT) {
          uint32_t st = XOStepFirstChild(xo, &s);
          if (st == 0) {
            ++depth;
            continue;
          }
          if (st != 25) return st;
        }
      }
      for (;;) {
        if (depth == top) return 0;
        uint32_t st = XOStepNextSibling(xo, &s);
        if (st == 0) break;
        if (st != 25) return st;
        st = XOGetParent(xo, nullptr);
        if (st != 0) return st;
        --depth;
      }
    }
  }

  uint32_t run(void *xo) {
    uint32_t st = XOLockSubTree(xo, STYLE_TABLES);
    XONODEID_tag doc{};
    if (st == 0) st = XOGetDocument(xo, &doc);
    XONODESTEPtag s{};
    if (inOrder) {
      s.type = XO_NODE_DOCUMENT;
      if (st == 0) st = subtreeInOrder(xo, s, 0, out);
      if (st != 0) return st;
    } else {
      if (st == 0) st = XOStepFirstChild(xo, &s);
      if (st == 25) return 0;
      for (size_t depth = 1; st == 0;) {
        st = subtree(xo, s, depth, out);
        if (st == 0) st = XOStepNextSibling(xo, &s);
      }
      if (st != 25) return st;
    }
    // The fragments left for later, each where it stood (the last first,
    // so that the places of the others stay).
    if ((st = XOSelectCursor(xo, 1)) != 0) return st;
    for (size_t i = parked.size(); i-- > 0;) {
      uint32_t done = 0;
      if ((st = XOIsSubtreeComplete(xo, &parked[i].root, &done)) != 0) return st;
      if (done != 1) return 99;
      std::string lines;
      if ((st = XOStepToNode(xo, &parked[i].root, &s)) != 0) return st;
      if ((st = subtree(xo, s, parked[i].depth, lines)) != 0) return st;
      out.insert(parked[i].at, lines);
    }
    return XOSelectCursor(xo, 0);
  }
};

// The producer's side of a document: steps that make it, with a publish
// allowed after each.
class Document {
 public:
  explicit Document(int paragraphs) : paragraphs_(paragraphs) {}

  // Makes the document, calling `between` where a publish may come.
  void make(void *xo, const std::function<void()> &between) {
    xo_ = xo;
    ASSERT_EQ(0u, XOStartDocument(xo, 0));
    comment(u"made by the stream test");
    start(QUORLANDOC);
    // A fragment that stays open to the end, with one inside it that ends
    // halfway, and an empty one that ends at once.
    XONODEID_tag tables{};
    ASSERT_EQ(0u, XOStartFragment(xo, STYLE_TABLES, &tables, &tablesFragment_));
    ASSERT_EQ(0u, XOSetActiveFragment(xo, tablesFragment_));
    ASSERT_EQ(0u, XOStartFragment(xo, STYLE_TABLES, &inner_, &innerFragment_));
    uint32_t empty = 0;
    XONODEID_tag emptyRoot{};
    ASSERT_EQ(0u, XOStartFragment(xo, CHAR_STYLE, &emptyRoot, &empty));
    ASSERT_EQ(0u, XOEndFragment(xo, empty));
    ASSERT_EQ(0u, XOSetActiveFragment(xo, 0));
    XONODEID_tag doc = start(WP_DOC);
    attrText(doc, NAME, u"The doc\u00e9");
    between();
    for (int i = 0; i < paragraphs_; ++i) {
      paragraph(i);
      if (i % 7 == 3) style(i);
      if (i == paragraphs_ / 2) {
        ASSERT_EQ(0u, XOSetActiveFragment(xo, innerFragment_));
        ASSERT_EQ(0u, XOEndFragment(xo, innerFragment_));
        ASSERT_EQ(0u, XOSetActiveFragment(xo, 0));
      }
      between();
    }
    end();  // wp.doc
    ASSERT_EQ(0u, XOSetActiveFragment(xo, tablesFragment_));
    ASSERT_EQ(0u, XOEndFragment(xo, tablesFragment_));
    ASSERT_EQ(0u, XOSetActiveFragment(xo, 0));
    end();  // the root
    comment(u"after the root");
    ASSERT_EQ(0u, XOEndDocument(xo));
    between();
  }

 private:
  XONODEID_tag start(uint32_t element) {
    XONODEID_tag id{};
    EXPECT_EQ(0u, XOStartElement(xo_, element, &id));
    return id;
  }
  void end() { EXPECT_EQ(0u, XOEndElement(xo_)); }
  void chars(const std::u16string &s) {
    XOSIZEDSTRINGtag t{static_cast<uint32_t>(s.size()), reinterpret_cast<uint16_t *>(const_cast<char16_t *>(s.data()))};
    EXPECT_EQ(0u, XOCharacters(xo_, &t));
  }
  void comment(const std::u16string &s) {
    XOSIZEDSTRINGtag t{static_cast<uint32_t>(s.size()), reinterpret_cast<uint16_t *>(const_cast<char16_t *>(s.data()))};
    EXPECT_EQ(0u, XOAddComment(xo_, &t));
  }
  void attrText(const XONODEID_tag &e, uint32_t id, const std::u16string &s) {
    EXPECT_EQ(0u, XOAddAttributeAtElement(xo_, &e, id, s.data(), static_cast<uint32_t>(s.size())));
  }
  void paragraph(int i) {
    XONODEID_tag p = start(TX_P);
    chars(u"Paragraph " + ctest::u16(std::to_string(i)) + u" & more");
    if (i % 5 == 0) chars(u"\u65e5\u672c\u8a9e \u00fc");  // kept as units
    if (i % 97 == 1) chars(std::u16string(3000 + i % 13, u'w'));  // a run of its own
    XONODEID_tag r = start(TX_R);
    chars(u"run");
    // Runs with no attribute up to ten, an id and references only, names
    // met before and new ones.
    for (int k = 0; k < i % 11; ++k) {
      if (k == 0) {
        EXPECT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &r, ID, 2000000 + i));
      } else {
        EXPECT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &r, 0x4B010000 + k * 7 + i % 3, 1 + (i + k) % 4));
      }
    }
    end();
    // Attributes may come after the children, before the element is published.
    EXPECT_EQ(0u, XOAddIdRefAttrAsValueAtElement(xo_, &p, STYLE, 1 + i % 4));
    uint16_t yes = i % 2;
    EXPECT_EQ(0u, XOAddAttributeAtElement(xo_, &p, HIDDEN, &yes, sizeof yes));
    end();
  }
  // A style in the fragment that stays open; every other in the one inside
  // it, while that is open.
  void style(int i) {
    bool inner = i % 2 == 1 && i < paragraphs_ / 2;
    ASSERT_EQ(0u, XOSetActiveFragment(xo_, inner ? innerFragment_ : tablesFragment_));
    XONODEID_tag s = start(CHAR_STYLE);
    EXPECT_EQ(0u, XOAddIdAttrAsValueAtElement(xo_, &s, ID, 1000 + i));
    attrText(s, NAME, u"style " + ctest::u16(std::to_string(i)));
    end();
    ASSERT_EQ(0u, XOSetActiveFragment(xo_, 0));
  }

  int paragraphs_;
  void *xo_ = nullptr;
  uint32_t tablesFragment_ = 0, innerFragment_ = 0;
  XONODEID_tag inner_{};
};

class XoStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { UTSetExePath((ctest::libDir() + "/").c_str()); }
  void TearDown() override { UTSetExePath(nullptr); }

  // The walk of the finished tree (the same either way of walking).
  std::string plain(int paragraphs) {
    void *xo = XOCreateTree();
    Document(paragraphs).make(xo, [] {});
    Walk w, inOrder;
    EXPECT_EQ(0u, w.run(xo));
    inOrder.inOrder = true;
    EXPECT_EQ(0u, inOrder.run(xo));
    EXPECT_EQ(w.out, inOrder.out);
    XODestroyTree(xo);
    return w.out;
  }

  // The walk of a consumer thread while the document is made, published
  // every `period` steps.
  void streamed(Walk &w, int paragraphs, int period, bool later, uint64_t *peak = nullptr,
                uint64_t *taken = nullptr) {
    void *xo = XOCreateTree();
    w.later = later;
    EXPECT_EQ(0u, startWalk(w, xo));
    int steps = 0;
    uint64_t most = 0;
    Document(paragraphs).make(xo, [&] {
      if (++steps % period == 0) {
        EXPECT_EQ(0u, XOPublish(xo));
      }
      // Once published, the open fragment is left for later before the
      // producer goes on (however the two threads are scheduled).
      if (later && steps == period) {
        EXPECT_EQ(0u, XOWaitForConsumer(xo));
      }
      uint64_t held = 0, all = 0;
      XOGetTreeBytes(xo, &held, &all);
      if (held > most) most = held;
      if (taken != nullptr) *taken = all;
    });
    EXPECT_EQ(0u, XOFinishConsumer(xo, 0));
    if (peak != nullptr) *peak = most;
    XODestroyTree(xo);
  }

  // Starts the walk on the tree's consumer thread.
  uint32_t startWalk(Walk &w, void *xo) {
    args_[0] = &w;
    args_[1] = xo;
    return XOStartConsumer(xo, [](void *user) {
      Walk &walk = *static_cast<Walk *>(static_cast<void **>(user)[0]);
      return walk.status = walk.run(static_cast<void **>(user)[1]);
    }, args_);
  }
  void *args_[2] = {};
};

TEST_F(XoStreamTest, TheConsumerSeesWhatAWalkOfTheFinishedTreeSeesWheneverThePublishesCome) {
  const std::string want = plain(300);
  ASSERT_NE(std::string::npos, want.find(" fragment")) << want.substr(0, 400);
  for (bool inOrder : {false, true}) {
    for (int period : {1, 2, 7, 40, 1000}) {
      SCOPED_TRACE("publish every " + std::to_string(period) + (inOrder ? ", in order" : ""));
      Walk w;
      w.inOrder = inOrder;
      streamed(w, 300, period, false);
      EXPECT_EQ(0u, w.status);
      EXPECT_EQ(want, w.out);
    }
  }
}

TEST_F(XoStreamTest, AFragmentStillOpenCanBeWalkedLaterWithTheSecondCursor) {
  const std::string want = plain(120);
  for (bool inOrder : {false, true}) {
    for (int period : {1, 5, 1000}) {
      SCOPED_TRACE("publish every " + std::to_string(period) + (inOrder ? ", in order" : ""));
      Walk w;
      w.inOrder = inOrder;
      streamed(w, 120, period, true);
      EXPECT_EQ(0u, w.status);
      // Published only at the end, nothing is pending when the walk gets there.
      EXPECT_EQ(period < 120, !w.parked.empty());
      EXPECT_EQ(want, w.out);
    }
  }
}

// What the consumer has gone past is let go: a document of tens of MiB
// never has more than a small part of it in the tree, the fragment that
// stays open to the end aside.
TEST_F(XoStreamTest, TheTreeLetsGoOfWhatTheConsumerHasRead) {
  uint64_t peak = 0, taken = 0;
  Walk w;
  streamed(w, 60000, 50, true, &peak, &taken);
  EXPECT_EQ(0u, w.status);
  EXPECT_GT(taken, 12ull << 20);
  EXPECT_LT(peak, 6ull << 20) << "of " << taken;
}

TEST_F(XoStreamTest, FailuresOnEitherSideEndTheOtherSidesWaits) {
  // The producer gives up while the consumer waits for more.
  {
    void *xo = XOCreateTree();
    Walk w;
    ASSERT_EQ(0u, startWalk(w, xo));
    ASSERT_EQ(0u, XOStartDocument(xo, 0));
    XONODEID_tag root{};
    ASSERT_EQ(0u, XOStartElement(xo, QUORLANDOC, &root));
    ASSERT_EQ(0u, XOPublish(xo));
    EXPECT_EQ(77u, XOFinishConsumer(xo, 77));
    EXPECT_EQ(77u, w.status);
    XODestroyTree(xo);
  }
  // The consumer fails: the producer learns it at its next publish.
  {
    void *xo = XOCreateTree();
    ASSERT_EQ(0u, XOStartConsumer(xo, [](void *) -> uint32_t { return 5; }, nullptr));
    ASSERT_EQ(0u, XOStartDocument(xo, 0));
    uint32_t st = 0;
    for (int i = 0; i < 2000 && st == 0; ++i) {
      st = XOPublish(xo);
      if (st == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(5u, st);
    EXPECT_EQ(5u, XOFinishConsumer(xo, 0));
    XODestroyTree(xo);
  }
  // A consumer that ends before the document did leaves nobody to read it.
  {
    void *xo = XOCreateTree();
    ASSERT_EQ(0u, XOStartConsumer(xo, [](void *) -> uint32_t { return 0; }, nullptr));
    ASSERT_EQ(0u, XOStartDocument(xo, 0));
    EXPECT_EQ(18u, XOFinishConsumer(xo, 0));
    XODestroyTree(xo);
  }
  // A tree destroyed under a waiting consumer ends its wait first.
  {
    void *xo = XOCreateTree();
    Walk w;
    ASSERT_EQ(0u, startWalk(w, xo));
    XODestroyTree(xo);
    EXPECT_EQ(18u, w.status);
  }
}

TEST_F(XoStreamTest, WhatAStreamingTreeRefuses) {
  void *xo = XOCreateTree();
  ASSERT_EQ(0u, XOStartDocument(xo, 0));
  EXPECT_EQ(18u, XOStartConsumer(xo, [](void *) -> uint32_t { return 0; }, nullptr));  // too late
  EXPECT_EQ(18u, XOPublish(xo));  // no consumer
  XODestroyTree(xo);

  xo = XOCreateTree();
  ASSERT_EQ(0u, XOStartConsumer(xo, [](void *) -> uint32_t { return 0; }, nullptr));
  EXPECT_EQ(1u, XOIsStreaming(xo));
  EXPECT_EQ(18u, XOStartConsumer(xo, [](void *) -> uint32_t { return 0; }, nullptr));  // one only
  ASSERT_EQ(0u, XOStartDocument(xo, 0));
  XONODEID_tag root{}, p{};
  ASSERT_EQ(0u, XOStartElement(xo, QUORLANDOC, &root));
  XOPublish(xo);
  // Published: what a consumer may have written already stays as it is.
  uint16_t yes = 1;
  EXPECT_EQ(18u, XOAddAttributeAtElement(xo, &root, HIDDEN, &yes, sizeof yes));
  ASSERT_EQ(0u, XOStartElement(xo, TX_P, &p));
  EXPECT_EQ(0u, XOAddAttributeAtElement(xo, &p, HIDDEN, &yes, sizeof yes));
  EXPECT_EQ(nullptr, XOCopyTree(xo));
  uint32_t needed = 0;
  EXPECT_EQ(18u, XODumpTree(xo, nullptr, 0, &needed));
  XONODEID_tag doc{};
  EXPECT_EQ(18u, XOWalkDocument(xo, &doc));
  XOFinishConsumer(xo, 0);
  XODestroyTree(xo);
}

}  // namespace
