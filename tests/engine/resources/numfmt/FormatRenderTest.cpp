#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "NumberFormatFixture.h"

namespace nftest {
namespace {

// Serial 0 is Saturday 2000-01-01; serial 64 Sunday 2000-03-05.
constexpr int32_t JAN_1_2000 = 2451545;
constexpr double MAR_5_2000 = 64;

// A serial number at a time of day, half a second late so that the
// conversion's truncation lands on the second meant.
double at(double day, int h, int m, int s = 0) { return day + ((h * 60 + m) * 60 + s + 0.5) / 86400.0; }

class FormatRenderTest : public NumberFormatTest {
 public:
  // Dates are made in local time and read back in UTC.
  static void SetUpTestSuite() {
    const char *tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) savedTz_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  static void TearDownTestSuite() {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  FormatRenderTest() {
    dates.setDateBase(JAN_1_2000);
    owner->dates = &dates;
  }

  struct Result {
    int32_t answer;
    std::string text;
  };
  Result render(uint32_t id, double value) {
    WString out("<");
    int32_t answer = map->formatNumber(value, id, out);
    return {answer, narrow(out).substr(1)};
  }
  Result renderCode(bool time, const char *code, double value) {
    global(1, [&] {
      if (time) {
        map->appendTimeFormatCode(w(code));
      } else {
        map->appendDateFormatCode(w(code));
      }
    });
    return render(1, value);
  }

  static bool hadTz_;
  static std::string savedTz_;
};
bool FormatRenderTest::hadTz_ = false;
std::string FormatRenderTest::savedTz_;

struct CodeCase {
  const char *code;
  double value;
  const char *expected;
};

TEST_F(FormatRenderTest, DateCodes) {
  const CodeCase cases[] = {
      {"dd/mm/yyyy", MAR_5_2000, "05/03/2000"},
      {"d.m.yy", MAR_5_2000, "5.3.00"},
      {"dd mm", 314, "10 11"},  // 2000-11-10
      {"DDDD DDD DD D", MAR_5_2000, "Sunday Sun Su D"},
      {"DDDDD", 0, "SaturdayD"},
      {"MMMM MMM", MAR_5_2000, "March Mar"},
      {"MM", MAR_5_2000, "MM"},
      {"MMMMM", 0, "JanuaryJ"},
      {"yyyy yyy yy y", MAR_5_2000, "2000 00y 00 y"},
      {"yyyyy", 3653, "2010y"},  // 2010-01-01
      {"[Quarter]/[Half]", MAR_5_2000, "1/1"},
      {"[Quarter]/[Half]", 314, "4/2"},
      {"[Quarter][Half]", 190, "32"},  // 2000-07-09
      {"dd[DS]mm", MAR_5_2000, "05/03"},
      {"[ShortDate]", MAR_5_2000, "3/5/2000"},
      {"[LongDate]", MAR_5_2000, "Sun, Mar 5, 2000"},
      {"[Half-year] d [x", MAR_5_2000, "[Half-year] 5 [x"},  // no bracket token: the units stand for themselves
      {"[Quarter]ly", MAR_5_2000, "1ly"},
      {"at: dd", MAR_5_2000, "at: 05"},
  };
  for (const CodeCase &c : cases) {
    Result r = renderCode(false, c.code, c.value);
    EXPECT_EQ(1, r.answer) << c.code;
    EXPECT_EQ(c.expected, r.text) << c.code;
  }
}

TEST_F(FormatRenderTest, TimeCodes) {
  const CodeCase cases[] = {
      {"hh:mm AM", at(0, 0, 5), "12:05 AM"},
      {"hh:mm AM", at(0, 13, 5), "01:05 PM"},
      {"h:mm A", at(0, 12, 0), "12:00 P"},
      {"h am a", at(0, 11, 59), "11 am a"},
      {"h am", at(0, 23, 0), "11 pm"},
      {"H:m:s", at(0, 9, 7, 3), "9:7:3"},
      {"HH[TS]mm[TS]ss", at(0, 9, 7, 3), "09:07:03"},
      {"[.h]", at(0, 0, 6), "1"},
      {"[.h]", at(0, 0, 0, 36), "01"},
      {"[.h]", at(0, 5, 0), "0"},
      {"[.m]", at(0, 0, 0, 30), "5"},
      {"[.m]", at(0, 0, 0, 3), "05"},
      {"[.s]", at(0, 1, 2, 3), "0"},
      {"[x]y [TS", at(0, 1, 2), "[x]y [TS"},
  };
  for (const CodeCase &c : cases) {
    Result r = renderCode(true, c.code, c.value);
    EXPECT_EQ(1, r.answer) << c.code;
    EXPECT_EQ(c.expected, r.text) << c.code;
  }
}

TEST_F(FormatRenderTest, ItemsOnlyANumberFormatterCanWriteRefuseTheFormat) {
  struct Case {
    const char *name;
    void (*record)(FormatRenderTest &);
    const char *text;
  };
  const Case cases[] = {
      {"number code", [](FormatRenderTest &t) {
         t.text("n=");
         t.map->appendNumberFormatCode(w("0.00"));
         t.text("!");
       }, "n=!"},
      {"fill code", [](FormatRenderTest &t) {
         t.map->appendFillFormatCode(w("-"), true);
         t.text("x");
       }, "x"},
      {"elapsed hours", [](FormatRenderTest &t) {
         t.map->appendTimeFormatCode(w("[+h]:mm"));
       }, ":05"},
      {"elapsed seconds", [](FormatRenderTest &t) {
         t.map->appendTimeFormatCode(w("[+s]"));
       }, ""},
  };
  uint32_t id = 10;
  for (const Case &c : cases) {
    global(++id, [&] { c.record(*this); });
    Result r = render(id, at(0, 1, 5));
    EXPECT_EQ(0, r.answer) << c.name;
    EXPECT_EQ(c.text, r.text) << c.name;
  }
}

TEST_F(FormatRenderTest, TextAndDatesAcrossRuns) {
  global(1, [&] {
    text("on ");
    map->appendDateFormatCode(w("DDD"));
    map->onEditCharStyle();
    text(", ");
    map->appendTimeFormatCode(w("HH:mm"));
  });
  Result r = render(1, at(MAR_5_2000, 18, 30));
  EXPECT_EQ(1, r.answer);
  EXPECT_EQ("on Sun, 18:30", r.text);
}

TEST_F(FormatRenderTest, WithoutADateTheDateItemsStayEmpty) {
  global(1, [&] {
    text("[");
    map->appendDateFormatCode(w("yyyy"));
    text("]");
  });
  EXPECT_EQ((Result{1, "[]"}.text), render(1, std::nan("")).text);
  EXPECT_EQ(1, render(1, std::nan("")).answer);
  EXPECT_EQ(1, render(1, 1e12).answer);
  EXPECT_EQ("[]", render(1, 1e12).text);
  owner->dates = nullptr;
  EXPECT_EQ("[]", render(1, MAR_5_2000).text);
}

TEST_F(FormatRenderTest, FormatsThatCannotBeRendered) {
  EXPECT_EQ(0, render(404, 1.0).answer);  // no such format
  EXPECT_EQ("", render(404, 1.0).text);
  global(2, [] {});
  EXPECT_EQ(0, render(2, 1.0).answer);  // no runs
  map->beginLocalFormatSpec(3);
  text("local");
  map->endLocalFormatSpec();
  EXPECT_EQ(0, render(3, 1.0).answer);  // only global formats are rendered
}

TEST_F(FormatRenderTest, TheFirstMatchingConditionWithATargetRendersTheValue) {
  global(2, [&] { map->appendDateFormatCode(w("yyyy")); });
  global(3, [&] {
    text("T");
    map->appendNumberFormatCode(w("0"));
  });
  map->beginLocalFormatSpec(4);
  text("local");
  map->endLocalFormatSpec();
  global(1, [&] {
    text("main");
    map->applyCriterionId(1, 0, 0, 99);  // below 0, no target: passed over
    map->applyCriterionValue(0);
    map->applyCriterionId(1, 0, 0, 3);   // below 0: the target cannot render
    map->applyCriterionValue(0);
    map->applyCriterionId(2, 0, 0, 2);   // above 10: the date
    map->applyCriterionValue(10);
    map->applyCriterionId(3, FormatSpecCondition::LOCAL_TARGET, 0, 4);  // 5
    map->applyCriterionValue(5);
  });
  struct Case {
    double value;
    Result expected;
  };
  const Case cases[] = {
      {MAR_5_2000, {1, "2000"}},
      {-1, {1, "Tmain"}},
      {5, {1, "local"}},
      {7, {1, "main"}},
  };
  for (const Case &c : cases) {
    Result r = render(1, c.value);
    EXPECT_EQ(c.expected.answer, r.answer) << c.value;
    EXPECT_EQ(c.expected.text, r.text) << c.value;
  }
}

TEST_F(FormatRenderTest, ConditionsThatLeadBackAreNotFollowed) {
  global(1, [&] {
    text("one");
    map->applyCriterionId(8, 0, 0, 1);  // itself
  });
  global(2, [&] {
    text("two");
    map->applyCriterionId(8, 0, 0, 3);
  });
  global(3, [&] {
    map->appendNumberFormatCode(w("0"));
    map->applyCriterionId(8, 0, 0, 2);
  });
  EXPECT_EQ("one", render(1, 1).text);
  EXPECT_EQ(1, render(1, 1).answer);
  // 2 goes to 3, whose way back to 2 is closed; 3 cannot render, so 2 goes on.
  Result r = render(2, 1);
  EXPECT_EQ(1, r.answer);
  EXPECT_EQ("two", r.text);
}

}  // namespace
}  // namespace nftest
