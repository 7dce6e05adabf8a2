#include "components/xmlsource/NameCache.h"


namespace vxquor {

namespace {
constexpr uint32_t kEmpty = 0xFFFFFFFFu;
// Names longer than this are asked of the registry every time: no name of
// the vocabulary comes near it, and hostile input must not fill the cache.
constexpr size_t kLongestKept = 256;
constexpr size_t kMostKept = 4096;
// Names are a few units long: a plain loop beats a call.
bool same(const wchar16 *a, const wchar16 *b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

uint32_t NameCache::hashOf(uint32_t scope, const wchar16 *name, size_t *length) {
  uint32_t h = 2166136261u ^ scope;
  size_t n = 0;
  for (; name[n] != 0; ++n) {
    h ^= name[n];
    h *= 16777619u;
  }
  *length = n;
  h ^= h >> 15;
  return h;
}

bool NameCache::find(uint32_t scope, const wchar16 *name, size_t *length, uint32_t *id, bool *known) const {
  uint32_t h = hashOf(scope, name, length);
  if (slots_.empty()) return false;
  size_t mask = slots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot &s = slots_[i];
    if (s.length == kEmpty) return false;
    if (s.hash == h && s.scope == scope && s.length == *length && same(units_.data() + s.offset, name, *length)) {
      *id = s.id;
      *known = s.known;
      return true;
    }
  }
}

void NameCache::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0, 0, kEmpty, 0, false});
  size_t mask = slots_.size() - 1;
  for (const Slot &s : old) {
    if (s.length == kEmpty) continue;
    size_t i = s.hash & mask;
    while (slots_[i].length != kEmpty) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void NameCache::add(uint32_t scope, const wchar16 *name, size_t length, uint32_t id, bool known) {
  if (length > kLongestKept || count_ >= kMostKept) return;
  if ((count_ + 1) * 2 > slots_.size()) grow();
  size_t n = 0;
  uint32_t h = hashOf(scope, name, &n);
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  while (slots_[i].length != kEmpty) i = (i + 1) & mask;
  slots_[i] = Slot{h, scope, static_cast<uint32_t>(units_.size()), static_cast<uint32_t>(length), id, known};
  units_.insert(units_.end(), name, name + length);
  ++count_;
}

void NameCache::clear() {
  slots_.clear();
  units_.clear();
  count_ = 0;
}

}  // namespace vxquor
