#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "io/File.h"
#include "io/FileStreams.h"
#include "util/Date.h"
#include "util/Exception.h"
#include "util/Log.h"

namespace {

// Keeps every message it is given.
class MemoryLog : public Log {
public:
    void writeMessage(tagLOGLEVEL m, const char *text, uint32_t length) override
    {
        got.push_back(std::to_string(m) + ":" + std::string(text, length));
    }
    std::vector<std::string> got;
};

_SYSTEMTIME dayOf(int year, int month, int day)
{
    _SYSTEMTIME t{};
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    return t;
}

std::string todaysFile(const TempDir &dir, const std::string &subdir, const std::string &prefix)
{
    _SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d.log", now.year, now.month, now.day);
    return dir / (subdir + "/" + prefix + name);
}

} // namespace

TEST(Log, LevelFiltersMessages)
{
    MemoryLog log;
    EXPECT_EQ(log.getLogLevel(), 0);
    log.message(0, "zero");
    log.message(1, "one");
    log.message(-3, String("negative"));
    log.setLogLevel(5);
    EXPECT_TRUE(log.shouldLogLevel(5));
    EXPECT_FALSE(log.shouldLogLevel(6));
    log.lock();
    log.message(5, "five"); // the lock is recursive
    log.unlock();
    log.message(6, "six");
    EXPECT_EQ(log.got, (std::vector<std::string>{"0:zero", "-3:negative", "5:five"}));
}

TEST(SessionLog, CollectsAndFlushesAtItsLevel)
{
    MemoryLog log;
    log.setLogLevel(5);
    {
        SessionLog session(log);
        session.flushMessage(); // empty: nothing written
        session.setLogLevel(2);
        session.flushMessage();
        EXPECT_EQ(session.getLogLevel(), 2) << "an empty flush keeps the level";
        String s("0123456789");
        session.append('c').append(s, 8).append(s, 2, 3).append("|").append(const_cast<char *>("abcdef"), 2);
        session.append(const_cast<char *>("abcdef"), 3, 2).appendInteger(-42).newline().appendIntegerHex(255);
        session.flushMessage();
        EXPECT_EQ(session.getLogLevel(), 5);
        session.append("dropped by clear");
        session.clearMessage();
        session.flushMessage();
        session.setLogLevel(9);
        session.append("too detailed");
        session.flushMessage();
        session.append("pending at the end");
    }
    EXPECT_EQ(log.got, (std::vector<std::string>{"2:c89234|abde-42\n0xFF"}));
    SessionLog nowhere;
    nowhere.append("x");
    nowhere.flushMessage(); // no log: dropped
    EXPECT_EQ(nowhere.getMessage().length(), 0);
}

TEST(TextLog, DailyFileNameAndLineFormat)
{
    TempDir dir;
    {
        TextLog log(File(String((dir / "logs/deep").c_str())), String("app"));
        log.message(0, "a\nb");
        log.message(0, "ends with a line feed\n");
        log.message(0, "");
        String withNul;
        withNul.append("nul\0inside", 0, 10);
        log.message(0, withNul);
        log.message(0, "cr\r\nkept");
    }
    std::string text = TempDir::read(todaysFile(dir, "logs/deep", "app"));
    // Every digit of the time stamps (and only those) becomes 'D'.
    std::string masked;
    for (char c : text)
        masked += (c >= '0' && c <= '9') ? 'D' : c;
    const std::string stamp = "DDDD.DD.DD DD:DD:DD ";
    const std::string indent(20, ' ');
    EXPECT_EQ(masked, stamp + "a\n" + indent + "b\n" + stamp + "ends with a line feed\n" + stamp + "\n" + stamp +
                          std::string("nul\0inside\n", 11) + stamp + "cr\r\n" + indent + "kept\n");
}

TEST(TextLog, LaterRunAppendsToTheSameDay)
{
    TempDir dir;
    for (const char *m : {"first run", "second run"}) {
        TextLog log(File(String(dir.path().c_str())), String("p"));
        log.message(0, m);
    }
    std::string text = TempDir::read(todaysFile(dir, ".", "p"));
    EXPECT_NE(text.find("first run\n"), std::string::npos);
    EXPECT_NE(text.find("second run\n"), std::string::npos);
}

TEST(TextLog, DayChangeSwitchesFiles)
{
    TempDir dir;
    TextLog log(File(String(dir.path().c_str())), String("x"));
    FileOutputStream *first = log.getLogFile(dayOf(2001, 3, 5));
    EXPECT_EQ(log.getLogFile(dayOf(2001, 3, 5)), first);
    first->write("one");
    log.getLogFile(dayOf(2001, 3, 6))->write("two");
    log.closeLogFile();
    EXPECT_EQ(TempDir::read(dir / "x20010305.log"), "one");
    EXPECT_EQ(TempDir::read(dir / "x20010306.log"), "two");
}

TEST(TextLog, LongPrefixAndOpenFailure)
{
    TempDir dir;
    std::string prefix(200, 'p');
    TextLog log(File(String(dir.path().c_str())), String(prefix.c_str()));
    log.getLogFile(dayOf(2020, 1, 2))->write("x");
    log.closeLogFile();
    EXPECT_EQ(TempDir::read(dir / (prefix + "20200102.log")), "x");

    TempDir::write(dir / "blocker", "");
    TextLog blocked(File(String((dir / "blocker").c_str())), String("p"));
    EXPECT_THROW(blocked.message(0, "x"), Exception);
    EXPECT_THROW(blocked.message(0, "again"), Exception) << "the next message tries again";
}
