// Text to packed value for the built-in datatypes.
#include "core/sd/sdbuiltin.h"
#include "platform/ut.h"

namespace {

// The packed string keeps the caller's text, which the caller owns for as
// long as it uses the value.
uint32_t SDStringFromString(const wchar16 *text, void *out) {
  if (text == nullptr || out == nullptr) return SDERR_NOMODULE;
  SDPACKEDSTRING *value = static_cast<SDPACKEDSTRING *>(out);
  value->length = UTwstrlen(text);
  value->text = text;
  return SDERR_OK;
}

uint32_t SDUnsupportedFromString(const wchar16 *, void *) { return SDERR_NOTSUPPORTED; }

}  // namespace

const SDFromStringTable g_fromStringProcs = []() constexpr {
  SDFromStringTable t{};
  for (uint32_t type = SDTYPE_FIRST_BUILTIN; type <= SDTYPE_LAST_BUILTIN; ++type)
    t.procs[type] = SDIsStringType(type) ? SDStringFromString : SDUnsupportedFromString;
  return t;
}();
