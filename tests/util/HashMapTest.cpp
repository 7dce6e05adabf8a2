#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"

namespace {

using quor_detail::kChainEnd;
using quor_detail::mixHash;

// Opens the table's arrays to the tests and checks its invariants: a head is
// empty exactly when its chain is, every chained entry is in use, pool
// entries outside every chain are empty and count matches the chains.
template <class Map>
struct Peek : Map {
    using Map::Map;
    using Entry = typename Map::Entry;

    const Entry &head(uint32_t bucket) const { return this->m_buckets[bucket]; }
    const Entry &pool(uint32_t index) const { return this->m_pool[index]; }
    template <class Key>
    uint32_t bucketFor(Key key) const
    {
        return this->bucketOf(key);
    }

    void expectWellFormed(bool (*isEmpty)(const Entry &)) const
    {
        std::vector<bool> chained(this->m_poolCapacity, false);
        uint32_t reachable = 0;
        for (uint32_t b = 0; b < this->m_bucketCount; ++b) {
            const Entry *e = &this->m_buckets[b];
            if (isEmpty(*e)) {
                ASSERT_EQ(e->next, kChainEnd) << "empty head " << b << " has a chain";
                continue;
            }
            for (;;) {
                ASSERT_FALSE(isEmpty(*e));
                ASSERT_EQ(this->bucketOf(e->key), b);
                ++reachable;
                if (e->next == kChainEnd) break;
                ASSERT_LT(e->next, this->m_poolCapacity);
                ASSERT_FALSE(chained[e->next]) << "pool entry in two chains";
                chained[e->next] = true;
                e = &this->m_pool[e->next];
            }
        }
        for (uint32_t i = 0; i < this->m_poolCapacity; ++i) {
            if (!chained[i]) {
                ASSERT_TRUE(isEmpty(this->m_pool[i])) << "stray pool entry " << i;
            }
        }
        ASSERT_EQ(reachable, this->count());
    }
};

// Distinct non-null values that tests can compare by address.
int g_values[4096];
int *val(int i) { return &g_values[i]; }

typedef Peek<DwordHashMap<int *>> DwordPeek;
bool dwordEmpty(const DwordPeek::Entry &e) { return e.value == nullptr; }

template <class T>
std::vector<T> taken(T *array, uint32_t n)
{
    std::vector<T> out(array, array + n);
    delete[] array;
    return out;
}

// ---------------------------------------------------------------- dword map

TEST(DwordHashMap, BucketOfKnownKeys)
{
    struct Case {
        uint32_t key, mixed, bucket;
    } cases[] = {
        {1000, 0x3F6, 118}, {0xFFFFFFFFu, 0xFFC00000u, 0}, {65536, 67583, 127},
        {1, 1, 1},          {130, 129, 1},                 {133, 129, 1},
        {0, 0, 0},
    };
    DwordPeek map(127);
    for (const Case &c : cases) {
        EXPECT_EQ(mixHash(c.key), c.mixed) << c.key;
        EXPECT_EQ(map.bucketFor(c.key), c.bucket) << c.key;
    }
    map.put(1000, val(1));
    map.put(0xFFFFFFFFu, val(2));
    map.put(65536, val(3));
    EXPECT_EQ(map.head(118).key, 1000u);
    EXPECT_EQ(map.head(0).key, 0xFFFFFFFFu);
    EXPECT_EQ(map.head(127).key, 65536u);
}

TEST(DwordHashMap, BucketCountFromExpectedSize)
{
    struct Case {
        int32_t expected;
        uint32_t buckets;
    } cases[] = {{0, 32}, {-1, 32}, {1, 32}, {31, 32}, {32, 64}, {127, 128}, {128, 256},
                 {65535, 65536}, {65536, 65536}, {100000, 65536}, {0x7FFFFFFF, 65536}};
    for (const Case &c : cases) {
        DwordHashMap<int *> map(c.expected);
        EXPECT_EQ(map.getBucketCount(), c.buckets) << c.expected;
        EXPECT_EQ(map.getPoolCapacity(), 128u);
        EXPECT_EQ(map.count(), 0u);
    }
}

TEST(DwordHashMap, ChainOfThreeAndRemovalOfItsHead)
{
    DwordPeek map(127);
    EXPECT_EQ(map.put(1, val(1)), nullptr);
    EXPECT_EQ(map.put(130, val(130)), nullptr);
    EXPECT_EQ(map.put(133, val(133)), nullptr);
    EXPECT_EQ(map.head(1).key, 1u);
    EXPECT_EQ(map.head(1).next, 0u);
    EXPECT_EQ(map.pool(0).key, 130u);
    EXPECT_EQ(map.pool(0).next, 1u);
    EXPECT_EQ(map.pool(1).key, 133u);
    EXPECT_EQ(map.pool(1).next, kChainEnd);

    EXPECT_EQ(map.remove(1), val(1));
    EXPECT_EQ(map.head(1).key, 133u);
    EXPECT_EQ(map.head(1).value, val(133));
    EXPECT_EQ(map.head(1).next, 0u);
    EXPECT_EQ(map.pool(0).key, 130u);
    EXPECT_EQ(map.pool(0).next, kChainEnd);
    EXPECT_TRUE(dwordEmpty(map.pool(1)));
    EXPECT_EQ(map.get(133), val(133));
    EXPECT_EQ(map.get(130), val(130));
    EXPECT_EQ(map.get(1), nullptr);
    EXPECT_EQ(map.count(), 2u);
    map.expectWellFormed(dwordEmpty);

    // The freed pool entry is the lowest free one and is taken next.
    map.put(2, val(2));  // heads only, no pool entry
    map.put(4, val(4));
    uint32_t collider = 0;
    for (uint32_t k = 134; collider == 0; ++k)
        if (map.bucketFor(k) == 1) collider = k;
    map.put(collider, val(7));
    EXPECT_EQ(map.pool(1).key, collider);
    EXPECT_EQ(map.pool(0).next, 1u);
    map.expectWellFormed(dwordEmpty);
}

TEST(DwordHashMap, RemovingHeadOfTwoMovesTailIntoHead)
{
    DwordPeek map(127);
    map.put(1, val(1));
    map.put(130, val(130));
    EXPECT_EQ(map.remove(1), val(1));
    EXPECT_EQ(map.head(1).key, 130u);
    EXPECT_EQ(map.head(1).next, kChainEnd);
    EXPECT_TRUE(dwordEmpty(map.pool(0)));
    EXPECT_EQ(map.pool(0).key, 0u);
    EXPECT_EQ(map.pool(0).next, kChainEnd);
    EXPECT_EQ(map.count(), 1u);

    EXPECT_EQ(map.remove(130), val(130));
    EXPECT_TRUE(dwordEmpty(map.head(1)));
    EXPECT_EQ(map.count(), 0u);
    map.expectWellFormed(dwordEmpty);
}

TEST(DwordHashMap, RemovingMiddleAndTailOfAChain)
{
    DwordPeek map(127);
    map.put(1, val(1));
    map.put(130, val(130));
    map.put(133, val(133));
    EXPECT_EQ(map.remove(130), val(130));  // middle: takes 133 from the tail
    EXPECT_EQ(map.pool(0).key, 133u);
    EXPECT_EQ(map.pool(0).next, kChainEnd);
    EXPECT_EQ(map.head(1).next, 0u);
    EXPECT_EQ(map.remove(133), val(133));  // now the tail
    EXPECT_EQ(map.head(1).next, kChainEnd);
    EXPECT_EQ(map.get(1), val(1));
    map.expectWellFormed(dwordEmpty);
}

TEST(DwordHashMap, OrdinaryOperations)
{
    DwordHashMap<int *> map(127);
    // Key 0 is an ordinary key.
    EXPECT_FALSE(map.containsKey(0));
    EXPECT_EQ(map.put(0, val(10)), nullptr);
    EXPECT_TRUE(map.containsKey(0));
    EXPECT_EQ(map.get(0), val(10));

    // A repeated put replaces and answers the old value; count stays.
    map.put(7, val(1));
    EXPECT_EQ(map.put(7, val(2)), val(1));
    EXPECT_EQ(map.get(7), val(2));
    EXPECT_EQ(map.count(), 2u);

    // Removing an absent key changes nothing.
    EXPECT_EQ(map.remove(12345), nullptr);
    EXPECT_EQ(map.count(), 2u);

    EXPECT_EQ(map.remove(0), val(10));
    EXPECT_FALSE(map.containsKey(0));
    EXPECT_EQ(map.get(0), nullptr);
    EXPECT_EQ(map.remove(0), nullptr);
    EXPECT_EQ(map.count(), 1u);

    // Putting null drops the key instead of leaving a hole in a chain.
    EXPECT_EQ(map.put(7, nullptr), val(2));
    EXPECT_FALSE(map.containsKey(7));
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.put(8, nullptr), nullptr);
    EXPECT_EQ(map.count(), 0u);
}

