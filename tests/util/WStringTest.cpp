#include "util/WString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestUtil.h"

namespace {
const char kSetRange[] = "WString.setValue: offset is out of range";
const char kAppendRange[] = "WString.append: offset is out of range";
const char kFixedSet[] = "WString.setValue: length must be between 0 and the fixed buffer length";
const char kFixedAppend[] = "WString.append: length must be between 0 and the fixed buffer length";
const char kFixedFull[] = "WString.append: length exceeds fixed buffer size";
const char kFixedLength[] = "WString.setLength: newLength must be between 0 and the fixed buffer length";

std::u16string u16(const WString &w) { return std::u16string(w.value(), w.value() + w.length()); }
}  // namespace

TEST(WString, HashVectors)
{
    struct Case {
        const char *text;
        uint32_t hash;
    } cases[] = {
        {"", 0}, {"a", 0x00610000}, {"ab", 0x00610062}, {"abc", 0x00020062}, {"ba", 0x00620061},
        {"abcd", 0x00610062u ^ 0x00630064u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WString(c.text).hashCode(), c.hash) << c.text;
    EXPECT_EQ(WString().hashCode(), 0u);
    const wchar16 high[] = {0xFFE9, 0};
    EXPECT_EQ(WString(high).hashCode(), 0xFFE90000u);
    // Through the key base, and over every unit, also past an inner 0.
    const wchar16 a0b[] = {'a', 0, 'b'};
    WString inner;
    inner.append(a0b, 0, 3);
    const HashKey &key = inner;
    EXPECT_EQ(key.hashCode(), 0x00610000u ^ 0x00620000u);
    EXPECT_STREQ(key.classType(), "com/valdrenk/util/WString");
    EXPECT_EQ(key.classType(), WString("x").classType());
}

TEST(WString, WidensWithSignExtension)
{
    WString w("A\xE9");
    EXPECT_EQ(units(w), (std::vector<wchar16>{0x0041, 0xFFE9}));
    WString appended;
    appended.append('\x80').append("\x7F\xFF");
    EXPECT_EQ(units(appended), (std::vector<wchar16>{0xFF80, 0x007F, 0xFFFF}));
    EXPECT_EQ(units(WString(String("\xC0z"))), (std::vector<wchar16>{0xFFC0, 'z'}));
}

TEST(WString, AssignmentBounds)
{
    WString empty, abc("abc"), s;
    EXPECT_QUOR_THROW(s.setValue(empty, 0, 0), 0xC1020007, kSetRange);
    EXPECT_QUOR_THROW(WString(empty, 0, 0), 0xC1020007, kSetRange);
    s.setValue("x");
    s.setValue(empty, 0);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(ascii(WString(abc, 1, 10)), "bc");
    EXPECT_EQ(ascii(WString(abc, 3)), "");
    EXPECT_QUOR_THROW(s.setValue(abc, 4), 0xC1020007, kSetRange);
    EXPECT_QUOR_THROW(s.setValue(abc, 1, -1), 0xC1020007, "WString.setValue: length must be 0 or greater");
    EXPECT_QUOR_THROW(s.setValue(abc.value(), -1, 1), 0xC1020007, "WString.setValue: offset must be 0 or greater");
    EXPECT_QUOR_THROW(s.setValue(abc.value(), 4), 0xC1020007, kSetRange);
    EXPECT_QUOR_THROW(s.setValue("abc", 4), 0xC1020007, kSetRange);
    EXPECT_QUOR_THROW(s.setValue(String("abc"), 1, -1), 0xC1020007, "WString.setValue: length must be 0 or greater");
    EXPECT_QUOR_THROW(s.setValue(String(""), 0, 1), 0xC1020007, kSetRange);
    s.setValue(String("abc"), 2);
    EXPECT_EQ(ascii(s), "c");
    s.setValue(String("abc"), 0, 2);
    EXPECT_EQ(ascii(s), "ab");
    s.setValue(abc.value(), 1);
    EXPECT_EQ(ascii(s), "bc");
    s.setValue(static_cast<const wchar16 *>(nullptr));
    EXPECT_EQ(s.length(), 0);
    s.setValue(static_cast<const char *>(nullptr), 3, -3);
    EXPECT_EQ(s.length(), 0);
    s = abc;
    s = static_cast<const wchar16 *>(nullptr);
    EXPECT_EQ(s.length(), 0);
}

TEST(WString, InnerZeroUnits)
{
    const wchar16 a0b[] = {'a', 0, 'b'};
    WString assigned;
    assigned.setValue(a0b, 0, 3);
    EXPECT_EQ(assigned.length(), 1);
    WString appended;
    appended.append(a0b, 0, 3);
    EXPECT_EQ(appended.length(), 3);
    EXPECT_TRUE(appended.equals(WString("a").value()));
    EXPECT_TRUE(appended.equals(WString("a")));  // lengths differ, units agree up to the 0
    EXPECT_FALSE(appended.equalsIgnoreCase(WString("a")));
    EXPECT_EQ(appended.indexOf('b'), 2);
    EXPECT_EQ(WString(appended).length(), 1);
}

TEST(WString, AnInnerZeroCutsTheAssignedValueWhereverItStands)
{
    // Long texts are scanned many units at a time; the cut must land on the
    // first zero unit at every position, also where a later unit has its
    // top bit set or is zero as well.
    for (int32_t len = 1; len <= 70; ++len) {
        for (int32_t at = 0; at <= len; ++at) {
            std::vector<wchar16> text(static_cast<size_t>(len), 0);
            for (int32_t i = 0; i < len; ++i)
                text[static_cast<size_t>(i)] = static_cast<wchar16>(i % 3 == 0 ? 0x8001 + i : 'a' + i % 26);
            if (at < len) {
                text[static_cast<size_t>(at)] = 0;
                if (at + 9 < len)
                    text[static_cast<size_t>(at + 9)] = 0;
            }
            WString s;
            s.setValue(text.data(), 0, len);
            ASSERT_EQ(at, s.length()) << "length " << len << ", zero at " << at;
            EXPECT_EQ(0, s.value()[at]);
        }
    }
}

TEST(WString, ALongValueSetFromItsOwnUnitsIsCopiedAndCutAlike)
{
    // A source inside the string's own buffer overlaps the destination; it
    // must come out as a copy from elsewhere would, cut at its first zero.
    for (int32_t offset : {0, 1, 7, 16}) {
        for (int32_t len : {16, 17, 40}) {
            for (bool withZero : {false, true}) {
                std::vector<wchar16> text(64);
                for (size_t i = 0; i < text.size(); ++i)
                    text[i] = static_cast<wchar16>('a' + i % 26);
                if (withZero)
                    text[30] = 0;
                WString own;
                own.append(text.data(), 0, 64);
                WString other;
                other.setValue(text.data(), offset, len);
                own.setValue(own.value(), offset, len);
                EXPECT_EQ(other.length(), own.length()) << offset << "/" << len << "/" << withZero;
                EXPECT_EQ(units(other), units(own)) << offset << "/" << len << "/" << withZero;
            }
        }
    }
}

TEST(WString, UnitsWithAZeroByteAreNotZeroUnits)
{
    // The scan compares whole units: a unit with one zero byte keeps going.
    for (int32_t len : {15, 16, 17, 31, 32, 33, 77}) {
        std::vector<wchar16> text(static_cast<size_t>(len));
        for (int32_t i = 0; i < len; ++i)
            text[static_cast<size_t>(i)] = static_cast<wchar16>(i % 2 == 0 ? 0x0100 * (1 + i % 7) : 0x00FF);
        WString s;
        s.setValue(text.data(), 0, len);
        EXPECT_EQ(len, s.length()) << "length " << len;
        text[static_cast<size_t>(len - 1)] = 0;
        s.setValue(text.data(), 0, len);
        EXPECT_EQ(len - 1, s.length()) << "length " << len << ", zero last";
    }
}

TEST(WString, NullTexts)
{
    WString s("abc");
    const wchar16 *none = nullptr;
    const char *noneNarrow = nullptr;
    const char kNull[] = "WString.append: val may not be null";
    EXPECT_QUOR_THROW(s.append(none), 0xC1020002, kNull);
    EXPECT_QUOR_THROW(s.append(none, 0), 0xC1020002, kNull);
    EXPECT_QUOR_THROW(s.append(none, 0, 1), 0xC1020002, kNull);
    EXPECT_QUOR_THROW(s.append(noneNarrow), 0xC1020002, kNull);
    EXPECT_QUOR_THROW(s.append(noneNarrow, 0, 0), 0xC1020002, kNull);
    EXPECT_EQ(ascii(s), "abc");
    EXPECT_FALSE(s.equals(none));
    EXPECT_FALSE(s.equalsIgnoreCase(none));
    EXPECT_FALSE(s.startsWith(none));
}

TEST(WString, AppendForms)
{
    WString abc("abc"), s;
    s.append(abc, 1, 5);
    EXPECT_EQ(ascii(s), "bc");
    EXPECT_QUOR_THROW(s.append(abc, 3, 1), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append(abc, 4), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append(abc.value(), 4), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append("ab", 3), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append(String("ab"), 3), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append(String("ab"), 2, 1), 0xC1020007, kAppendRange);
    EXPECT_QUOR_THROW(s.append(abc.value(), -1, 1), 0xC1020007, "WString.append: offset must be 0 or greater");
    EXPECT_QUOR_THROW(s.append("ab", 0, -1), 0xC1020007, "WString.append: length must be 0 or greater");
    EXPECT_EQ(ascii(s), "bc");
    s.append(abc, 3).append(WString()).append(String("xyz"), 1, 1).append(String("pq"), 1).append(String("!"));
    EXPECT_EQ(ascii(s), "bcyq!");
    s.append(static_cast<wchar16>(0x263A)).append("ab", 1).append(abc.value(), 2);
    EXPECT_EQ(u16(s), u"bcyq!\u263Abc");
    WString numbers;
    numbers.appendInteger(-5).append(' ').appendInteger(2147483647).append(' ').appendIntegerHex(-1);
    numbers.append(' ').appendIntegerHex(0x2010000);
    EXPECT_EQ(ascii(numbers), "-5 2147483647 0xFFFFFFFF 0x2010000");
}

TEST(WString, SelfAppendWhileGrowing)
{
    WString s("0123456789abc");  // capacity 16
    s.append(s);                 // needs 27 units: the source moves
    EXPECT_EQ(ascii(s), "0123456789abc0123456789abc");
    s.append(s.value(), 20, 6);  // grows again
    EXPECT_EQ(ascii(s), "0123456789abc0123456789abc789abc");
    s.append(s, 0);
    EXPECT_EQ(ascii(s), "0123456789abc0123456789abc789abc0123456789abc0123456789abc789abc");
    s.setValue(s, 13, 5);  // overlapping ranges
    EXPECT_EQ(ascii(s), "01234");
    s.setValue(s.value() + 2);
    EXPECT_EQ(ascii(s), "234");
    s = s;
    EXPECT_EQ(ascii(s), "234");
}

TEST(WString, GrowthAndLength)
{
    WString s("x");
    s.setLength(2);
    EXPECT_EQ(units(s), (std::vector<wchar16>{'x', 0x20}));
    s.setLength(15);
    const wchar16 *before = s.value();
    s.setLength(1);
    EXPECT_EQ(ascii(s), "x");
    s.setLength(15);
    EXPECT_EQ(s.value(), before);
    s.append(static_cast<wchar16>('y'));  // 16 units and the terminator
    EXPECT_NE(s.value(), before);
    EXPECT_EQ(s.length(), 16);
    EXPECT_QUOR_THROW(s.setLength(-1), 0xC1020007, "WString.setLength: newLength must be 0 or greater");
    s.clear();
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.value()[0], 0);
    EXPECT_EQ(WString().value(), WString::EMPTY_LPWSTR);
    EXPECT_EQ(WString::EMPTY_STRING.length(), 0);
    WString indexed("ab");
    EXPECT_EQ(indexed[1], 'b');
    EXPECT_EQ(indexed[2], 0);
    EXPECT_EQ(indexed[-1], 0);
}

