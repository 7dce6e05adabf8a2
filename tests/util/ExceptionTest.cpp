#include "util/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Installs an error-text hook for one test and removes it afterwards.
class HookGuard {
public:
    explicit HookGuard(Exception::LoadErrorMessageFn hook) { Exception::s_loadErrorMessage = hook; }
    ~HookGuard() { Exception::s_loadErrorMessage = nullptr; }
};

uint32_t g_askedCode;
uint32_t g_askedSize;

int writesText(uint32_t code, char *buffer, uint32_t size)
{
    g_askedCode = code;
    g_askedSize = size;
    EXPECT_EQ(buffer[0], 0);
    std::strcpy(buffer, "from the hook");
    return 1;
}

int knowsNothing(uint32_t, char *, uint32_t) { return 0; }

int forgetsTerminator(uint32_t, char *buffer, uint32_t size)
{
    std::memset(buffer, 'x', size + 1);  // the whole local buffer, no NUL
    return 1;
}

}  // namespace

TEST(Exception, MessageFormats)
{
    struct Case {
        uint32_t code;
        const char *text;
        const char *message;
    } cases[] = {
        {0, "abc", "abc"},
        {0xC1020007, "Index out of range", "[0xC1020007] Index out of range"},
        {0x02010000, "x", "[0x2010000] x"},
        {0xC1020008, nullptr, "[0xC1020008] "},
        {0xC1020008, "", "[0xC1020008] "},
        {0, "", ""},
        {7, "t", "[0x7] t"},
    };
    for (const Case &c : cases) {
        Exception fromText(c.code, c.text);
        EXPECT_EQ(fromText.getCode(), c.code);
        EXPECT_STREQ(fromText.getMessageText(), c.message) << c.code;
        Exception fromString(c.code, String(c.text));
        EXPECT_STREQ(fromString.getMessageText(), c.message) << c.code;
    }
    EXPECT_EQ(Exception(0xC1020008, "").getMessage().length(), 13);
}

TEST(Exception, SetMessageRebuildsFromCode)
{
    Exception e(0xC1020001, "");
    e.setMessage(String("Process failed"));
    EXPECT_STREQ(e.getMessageText(), "[0xC1020001] Process failed");
    // Its own message as the new text.
    Exception plain(0, "self");
    plain.setMessage(plain.getMessage());
    EXPECT_STREQ(plain.getMessageText(), "self");
}

TEST(Exception, HookSuppliesMissingText)
{
    {
        HookGuard guard(writesText);
        Exception e(0xC1020005, "");
        EXPECT_STREQ(e.getMessageText(), "[0xC1020005] from the hook");
        EXPECT_EQ(g_askedCode, 0xC1020005u);
        EXPECT_EQ(g_askedSize, 2047u);
        // A text of its own wins over the hook.
        EXPECT_STREQ(Exception(5, "own").getMessageText(), "[0x5] own");
        String out("pre:");
        EXPECT_TRUE(Exception::getErrorMessage(1, out));
        EXPECT_STREQ(out.value(), "pre:from the hook");
    }
    {
        HookGuard guard(knowsNothing);
        EXPECT_STREQ(Exception(0xC1020005, nullptr).getMessageText(), "[0xC1020005] ");
        String out;
        EXPECT_FALSE(Exception::getErrorMessage(1, out));
    }
    {
        HookGuard guard(forgetsTerminator);
        Exception e(3, "");
        EXPECT_EQ(e.getMessage().length(), 6 + 2047);
    }
    String out;
    EXPECT_FALSE(Exception::getErrorMessage(1, out));
}

TEST(QelErrException, StatusMapping)
{
    struct Case {
        uint32_t status;
        uint32_t code;
    } cases[] = {
        {15, 0xC201000F}, {18, 0xC2010012}, {0, 0x02010000}, {49, 49}, {977, 0xC20103D1},
        {1, 0xC2010001},  {48, 0xC2010030}, {50, 0xC2010032}, {51, 51}, {127, 127},
        {128, 0xC2010080}, {135, 0xC2010087}, {136, 136}, {1288, 0xC2010508}, {1289, 1289},
        {0xC201000F, 0xC201000F}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QelErrException::getKTLError(c.status), c.code) << c.status;
        EXPECT_EQ(QelErrException(c.status, "t").getCode(), c.code) << c.status;
    }
    EXPECT_STREQ(QelErrException(0, "ok").getMessageText(), "[0x2010000] ok");
    EXPECT_STREQ(QelErrException(15, String("bad")).getMessageText(), "[0xC201000F] bad");
}

TEST(QelErrException, TableListsEachStatusOnceAndKeepsItInTheLowBits)
{
    ASSERT_EQ(QelErrException::s_errorCount, 119);
    const QelErrException::ErrorEntry &last = QelErrException::s_errors[118];
    EXPECT_EQ(last.status, -1);
    EXPECT_EQ(last.code, 0u);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < 118; ++i) {
        const QelErrException::ErrorEntry &e = QelErrException::s_errors[i];
        EXPECT_TRUE(seen.insert(e.status).second) << e.status;
        EXPECT_EQ(e.code & 0xFFFF, static_cast<uint32_t>(e.status));
        EXPECT_EQ(e.code >> 16, e.status == 0 ? 0x0201u : 0xC201u);
    }
    EXPECT_EQ(seen.count(49), 0u);
    for (int32_t s : {1024, 1042, 1056, 1057, 1280, 256, 260, 320, 326, 960})
        EXPECT_EQ(seen.count(s), 1u) << s;
}

TEST(Exception, BoundaryStatus)
{
    auto statusOf = [](auto thrower) {
        return quorGuardStatus([&]() -> int32_t {
            thrower();
            return 0;
        });
    };
    EXPECT_EQ(statusOf([] { throw QelErrException(18, "parse"); }), 18);
    EXPECT_EQ(statusOf([] { throw QelErrException(15, "missing"); }), 15);
    EXPECT_EQ(statusOf([] { throw QelErrException(0, "none"); }), 0);
    EXPECT_EQ(statusOf([] { throw Exception(0xC1020007, "Index out of range"); }), 977);
    EXPECT_EQ(statusOf([] { throw UnixSystemException(2, "open"); }), 977);
    EXPECT_EQ(statusOf([] { throw IOException(0xC1020003, "Invalid file handle"); }), 977);
    EXPECT_EQ(statusOf([] { throw UnknownException(0xC1020001, ""); }), 977);
    EXPECT_EQ(statusOf([] {}), 0);
    EXPECT_THROW(statusOf([] { throw 5; }), int);
}

TEST(Exception, SubclassesCarryCodeUnchanged)
{
    try {
        throw UnixSystemException(13, String("open: '/x'"));
    } catch (const Exception &e) {
        EXPECT_EQ(e.getCode(), 13u);
        EXPECT_STREQ(e.getMessageText(), "[0xD] open: '/x'");
    }
    Exception copy = IOException(0xC1020003, "flush: File is already closed");
    EXPECT_STREQ(copy.getMessageText(), "[0xC1020003] flush: File is already closed");
}
