// A level-filtered, lock-guarded log; a daily text-file log; and a collector
// that builds one message from pieces.
#pragma once
#include <cstdint>
#include <cstdio>

#include "io/File.h"
#include "util/Mutex.h"
#include "util/String.h"

struct _SYSTEMTIME;
class FileOutputStream;

// A message of level m reaches a log of level L when m <= L.
typedef int32_t tagLOGLEVEL;

class Log {
public:
    static const String LINEEND;

    Log() : level(0) {}
    virtual ~Log() {}

    tagLOGLEVEL getLogLevel() const { return level; }
    void setLogLevel(tagLOGLEVEL l) { level = l; }
    bool shouldLogLevel(tagLOGLEVEL m) const { return m <= level; }

    void message(tagLOGLEVEL m, const String &text);
    void message(tagLOGLEVEL m, const char *text);
    // Keep several messages together; the lock is recursive.
    void lock() { mutex.lock(); }
    void unlock() { mutex.unlock(); }

    virtual void writeMessage(tagLOGLEVEL m, const char *text, uint32_t length) = 0;

private:
    Mutex mutex;
    tagLOGLEVEL level;
};

// Writes time-stamped lines into one file per local calendar day, named
// prefix + YYYYMMDD + ".log" in the given directory.
class TextLog : public Log {
public:
    TextLog(const File &directory, const String &prefix);
    ~TextLog() override;

    void writeMessage(tagLOGLEVEL m, const char *text, uint32_t length) override;
    // The stream of the log file for the date of `now`, opened when needed.
    FileOutputStream *getLogFile(const _SYSTEMTIME &now);
    void closeLogFile();

private:
    File directory;
    String prefix;
    int32_t year;
    int32_t month;
    int32_t day;
    FileOutputStream *stream;
    FILE *file;
};

// Collects the pieces of one message and hands it to a Log at one level.
// Belongs to one thread.
class SessionLog {
public:
    static const tagLOGLEVEL DEFAULT_LEVEL = 5;

    SessionLog() : log(nullptr), level(DEFAULT_LEVEL) {}
    explicit SessionLog(Log &target) : log(&target), level(DEFAULT_LEVEL) {}
    // Pending text is dropped, never written.
    virtual ~SessionLog() {}

    SessionLog &append(char c);
    SessionLog &append(const String &s);
    SessionLog &append(const String &s, int offset);
    SessionLog &append(const String &s, int offset, int length);
    SessionLog &append(const char *text);
    SessionLog &append(const char *text, int count);
    SessionLog &append(const char *text, int offset, int count);
    SessionLog &appendInteger(int value);
    SessionLog &appendIntegerHex(int value);
    SessionLog &newline();

    void setLogLevel(tagLOGLEVEL l) { level = l; }
    tagLOGLEVEL getLogLevel() const { return level; }
    const String &getMessage() const { return message; }
    // Writes a non-empty message and starts a new one at level 5.
    void flushMessage();
    void clearMessage();

private:
    Log *log;
    String message;
    tagLOGLEVEL level;
};