TEST(DwordHashMap, AbsentKeyInOccupiedChain)
{
    DwordPeek map(127);
    map.put(1, val(1));
    map.put(130, val(130));
    EXPECT_EQ(map.get(133), nullptr);
    EXPECT_FALSE(map.containsKey(133));
    EXPECT_EQ(map.remove(133), nullptr);
    EXPECT_EQ(map.count(), 2u);
    EXPECT_EQ(map.head(1).key, 1u);
    EXPECT_EQ(map.pool(0).key, 130u);
}

TEST(DwordHashMap, DoublesBucketsAtHalfLoad)
{
    DwordHashMap<int *> map(127);
    for (uint32_t k = 0; k < 63; ++k) map.put(k * 7919u, val(k));
    EXPECT_EQ(map.getBucketCount(), 128u);
    map.put(63 * 7919u, val(63));  // the 64th key
    EXPECT_EQ(map.getBucketCount(), 256u);
    EXPECT_EQ(map.count(), 64u);
    for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(map.get(k * 7919u), val(k)) << k;

    // A replacement also runs the load check but adds no key.
    map.put(0, val(100));
    EXPECT_EQ(map.getBucketCount(), 256u);
    for (uint32_t k = 64; k < 127; ++k) map.put(k * 7919u, val(k));
    EXPECT_EQ(map.getBucketCount(), 256u);
    map.put(127 * 7919u, val(127));
    EXPECT_EQ(map.getBucketCount(), 512u);
    EXPECT_EQ(map.getPoolCapacity(), 128u);
}

