// UTBailOut: ends a conversion from deep inside a component.  It throws a
// host-side type that is no Exception of the system, so nothing but the host
// driver catches it.
#pragma once
#include "platform/plat.h"

#ifdef __cplusplus
struct __attribute__((visibility("default"))) UTBailOutError {
  uint32_t code;
};
#endif

PLAT_API void UTBailOut(uint32_t code) __attribute__((noreturn));
