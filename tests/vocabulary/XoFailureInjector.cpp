// Stands between the element classes and the XO stand-in for the attribute
// calls; every call not chosen to fail goes on to the real one.
#include "XoFailureInjector.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/xo.h"

namespace {
uint32_t g_failAt = 0;
uint32_t g_status = 0;
uint32_t g_calls = 0;

bool failsNow() {
  if (g_failAt == 0) return false;
  return ++g_calls == g_failAt;
}

template <typename Fn>
Fn next(const char *name) {
  void *p = dlsym(RTLD_NEXT, name);
  if (p == nullptr) std::abort();
  return reinterpret_cast<Fn>(p);
}
}  // namespace

void failAttributeCall(uint32_t nth, uint32_t status) {
  g_failAt = nth;
  g_status = status;
  g_calls = 0;
}

uint32_t XOAddAttributeAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId, const void *data,
                                 uint32_t size) {
  typedef uint32_t (*Fn)(void *, const XONODEID_tag *, uint32_t, const void *, uint32_t);
  static Fn real = next<Fn>("XOAddAttributeAtElement");
  if (failsNow()) return g_status;
  return real(xo, element, attributeId, data, size);
}

uint32_t XOAddIdAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId, uint32_t id) {
  typedef uint32_t (*Fn)(void *, const XONODEID_tag *, uint32_t, uint32_t);
  static Fn real = next<Fn>("XOAddIdAttrAsValueAtElement");
  if (failsNow()) return g_status;
  return real(xo, element, attributeId, id);
}

uint32_t XOAddIdRefAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                        uint32_t targetId) {
  typedef uint32_t (*Fn)(void *, const XONODEID_tag *, uint32_t, uint32_t);
  static Fn real = next<Fn>("XOAddIdRefAttrAsValueAtElement");
  if (failsNow()) return g_status;
  return real(xo, element, attributeId, targetId);
}