TEST(WString, Comparisons)
{
    WString abc("abc"), empty;
    struct Case {
        const char *prefix;
        bool pointerForm;
        bool stringForm;
    } prefixes[] = {
        {"abc", false, true}, {"ab", true, true}, {"ac", false, false}, {"abcd", false, false}, {"", true, true},
    };
    for (const Case &c : prefixes) {
        WString p(c.prefix);
        EXPECT_EQ(abc.startsWith(p.value()), c.pointerForm) << c.prefix;
        EXPECT_EQ(abc.startsWith(p), c.stringForm) << c.prefix;
    }
    EXPECT_FALSE(empty.startsWith(WString().value()));
    EXPECT_TRUE(empty.startsWith(WString()));

    EXPECT_TRUE(WString("ABC").equalsIgnoreCase(WString("abc")));
    EXPECT_TRUE(WString("aBc").equalsIgnoreCase(WString("AbC").value()));
    EXPECT_FALSE(WString("\xC9").equalsIgnoreCase(WString("\xE9")));
    EXPECT_FALSE(WString("ab").equalsIgnoreCase(WString("abc").value()));
    EXPECT_FALSE(WString("[").equalsIgnoreCase(WString("{")));
    EXPECT_TRUE(empty.equalsIgnoreCase(WString()));
    EXPECT_TRUE(empty.equals(WString()));
    EXPECT_FALSE(empty.equals(abc));
    EXPECT_FALSE(abc.equals(WString("ab")));
    EXPECT_TRUE(abc.equals(WString("abc")));
}

