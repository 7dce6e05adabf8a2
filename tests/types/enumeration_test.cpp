#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_text.h"
#include "xo_recorder.h"
#include "types/Enumerations.h"

namespace {

uint32_t readEnum(uint32_t (*fn)(const wchar16 *, void *), const char *text, uint32_t start = 0xDEADBEEF)
{
    uint32_t out = start;
    uint32_t status = fn(W(text), &out);
    return status == 0 ? out : 0x10000 | status;
}

}  // namespace

TEST(Enumerations, EveryClassSortedAndRoundTrips)
{
    size_t total = 0;
    for (const XEnumerationClass &c : ENUMERATION_CLASSES) {
        SCOPED_TRACE(c.className);
        ASSERT_GE(c.count, 2);
        EXPECT_EQ(nullptr, c.table[c.count]);
        for (uint16_t v = 0; v < c.count; ++v) {
            const XEnumeration *e = c.table[v];
            ASSERT_NE(nullptr, e);
            EXPECT_EQ(v, e->getValue());
            if (v > 0) {
                EXPECT_LT(WString::wstrcmp(c.table[v - 1]->value(), e->value()), 0) << narrow(e->value());
            }
            XOSIZEDSTRINGtag text = {0, nullptr};
            ASSERT_EQ(0u, c.toString(reinterpret_cast<void *>(static_cast<uintptr_t>(v)), &text));
            EXPECT_EQ(e->value(), text.text);  // lent, not copied
            ASSERT_EQ(static_cast<uint32_t>(e->length()), text.length);
            uint32_t back = 0xFFFFFFFF;
            ASSERT_EQ(0u, c.fromString(e->value(), &back)) << narrow(e->value());
            EXPECT_EQ(v, back);
        }
        XOSIZEDSTRINGtag untouched = {7, nullptr};
        EXPECT_EQ(25u, c.toString(reinterpret_cast<void *>(static_cast<uintptr_t>(c.count)), &untouched));
        EXPECT_EQ(7u, untouched.length);
        uint32_t out = 0xABCD;
        EXPECT_EQ(25u, c.fromString(W(""), &out));
        EXPECT_EQ(25u, c.fromString(nullptr, &out));
        EXPECT_EQ(0xABCDu, out);
        total += c.count;
    }
    EXPECT_EQ(62u, sizeof ENUMERATION_CLASSES / sizeof ENUMERATION_CLASSES[0]);
    EXPECT_EQ(633u, total);
}