TEST(DwordHashMap, IterationFollowsBucketsThenChains)
{
    DwordHashMap<int *> map(127);
    const uint32_t puts[] = {65536, 1, 1000, 130, 0xFFFFFFFFu, 133};
    for (uint32_t k : puts) map.put(k, val(k % 4096));
    EXPECT_EQ(taken(map.keys(), map.count()),
              (std::vector<uint32_t>{0xFFFFFFFFu, 1, 130, 133, 1000, 65536}));
    EXPECT_EQ(taken(map.values(), map.count()),
              (std::vector<int *>{val(4095), val(1), val(130), val(133), val(1000), val(0)}));
    map.remove(1);
    EXPECT_EQ(taken(map.keys(), map.count()),
              (std::vector<uint32_t>{0xFFFFFFFFu, 133, 130, 1000, 65536}));
}

// The first n keys from 1 up whose mixed hash has the given bits under mask.
std::vector<uint32_t> keysWithHashBits(size_t n, uint32_t mask, uint32_t bits)
{
    std::vector<uint32_t> out;
    for (uint32_t k = 1; out.size() < n; ++k)
        if ((mixHash(k) & mask) == bits) out.push_back(k);
    return out;
}

// Keys whose bucket is 0 at every bucket count up to 65,536.
std::vector<uint32_t> keysOfBucketZero(size_t n) { return keysWithHashBits(n, 0xFFFFu, 0); }