TEST(WString, Search)
{
    WString abc("abc"), aba("aba"), empty;
    struct Case {
        int32_t from;
        int32_t found;
    } emptyNeedle[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}};
    for (const Case &c : emptyNeedle)
        EXPECT_EQ(abc.indexOf(empty, c.from), c.found) << c.from;
    EXPECT_EQ(abc.indexOf(WString("bc")), 1);
    EXPECT_EQ(abc.indexOf(WString("bcd")), -1);
    EXPECT_EQ(abc.indexOf(WString("ab"), 1), -1);
    EXPECT_EQ(empty.indexOf(empty), -1);
    EXPECT_EQ(abc.indexOf(static_cast<wchar16>('c')), 2);
    EXPECT_EQ(abc.indexOf(static_cast<wchar16>('a'), 1), -1);
    EXPECT_EQ(abc.indexOf(static_cast<wchar16>('a'), 3), -1);
    EXPECT_EQ(aba.lastIndexOf(static_cast<wchar16>('a'), 100), 2);
    EXPECT_EQ(aba.lastIndexOf(static_cast<wchar16>('a'), 1), 0);
    EXPECT_EQ(aba.lastIndexOf(static_cast<wchar16>('a'), -1), -1);
    EXPECT_EQ(aba.lastIndexOf(static_cast<wchar16>('b')), 1);
    EXPECT_EQ(empty.lastIndexOf(static_cast<wchar16>('a')), -1);
}

