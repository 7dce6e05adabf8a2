#include "util/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestUtil.h"

namespace {

// Every token, the wide tokens shown as ASCII, joined by '|'.
template <class Tokenizer>
std::string drain(Tokenizer &t)
{
    std::string out;
    while (t.hasMoreTokens()) {
        if (!out.empty())
            out += '|';
        auto token = t.nextToken();
        if constexpr (std::is_same<decltype(token), WString>::value)
            out += ascii(token);
        else
            out += bytes(token);
    }
    return out;
}

struct AttributeCase {
    const char *text;
    const char *wide;    // tokens of the 16-bit lexer
    const char *narrow;  // tokens of the 8-bit lexer, which returns delimiters
};

const AttributeCase kAttributeCases[] = {
    {"12pt", "12|pt", "12|pt"},
    {"-1.5in", "-1.5|in", "-1.5|in"},
    {"50%", "50", "50|%"},
    {"rgb(255, 0, 0)", "rgb|255|0|0", "rgb|(|255|,|0|,|0|)"},
    {"rgb(1,2)", "rgb|1|2", "rgb|(|1|,|2|)"},
    {"pt12", "pt|12", "pt|12"},
    {"a1", "a|1", "a|1"},
    {"a1b", "a1b", "a1b"},
    {"1a2b", "1|a2b", "1|a2b"},
    {"x-1", "x|-1", "x|-1"},
    {"a-b", "a-b", "a-b"},
    {"12.5.3", "12.5.3", "12.5.3"},
    {"1-2", "1-2", "1-2"},
    {"1e-3pt", "1|e|-3|pt", "1|e|-3|pt"},
    {"12pt3", "12|pt|3", "12|pt|3"},
    {"", "", ""},
    {"  ( )  ", "", "(|)"},
    {"$A$1:B2", "A|1|B|2", "$|A|$|1|:|B|2"},
    {"#ff0000", "ff|0000", "#|ff|0000"},
};

}  // namespace

TEST(AttributeTokenizer, SplitsNumbersFromUnits)
{
    for (const AttributeCase &c : kAttributeCases) {
        WAttributeTokenizer wide{WString(c.text)};
        EXPECT_EQ(drain(wide), c.wide) << c.text;
        AttributeTokenizer narrow{String(c.text)};
        EXPECT_EQ(drain(narrow), c.narrow) << c.text;
    }
}

TEST(AttributeTokenizer, LooksAheadOneToken)
{
    WAttributeTokenizer t{WString("12pt")};
    EXPECT_EQ(t.countTokens(), 0);
    EXPECT_TRUE(t.hasMoreTokens());
    EXPECT_EQ(ascii(t.peekNextToken()), "12");
    EXPECT_EQ(ascii(t.peekNextToken()), "12");
    EXPECT_EQ(ascii(t.nextToken()), "12");
    EXPECT_TRUE(t.hasMoreTokens());
    EXPECT_EQ(t.countTokens(), 0);
    EXPECT_EQ(ascii(t.nextToken()), "pt");
    EXPECT_FALSE(t.hasMoreTokens());
    EXPECT_EQ(t.nextToken().length(), 0);
    EXPECT_EQ(t.peekNextToken().length(), 0);
    EXPECT_EQ(t.countTokens(), 0);

    // The delimiter set of an attribute text cannot be changed.
    WAttributeTokenizer fixed{WString("1 2,3")};
    EXPECT_EQ(fixed.nextToken(WString(",")).length(), 0);
    EXPECT_EQ(ascii(fixed.nextToken()), "1");
    EXPECT_EQ(ascii(fixed.nextToken()), "2");
    EXPECT_EQ(ascii(fixed.nextToken()), "3");

    AttributeTokenizer narrow{String("5mm")};
    EXPECT_EQ(bytes(narrow.peekNextToken()), "5");
    EXPECT_EQ(narrow.nextToken(String("m")).length(), 0);
    EXPECT_EQ(drain(narrow), "5|mm");
    EXPECT_EQ(ascii(WAttributeTokenizer::DELIMITERS), " ()%,$!:#&");
    EXPECT_EQ(bytes(AttributeTokenizer::DELIMITERS), " ()%,$!:#&");
}

TEST(StringTokenizer, DefaultDelimiters)
{
    WStringTokenizer wide{WString(" a\tbb\n\rc\fd  ")};
    EXPECT_EQ(wide.countTokens(), 4);
    EXPECT_EQ(drain(wide), "a|bb|c|d");
    StringTokenizer narrow{String(" a\tbb\n\rc\fd  ")};
    EXPECT_EQ(drain(narrow), "a|bb|c|d");
}

