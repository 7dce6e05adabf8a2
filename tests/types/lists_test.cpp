#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/types/value_test_support.h"
#include "types/Lists.h"
#include "util/Exception.h"

namespace {

// A packed point list as the reader lays it out: count, then x and y pairs.
std::vector<unsigned char> packedPoints(uint32_t count, std::initializer_list<float> coordinates) {
  std::vector<unsigned char> bytes(4);
  std::memcpy(bytes.data(), &count, 4);
  for (float c : coordinates) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&c);
    bytes.insert(bytes.end(), p, p + 4);
  }
  return bytes;
}

void expectRangeError(const std::function<void()> &call, const char *message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const Exception &e) {
    EXPECT_EQ(QUOR_ERR_RANGE, e.getCode());
    EXPECT_NE(nullptr, std::strstr(e.getMessageText(), message)) << e.getMessageText();
  }
}

}  // namespace

TEST(NumberListTest, IntegerList) {
  int32_t v[] = {3, -7, 12};
  IntegerList list(v, 3);
  EXPECT_EQ("3,-7,12", textOf(list));
  EXPECT_EQ(3u, list.hashCode());
  int32_t w[] = {1, 2, 3};
  EXPECT_EQ(3u, IntegerList(w, 3).hashCode());
  EXPECT_FALSE(list.equals(IntegerList(w, 3)));
  EXPECT_TRUE(list.equals(IntegerList(list)));
  EXPECT_FALSE(list.equals(IntegerList(v, 2)));
  EXPECT_EQ("", textOf(IntegerList(v, -1)));

  std::vector<unsigned char> b = packedBytes(list);
  ASSERT_EQ(20u, b.size());
  EXPECT_EQ(3u, fieldAt<uint32_t>(b, 0));
  EXPECT_EQ(-7, fieldAt<int32_t>(b, 8));
  EXPECT_EQ(12, fieldAt<int32_t>(b, 12));
  EXPECT_EQ(0, fieldAt<int32_t>(b, 16));
  EXPECT_EQ(8u, packedBytes(IntegerList()).size());

  // The text form is the list's own: it is written and read back.
  EXPECT_EQ("3,-7,12", writeBytes(SDquorlandoc_IntegerListToString, b).text);
  for (const char *t : {"3,-7,12", "3 -7 12", " 3, -7 ,12 "}) {
    ReadResult r = readValue(SDquorlandoc_IntegerListFromString, t);
    ASSERT_EQ(0u, r.status) << t;
    EXPECT_EQ("3,-7,12", writeBytes(SDquorlandoc_IntegerListToString, filled(r)).text) << t;
  }
  ReadResult none = readValue(SDquorlandoc_IntegerListFromString, "");
  ASSERT_EQ(0u, none.status);
  EXPECT_EQ("", writeBytes(SDquorlandoc_IntegerListToString, filled(none)).text);
  // Not integers, or not 32-bit ones.
  for (const char *t : {"1,x", "1.5", "2147483648", "-2147483649", "-"}) {
    EXPECT_EQ(18u, readValue(SDquorlandoc_IntegerListFromString, t).status) << t;
  }
  EXPECT_EQ(0u, readValue(SDquorlandoc_IntegerListFromString, "-2147483648,2147483647").status);
  // A count that claims more integers than the bytes hold.
  std::vector<unsigned char> lying = b;
  lying[0] = 9;
  EXPECT_EQ(15u, writeBytes(SDquorlandoc_IntegerListToString, lying).status);
}

TEST(NumberListTest, IndexList) {
  uint32_t v[] = {0, 4, 9, 0x80000000u};
  IndexList list(v, 4);
  EXPECT_EQ("0,4,9,-2147483648", textOf(list));
  EXPECT_EQ(4u, list.hashCode());
  EXPECT_EQ(0x80000000u, list.get(3));
  std::vector<unsigned char> b = packedBytes(list);
  ASSERT_EQ(24u, b.size());
  EXPECT_EQ(0x80000000u, fieldAt<uint32_t>(b, 16));
  IndexList other(v, 1);
  other = list;
  EXPECT_TRUE(other.equals(list));
}

