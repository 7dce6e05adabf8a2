// Packed value to text for the built-in datatypes.
#include "core/sd/sdbuiltin.h"

namespace {

// Lends the packed text itself, as the packed value did not copy it either.
uint32_t SDStringToString(const void *value, XOSIZEDSTRINGtag *out) {
  if (value == nullptr || out == nullptr) return SDERR_NOMODULE;
  const SDPACKEDSTRING *packed = static_cast<const SDPACKEDSTRING *>(value);
  out->length = packed->length;
  out->text = const_cast<wchar16 *>(packed->text);
  return SDERR_OK;
}

uint32_t SDUnsupportedToString(const void *, XOSIZEDSTRINGtag *) { return SDERR_NOTSUPPORTED; }

}  // namespace

const SDToStringTable g_toStringProcs = []() constexpr {
  SDToStringTable t{};
  for (uint32_t type = SDTYPE_FIRST_BUILTIN; type <= SDTYPE_LAST_BUILTIN; ++type)
    t.procs[type] = SDIsStringType(type) ? SDStringToString : SDUnsupportedToString;
  return t;
}();
