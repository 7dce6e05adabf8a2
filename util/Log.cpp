#include "util/Log.h"

#include <cerrno>
#include <cstring>

#include "io/FileStreams.h"
#include "util/Date.h"
#include "util/Exception.h"

const String Log::LINEEND("\n");

void Log::message(tagLOGLEVEL m, const String &text)
{
    if (m > level)
        return;
    MutexLock hold(mutex);
    writeMessage(m, text.value(), static_cast<uint32_t>(text.length()));
}

void Log::message(tagLOGLEVEL m, const char *text)
{
    if (m > level)
        return;
    MutexLock hold(mutex);
    writeMessage(m, text, static_cast<uint32_t>(std::strlen(text)));
}

TextLog::TextLog(const File &dir, const String &pre)
    : directory(dir), prefix(pre), year(-1), month(-1), day(-1), stream(nullptr), file(nullptr)
{
}

TextLog::~TextLog()
{
    try {
        closeLogFile();
    } catch (...) {
    }
}

void TextLog::writeMessage(tagLOGLEVEL, const char *text, uint32_t length)
{
    _SYSTEMTIME now;
    GetLocalTime(&now);
    FileOutputStream *out = getLogFile(now);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d %02d:%02d:%02d ", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    out->write(stamp, 0, 20);
    static const char indent[] = "                    ";
    uint32_t start = 0;
    bool first = true;
    // A NUL is text like any other byte: the length bounds the message.
    do {
        uint32_t end = start;
        while (end < length && text[end] != '\n')
            ++end;
        if (!first)
            out->write(indent, 0, 20);
        out->write(text, static_cast<int>(start), static_cast<int>(end - start));
        out->write(LINEEND);
        first = false;
        start = end + 1;
    } while (start < length);
    out->flush();
}

FileOutputStream *TextLog::getLogFile(const _SYSTEMTIME &now)
{
    if (stream && year == now.year && month == now.month && day == now.day)
        return stream;
    if (stream)
        closeLogFile();
    year = now.year;
    month = now.month;
    day = now.day;
    // Built as a growing string: a long prefix never overruns a buffer.
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d.log", year, month, day);
    String name(prefix);
    name.append(date);
    File path(directory, name);
    directory.mkdirs();
    FILE *f = std::fopen(path.getPath().value(), "ab");
    if (!f) {
        String text("Failed to open log file '");
        text.append(path.getPath());
        text.append("'");
        throw UnixSystemException(errno, text);
    }
    std::fseek(f, 0, SEEK_END);
    try {
        stream = new FileOutputStream(f);
    } catch (...) {
        std::fclose(f);
        throw;
    }
    file = f;
    return stream;
}

void TextLog::closeLogFile()
{
    if (!stream)
        return;
    FileOutputStream *s = stream;
    FILE *f = file;
    stream = nullptr;
    file = nullptr;
    year = month = day = -1;
    try {
        s->close();
    } catch (...) {
        delete s;
        std::fclose(f);
        throw;
    }
    delete s;
    std::fclose(f);
}

SessionLog &SessionLog::append(char c)
{
    message.append(c);
    return *this;
}

SessionLog &SessionLog::append(const String &s)
{
    message.append(s);
    return *this;
}

SessionLog &SessionLog::append(const String &s, int offset)
{
    message.append(s, offset);
    return *this;
}

SessionLog &SessionLog::append(const String &s, int offset, int length)
{
    message.append(s, offset, length);
    return *this;
}

SessionLog &SessionLog::append(const char *text)
{
    message.append(text);
    return *this;
}

SessionLog &SessionLog::append(const char *text, int count)
{
    message.append(text, 0, count);
    return *this;
}

SessionLog &SessionLog::append(const char *text, int offset, int count)
{
    message.append(text, offset, count);
    return *this;
}

SessionLog &SessionLog::appendInteger(int value)
{
    message.appendInteger(value);
    return *this;
}

SessionLog &SessionLog::appendIntegerHex(int value)
{
    message.appendIntegerHex(value);
    return *this;
}

SessionLog &SessionLog::newline()
{
    message.append(Log::LINEEND);
    return *this;
}

void SessionLog::flushMessage()
{
    if (message.length() == 0)
        return;
    if (log)
        log->message(level, message);
    clearMessage();
}

void SessionLog::clearMessage()
{
    message.setLength(0);
    level = DEFAULT_LEVEL;
}
