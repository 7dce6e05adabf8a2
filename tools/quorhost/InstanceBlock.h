// A component's instance block as a host holds it: allocated through the
// component's allocation entry, freed on every way out of a conversion, a
// bail-out included; once the component is opened on it, it is closed
// first.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

namespace quorhost {

class InstanceBlock {
 public:
  InstanceBlock(void *(*alloc)(), void *(*free)(void *)) : free_(free) {
    if (alloc != nullptr && free_ != nullptr) block_ = alloc();
  }
  ~InstanceBlock() {
    close();
    if (block_ != nullptr) free_(block_);
  }
  InstanceBlock(const InstanceBlock &) = delete;
  InstanceBlock &operator=(const InstanceBlock &) = delete;

  void *get() const { return block_; }
  // From now on the block is closed with `close` before it is freed.
  void opened(std::function<uint32_t(void *)> close) { close_ = std::move(close); }
  // Closes now, once; answers the close's status (0 when not opened).
  uint32_t close() {
    std::function<uint32_t(void *)> c = std::move(close_);
    close_ = nullptr;
    return c ? c(block_) : 0;
  }

 private:
  void *(*free_)(void *);
  void *block_ = nullptr;
  std::function<uint32_t(void *)> close_;
};

}  // namespace quorhost
