#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "TextTestUtil.h"
#include "util/ArrayList.h"
#include "util/BitSet.h"
#include "util/DataBuffer.h"
#include "util/IndexedList.h"

namespace {

const uint32_t kRange = 0xC1020007;

template <class T>
std::vector<T> contents(const DataBuffer<T> &b)
{
    return std::vector<T>(b.getData(), b.getData() + b.getLength());
}

DataBuffer<int> *filled(std::initializer_list<int> values)
{
    DataBuffer<int> *b = new DataBuffer<int>;
    for (int v : values) b->append(v);
    return b;
}

// ------------------------------------------------------------- DataBuffer

TEST(DataBuffer, EmptyOperationsAllocateNothing)
{
    DataBuffer<int> b;
    b.setLength(0);
    int source[1] = {9};
    b.setValue(source, 0);
    b.setValue(nullptr, -5);  // a null source empties whatever n is
    EXPECT_EQ(b.getData(), nullptr);
    EXPECT_EQ(b.getLength(), 0);
    EXPECT_EQ(b.getCapacity(), 0);

    DataBuffer<wchar16> empty;
    DataBuffer<wchar16> copy(empty);
    EXPECT_EQ(copy.getData(), nullptr);
    EXPECT_EQ(copy.getLength(), 0);
}

TEST(DataBuffer, CapacityIsSixteenDoubled)
{
    struct Case {
        int32_t request, capacity;
    } cases[] = {{0, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 64}, {100, 128}, {-3, 0}};
    for (const Case &c : cases) {
        DataBuffer<unsigned char> b;
        b.insureCapacity(c.request);
        EXPECT_EQ(b.getCapacity(), c.capacity) << c.request;
        for (int32_t i = 0; i < c.capacity; ++i) ASSERT_EQ(b.getData()[i], 0);
    }
    DataBuffer<float> b;
    b.insureCapacity(100);
    b.insureCapacity(10);  // never shrinks
    EXPECT_EQ(b.getCapacity(), 128);
}

TEST(DataBuffer, AppendKeepsASpareSlot)
{
    DataBuffer<uint32_t> b;
    b.append(1);
    EXPECT_EQ(b.getCapacity(), 16);
    for (uint32_t v = 2; v <= 15; ++v) b.append(v);
    EXPECT_EQ(b.getCapacity(), 16);
    EXPECT_EQ(b.getData()[15], 0u);
    b.append(16);
    EXPECT_EQ(b.getCapacity(), 32);
    EXPECT_EQ(b.getLength(), 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(b.valueAt(static_cast<int32_t>(i)), i + 1);
    EXPECT_EQ(b.getData()[16], 0u);
    b.valueAt(0) = 100;
    EXPECT_EQ(b.getData()[0], 100u);
}

TEST(DataBuffer, ShrinkKeepsOldElementsUntilReallocated)
{
    std::unique_ptr<DataBuffer<int>> b(filled({1, 2, 3, 4}));
    b->setLength(2);
    EXPECT_EQ(contents(*b), (std::vector<int>{1, 2}));
    b->setLength(4);
    EXPECT_EQ(contents(*b), (std::vector<int>{1, 2, 3, 4}));

    // A reallocation carries only the elements in use; the rest is zero.
    b->setLength(2);
    b->insureCapacity(40);
    b->setLength(4);
    EXPECT_EQ(contents(*b), (std::vector<int>{1, 2, 0, 0}));

    int source[3] = {7, 8, 9};
    b->setValue(source, 1);  // slots beyond n keep their contents
    b->setLength(3);
    EXPECT_EQ(contents(*b), (std::vector<int>{7, 2, 0}));
}

TEST(DataBuffer, SetValueAndCopy)
{
    DataBuffer<wchar16> text;
    const wchar16 abc[] = {'a', 'b', 'c'};
    text.setValue(abc, 3);
    DataBuffer<wchar16> copy(text);
    text.valueAt(0) = 'z';
    EXPECT_EQ(contents(copy), (std::vector<wchar16>{'a', 'b', 'c'}));
    EXPECT_EQ(contents(text), (std::vector<wchar16>{'z', 'b', 'c'}));

    // A source inside the buffer itself, also when the buffer must grow.
    std::unique_ptr<DataBuffer<int>> b(filled({1, 2, 3, 4}));
    b->setValue(b->getData() + 1, 3);
    EXPECT_EQ(contents(*b), (std::vector<int>{2, 3, 4}));
    b->setValue(b->getData(), 16);
    EXPECT_EQ(b->getCapacity(), 32);
    EXPECT_EQ(b->getLength(), 16);
    EXPECT_EQ(b->valueAt(0), 2);
    EXPECT_EQ(b->valueAt(3), 4);

    DataBuffer<unsigned char> bytes;
    const unsigned char payload[] = {0, 0xFF, 0x10};
    bytes.setValue(payload, 3);
    bytes.setValue(nullptr, 3);
    EXPECT_EQ(bytes.getLength(), 0);
    EXPECT_EQ(bytes.getCapacity(), 16);
}

TEST(DataBuffer, ErrorsLeaveTheBufferUnchanged)
{
    std::unique_ptr<DataBuffer<int>> b(filled({5, 6}));
    const DataBuffer<int> &constant = *b;
    int source[1] = {1};
    EXPECT_QUOR_THROW(b->valueAt(2), kRange, "Index out of range");
    EXPECT_QUOR_THROW(b->valueAt(-1), kRange, "Index out of range");
    EXPECT_QUOR_THROW(constant.valueAt(2), kRange, "Index out of range");
    EXPECT_QUOR_THROW(b->setLength(-1), kRange, "String.setLength: newLength must be 0 or greater");
    EXPECT_QUOR_THROW(b->setValue(source, -1), kRange, "String.setValue: length must be 0 or greater");
    EXPECT_EQ(contents(*b), (std::vector<int>{5, 6}));

    DataBuffer<int> empty;
    EXPECT_QUOR_THROW(empty.valueAt(0), kRange, "Index out of range");
}

// -------------------------------------------------------------- ArrayList

int g_items[100];

TEST(ArrayList, GrowsFromThirtyTwo)
{
    ArrayList<int *> list;
    EXPECT_EQ(list.getCapacity(), 0);
    list.add(&g_items[0]);
    EXPECT_EQ(list.getCapacity(), 32);
    for (int i = 1; i < 31; ++i) list.add(&g_items[i]);
    EXPECT_EQ(list.getCapacity(), 32);
    list.add(&g_items[31]);  // the 32nd
    EXPECT_EQ(list.getCapacity(), 64);
    ASSERT_EQ(list.size(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(list.get(i), &g_items[i]);
}

TEST(ArrayList, PutRemoveIndexOfClear)
{
    ArrayList<int *> list;
    for (int i = 0; i < 5; ++i) list.add(&g_items[i]);
    list.add(&g_items[2]);
    EXPECT_EQ(list.indexOf(&g_items[2]), 2);  // the first of two
    EXPECT_EQ(list.indexOf(&g_items[50]), -1);
    list.put(0, &g_items[9]);
    list.remove(1);
    ASSERT_EQ(list.size(), 5);
    std::vector<int *> seen;
    for (int i = 0; i < list.size(); ++i) seen.push_back(list.get(i));
    EXPECT_EQ(seen, (std::vector<int *>{&g_items[9], &g_items[2], &g_items[3], &g_items[4], &g_items[2]}));

    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.getCapacity(), 32);

    ArrayList<int *> one;
    one.add(&g_items[0]);
    one.remove(0);
    EXPECT_EQ(one.size(), 0);
    EXPECT_EQ(one.getCapacity(), 32);

    struct Point {
        int32_t x, y;
    };
    ArrayList<Point> points;
    points.add(Point{1, 2});
    points.add(Point{3, 4});
    points.remove(0);
    EXPECT_EQ(points.get(0).x, 3);
    EXPECT_EQ(points.get(0).y, 4);
}

TEST(ArrayList, IndexErrors)
{
    ArrayList<int *> list;
    EXPECT_QUOR_THROW(list.get(0), kRange, "ArrayList.get(): invalid parameter");
    list.add(&g_items[0]);
    const ArrayList<int *> &constant = list;
    EXPECT_QUOR_THROW(list.get(1), kRange, "ArrayList.get(): invalid parameter");
    EXPECT_QUOR_THROW(constant.get(-1), kRange, "ArrayList.get(): invalid parameter");
    EXPECT_QUOR_THROW(list.put(1, &g_items[1]), kRange, "ArrayList.put(): invalid parameter");
    EXPECT_QUOR_THROW(list.put(-1, &g_items[1]), kRange, "ArrayList.put(): invalid parameter");
    EXPECT_QUOR_THROW(list.remove(1), kRange, "ArrayList.remove(): invalid parameter");
    EXPECT_QUOR_THROW(list.remove(-1), kRange, "ArrayList.remove(): invalid parameter");
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.get(0), &g_items[0]);
}

// ------------------------------------------------------------ IndexedList

typedef IndexedList<int *> Slots;

void expectWindow(const Slots &l, int32_t first, int32_t last)
{
    EXPECT_EQ(l.getFirst(), first);
    EXPECT_EQ(l.getLast(), last);
    EXPECT_EQ(l.getCapacity(), last - first + 1);
    EXPECT_EQ(l.size(), last - first + 1);
}

TEST(IndexedList, NewListAndIndexErrors)
{
    Slots l(32);
    EXPECT_EQ(l.get(5), nullptr);
    EXPECT_EQ(l.remove(5), nullptr);
    EXPECT_EQ(l.size(), 0);
    EXPECT_EQ(l.getFirst(), -1);
    const char *msg = "IndexedList.get(): index must be 0 or greater";
    EXPECT_QUOR_THROW(l.get(-1), kRange, msg);
    EXPECT_QUOR_THROW(l.set(-1, &g_items[0]), kRange, msg);
    EXPECT_QUOR_THROW(l.remove(-1), kRange, msg);
    EXPECT_EQ(l.size(), 0);
}

TEST(IndexedList, AscendingFillGrowsAtTheLastSlot)
{
    Slots l(32);
    l.set(0, &g_items[0]);
    expectWindow(l, 0, 31);
    for (int i = 1; i <= 30; ++i) l.set(i, &g_items[i]);
    expectWindow(l, 0, 31);
    l.set(31, &g_items[31]);
    expectWindow(l, 0, 63);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(l.get(i), &g_items[i]);
    EXPECT_EQ(l.get(63), nullptr);
    EXPECT_EQ(l.get(64), nullptr);
}

TEST(IndexedList, WindowMoves)
{
    struct Case {
        const char *name;
        std::vector<int> sets, removes;
        int next;  // the index set last
        int32_t first, last;
    } cases[] = {
        // The first entry centres the window on it, clamped at 0.
        {"fresh high", {}, {}, 100, 84, 115},
        {"fresh low", {}, {}, 10, 0, 31},
        // Released low entries: the start moves up to the first live one.
        {"grow past released", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 70, 10, 105},
        // Same capacity: the slots shift down in place.
        {"shift down", {20}, {}, 40, 20, 51},
        // Same capacity: the slots shift up in place.
        {"shift up", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115},
         {}, 90, 68, 131},
        // Every slot released: a fresh window around the new entry, of the
        // capacity already held.
        {"all released", {40}, {40}, 100, 84, 115},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Slots l(32);
        for (int i : c.sets) l.set(i, &g_items[i % 100]);
        for (int i : c.removes) l.remove(i);
        l.set(c.next, &g_items[c.next % 100]);
        expectWindow(l, c.first, c.last);
        EXPECT_EQ(l.get(c.next), &g_items[c.next % 100]);
        std::vector<int> live;
        for (int i : c.sets)
            if (std::find(c.removes.begin(), c.removes.end(), i) == c.removes.end()) live.push_back(i);
        for (int i : live) EXPECT_EQ(l.get(i), &g_items[i % 100]) << i;
    }
}

TEST(IndexedList, OnlyTheWindowsOwnSlotsAnswer)
{
    // A window away from 0: indexes on either side of both of its ends, and
    // the far ends of the index range, read and remove nothing.
    Slots l(32);
    l.set(100, &g_items[0]);
    l.set(84, &g_items[1]);
    l.set(114, &g_items[2]);  // the slot before the last is stored directly
    expectWindow(l, 84, 115);
    struct Case {
        int32_t index;
        int *held;
    } cases[] = {{0, nullptr},         {83, nullptr},         {84, &g_items[1]}, {100, &g_items[0]},
                 {114, &g_items[2]},   {115, nullptr},        {116, nullptr},    {147, nullptr},
                 {INT32_MAX, nullptr}, {INT32_MAX - 1, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(l.get(c.index), c.held);
        if (c.held == nullptr) {
            EXPECT_EQ(l.remove(c.index), nullptr);
        }
    }
    expectWindow(l, 84, 115);
    EXPECT_EQ(l.remove(114), &g_items[2]);
    EXPECT_EQ(l.get(114), nullptr);
    l.clear();
    for (const Case &c : cases) EXPECT_EQ(l.get(c.index), nullptr) << c.index;
}

TEST(IndexedList, ReserveClearAndDirectReplace)
{
    Slots l(32);
    l.reserve(-4);  // callers pass sums of sizes; no index error
    expectWindow(l, 0, 31);
    EXPECT_EQ(l.get(0), nullptr);
    l.reserve(31);
    expectWindow(l, 0, 31);  // nothing live: the window only moves to cover 31
    l.set(5, &g_items[5]);
    l.set(5, &g_items[6]);
    EXPECT_EQ(l.remove(5), &g_items[6]);
    EXPECT_EQ(l.remove(5), nullptr);
    expectWindow(l, 0, 31);

    l.set(7, &g_items[7]);
    l.clear();
    EXPECT_EQ(l.size(), 0);
    EXPECT_EQ(l.get(7), nullptr);
    l.set(50, &g_items[50]);
    expectWindow(l, 34, 65);
}

// Children that are freed before the next one is appended: the window must
// follow them instead of stretching over every index ever used.
TEST(IndexedList, StreamOfReleasedEntriesKeepsTheWindowSmall)
{
    Slots l(32);
    for (int i = 0; i < 10000; ++i) {
        l.set(i, &g_items[i % 100]);
        EXPECT_EQ(l.remove(i), &g_items[i % 100]);
    }
    EXPECT_LE(l.getCapacity(), 32);
    EXPECT_LE(l.getFirst(), 9999);
    EXPECT_GE(l.getLast(), 9999);
}

// Random sets and removes over a drifting range of indices: no live entry is
// ever lost and the window always spans whole granules.
TEST(IndexedList, RandomizedAgainstMap)
{
    std::mt19937 rng(31);
    for (int32_t granule : {1, 7, 32}) {
        Slots l(granule);
        std::map<int, int *> oracle;
        for (int step = 0; step < 4000; ++step) {
            int base = step / 8;
            int i = base + static_cast<int>(rng() % 90);
            if (rng() % 3 == 0) {
                auto it = oracle.find(i);
                ASSERT_EQ(l.remove(i), it == oracle.end() ? nullptr : it->second);
                if (it != oracle.end()) oracle.erase(it);
            } else {
                int *v = &g_items[rng() % 100];
                l.set(i, v);
                oracle[i] = v;
            }
            // Old entries are released as the range drifts up.
            while (!oracle.empty() && oracle.begin()->first < base - 20) {
                ASSERT_EQ(l.remove(oracle.begin()->first), oracle.begin()->second);
                oracle.erase(oracle.begin());
            }
            ASSERT_EQ(l.getCapacity() % granule, 0);
            ASSERT_EQ(l.getLast() - l.getFirst() + 1, l.getCapacity());
            for (auto &e : oracle) ASSERT_EQ(l.get(e.first), e.second) << "step " << step;
        }
        // Memory follows the live span, not the total ever stored.
        EXPECT_LT(l.getCapacity(), 300) << granule;
    }
}

// Slot arrays from the heap, counted with the slots they copy from on
// release.
struct CountingStorage {
    static int allocations;
    template <class T>
    static T *allocate(size_t count)
    {
        ++allocations;
        return new T[count]();
    }
    template <class T>
    static void release(T *slots, size_t) noexcept
    {
        delete[] slots;
    }
};
int CountingStorage::allocations = 0;

// A list filled in ascending order (the children of one node: a column
// style with its thousands of columns) is reallocated a number of times
// that grows with the logarithm of its length, not once per granule, which
// would copy its entries a number of times that grows with their count.
TEST(IndexedList, AnAscendingFillReallocatesLogarithmicallyOften)
{
    IndexedList<int *, CountingStorage> l(32);
    CountingStorage::allocations = 0;
    for (int i = 0; i < 100000; ++i) l.set(i, &g_items[i % 100]);
    EXPECT_LE(CountingStorage::allocations, 30);
    EXPECT_LE(l.getCapacity(), 2 * 100000);
    for (int i = 0; i < 100000; i += 997) ASSERT_EQ(l.get(i), &g_items[i % 100]) << i;
}

// ----------------------------------------------------------------- BitSet

TEST(BitSet, MostSignificantBitFirst)
{
    const char bytes[] = {static_cast<char>(0x80), 0x01};
    BitSet bits(bytes, 16);
    EXPECT_EQ(bits.getByteCount(), 2);
    struct Case {
        int32_t i;
        bool set;
    } cases[] = {{0, true}, {1, false}, {7, false}, {8, false}, {14, false}, {15, true}};
    for (const Case &c : cases) EXPECT_EQ(bits.get(c.i), c.set) << c.i;
    EXPECT_QUOR_THROW(bits.get(16), kRange, "BitSet index out of bounds");
    EXPECT_QUOR_THROW(bits.get(-1), kRange, "BitSet index out of bounds");

    BitSet ten(bytes, 10);  // the rest of the last byte stays readable
    EXPECT_EQ(ten.getByteCount(), 2);
    EXPECT_TRUE(ten.get(15));
    EXPECT_QUOR_THROW(ten.get(16), kRange, "BitSet index out of bounds");

    BitSet none(bytes, 0);
    EXPECT_QUOR_THROW(none.get(0), kRange, "BitSet index out of bounds");
    BitSet nothing(nullptr, 8);
    EXPECT_QUOR_THROW(nothing.get(0), kRange, "BitSet index out of bounds");
}

}  // namespace