TEST(DwordHashMap, PoolDoublesWhenFull)
{
    std::vector<uint32_t> keys = keysOfBucketZero(130);
    DwordPeek map(127);
    for (size_t i = 0; i < 129; ++i) map.put(keys[i], val(static_cast<int>(i)));
    EXPECT_EQ(map.getPoolCapacity(), 128u);  // head plus 128 pool entries
    EXPECT_EQ(map.getBucketCount(), 512u);
    map.put(keys[129], val(129));
    EXPECT_EQ(map.getPoolCapacity(), 256u);
    EXPECT_EQ(map.pool(128).key, keys[129]);
    for (size_t i = 0; i < 130; ++i) EXPECT_EQ(map.get(keys[i]), val(static_cast<int>(i)));
    map.expectWellFormed(dwordEmpty);
    // The chain keeps insertion order through rehashes.
    std::vector<uint32_t> expected(keys.begin(), keys.end());
    EXPECT_EQ(taken(map.keys(), map.count()), expected);
}

// Keys crowding one bucket of a 128-bucket map, with every higher bit
// pattern, so that each growth splits long chains.
std::vector<uint32_t> crowdedKeys(size_t n) { return keysWithHashBits(n, 0x7Fu, 5); }

TEST(DwordHashMap, GrowthKeepsEachChainInInsertionOrder)
{
    std::vector<uint32_t> keys = crowdedKeys(300);
    for (uint32_t k = 1; keys.size() < 1200; k += 7919) keys.push_back(k * 2654435761u);
    DwordPeek map(127);
    for (size_t i = 0; i < keys.size(); ++i) {
        map.put(keys[i], val(static_cast<int>(i)));
        if ((i & (i + 1)) == 0) map.expectWellFormed(dwordEmpty);  // after each power of two
    }
    ASSERT_EQ(map.getBucketCount(), 4096u);
    map.expectWellFormed(dwordEmpty);
    // Without removals a fresh re-put of every key gives chains in insertion
    // order, buckets in index order: growth must leave exactly that.
    std::vector<uint32_t> expected = keys;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](uint32_t a, uint32_t b) { return map.bucketFor(a) < map.bucketFor(b); });
    EXPECT_EQ(taken(map.keys(), map.count()), expected);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.get(keys[i]), val(static_cast<int>(i)));
}

TEST(DwordHashMap, GrowthAfterRemovalsReusesFreedPoolEntries)
{
    std::vector<uint32_t> keys = crowdedKeys(400);
    DwordPeek map(127);
    std::unordered_map<uint32_t, int *> model;
    for (size_t i = 0; i < keys.size(); ++i) {
        map.put(keys[i], val(static_cast<int>(i)));
        model[keys[i]] = val(static_cast<int>(i));
        if (i % 3 == 2) {
            uint32_t gone = keys[i - 1];
            EXPECT_EQ(map.remove(gone), model[gone]);
            model.erase(gone);
        }
    }
    map.expectWellFormed(dwordEmpty);
    EXPECT_EQ(map.count(), model.size());
    for (const auto &kv : model) EXPECT_EQ(map.get(kv.first), kv.second);
    // Every key not in a head holds one pool entry, and the pool never grew
    // past what the chains needed at their longest.
    uint32_t heads = 0;
    for (uint32_t b = 0; b < map.getBucketCount(); ++b) heads += map.head(b).value != nullptr ? 1 : 0;
    uint32_t used = 0;
    for (uint32_t i = 0; i < map.getPoolCapacity(); ++i) used += map.pool(i).value != nullptr ? 1 : 0;
    EXPECT_EQ(heads + used, map.count());
    EXPECT_EQ(map.getPoolCapacity(), 512u);
}

TEST(DwordHashMap, ClearEmptiesButKeepsSizes)
{
    DwordPeek map(127);
    for (uint32_t k = 0; k < 100; ++k) map.put(k, val(k));
    map.put(1 + 512, val(1));  // some collisions
    uint32_t buckets = map.getBucketCount();
    map.clear();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.getBucketCount(), buckets);
    for (uint32_t k = 0; k < 100; ++k) EXPECT_FALSE(map.containsKey(k));
    int **values = map.values();
    EXPECT_NE(values, nullptr);
    delete[] values;
    map.expectWellFormed(dwordEmpty);

    map.put(1, val(1));
    uint32_t collider = 2;
    while (map.bucketFor(collider) != map.bucketFor(1)) ++collider;
    map.put(collider, val(2));
    EXPECT_EQ(map.pool(0).key, collider);
}

