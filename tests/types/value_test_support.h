// Helpers for the date, cell, geometry and list tests, on top of the shared
// converter helpers and the XO recorder of this test executable.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "converter_helpers.h"
#include "test_text.h"
#include "types/QuorlandocType.h"
#include "util/WString.h"
#include "xo_recorder.h"

inline void pinZone(const char *tz) {
  setenv("TZ", tz, 1);
  tzset();
}

inline std::string text(const WString &w) { return narrow(w.value(), static_cast<size_t>(w.length())); }

// toString of a value object, from an empty string.
template <class T>
std::string textOf(const T &value) {
  WString out;
  value.toString(out);
  return text(out);
}

// The bytes a value's writeAttribute hands to the tree.
template <class T>
std::vector<unsigned char> packedBytes(const T &value, uint32_t attributeId = 0x4D010001) {
  XoRecorder recorder;
  XONODEID_tag element{7, 9};
  int marker = 0;
  EXPECT_EQ(0u, value.writeAttribute(&marker, element, attributeId));
  EXPECT_EQ(1u, recorder.calls.size());
  if (recorder.calls.empty()) return {};
  const RecordedAttribute &a = recorder.last();
  EXPECT_EQ(&marker, a.xo);
  EXPECT_EQ(7u, a.element.w1);
  EXPECT_EQ(9u, a.element.w2);
  EXPECT_EQ(attributeId, a.attributeId);
  EXPECT_EQ(a.size, a.bytes.size());
  return a.bytes;
}

template <class T>
T fieldAt(const std::vector<unsigned char> &bytes, size_t offset) {
  T v{};
  EXPECT_LE(offset + sizeof v, bytes.size());
  if (offset + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// The bytes a reader filled, cut to the size it reported.
inline std::vector<unsigned char> filled(const ReadResult &r) {
  return std::vector<unsigned char>(r.bytes.begin(), r.bytes.begin() + r.size);
}

// A writer given packed bytes of any length, with their size.
inline WriteResult writeBytes(SDValueToStringFn fn, const std::vector<unsigned char> &packed,
                              uint32_t capacity = 128) {
  std::vector<wchar16> buffer(capacity + 1, 'Z');
  SDSIZEDVALUEtag in = {static_cast<uint32_t>(packed.size()), const_cast<unsigned char *>(packed.data())};
  XOSIZEDSTRINGtag out = {capacity, buffer.data()};
  WriteResult r;
  r.status = fn(&in, &out);
  r.length = out.length;
  r.text = r.status == 0 ? narrow(buffer.data()) : std::string();
  EXPECT_EQ('Z', buffer[capacity]) << "written beyond the capacity";
  return r;
}

// Nothing past the capacity of a readValue buffer may change.
inline ::testing::AssertionResult untouchedPast(const ReadResult &r, uint32_t capacity, unsigned char fill = 0xEE) {
  for (size_t i = capacity; i < r.bytes.size(); ++i)
    if (r.bytes[i] != fill) return ::testing::AssertionFailure() << "byte " << i << " written";
  return ::testing::AssertionSuccess();
}