TEST(StringTokenizer, EmptyAndDelimiterOnlyTexts)
{
    for (const char *text : {"", ",,,", ","}) {
        WStringTokenizer wide(WString(text), WString(","));
        EXPECT_EQ(wide.countTokens(), 0) << text;
        EXPECT_FALSE(wide.hasMoreTokens()) << text;
        EXPECT_EQ(wide.nextToken().length(), 0) << text;
        StringTokenizer narrow(String(text), String(","));
        EXPECT_EQ(narrow.countTokens(), 0) << text;
        EXPECT_FALSE(narrow.hasMoreTokens()) << text;
        EXPECT_EQ(narrow.nextToken().length(), 0) << text;
    }
    WStringTokenizer noDelimiters(WString("a b"), WString());
    EXPECT_EQ(drain(noDelimiters), "a b");
}

TEST(StringTokenizer, ReturningDelimiters)
{
    WStringTokenizer wide(WString("a,,b"), WString(","), 1);
    EXPECT_EQ(wide.countTokens(), 4);
    EXPECT_EQ(drain(wide), "a|,|,|b");
    StringTokenizer narrow(String("a,,b"), String(","), 1);
    EXPECT_EQ(narrow.countTokens(), 4);
    EXPECT_EQ(drain(narrow), "a|,|,|b");

    // The date-time reader's use.
    WStringTokenizer date(WString("2004-05-06T07:08"), WString("-T:"), 1);
    EXPECT_EQ(drain(date), "2004|-|05|-|06|T|07|:|08");
    WStringTokenizer trailing(WString(",x,"), WString(","), 1);
    EXPECT_EQ(drain(trailing), ",|x|,");
}

TEST(StringTokenizer, CountingMovesNothing)
{
    WStringTokenizer t(WString("a b c"), WString(" "));
    EXPECT_EQ(t.countTokens(), 3);
    EXPECT_EQ(t.countTokens(), 3);
    EXPECT_EQ(ascii(t.nextToken()), "a");
    EXPECT_EQ(t.countTokens(), 2);
    EXPECT_TRUE(t.hasMoreTokens());
    EXPECT_EQ(t.countTokens(), 2);
    EXPECT_EQ(ascii(t.nextToken()), "b");
    EXPECT_EQ(ascii(t.nextToken()), "c");
    EXPECT_EQ(t.countTokens(), 0);
    EXPECT_EQ(t.nextToken().length(), 0);
}

TEST(StringTokenizer, ChangingDelimitersDropsTheCachedStart)
{
    // hasMoreTokens caches the start of "b;c" under ","; under ";" the ','
    // before it becomes part of the text and the token starts there.
    WStringTokenizer t(WString("a,b;c"), WString(","));
    EXPECT_EQ(ascii(t.nextToken()), "a");
    EXPECT_TRUE(t.hasMoreTokens());
    EXPECT_EQ(ascii(t.nextToken(WString(";"))), ",b");
    EXPECT_EQ(ascii(t.nextToken()), "c");

    WStringTokenizer cached(WString("a,b;c"), WString(","));
    EXPECT_EQ(ascii(cached.nextToken()), "a");
    EXPECT_TRUE(cached.hasMoreTokens());
    EXPECT_EQ(ascii(cached.nextToken()), "b;c");

    StringTokenizer narrow(String("a,b;c"), String(","));
    EXPECT_EQ(bytes(narrow.nextToken()), "a");
    EXPECT_TRUE(narrow.hasMoreTokens());
    EXPECT_EQ(bytes(narrow.nextToken(String(";"))), ",b");
    EXPECT_EQ(narrow.countTokens(), 1);
}

TEST(StringTokenizer, HighUnitsAreExactDelimiters)
{
    WString text("a");
    text.append(static_cast<wchar16>(0x8000)).append('b').append(static_cast<wchar16>(0xFFFF)).append('c');
    WString delimiters;
    delimiters.append(static_cast<wchar16>(0x8000)).append(static_cast<wchar16>(0xFFFF));
    WStringTokenizer t(text, delimiters);
    EXPECT_EQ(drain(t), "a|b|c");
    // A high unit that is not in the set stays inside the token.
    WString other("x");
    other.append(static_cast<wchar16>(0x9000)).append('y');
    WStringTokenizer keeps(other, delimiters);
    EXPECT_EQ(keeps.countTokens(), 1);
    // The units below the greatest delimiter still need to be in the set.
    WStringTokenizer below(WString("a!b~c"), WString("~"));
    EXPECT_EQ(drain(below), "a!b|c");

    StringTokenizer narrow(String("a\xE9" "b\xFF" "c"), String("\xFF\xE9"));
    EXPECT_EQ(drain(narrow), "a|b|c");
}

TEST(StringTokenizer, OwnsItsCopyOfTheText)
{
    WString text("a b");
    WStringTokenizer t(text, WString(" "));
    text.setValue("changed entirely");
    EXPECT_EQ(drain(t), "a|b");
}