// Puts, removes and finds many keys against std::unordered_map, with key
// ranges narrow enough to build long chains and wide enough to rehash.
TEST(DwordHashMap, RandomizedAgainstUnorderedMap)
{
    std::mt19937 rng(20261227);
    for (uint32_t range : {64u, 2000u, 0xFFFFFFFFu}) {
        DwordPeek map(127);
        std::unordered_map<uint32_t, int *> oracle;
        std::uniform_int_distribution<uint32_t> key(0, range);
        std::uniform_int_distribution<int> op(0, 9), value(0, 4095);
        for (int step = 0; step < 20000; ++step) {
            uint32_t k = key(rng);
            int o = op(rng);
            if (o < 5) {
                int *v = val(value(rng));
                auto it = oracle.find(k);
                int *expected = it == oracle.end() ? nullptr : it->second;
                ASSERT_EQ(map.put(k, v), expected);
                oracle[k] = v;
            } else if (o < 8) {
                auto it = oracle.find(k);
                int *expected = it == oracle.end() ? nullptr : it->second;
                ASSERT_EQ(map.remove(k), expected);
                if (it != oracle.end()) oracle.erase(it);
            } else {
                auto it = oracle.find(k);
                ASSERT_EQ(map.get(k), it == oracle.end() ? nullptr : it->second);
                ASSERT_EQ(map.containsKey(k), it != oracle.end());
            }
            ASSERT_EQ(map.count(), oracle.size());
            if (step % 2500 == 0) map.expectWellFormed(dwordEmpty);
        }
        map.expectWellFormed(dwordEmpty);
        std::vector<uint32_t> keys = taken(map.keys(), map.count());
        std::vector<int *> values = taken(map.values(), map.count());
        ASSERT_EQ(keys.size(), oracle.size());
        for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(values[i], oracle.at(keys[i]));
    }
}

// ----------------------------------------------------------------- fast map

// A key class with the shape of the system's content-keyed classes: a
// virtual hash and, like the node classes, two equalities: one through the
// tagged base and a content one that the map must pick for derived keys.
struct TaggedBase {
    virtual ~TaggedBase() {}
    virtual uint32_t hashCode() const { return 0xDEAD; }
    virtual bool equals(const TaggedBase &) const { return false; }
};
struct Shape : TaggedBase {
    explicit Shape(uint32_t a, uint32_t b = 0) : a(a), b(b) {}
    uint32_t hashCode() const override { return a; }
    using TaggedBase::equals;
    bool equals(const Shape &other) const { return this == &other || (a == other.a && b == other.b); }
    uint32_t a, b;
};
struct Square : Shape {
    using Shape::Shape;
};

// A key whose hash is cached on first use and whose hash call is not const.
struct Stream {
    explicit Stream(uint32_t id) : id(id) {}
    uint32_t hashCode()
    {
        ++hashCalls;
        if (cached == 0) cached = id * 2654435761u;
        return cached;
    }
    bool equals(const Stream &other) const { return id == other.id; }
    uint32_t id, cached = 0;
    int hashCalls = 0;
};

// A key held through const pointers, with const operations only.
struct Uri {
    const char *text;
    uint32_t hashCode() const { return static_cast<uint32_t>(std::strlen(text)); }
    bool equals(const Uri &other) const { return std::strcmp(text, other.text) == 0; }
};

// An enumeration-like family: constants compared by identity, hashed by
// their number, plugged in through the traits.
struct EnumConstant {
    EnumConstant(const char *name, uint32_t value) : name(name), value(value) {}
    const char *name;
    uint32_t value;
};
struct EColour : EnumConstant {
    using EnumConstant::EnumConstant;
};

}  // namespace

template <class T>
struct FastHashKeyTraits<T, std::enable_if_t<std::is_base_of<EnumConstant, std::remove_const_t<T>>::value>> {
    static uint32_t hashCode(T *key) { return key->value; }
    static bool equals(T *a, T *b) { return a == b; }
};