TEST(WString, InPlaceEdits)
{
    WString t(" \t a b \r\n");
    t.trim();
    EXPECT_EQ(ascii(t), "a b");
    WString blanks("  \n");
    blanks.trim();
    EXPECT_EQ(blanks.length(), 0);
    WString none;
    none.trim().toLowerCase().toUpperCase();
    EXPECT_EQ(none.length(), 0);
    WString formFeed("\fa");
    formFeed.trim();
    EXPECT_EQ(formFeed.length(), 2);

    WString mixed("aZ@[`{\xE9");
    mixed.toUpperCase();
    EXPECT_EQ(ascii(mixed), "AZ@[`{?");
    mixed.toLowerCase();
    EXPECT_EQ(ascii(mixed), "az@[`{?");
    EXPECT_EQ(mixed[6], 0xFFE9);

    WString r("aXa");
    r.replace(WString("a"), WString("aa"));
    EXPECT_EQ(ascii(r), "aaXaa");
    r.replace(static_cast<wchar16>('a'), static_cast<wchar16>('b'));
    EXPECT_EQ(ascii(r), "bbXbb");
    r.replace(WString("bb"), WString());
    EXPECT_EQ(ascii(r), "X");
    r.replace(WString("Y"), WString("Z"));
    EXPECT_EQ(ascii(r), "X");
}