TEST(Enumerations, ReaderIsExact)
{
    struct Case {
        uint32_t (*fn)(const wchar16 *, void *);
        const char *text;
        uint32_t expected;  // 0x10000 | status on failure
    } cases[] = {
        {SDquorlandoc_ELinearUnitsFromString, "pt", 14},
        {SDquorlandoc_ELinearUnitsFromString, "PT", 0x10000 | 25},
        {SDquorlandoc_ELinearUnitsFromString, " pt", 0x10000 | 25},
        {SDquorlandoc_ELinearUnitsFromString, "pt ", 0x10000 | 25},
        {SDquorlandoc_ELinearUnitsFromString, "ch", 0},
        {SDquorlandoc_ELinearUnitsFromString, "yd", 17},
        {SDquorlandoc_ELinearUnitsFromString, "in", 7},
        {SDquorlandoc_ELanguageFromString, "in", 48},
        {SDquorlandoc_ELanguageFromString, "aa", 0},
        {SDquorlandoc_ELanguageFromString, "zu", 135},
        {SDquorlandoc_EPredefinedMarkerFromString, "y", 16},
        {SDquorlandoc_EPredefinedMarkerFromString, "diag_cross", 4},
        {SDquorlandoc_EPredefinedMarkerFromString, "diag-cross", 0x10000 | 25},
        {SDquorlandoc_EAxisTypeFromString, "value-secondary", 5},
        {SDquorlandoc_EPredefinedLineTypeFromString, "dash2-dot", 4},
        {SDquorlandoc_EPredefinedLineTypeFromString, "dash-dot2", 3},
        {SDquorlandoc_EEvenOddFromString, "odd", 1},
        {SDquorlandoc_EEvenOddFromString, "od", 0x10000 | 25},
        {SDquorlandoc_EEvenOddFromString, "oddd", 0x10000 | 25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, readEnum(c.fn, c.text)) << c.text;
}

TEST(Enumerations, WriterLendsTheName)
{
    XOSIZEDSTRINGtag out = {0, nullptr};
    ASSERT_EQ(0u, SDquorlandoc_EEvenOddToString(reinterpret_cast<void *>(1), &out));
    EXPECT_EQ("odd", narrow(out.text, out.length));
    EXPECT_EQ(EEvenOdd::ODD.value(), out.text);
    EXPECT_EQ(25u, SDquorlandoc_EEvenOddToString(reinterpret_cast<void *>(2), &out));
    // A value word wider than 32 bits is out of range, not truncated.
    EXPECT_EQ(25u, SDquorlandoc_EEvenOddToString(reinterpret_cast<void *>(uintptr_t(1) << 32), &out));
    ASSERT_EQ(0u, SDquorlandoc_ELanguageToString(reinterpret_cast<void *>(135), &out));
    EXPECT_EQ("zu", narrow(out.text, out.length));
}

TEST(Enumerations, ConstantsAliasesAndTables)
{
    EXPECT_EQ(&ENotePosition::END_OF_DOCUMENT, &ENotePosition::END_OF_FILE);
    EXPECT_EQ(0u, ENotePosition::END_OF_FILE.getValue());
    EXPECT_EQ(&ELinearUnits::E_IN, &ELinearUnits::INCHES);
    EXPECT_EQ(&ELanguage::E_IN, &ELanguage::INDONESIAN);
    EXPECT_EQ(48u, ELanguage::INDONESIAN.getValue());
    EXPECT_EQ(&ELanguage::SH, &ELanguage::SERBOCROATIAN);
    EXPECT_EQ(&ELanguage::TE, &ELanguage::TEGULU);
    EXPECT_EQ(&EAngularUnits::RAD, &EAngularUnits::RADIANS);
    EXPECT_EQ(&ELinearUnits::PT, ELinearUnits::VALUES[14]);
    EXPECT_EQ(&EFormatConditionType::E_TRUE, EFormatConditionType::VALUES[3]);
    EXPECT_EQ(&EPolyFillMode::E_WINDING, EPolyFillMode::VALUES[1]);
    EXPECT_EQ(136, ELanguage::VALUE_COUNT);
    EXPECT_EQ(77, EDocumentPropertyName::VALUE_COUNT);
    // The value is a string holding the name: it hashes and compares so.
    EXPECT_TRUE(EBreakType::HARD_PAGE.equals(WString("hard-page")));
    EXPECT_EQ(WString("hard-page").hashCode(), EBreakType::HARD_PAGE.hashCode());
}

TEST(XEnumerationSearch, SmallAndEmptyTables)
{
    uint32_t out = 99;
    EXPECT_EQ(25u, XEnumeration::fromString(W("deg"), &out, EAngularUnits::TABLE, 0));
    EXPECT_EQ(99u, out);
    EXPECT_EQ(0u, XEnumeration::fromString(W("deg"), &out, EAngularUnits::TABLE, 1));
    EXPECT_EQ(0u, out);
    // Only the first count entries are searched.
    EXPECT_EQ(25u, XEnumeration::fromString(W("rad"), &out, EAngularUnits::TABLE, 2));
    XOSIZEDSTRINGtag text = {0, nullptr};
    EXPECT_EQ(25u, XEnumeration::toString(reinterpret_cast<void *>(2), &text, EAngularUnits::TABLE, 2));
}

TEST(XEnumerationWrite, PassesTheValueWord)
{
    XoRecorder rec;
    int handle;
    XONODEID_tag node = {3, 4};
    ASSERT_EQ(0u, EPolyFillMode::E_WINDING.writeAttribute(&handle, node, 0x4E010010));
    ASSERT_EQ(1u, rec.calls.size());
    const RecordedAttribute &a = rec.last();
    EXPECT_EQ(&handle, a.xo);
    EXPECT_EQ(3u, a.element.w1);
    EXPECT_EQ(4u, a.element.w2);
    EXPECT_EQ(0x4E010010u, a.attributeId);
    ASSERT_EQ(4u, a.size);
    uint32_t word;
    std::memcpy(&word, a.bytes.data(), 4);
    EXPECT_EQ(1u, word);
    rec.status = 7;
    EXPECT_EQ(7u, EBreakType::SOFT_PAGE.writeAttribute(&handle, node, 1));
}