TEST(NumberListTest, FloatList) {
  float v[] = {1.5f, 2, 0.25f};
  FloatList list(v, 3);
  EXPECT_EQ("1.5 2 0.25", textOf(list));
  EXPECT_EQ(150000u ^ 200000u ^ 25000u, list.hashCode());
  float a = 1.5f, b = 1.50001f, tiny = 0.000001f, zero = 0;
  EXPECT_NE(FloatList(&a, 1).hashCode(), FloatList(&b, 1).hashCode());
  EXPECT_EQ(FloatList(&tiny, 1).hashCode(), FloatList(&zero, 1).hashCode());
  EXPECT_FALSE(FloatList(&tiny, 1).equals(FloatList(&zero, 1)));
  EXPECT_EQ(0u, FloatList().hashCode());
  EXPECT_EQ("", textOf(FloatList(nullptr, 0)));

  FloatList grown;
  grown.add(-0.5f);
  EXPECT_EQ("-0.5", textOf(grown));
  std::vector<unsigned char> bytes = packedBytes(list);
  ASSERT_EQ(20u, bytes.size());
  EXPECT_EQ(0.25f, fieldAt<float>(bytes, 12));
}

TEST(NumberListTest, FloatPair) {
  FloatPair pair(1, 2);
  EXPECT_EQ(2, pair.size());
  EXPECT_EQ("1 2", textOf(pair));
  std::vector<unsigned char> b = packedBytes(pair);
  ASSERT_EQ(8u, b.size());
  EXPECT_EQ(1.0f, fieldAt<float>(b, 0));
  EXPECT_EQ(2.0f, fieldAt<float>(b, 4));

  float one = 3;
  pair.setValue(FloatList(&one, 1));
  XoRecorder recorder;
  expectRangeError([&] { pair.writeAttribute(nullptr, XONODEID_tag{0, 0}, 1); }, "Index out of range");
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(NumberListTest, GetOutsideTheListThrows) {
  int32_t iv[] = {1};
  uint32_t uv[] = {1};
  float fv[] = {1};
  IntegerList ints(iv, 1);
  IndexList indices(uv, 1);
  FloatList floats(fv, 1);
  LogicalPoint p(1, 2);
  LogicalPointList points(&p, 1);
  for (int32_t at : {-1, 1}) {
    expectRangeError([&] { ints.get(at); }, "Index out of range");
    expectRangeError([&] { indices.get(at); }, "Index out of range");
    expectRangeError([&] { floats.get(at); }, "Index out of range");
    expectRangeError([&] { points.get(at); }, "ArrayList.get(): invalid parameter");
  }
}

TEST(PointListTest, Reader) {
  struct Case {
    const char *text;
    uint32_t capacity;
    uint32_t status, size, count;
  } cases[] = {
      {"", 128, 0, 4, 0},
      {"0 0 10 0 10 5.5", 128, 0, 28, 3},
      {"0,0,10,0,10,5.5", 128, 0, 28, 3},
      {"(0 0) (10 0) (10 5.5)", 128, 0, 28, 3},
      {"1 2 3", 128, 18, 12, 1},
      {"1 2", 12, 0, 12, 1},
      {"1 2 3 4", 12, 46, 12, 1},
      {"1 2 3 4", 20, 0, 20, 2},
      {"1 2", 4, 46, 4, 0},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_LogicalPointListFromString, c.text, c.capacity);
    EXPECT_EQ(c.status, r.status) << c.text << " capacity " << c.capacity;
    EXPECT_EQ(c.size, r.size) << c.text;
    EXPECT_EQ(c.count, fieldAt<uint32_t>(r.bytes, 0)) << c.text;
    EXPECT_TRUE(untouchedPast(r, c.capacity)) << c.text;
  }
  ReadResult r = readValue(SDquorlandoc_LogicalPointListFromString, "0 0 10 0 10 5.5");
  EXPECT_EQ(10.0f, fieldAt<float>(r.bytes, 20));
  EXPECT_EQ(5.5f, fieldAt<float>(r.bytes, 24));

  // A buffer that cannot even take the count word.
  ReadResult tiny = readValue(SDquorlandoc_LogicalPointListFromString, "1 2", 3);
  EXPECT_EQ(46u, tiny.status);
  EXPECT_TRUE(untouchedPast(tiny, 0));
}

