// Common definitions of the host-platform stand-in.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#define PLAT_EXTERN_C extern "C"
#else
#define PLAT_EXTERN_C
#endif
// Every platform call is a plain C entry with default visibility.
#define PLAT_API PLAT_EXTERN_C __attribute__((visibility("default")))
