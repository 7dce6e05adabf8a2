#include "util/String.h"

#include <gtest/gtest.h>

#include "TextTestUtil.h"

namespace {
const char kRange[] = "String.setValue: offset is out of range";
const char kAppendRange[] = "String.append: offset is out of range";

// A string whose value comes from loadString on first use.
class LazyString : public String {
public:
    LazyString() : String(false) {}
    mutable int loads = 0;

protected:
    void loadString() const override
    {
        ++loads;
        const_cast<LazyString *>(this)->setValue("lazy");
    }
};
}  // namespace

TEST(String, HashVectors)
{
    struct Case {
        const char *text;
        uint32_t hash;
    } cases[] = {
        {"", 0}, {"a", 0xC3}, {"ab", 0x00018B0A}, {"abc", 0x00C78B0B}, {"\xE9\x74\xE9", 0x02DF4F43},
    };
    for (const Case &c : cases)
        EXPECT_EQ(String(c.text).hashCode(), c.hash) << c.text;
    EXPECT_EQ(String().hashCode(), 0u);
    // Stops at an inner 0 byte but keeps the length in the seed.
    String inner;
    inner.append("a\0b", 0, 3);
    EXPECT_EQ(inner.hashCode(), 0xC3u ^ 1u ^ 3u);
}

TEST(String, AssignmentBounds)
{
    String empty;
    String s;
    EXPECT_QUOR_THROW(s.setValue(empty, 0, 0), 0xC1020007, kRange);
    EXPECT_QUOR_THROW(String(empty, 0, 0), 0xC1020007, kRange);
    s.setValue("x");
    s.setValue(empty, 0);
    EXPECT_EQ(s.length(), 0);

    struct Case {
        int32_t offset;
        const char *result;  // null: throws the message
        const char *message;
    } cases[] = {
        {0, "ab", nullptr},
        {1, "b", nullptr},
        {2, "", nullptr},
        {3, nullptr, kRange},
        {-1, nullptr, "String.setValue: offset must be 0 or greater"},
    };
    for (const Case &c : cases) {
        String t("keep");
        if (c.result) {
            t.setValue("ab", c.offset);
            EXPECT_EQ(bytes(t), c.result);
        } else {
            EXPECT_QUOR_THROW(t.setValue("ab", c.offset), 0xC1020007, c.message);
            EXPECT_EQ(bytes(t), "keep");  // a failed call changes nothing
        }
    }
    EXPECT_QUOR_THROW(s.setValue("ab", 0, -1), 0xC1020007, "String.setValue: length must be 0 or greater");
    String abc("abc");
    EXPECT_EQ(bytes(String(abc, 1, 10)), "bc");
    EXPECT_QUOR_THROW(String(abc, 1, -2), 0xC1020007, "String.setValue: length must be 0 or greater");
    EXPECT_QUOR_THROW(s.setValue(abc, 4), 0xC1020007, kRange);
    EXPECT_EQ(bytes(String(abc, 3)), "");
}

TEST(String, InnerZeroBytes)
{
    const char five[] = {'a', 'b', 0, 'c', 'd'};
    String assigned;
    assigned.setValue(five, 0, 5);
    EXPECT_EQ(assigned.length(), 2);
    String appended("x");
    appended.append(five, 0, 5);
    EXPECT_EQ(appended.length(), 6);
    EXPECT_EQ(appended[4], 'c');
    String copy(appended);
    EXPECT_EQ(copy.length(), 3);
    EXPECT_TRUE(copy.equals("xab"));
}