TEST(PointListTest, Writer) {
  for (const char *t : {"0 0 10 0 10 5.5", "0,0,10,0,10,5.5", "(0 0) (10 0) (10 5.5)"}) {
    ReadResult r = readValue(SDquorlandoc_LogicalPointListFromString, t);
    ASSERT_EQ(0u, r.status) << t;
    EXPECT_EQ("0 0 10 0 10 5.5", writeBytes(SDquorlandoc_LogicalPointListToString, filled(r)).text) << t;
  }
  std::vector<unsigned char> empty = packedPoints(0, {});
  WriteResult w = writeBytes(SDquorlandoc_LogicalPointListToString, empty, 1);
  EXPECT_EQ(0u, w.status);
  EXPECT_EQ(0u, w.length);
  EXPECT_EQ(46u, writeBytes(SDquorlandoc_LogicalPointListToString, empty, 0).status);

  std::vector<unsigned char> two = packedPoints(2, {1.5f, -2, 0.25f, 3});
  EXPECT_EQ(46u, writeBytes(SDquorlandoc_LogicalPointListToString, two, 13).status);
  WriteResult fits = writeBytes(SDquorlandoc_LogicalPointListToString, two, 14);
  EXPECT_EQ("1.5 -2 0.25 3", fits.text);

  // A count that claims more points than the bytes hold.
  for (uint32_t count : {3u, 0x20000000u, 0xFFFFFFFFu})
    EXPECT_EQ(15u, writeBytes(SDquorlandoc_LogicalPointListToString, packedPoints(count, {1, 2, 3, 4})).status)
        << count;
  EXPECT_EQ(15u, writeBytes(SDquorlandoc_LogicalPointListToString, std::vector<unsigned char>(3, 0)).status);
}

TEST(PointListTest, ObjectForms) {
  LogicalPoint pts[] = {LogicalPoint(0, 0), LogicalPoint(10, 0), LogicalPoint(10, 5.5f)};
  LogicalPointList list(pts, 3);
  EXPECT_EQ("0 0 10 0 10 5.5", textOf(list));
  EXPECT_EQ(pts[0].hashCode() ^ pts[1].hashCode() ^ pts[2].hashCode(), list.hashCode());
  EXPECT_EQ(0u, LogicalPointList().hashCode());

  std::vector<unsigned char> b = packedBytes(list);
  ASSERT_EQ(36u, b.size());
  EXPECT_EQ(3u, fieldAt<uint32_t>(b, 0));
  EXPECT_EQ(5.5f, fieldAt<float>(b, 24));
  EXPECT_EQ(0.0f, fieldAt<float>(b, 28));  // the spare point
  EXPECT_EQ("0 0 10 0 10 5.5", writeBytes(SDquorlandoc_LogicalPointListToString, b).text);
  std::vector<unsigned char> none = packedBytes(LogicalPointList());
  EXPECT_EQ(12u, none.size());
  EXPECT_EQ(0u, fieldAt<uint32_t>(none, 0));

  ArrayList<LogicalPoint *> callers;
  callers.add(&pts[1]);
  callers.add(&pts[2]);
  LogicalPointList fromList(callers);
  EXPECT_EQ("10 0 10 5.5", textOf(fromList));
  EXPECT_NE(&pts[1], fromList.get(0));
}

TEST(PointListTest, CopiesOwnTheirPoints) {
  LogicalPoint pts[] = {LogicalPoint(1, 2), LogicalPoint(3, 4)};
  LogicalPointList target(pts, 1);
  {
    LogicalPointList source(pts, 2);
    target = source;
    EXPECT_TRUE(target.equals(source));
    EXPECT_NE(source.get(0), target.get(0));
    LogicalPointList copy(source);
    EXPECT_TRUE(copy.equals(source));
    EXPECT_NE(source.get(1), copy.get(1));
  }
  EXPECT_EQ("1 2 3 4", textOf(target));
  target = target;
  EXPECT_EQ(2, target.size());

  LogicalPointList owner;
  for (int i = 0; i < 40; ++i) owner.add(new LogicalPoint(static_cast<float>(i), 0));
  EXPECT_EQ(40, owner.size());
  EXPECT_EQ(39.0f, owner.get(39)->getX());
  EXPECT_FALSE(owner.equals(target));
}