TEST(WString, ReplaceEdgeCases)
{
    WString s("abc");
    s.replace(WString(), WString("x"));
    EXPECT_EQ(ascii(s), "abc");
    s.replace(WString(), WString());
    EXPECT_EQ(ascii(s), "abc");
    s.replace(s, WString("z"));
    EXPECT_EQ(ascii(s), "z");
    s.replace(WString("z"), s);
    EXPECT_EQ(ascii(s), "z");
}

TEST(WString, CStyleFunctions)
{
    WString abc("abc"), abd("abd"), ab("ab"), high;
    high.append(static_cast<wchar16>(0xFFFF));
    EXPECT_EQ(WString::wstrlen(abc.value()), 3);
    EXPECT_EQ(WString::wstrlen(WString::EMPTY_LPWSTR), 0);
    EXPECT_EQ(WString::wstrcmp(abc.value(), abc.value()), 0);
    EXPECT_EQ(WString::wstrcmp(abc.value(), abd.value()), -1);
    EXPECT_EQ(WString::wstrcmp(abc.value(), ab.value()), 'c');
    EXPECT_EQ(WString::wstrcmp(ab.value(), abc.value()), -'c');
    EXPECT_EQ(WString::wstrcmp(high.value(), abc.value()), 0xFFFF - 'a');  // unsigned units
    wchar16 copy[8];
    EXPECT_EQ(WString::wstrcpy(copy, abc.value()), copy);
    EXPECT_TRUE(abc.equals(copy));
}

TEST(WString, NumberParsing)
{
    struct Case {
        const char *text;
        int base;
        int32_t value;
        int32_t consumed;
    } cases[] = {
        {"123abc", 10, 123, 3},
        {"-5", 10, 0, 0},
        {" 7", 10, 0, 0},
        {"4294967297", 10, 1, 10},     // modulo 2^32
        {"2147483648", 10, INT32_MIN, 10},
        {"ff", 16, 255, 2},
        {" -0x1A!", 16, -26, 6},
        {"zz", 16, 0, 0},
        {"777777777777", 8, INT32_MAX, 12},  // a 32-bit long saturates
        {"-99999999999", 0, INT32_MIN, 12},
    };
    for (const Case &c : cases) {
        WString text(c.text);
        wchar16 *end = nullptr;
        EXPECT_EQ(WString::wstrtol(text.value(), &end, c.base), c.value) << c.text;
        EXPECT_EQ(end - text.value(), c.consumed) << c.text;
        EXPECT_EQ(WString::wstrtol(text.value(), nullptr, c.base), c.value) << c.text;
    }
    // A unit above 0xFF narrows to 0xFF and ends the digits.
    WString wide("12");
    wide.append(static_cast<wchar16>(0x0133));
    wchar16 *end = nullptr;
    EXPECT_EQ(WString::wstrtol(wide.value(), &end, 16), 0x12);
    EXPECT_EQ(end - wide.value(), 2);

    end = const_cast<wchar16 *>(wide.value());
    EXPECT_EQ(WString::wstrtol(nullptr, &end, 10), 0);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(WString::wstrtod(nullptr, nullptr), 0.0);
    EXPECT_EQ(WString::wstrlen(nullptr), 0);

    WString length("12.5pt");
    EXPECT_DOUBLE_EQ(WString::wstrtod(length.value(), &end), 12.5);
    EXPECT_EQ(end - length.value(), 4);
    WString junk("pt");
    EXPECT_EQ(WString::wstrtod(junk.value(), &end), 0.0);
    EXPECT_EQ(end, junk.value());
    // Only the first 63 units are read.
    WString longText("0.");
    for (int i = 0; i < 61; ++i)
        longText.append('1');
    longText.append("999");
    double parsed = WString::wstrtod(longText.value(), &end);
    EXPECT_EQ(end - longText.value(), 63);
    EXPECT_LT(parsed, 0.1111111112);
    WString longInt("1");
    for (int i = 0; i < 70; ++i)
        longInt.append('0');
    WString::wstrtol(longInt.value(), &end, 16);
    EXPECT_EQ(end - longInt.value(), 63);
}

