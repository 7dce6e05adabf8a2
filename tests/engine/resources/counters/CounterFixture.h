// A word-processing document skeleton over a fresh tree: the counter,
// counter-format and counter-style tables under the document element, and a
// counter map over the context stack.  The root's writing is suspended, so
// released nodes stay alive for the tests to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/counters/CounterInfo.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/counters/SoCounter.h"
#include "types/Enumerations.h"
#include "vocabulary/common/CommonElements.h"
#include "vocabulary/text/TextElements.h"
#include "xtree/XTree.h"

namespace counters_test {

// Context types of the test stack.
enum : uint32_t {
  DOCUMENT = 1,
  // Declares nothing and lets nothing through.
  TERMINATING = 2,
  // tx.insert_counter goes into the open tx.counter_format.
  INSERT_IN_FORMAT = 3,
  // tx.counter_format goes into the tree under the document element.
  ATTACHED_FORMAT = 4,
};

class CounterFixture : public ::testing::Test {
 protected:
  CounterFixture();
  ~CounterFixture() override;

  // What the created-counter routine does with a record: reuses an unfinished
  // counter or makes one, fills it and finishes it.
  CounterInfo *define(uint32_t code, uint16_t level, const SOCOUNTERtag &record);
  // Defines the layout of a counter-format tag: an open tx.counter_format
  // with a tx.field_source child holding the given number of runs.
  void defineFormat(uint32_t tag, int32_t runs = 0);

  XNode &table(const XNodeInfo &element);
  int32_t childCount(const XNodeInfo &element) { return table(element).getChildCount(); }
  template <class T>
  T &child(const XNodeInfo &element, int32_t i) {
    return *static_cast<T *>(table(element).getChildNode(i));
  }

  void *xo_;
  XTree *tree_;
  ContextStack *stack_;
  Quorlandoc *doc_;
  CounterInfoMap *map_;
};

// A record with the values that write nothing beyond the defaults.
SOCOUNTERtag plainRecord(uint32_t tag = 0, uint32_t style = 1);

}  // namespace counters_test
