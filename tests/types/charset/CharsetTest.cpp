#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "types/charset/Charset.h"
#include "util/String.h"

namespace {

std::string narrow(const WString &w)
{
    std::string s;
    for (int32_t i = 0; i < w.length(); ++i)
        s += static_cast<char>(w[i]);
    return s;
}

} // namespace

TEST(Charset, FirstCallFillsTheRegistry)
{
    Charset *utf8 = Charset::createCharset(0x000B000B);
    EXPECT_EQ(utf8, &Charset::UTF_8);
    EXPECT_EQ(narrow(utf8->getName()), "UTF-8");
    EXPECT_EQ(Charset::registeredCount(), 129);
}

TEST(Charset, KnownIdentifiers)
{
    struct Case {
        uint32_t id;
        const Charset *expected;
        const char *name;
    } cases[] = {
        {0x14E40100, &Charset::ANSI_1252, "ANSI-1252"},
        {0x13A40000, &Charset::ANSI_932, "ANSI-932"},
        {0x40250100, &Charset::IBM037, "IBM037"},
        {0x44020100, &Charset::IBM1026, "IBM1026"},
        {0x800B0100, &Charset::MAC_JIS, "MacJIS"},
        {0x201A0100, &Charset::HP_ROMAN_8, "HP_Roman8"},
        {0x00080109, &Charset::ISO_8859_9, "ISO_8859-9"},
        {0x11B50100, &Charset::ANSI_437, "ANSI-437"},
        {0x10000100, &Charset::ANSI_0, "ANSI-0"},
        {0x14B00000, &Charset::ANSI_1200, "ANSI-1200"},
        {0x15510000, &Charset::ANSI_1361, "ANSI-1361"},
        {0x000B000A, &Charset::CNS_11643_7, "CNS-11643-7"},
        {0x0F050000, &Charset::GB2312, "GB2312"},
        {0x000C0103, &Charset::BIDI_E0, "BIDI-E0"},
        {0x20000100, &Charset::WIN_SYMBOL, "WinSymbol"},
        {0x80000100, &Charset::MAC_ROMAN, "MacRoman"},
        {0x40000000u + (871u << 16) + 0x0100, &Charset::IBM871, "IBM871"},
        // Eight constants share this identifier; the last registered wins.
        {0xFFFFFFFF, &Charset::HTML_DBCS, "HTML-DBCS"},
    };
    for (const Case &c : cases) {
        const Charset *got = Charset::createCharset(c.id);
        EXPECT_EQ(got, c.expected) << std::hex << c.id;
        EXPECT_EQ(c.expected->getIdentifier(), c.id) << c.name;
        EXPECT_EQ(narrow(c.expected->getName()), c.name);
    }
    EXPECT_EQ(Charset::UNKNOWN_CHARSET, 0xFFFFFFFFu);
    EXPECT_EQ(Charset::DEFAULT.getIdentifier(), Charset::UNKNOWN_CHARSET);
}

TEST(Charset, NumberedFamiliesAreMadeOnce)
{
    struct Case {
        uint32_t id;
        const char *name;
    } cases[] = {
        {0x00060305, "WPF5CS5"},
        {0x000603FF, "WPF5CS255"},
        {0x00070300, "WPF6CS0"},
        {0x000901AB, "LOTUSMBCS171"},
    };
    Charset::createCharset(0x000B000B);
    int32_t before = Charset::registeredCount();
    for (const Case &c : cases) {
        Charset *made = Charset::createCharset(c.id);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(narrow(made->getName()), c.name);
        EXPECT_EQ(made->getIdentifier(), c.id);
        EXPECT_EQ(Charset::createCharset(c.id), made) << "the same object again";
    }
    EXPECT_EQ(Charset::registeredCount(), before + 4);
}

TEST(Charset, OtherIdentifiersGiveNull)
{
    Charset::createCharset(0x000B000B);
    int32_t before = Charset::registeredCount();
    for (uint32_t id : {0x00060400u, 0u, 0x00080100u, 0x12345678u, 0x00090200u})
        EXPECT_EQ(Charset::createCharset(id), nullptr) << std::hex << id;
    EXPECT_EQ(Charset::registeredCount(), before);
}

TEST(Charset, ConcurrentCallersShareOneCharset)
{
    std::vector<std::thread> threads;
    std::vector<Charset *> got(8);
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] { got[i] = Charset::createCharset(0x00090142); });
    for (std::thread &t : threads)
        t.join();
    for (Charset *c : got)
        EXPECT_EQ(c, got[0]);
    EXPECT_EQ(narrow(got[0]->getName()), "LOTUSMBCS66");
}

TEST(Charset, GeneratedConstantsAreCurrent)
{
    const char *source = std::getenv("QUOR_SOURCE_DIR");
    if (!source)
        GTEST_SKIP() << "QUOR_SOURCE_DIR not set";
    std::string command = std::string("python3 ") + source + "/types/charset/gen_charsets.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
