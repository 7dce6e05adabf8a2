#include <gtest/gtest.h>

#include "types/XEnumeration.h"
#include "util/FastHashMap.h"

namespace {

struct EShade : XEnumeration {
    EShade(const char *name, uint16_t value) : XEnumeration(name, value) {}
};

typedef FastHashMap<const EShade *, int *> ShadeMap;

// The class procedures of an enumeration key use its number and identity,
// not the string it derives from.
TEST(EnumerationKey, HashIsTheValueEqualityIsIdentity)
{
    static const EShade dark("dark", 0x0102), light("light", 7), dark2("dark", 0x0102);
    EXPECT_EQ(ShadeMap::ClassHashCodeProc(&dark), 0x0102u);
    EXPECT_NE(dark.hashCode(), 0x0102u);
    EXPECT_TRUE(ShadeMap::ClassEqualsProc(&dark, &dark));
    EXPECT_FALSE(ShadeMap::ClassEqualsProc(&dark, &dark2));

    int a, b, c;
    ShadeMap map(ShadeMap::ClassHashCodeProc, ShadeMap::ClassEqualsProc, 127);
    map.put(&dark, &a);
    map.put(&light, &b);
    map.put(&dark2, &c);
    EXPECT_EQ(map.count(), 3u);
    EXPECT_EQ(map.get(&dark), &a);
    EXPECT_EQ(map.get(&dark2), &c);
    // Iteration follows the values' buckets: 0x0102 falls in 5, 7 in 7.
    const EShade **keys = map.keys();
    EXPECT_EQ(keys[0], &dark);
    EXPECT_EQ(keys[1], &dark2);
    EXPECT_EQ(keys[2], &light);
    delete[] keys;
}

}  // namespace