namespace {

typedef FastHashMap<Square *, int *> SquareMap;

TEST(FastHashMap, EqualKeysShareOneEntry)
{
    SquareMap map(SquareMap::ClassHashCodeProc, SquareMap::ClassEqualsProc, 127);
    Square first(5, 1), second(5, 1), other(5, 2);
    EXPECT_EQ(map.put(&first, val(1)), nullptr);
    EXPECT_EQ(map.put(&second, val(2)), val(1));
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(taken(map.keys(), map.count()), std::vector<Square *>{&first});

    Square probe(5, 1);  // never stored, equal to first
    EXPECT_EQ(map.get(&probe), val(2));
    EXPECT_EQ(map.get(&other), nullptr);  // same hash, not equal
    map.put(&other, val(3));
    EXPECT_EQ(map.count(), 2u);
    EXPECT_EQ(map.remove(&probe), val(2));
    EXPECT_EQ(map.get(&first), nullptr);
    EXPECT_EQ(map.get(&other), val(3));
    EXPECT_EQ(map.remove(&probe), nullptr);
}

TEST(FastHashMap, NullKeyIsNeverStored)
{
    SquareMap map(SquareMap::ClassHashCodeProc, SquareMap::ClassEqualsProc, 127);
    EXPECT_EQ(map.put(nullptr, val(1)), nullptr);
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.get(nullptr), nullptr);
    EXPECT_EQ(map.remove(nullptr), nullptr);
}

TEST(FastHashMap, ClassProceduresOfConstAndCachingKeys)
{
    typedef FastHashMap<Stream *, int *> StreamMap;
    StreamMap streams(StreamMap::ClassHashCodeProc, StreamMap::ClassEqualsProc, 127);
    Stream s1(1), s1again(1), s2(2);
    streams.put(&s1, val(1));
    streams.put(&s2, val(2));
    EXPECT_EQ(streams.get(&s1again), val(1));
    EXPECT_EQ(s1.hashCalls, 1);
    EXPECT_EQ(s1.cached, 2654435761u);

    typedef FastHashMap<const Uri *, int *> UriMap;
    UriMap uris(UriMap::ClassHashCodeProc, UriMap::ClassEqualsProc, 127);
    const Uri a{"/xmlns/a"}, b{"/xmlns/b"}, a2{"/xmlns/a"};
    uris.put(&a, val(1));
    uris.put(&b, val(2));
    EXPECT_EQ(uris.get(&a2), val(1));
    EXPECT_EQ(uris.get(&b), val(2));
}

TEST(FastHashMap, EnumerationKeysAreEqualOnlyWhenIdentical)
{
    typedef FastHashMap<const EColour *, int *> ColourMap;
    static const EColour red("red", 3), alsoThree("crimson", 3), blue("blue", 4);
    EXPECT_EQ(ColourMap::ClassHashCodeProc(&red), 3u);
    EXPECT_TRUE(ColourMap::ClassEqualsProc(&red, &red));
    EXPECT_FALSE(ColourMap::ClassEqualsProc(&red, &alsoThree));

    ColourMap map(ColourMap::ClassHashCodeProc, ColourMap::ClassEqualsProc, 127);
    map.put(&red, val(1));
    map.put(&alsoThree, val(2));
    map.put(&blue, val(3));
    EXPECT_EQ(map.count(), 3u);
    EXPECT_EQ(map.get(&red), val(1));
    EXPECT_EQ(map.get(&alsoThree), val(2));
    // Same bucket, chained in insertion order.
    EXPECT_EQ(taken(map.keys(), map.count()), (std::vector<const EColour *>{&red, &alsoThree, &blue}));
}

struct Pen {
    uint32_t style, width, height, colour;
};
static_assert(sizeof(Pen) == 16, "pen record");
struct Odd {
    unsigned char bytes[7];
};

