// Number conversion of the host-platform stand-in: the value of a number
// record read as a double.
//
// A number record holds 12 bytes, native-endian; its type says how they
// read (the record's readings in the script syntax are given beside each):
//   0, 13   signed 32-bit integer in bytes 0-3           (integer)
//   1, 14   unsigned 32-bit integer in bytes 0-3         (unsigned)
//   2, 3    32-bit IEEE float in bytes 0-3               (single)
//   4, 5, 8 64-bit IEEE double in bytes 0-7              (real)
//   6, 7    80-bit x87 extended float in bytes 0-9       (extended)
// Every other type (9 marks an empty cell, 11 text) holds no number.
#pragma once
#include "platform/plat.h"

// Status of FMTDataValFromUnion.
#define FMT_OK 0u
#define FMT_ERR_NO_NUMBER 15u  // the type holds no number, or no data was given

// Reads the record at data (12 bytes) by its type into *value.  The flags
// (the format bits that travel with a cell's value) do not change the
// number.  Without a number *value is left as it is.
PLAT_API uint32_t FMTDataValFromUnion(const void *data, uint32_t flags, uint32_t type, double *value);
