#include "io/InputStream.h"

#include <cstring>

bool InputStream::readLine(String &line)
{
    return readLine(line, LINETERMINATOR_NEWLINE, false);
}

bool InputStream::readLine(String &line, LINETERMINATORtag terminator, bool includeTerminator)
{
    line.setLength(0);
    bool heldCR = false;
    for (;;) {
        int c = read();
        if (c < 0) {
            if (terminator == LINETERMINATOR_CRLF && heldCR)
                line.append('\r');
            return line.length() > 0;
        }
        if (c == '\n') {
            if (terminator == LINETERMINATOR_NEWLINE || terminator == LINETERMINATOR_LF) {
                if (includeTerminator)
                    line.append('\n');
                return true;
            }
            if (terminator == LINETERMINATOR_CRLF && heldCR) {
                if (includeTerminator) {
                    line.append('\r');
                    line.append('\n');
                }
                return true;
            }
            line.append('\n');
            continue;
        }
        if (c == '\r') {
            if (terminator == LINETERMINATOR_NEWLINE)
                continue;
            if (terminator == LINETERMINATOR_CR) {
                if (includeTerminator)
                    line.append('\r');
                return true;
            }
            if (terminator == LINETERMINATOR_CRLF) {
                if (heldCR)
                    line.append('\r');
                heldCR = true;
                continue;
            }
            line.append('\r');
            continue;
        }
        if (terminator == LINETERMINATOR_CRLF && heldCR) {
            line.append('\r');
            heldCR = false;
        }
        line.append(static_cast<char>(c));
    }
}

void AbstractBufferedInputStream::fillBuffer()
{
    if (position < count) {
        std::memmove(buffer, buffer + position, static_cast<size_t>(count - position));
        count -= position;
    } else {
        count = 0;
    }
    position = 0;
    int free = BUFFER_SIZE - count;
    if (free <= 0)
        return;
    int n = readInput(buffer, count, free);
    if (n > 0)
        count += n > free ? free : n;
}

int AbstractBufferedInputStream::read()
{
    if (position >= count) {
        fillBuffer();
        if (position >= count)
            return -1;
    }
    return static_cast<unsigned char>(buffer[position++]);
}

int AbstractBufferedInputStream::read(char *buf, int off, int len)
{
    if (len <= 0)
        return 0;
    int done = 0;
    while (done < len) {
        if (position >= count) {
            fillBuffer();
            if (position >= count)
                break;
        }
        int n = count - position;
        if (n > len - done)
            n = len - done;
        std::memcpy(buf + off + done, buffer + position, static_cast<size_t>(n));
        position += n;
        done += n;
    }
    return done;
}

int AbstractBufferedInputStream::skip(int n)
{
    int skipped = 0;
    while (skipped < n && read() != -1)
        ++skipped;
    return skipped;
}

bool AbstractBufferedInputStream::readLine(String &line)
{
    line.setLength(0);
    for (;;) {
        int c = read();
        if (c < 0)
            return line.length() > 0;
        if (c == '\n')
            return true;
        if (c != '\r')
            line.append(static_cast<char>(c));
    }
}

BufferedInputStream::~BufferedInputStream()
{
    try {
        close();
    } catch (...) {
    }
}

int BufferedInputStream::available()
{
    return source.available() + getBufferAvailable();
}

void BufferedInputStream::close()
{
    source.close();
}

int BufferedInputStream::readInput(char *buf, int off, int len)
{
    return source.read(buf, off, len);
}