TEST(FastHashMap, StructProcedures)
{
    typedef FastHashMap<Pen *, int *> PenMap;
    Pen p1{1, 2, 4, 0x00FF0000}, p2{2, 1, 4, 0x00FF0000}, p1copy = p1;
    EXPECT_EQ(PenMap::StructHashCodeProc(&p1), 1u ^ 2u ^ 4u ^ 0x00FF0000u);
    EXPECT_EQ(PenMap::StructHashCodeProc(&p1), PenMap::StructHashCodeProc(&p2));
    EXPECT_TRUE(PenMap::StructEqualsProc(&p1, &p1copy));
    EXPECT_FALSE(PenMap::StructEqualsProc(&p1, &p2));

    PenMap map(PenMap::StructHashCodeProc, PenMap::StructEqualsProc, 127);
    map.put(&p1, val(1));
    map.put(&p2, val(2));
    EXPECT_EQ(map.count(), 2u);
    EXPECT_EQ(map.get(&p1copy), val(1));
    EXPECT_EQ(map.get(&p2), val(2));

    // Bytes after the last whole word enter one by one.
    typedef FastHashMap<Odd *, int *> OddMap;
    Odd odd{{0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x40}};
    uint32_t word;
    std::memcpy(&word, odd.bytes, 4);
    EXPECT_EQ(OddMap::StructHashCodeProc(&odd), word ^ 0x10u ^ 0x20u ^ 0x40u);
    Odd oddOther = odd;
    oddOther.bytes[6] = 0x41;
    EXPECT_FALSE(OddMap::StructEqualsProc(&odd, &oddOther));
}

TEST(FastHashMap, RehashKeepsKeysFindableThroughProcedures)
{
    SquareMap map(SquareMap::ClassHashCodeProc, SquareMap::ClassEqualsProc, 127);
    std::vector<Square> keys, probes;
    for (uint32_t i = 0; i < 200; ++i) {
        keys.emplace_back(i % 40, i);  // 40 hashes, chains of five
        probes.emplace_back(i % 40, i);
    }
    for (uint32_t i = 0; i < 63; ++i) map.put(&keys[i], val(i));
    EXPECT_EQ(map.getBucketCount(), 128u);
    map.put(&keys[63], val(63));
    EXPECT_EQ(map.getBucketCount(), 256u);
    for (uint32_t i = 64; i < 200; ++i) map.put(&keys[i], val(i));
    EXPECT_EQ(map.getBucketCount(), 512u);
    for (uint32_t i = 0; i < 200; ++i) EXPECT_EQ(map.get(&probes[i]), val(i)) << i;
}

uint32_t constantHash(Square *) { return 0; }

TEST(FastHashMap, SingleChainRemovalAndRandomized)
{
    typedef Peek<SquareMap> FastPeek;
    auto empty = [](const FastPeek::Entry &e) { return e.key == nullptr; };
    std::vector<Square> keys;
    for (uint32_t i = 0; i < 300; ++i) keys.emplace_back(i % 13, i);

    // Everything in one chain: removal refills from the tail.
    FastPeek chain(constantHash, SquareMap::ClassEqualsProc, 127);
    for (int i = 0; i < 4; ++i) chain.put(&keys[i], val(i));
    EXPECT_EQ(chain.remove(&keys[0]), val(0));
    EXPECT_EQ(taken(chain.keys(), chain.count()),
              (std::vector<Square *>{&keys[3], &keys[1], &keys[2]}));
    EXPECT_EQ(chain.pool(2).key, nullptr);
    EXPECT_EQ(chain.pool(2).value, nullptr);
    chain.expectWellFormed(empty);

    std::mt19937 rng(7);
    FastPeek map(SquareMap::ClassHashCodeProc, SquareMap::ClassEqualsProc, 127);
    std::unordered_map<Square *, int *> oracle;
    for (int step = 0; step < 6000; ++step) {
        Square *k = &keys[rng() % keys.size()];
        int *v = val(static_cast<int>(rng() % 4096));
        if (rng() % 3 != 0) {
            auto it = oracle.find(k);
            ASSERT_EQ(map.put(k, v), it == oracle.end() ? nullptr : it->second);
            oracle[k] = v;
        } else {
            auto it = oracle.find(k);
            ASSERT_EQ(map.remove(k), it == oracle.end() ? nullptr : it->second);
            if (it != oracle.end()) oracle.erase(it);
        }
        ASSERT_EQ(map.count(), oracle.size());
    }
    map.expectWellFormed(empty);
    for (Square &k : keys) {
        auto it = oracle.find(&k);
        ASSERT_EQ(map.get(&k), it == oracle.end() ? nullptr : it->second);
    }
}

}  // namespace
