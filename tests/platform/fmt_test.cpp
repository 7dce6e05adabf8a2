// Number records read as doubles by their type.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/fmt.h"

namespace {

struct Record {
  uint8_t bytes[16] = {};
  template <class T>
  explicit Record(T value) {
    std::memcpy(bytes, &value, sizeof value < 12 ? sizeof value : 12);
  }
};

TEST(FmtNumber, EachTypeReadsItsBytes) {
  struct Case {
    Record record;
    uint32_t type;
    double expected;
  } cases[] = {
      {Record(int32_t{-42}), 0, -42.0},
      {Record(int32_t{-42}), 13, -42.0},
      // The same bytes as an unsigned word are not negative.
      {Record(int32_t{-1}), 1, 4294967295.0},
      {Record(uint32_t{7}), 14, 7.0},
      {Record(1.5f), 2, 1.5},
      {Record(-0.25f), 3, -0.25},
      {Record(1234.5678), 4, 1234.5678},
      {Record(-1e300), 5, -1e300},
      {Record(0.1), 8, 0.1},
      {Record(static_cast<long double>(2.75)), 6, 2.75},
      {Record(static_cast<long double>(-3.5)), 7, -3.5},
  };
  for (const Case &c : cases) {
    double value = 99.0;
    EXPECT_EQ(FMT_OK, FMTDataValFromUnion(c.record.bytes, 0, c.type, &value)) << c.type;
    EXPECT_DOUBLE_EQ(c.expected, value) << c.type;
  }
}

TEST(FmtNumber, TheFlagsLeaveTheNumberAlone) {
  Record record(int32_t{12});
  double value = 0.0;
  EXPECT_EQ(FMT_OK, FMTDataValFromUnion(record.bytes, 0xF0, 0, &value));
  EXPECT_DOUBLE_EQ(12.0, value);
}

TEST(FmtNumber, TypesWithoutANumberLeaveTheValue) {
  Record record(int32_t{5});
  for (uint32_t type : {9u, 10u, 11u, 12u, 15u, 0xFFFFu}) {
    double value = 0.5;
    EXPECT_EQ(FMT_ERR_NO_NUMBER, FMTDataValFromUnion(record.bytes, 0, type, &value)) << type;
    EXPECT_DOUBLE_EQ(0.5, value) << type;
  }
  double value = 0.5;
  EXPECT_EQ(FMT_ERR_NO_NUMBER, FMTDataValFromUnion(nullptr, 0, 0, &value));
  EXPECT_EQ(FMT_ERR_NO_NUMBER, FMTDataValFromUnion(record.bytes, 0, 0, nullptr));
  EXPECT_DOUBLE_EQ(0.5, value);
}

}  // namespace