TEST(BufferBackedWString, FixedCapacity)
{
    wchar16 array[4] = {0x1111, 0x1111, 0x1111, 0x1111};
    BufferBackedWString s(array, 4);
    EXPECT_EQ(array[0], 0x1111);  // untouched until first written
    s.append('a').append(static_cast<wchar16>('b')).append("c");
    EXPECT_EQ(s.value(), array);
    EXPECT_EQ(ascii(s), "abc");
    EXPECT_QUOR_THROW(s.append('d'), 0xC1020002, kFixedFull);
    EXPECT_QUOR_THROW(s.append(static_cast<wchar16>('d')), 0xC1020002, kFixedFull);
    EXPECT_QUOR_THROW(s.append("d"), 0xC1020007, kFixedAppend);
    EXPECT_QUOR_THROW(s.append(WString("d")), 0xC1020007, kFixedAppend);
    EXPECT_QUOR_THROW(s.setValue(WString("abcd").value(), 0, 4), 0xC1020007, kFixedSet);
    EXPECT_QUOR_THROW(s.setValue("abcd"), 0xC1020007, kFixedSet);
    EXPECT_QUOR_THROW(s.setValue("ab", 0, -1), 0xC1020007, kFixedSet);
    EXPECT_QUOR_THROW(s.setValue("ab", -1, 1), 0xC1020007, "WString.setValue: offset must be 0 or greater");
    EXPECT_QUOR_THROW(s.append("ab", -1, 1), 0xC1020007, "WString.append: offset must be 0 or greater");
    EXPECT_QUOR_THROW(s.append(static_cast<const char *>(nullptr), 0, 1), 0xC1020002,
                      "WString.append: val may not be null");
    EXPECT_QUOR_THROW(s.setLength(4), 0xC1020007, kFixedLength);
    EXPECT_QUOR_THROW(s.setLength(-1), 0xC1020007, kFixedLength);
    EXPECT_QUOR_THROW(s.insureCapacity(4), 0xC1020002, kFixedFull);
    EXPECT_EQ(ascii(s), "abc");  // failures leave the value alone
    EXPECT_EQ(s.value(), array);

    s.setValue("\xE9x");
    EXPECT_EQ(units(s), (std::vector<wchar16>{0xFFE9, 'x'}));
    s.setLength(3);
    EXPECT_EQ(ascii(s), "?x ");
    s.setLength(1);
    s.setValue(static_cast<const wchar16 *>(nullptr));
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(array[0], 0);
}

TEST(BufferBackedWString, KeepsInnerZerosAndWorksThroughTheBase)
{
    wchar16 array[8];
    BufferBackedWString fixed(array, 8);
    WString &base = fixed;
    const wchar16 a0b[] = {'a', 0, 'b'};
    base.setValue(a0b, 0, 3);
    EXPECT_EQ(base.length(), 3);  // counted, unlike the growable string
    base.setValue("abcdef");
    base.replace(WString("cd"), WString("CD"));
    EXPECT_EQ(ascii(base), "abCDef");
    EXPECT_QUOR_THROW(base.replace(WString("a"), WString("xyz")), 0xC1020007, kFixedSet);
    EXPECT_QUOR_THROW(base.append(base), 0xC1020007, kFixedAppend);
    base = WString("  z ");
    base.trim().toUpperCase();
    EXPECT_EQ(ascii(base), "Z");
    EXPECT_EQ(base.value(), array);
    base.setValue(base, 0, 1);
    EXPECT_EQ(ascii(base), "Z");
    base.setValue("hello");
    base.setValue(base.value() + 1, 0, 4);  // overlapping
    EXPECT_EQ(ascii(base), "ello");
    EXPECT_EQ(WString(fixed).length(), 4);  // a copy is an ordinary string

    BufferBackedWString noArray;
    EXPECT_QUOR_THROW(noArray.setValue(""), 0xC1020007, kFixedSet);
    EXPECT_QUOR_THROW(noArray.clear(), 0xC1020007, kFixedLength);
    EXPECT_QUOR_THROW(noArray.append('a'), 0xC1020002, kFixedFull);
}
