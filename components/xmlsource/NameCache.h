// Identifiers the registry gave for element and attribute names, found
// again by hash: a document names the same few dozen elements and
// attributes millions of times, and asking the registry each time costs a
// search with string comparisons per tag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/wchar16.h"

namespace vxquor {

class NameCache {
 public:
  // The answer kept for (scope, name); false when none is kept yet.
  // `name` is NUL-terminated; *length gets its length in units either way.
  bool find(uint32_t scope, const wchar16 *name, size_t *length, uint32_t *id, bool *known) const;
  // Keeps the answer for (scope, name) (once find has said there is none).
  void add(uint32_t scope, const wchar16 *name, size_t length, uint32_t id, bool known);
  void clear();
  size_t size() const { return count_; }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t scope;
    uint32_t offset;  // into units_
    uint32_t length;  // 0xFFFFFFFF: empty slot
    uint32_t id;
    bool known;
  };
  static uint32_t hashOf(uint32_t scope, const wchar16 *name, size_t *length);
  void grow();

  std::vector<Slot> slots_;
  std::vector<wchar16> units_;
  size_t count_ = 0;
};

}  // namespace vxquor
