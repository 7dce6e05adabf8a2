#include "platform/utbail.h"

PLAT_API void UTBailOut(uint32_t code) { throw UTBailOutError{code}; }