TEST(String, NullTexts)
{
    String s("abc");
    EXPECT_QUOR_THROW(s.append(static_cast<const char *>(nullptr)), 0xC1020002, "String.append: val may not be null");
    EXPECT_QUOR_THROW(s.append(nullptr, 1), 0xC1020002, "String.append: val may not be null");
    EXPECT_QUOR_THROW(s.append(nullptr, 0, 1), 0xC1020002, "String.append: val may not be null");
    EXPECT_EQ(bytes(s), "abc");
    s.setValue(static_cast<const char *>(nullptr));
    EXPECT_EQ(s.length(), 0);
    EXPECT_FALSE(s.equals(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(s.startsWith(static_cast<const char *>(nullptr)));
}

TEST(String, AppendForms)
{
    String abc("abc");
    String s;
    s.append(abc, 1, 5);
    EXPECT_EQ(bytes(s), "bc");
    EXPECT_QUOR_THROW(s.append(abc, 3, 1), 0xC1020007, kAppendRange);
    s.append(abc, 3);
    EXPECT_EQ(bytes(s), "bc");
    EXPECT_QUOR_THROW(s.append(abc, 4), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append("ab", 3), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append("ab", -1, 1), 0xC1020007, "String.append: offset must be 0 or greater");
    EXPECT_QUOR_THROW(s.append("ab", 0, -1), 0xC1020007, "String.append: length must be 0 or greater");
    s.append('!').append("xyz", 1).appendInteger(-5).appendIntegerHex(-1).appendIntegerHex(255);
    EXPECT_EQ(bytes(s), "bc!yz-50xFFFFFFFF0xFF");
}

TEST(String, SelfAppendWhileGrowing)
{
    String s("0123456789abc");  // capacity 16
    s.append(s);                // needs 27 bytes: the source moves
    EXPECT_EQ(bytes(s), "0123456789abc0123456789abc");
    s.append(s, 20, 100);  // grows again
    EXPECT_EQ(bytes(s), "0123456789abc0123456789abc789abc");
    s.setValue(s, 13, 5);  // overlapping ranges
    EXPECT_EQ(bytes(s), "01234");
    s.setValue(s.value() + 1);
    EXPECT_EQ(bytes(s), "1234");
    s = s;
    EXPECT_EQ(bytes(s), "1234");
}

TEST(String, GrowthAndLength)
{
    String s;
    s.append("x");
    s.setLength(3);
    EXPECT_EQ(bytes(s), "x  ");
    s.setLength(0);
    EXPECT_EQ(s.length(), 0);
    s.setLength(15);
    const char *before = s.value();
    s.setLength(0);
    s.setLength(15);
    EXPECT_EQ(s.value(), before);  // shrinking keeps the buffer
    s.append('y');                 // the 16th byte needs 17 with the terminator
    EXPECT_NE(s.value(), before);
    EXPECT_QUOR_THROW(s.setLength(-1), 0xC1020007, "String.setLength: newLength must be 0 or greater");
    EXPECT_EQ(s.length(), 16);
    String clear("abc");
    clear.clear();
    EXPECT_EQ(clear.value()[0], 0);
    EXPECT_EQ(String().value(), String::EMPTY_LPSTR);
    EXPECT_EQ(String::EMPTY_STRING.length(), 0);
}

TEST(String, Comparisons)
{
    String abc("abc"), empty;
    EXPECT_FALSE(abc.startsWith("abc"));
    EXPECT_TRUE(abc.startsWith(String("abc")));
    EXPECT_TRUE(abc.startsWith("ab"));
    EXPECT_TRUE(abc.startsWith(String("ab")));
    EXPECT_FALSE(abc.startsWith("abcd"));
    EXPECT_FALSE(abc.startsWith(String("abcd")));
    EXPECT_FALSE(abc.startsWith("ac"));
    EXPECT_TRUE(abc.startsWith(""));
    EXPECT_TRUE(empty.startsWith(String("")));
    EXPECT_FALSE(empty.startsWith(""));

    EXPECT_TRUE(String("ABC").equalsIgnoreCase("abc"));
    EXPECT_TRUE(String("ABC").equalsIgnoreCase(String("abc")));
    EXPECT_FALSE(String("\xC9").equalsIgnoreCase("\xE9"));
    EXPECT_FALSE(String("ab").equalsIgnoreCase("abc"));
    EXPECT_TRUE(empty.equalsIgnoreCase(""));
    EXPECT_FALSE(empty.equalsIgnoreCase("a"));
    EXPECT_TRUE(abc.equals(String("abc")));
    EXPECT_FALSE(abc.equals(String("abd")));
    EXPECT_FALSE(abc.equals("ab"));
    EXPECT_TRUE(empty.equals(""));
}

TEST(String, Search)
{
    String abc("abc"), aba("aba"), empty;
    struct Case {
        int32_t from;
        int32_t found;
    } emptyNeedle[] = {{0, 0}, {2, 2}, {3, -1}, {-1, -1}};
    for (const Case &c : emptyNeedle)
        EXPECT_EQ(abc.indexOf(empty, c.from), c.found) << c.from;
    EXPECT_EQ(abc.indexOf(String("bc")), 1);
    EXPECT_EQ(abc.indexOf(String("bcd")), -1);
    EXPECT_EQ(abc.indexOf('c'), 2);
    EXPECT_EQ(abc.indexOf('c', 3), -1);
    EXPECT_EQ(abc.indexOf('a', -1), -1);
    EXPECT_EQ(aba.lastIndexOf('a', 100), 2);
    EXPECT_EQ(aba.lastIndexOf('a', 1), 0);
    EXPECT_EQ(aba.lastIndexOf('a', -1), -1);
    EXPECT_EQ(aba.lastIndexOf('b'), 1);
    EXPECT_EQ(empty.lastIndexOf('a'), -1);
}

TEST(String, InPlaceEdits)
{
    String t(" \t a b \r\n");
    t.trim();
    EXPECT_EQ(bytes(t), "a b");
    String spaces("   ");
    spaces.trim();
    EXPECT_EQ(spaces.length(), 0);
    String mixed("aB\xE9z1");
    mixed.toUpperCase();
    EXPECT_EQ(bytes(mixed), "AB\xE9Z1");
    mixed.toLowerCase();
    EXPECT_EQ(bytes(mixed), "ab\xE9z1");
    String r("aXa");
    r.replace(String("a"), String("aa"));
    EXPECT_EQ(bytes(r), "aaXaa");
    r.replace('a', 'b');
    EXPECT_EQ(bytes(r), "bbXbb");
    r.replace(String("bb"), String(""));
    EXPECT_EQ(bytes(r), "X");
}

TEST(String, ReplaceEdgeCases)
{
    String s("abc");
    s.replace(String(""), String("x"));
    EXPECT_EQ(bytes(s), "abc");
    s.replace(String(""), String(""));
    EXPECT_EQ(bytes(s), "abc");
    s.replace(s, String("z"));  // the search text is the string itself
    EXPECT_EQ(bytes(s), "z");
    s.replace(String("z"), s);
    EXPECT_EQ(bytes(s), "z");
}

TEST(String, LazyValue)
{
    LazyString lazy;
    EXPECT_EQ(lazy.loads, 0);
    EXPECT_EQ(lazy.length(), 4);
    EXPECT_EQ(bytes(lazy), "lazy");
    EXPECT_EQ(lazy.loads, 1);

    LazyString appended;
    appended.append("!");
    EXPECT_EQ(bytes(appended), "lazy!");

    LazyString replaced;
    replaced.setValue("new");
    EXPECT_EQ(bytes(replaced), "new");
    EXPECT_EQ(replaced.loads, 1);

    LazyString copied;
    String copy(copied);
    EXPECT_EQ(bytes(copy), "lazy");
}
