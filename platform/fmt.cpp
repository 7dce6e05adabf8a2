#include "platform/fmt.h"

#include <cstring>

namespace {

template <class T>
double read(const void *data) {
  T number;
  std::memcpy(&number, data, sizeof number < 12 ? sizeof number : 12);
  return static_cast<double>(number);
}

// The x87 extended format's 10 bytes, in the low bytes of a long double.
double readExtended(const void *data) {
  static_assert(sizeof(long double) >= 10, "an extended float needs 10 bytes");
  long double number = 0;
  std::memcpy(&number, data, 10);
  return static_cast<double>(number);
}

}  // namespace

PLAT_API uint32_t FMTDataValFromUnion(const void *data, uint32_t, uint32_t type, double *value) {
  if (data == nullptr || value == nullptr) return FMT_ERR_NO_NUMBER;
  switch (type) {
    case 0:
    case 13: *value = read<int32_t>(data); return FMT_OK;
    case 1:
    case 14: *value = read<uint32_t>(data); return FMT_OK;
    case 2:
    case 3: *value = read<float>(data); return FMT_OK;
    case 4:
    case 5:
    case 8: *value = read<double>(data); return FMT_OK;
    case 6:
    case 7: *value = readExtended(data); return FMT_OK;
    default: return FMT_ERR_NO_NUMBER;
  }
}
