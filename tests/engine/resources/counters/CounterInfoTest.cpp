#include <gtest/gtest.h>

#include <cstdint>

#include "engine/resources/counters/CounterInfo.h"
#include "types/Enumerations.h"

namespace {

TEST(CounterInfoCodes, SourceCounterCodesMapToTypes) {
  struct Case {
    uint32_t code;
    const ECounterType *type;
  } cases[] = {
      {6, &ECounterType::PAGE},           {7, &ECounterType::FOOTNOTE},      {10, &ECounterType::PARAGRAPH},
      {11, &ECounterType::LINE},          {12, &ECounterType::SECTION},      {13, &ECounterType::ABSOLUTE_PAGE},
      {14, &ECounterType::ENDNOTE},       {0, &ECounterType::USER_DEFINED},  {8, &ECounterType::USER_DEFINED},
      {9, &ECounterType::USER_DEFINED},   {15, &ECounterType::USER_DEFINED}, {0x1000A, &ECounterType::USER_DEFINED},
      {0xFFFFFFFF, &ECounterType::USER_DEFINED},
  };
  for (const Case &c : cases) EXPECT_EQ(c.type, &CounterInfo::counterTypeFromSO(c.code)) << c.code;
}

TEST(CounterInfoCodes, NumberingCodesMapToStyles) {
  const uint32_t UP = 0x10000, LO = 0x20000, CIRCLE = 0x80000, ZERO = 0x100000;
  struct Case {
    uint32_t code;
    const ENumberingStyle *style;
  } cases[] = {
      {0, &ENumberingStyle::NONE},
      {0 | LO, &ENumberingStyle::NONE},
      {1, &ENumberingStyle::DECIMAL},
      {10, &ENumberingStyle::DECIMAL},
      {1 | CIRCLE, &ENumberingStyle::DECIMAL_IN_CIRCLE},
      {10 | CIRCLE | ZERO, &ENumberingStyle::DECIMAL_IN_CIRCLE},
      {1 | ZERO, &ENumberingStyle::DECIMAL_LEADING_ZERO},
      {1 | LO | UP, &ENumberingStyle::DECIMAL},
      {2, &ENumberingStyle::UPPER_ALPHA},
      {2 | UP, &ENumberingStyle::UPPER_ALPHA},
      {2 | LO, &ENumberingStyle::LOWER_ALPHA},
      {2 | UP | LO, &ENumberingStyle::LOWER_ALPHA},
      {3, &ENumberingStyle::UPPER_ROMAN},
      {3 | LO, &ENumberingStyle::LOWER_ROMAN},
      {4, &ENumberingStyle::DECIMAL_ORDINAL},
      {5, &ENumberingStyle::NAMED_NUMBER},
      {5 | UP, &ENumberingStyle::UPPER_NAMED_NUMBER},
      {5 | UP | LO, &ENumberingStyle::LOWER_NAMED_NUMBER},
      {6, &ENumberingStyle::NAMED_ORDINAL},
      {6 | UP, &ENumberingStyle::UPPER_NAMED_ORDINAL},
      {6 | LO, &ENumberingStyle::LOWER_NAMED_ORDINAL},
      {7, &ENumberingStyle::CHICAGO_MANUAL},
      {8, &ENumberingStyle::BULLET},
      {9, &ENumberingStyle::UPPER_HEXADECIMAL},
      {9 | LO, &ENumberingStyle::LOWER_HEXADECIMAL},
      {11, nullptr},
      {18, nullptr},
      {19, nullptr},
      {0xFFFF, nullptr},
  };
  for (const Case &c : cases) EXPECT_EQ(c.style, CounterInfo::numberingStyleFromSO(c.code)) << std::hex << c.code;
}

}  // namespace
