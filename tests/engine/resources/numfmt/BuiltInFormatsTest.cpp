#include "NumberFormatFixture.h"
#include "xtree/NodeReference.h"
#include "xtree/XTree.h"

namespace nftest {
namespace {

// Order word: the positions of the date pieces.
constexpr uint32_t weekdayAt(uint32_t p) { return p; }
constexpr uint32_t monthAt(uint32_t p) { return p << 3; }
constexpr uint32_t dayAt(uint32_t p) { return p << 6; }
constexpr uint32_t yearAt(uint32_t p) { return p << 9; }

// Flag word pieces.
constexpr uint32_t DAY = 0x200000, MONTH_NAME = 0x1000, MONTH_SHORT = 0x2000, MONTH_NUMBER = 0x4000;
constexpr uint32_t YEAR4 = 0x8000, YEAR2 = 0x10000, WEEKDAY = 0x400000, WEEKDAY_SHORT = 0x800000;
constexpr uint32_t SLASH = 0x100, DASH = 0x200, DOT = 0x400, BLANK = 0x800;

TEST_F(NumberFormatTest, BuiltInKindsGiveTheirCodes) {
  struct Case {
    uint32_t kind, order, flags;
    const char *expected;
  };
  const Case cases[] = {
      {0, 0, 0, "spec[default*1(run(num:[General]))]"},
      {1, 0, 0, "spec[default*1(run(num:$############0.00))]"},
      {1, 0, 0x20, "spec[default*5000(run(num:$############0.00))]"},
      {2, 0, 0x8, "spec[default*1(run(num:###,###.###,###,###%))]"},
      {3, 0, 0, "spec[default*1(run(num:0.0#############E########0.######))]"},
      {4, 0, 0x8, "spec[default*1(run(num:###,###,###,###.###,###,###))]"},
      {8, 0, 0x8, "spec[default*1(run(num:[Boolean]))]"},
      // Negative forms: in parentheses, or the same code in red.
      {1, 0, 0x0D,
       "spec[default*1(run(num:$#,###,###,###,##0.00)) less*1=0(run@777(num:($#,###,###,###,##0.00)))]"},
      {4, 0, 0x1, "spec[default*1(run(num:############.#########)) less*1=0(run(num:(############.#########)))]"},
      {4, 0, 0x2, "spec[default*1(run(num:############.#########)) less*1=0(run@777(num:############.#########))]"},
      // Dates: numeric neighbours are separated, names are not.
      {6, monthAt(1) | dayAt(2) | yearAt(3), MONTH_NUMBER | DAY | YEAR4 | SLASH,
       "spec[default*1(run(date:mm/dd/yyyy))]"},
      {6, monthAt(1) | dayAt(2) | yearAt(3), MONTH_SHORT | DAY | YEAR4 | SLASH,
       "spec[default*1(run(date:MMMdd/yyyy))]"},
      {6, weekdayAt(1) | dayAt(2) | monthAt(3) | yearAt(5), WEEKDAY | DAY | MONTH_NAME | YEAR2 | DASH,
       "spec[default*1(run(date:DDDDddMMMMyy))]"},
      {6, yearAt(1) | monthAt(2) | dayAt(4) | weekdayAt(5), WEEKDAY_SHORT | DAY | MONTH_NUMBER | YEAR4 | DOT,
       "spec[default*1(run(date:yyyy.mm.ddDDD))]"},
      {6, dayAt(1) | monthAt(2), DAY | MONTH_NUMBER | BLANK, "spec[default*1(run(date:dd mm))]"},
      {6, dayAt(1) | monthAt(2), DAY | MONTH_NUMBER, "spec[default*1(run(date:ddmm))]"},
      // A piece without a position, or at a position above 5, is left out.
      {6, dayAt(1) | yearAt(6), DAY | YEAR4 | MONTH_NUMBER | SLASH, "spec[default*1(run(date:dd))]"},
      // Times: only the listed combinations of the time bits.
      {7, 0, 0x20000, "spec[default*1(run(time:HH:mm))]"},
      {7, 0, 0x140000, "spec[default*1(run(time:HH:mm:ss))]"},
      {7, 0, 0x80000 | 0x20000, "spec[default*1(run(time:hh:mm AM))]"},
      {7, 0, 0xC0000, "spec[default*1(run(time:hh:mm:ss AM))]"},
      // Date and time, the time first when the order word asks for it.
      {5, dayAt(1) | monthAt(2), DAY | MONTH_NUMBER | DOT | 0x40000,
       "spec[default*1(run(date:dd.mm time:HH:mm:ss))]"},
      {9, dayAt(1) | 0x1000, DAY | 0x20000, "spec[default*1(run(time:HH:mm date:dd))]"},
      {5, 0, 0x20000, "spec[default*1(run(time:HH:mm))]"},
  };
  owner->red = tree->createNodeReference(777);
  for (const Case &c : cases) {
    FormatSpecMap fresh(*owner);
    EXPECT_EQ(c.expected, spec(fresh.createFormatSpec(c.kind, c.order, c.flags)))
        << "kind " << c.kind << " order " << std::hex << c.order << " flags " << c.flags;
  }
}

TEST_F(NumberFormatTest, KindsThatBuildNothingAnswerTheFormatLeftByAnEarlierCall) {
  struct Case {
    uint32_t kind, order, flags;
  };
  const Case nothing[] = {
      {7, 0, 0},                        // no time bits
      {7, 0, 0x20000 | 0x40000 | 0x80000},  // not a listed combination
      {6, 0, DAY | MONTH_NUMBER},       // no positions
      {10, 0, 0x20000},                 // unknown kind
      {0xFFFFFFFFu, 0, 0},
  };
  for (const Case &c : nothing) {
    FormatSpecMap fresh(*owner);
    EXPECT_EQ(nullptr, fresh.createFormatSpec(c.kind, c.order, c.flags)) << "kind " << c.kind;
  }
  NodeReference *general = map->createFormatSpec(0, 0, 0);
  ASSERT_NE(nullptr, general);
  for (const Case &c : nothing) EXPECT_EQ(general, map->createFormatSpec(c.kind, c.order, c.flags));
}

TEST_F(NumberFormatTest, EachCallReplacesTheStreamsOfThePreviousOne) {
  NodeReference *negative = map->createFormatSpec(1, 0, 0x1);
  ASSERT_NE(nullptr, map->getGlobalFormatSpecStream(FormatSpecMap::NEGATIVE_FORMAT_SPEC_ID));
  NodeReference *plain = map->createFormatSpec(4, 0, 0);
  EXPECT_NE(negative, plain);
  EXPECT_EQ(0, map->getGlobalFormatSpecStream(FormatSpecMap::DEFAULT_FORMAT_SPEC_ID)->getConditionCount());
  // The elements already written stay.
  EXPECT_EQ("spec[default*1(run(num:$############0.00)) less*1=0(run(num:($############0.00)))]", spec(negative));
  EXPECT_EQ(negative, map->createFormatSpec(1, 0, 0x1));
}

TEST_F(NumberFormatTest, ScaleCodesPickSinglePrecisionFactors) {
  struct Case {
    uint32_t code;
    double factor;
  };
  const Case cases[] = {
      {0x00, 1.0},  {0x10, static_cast<double>(0.01f)},   {0x20, 5000.0},
      {0x30, 500.0}, {0x40, static_cast<double>(0.05f)},  {0x50, static_cast<double>(0.005f)},
      {0x60, static_cast<double>(0.0005f)}, {0x70, static_cast<double>(0.00005f)}, {0x80, 0.0625},
      {0x90, 0.015625}, {0xA0, static_cast<double>(0.0001f)}, {0xB0, 1.0}, {0xF0, 1.0},
  };
  for (const Case &c : cases) {
    map->createFormatSpec(1, 0, c.code);
    EXPECT_EQ(c.factor, map->getGlobalFormatSpecStream(FormatSpecMap::DEFAULT_FORMAT_SPEC_ID)->getScaleFactor())
        << std::hex << c.code;
  }
}

}  // namespace
}  // namespace nftest
