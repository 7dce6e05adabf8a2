// Conversions of the XML Schema built-in datatypes, indexed by type code.
#pragma once
#include "core/sd/sdmodule.h"

// One entry per type code; null where a type code has no built-in conversion.
struct SDFromStringTable {
  SDVALUEFROMSTRINGPROC procs[SDTYPE_LAST + 1];
};
struct SDToStringTable {
  SDVALUETOSTRINGPROC procs[SDTYPE_LAST + 1];
};
extern const SDFromStringTable g_fromStringProcs;
extern const SDToStringTable g_toStringProcs;

// QName, NOTATION, string, normalizedString, token, Name, NCName, NMTOKEN and
// ENTITY carry text.  The other built-in types (numbers, booleans, dates,
// ids) are kept in binary by the object tree and have no text conversion.
constexpr bool SDIsStringType(uint32_t type) {
  return type == 48 || type == 49 || type == 50 || type == 51 || type == 52 || type == 54 || type == 55 ||
         type == 56 || type == 72;
}
