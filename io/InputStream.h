// Byte input streams: the abstract interface, the buffered base and the
// buffered wrapper over any input stream.
#pragma once
#include <cstdint>

#include "util/String.h"

enum LINETERMINATORtag : int32_t {
    LINETERMINATOR_NEWLINE = 0, // LF ends a line; every CR is dropped
    LINETERMINATOR_CR = 1,      // CR ends a line; LF is content
    LINETERMINATOR_LF = 2,      // LF ends a line; CR is content
    LINETERMINATOR_CRLF = 3     // CR LF ends a line; a lone CR or LF is content
};

class InputStream {
public:
    InputStream() {}
    virtual ~InputStream() {}
    virtual int available() = 0;
    virtual void close() = 0;
    virtual void mark(int limit) = 0;
    virtual bool markSupported() = 0;
    // The next byte as 0..255, or -1 at the end of input.
    virtual int read() = 0;
    virtual int read(char *buf, int len) = 0;
    virtual int read(char *buf, int off, int len) = 0;
    virtual void reset() = 0;
    virtual int skip(int n) = 0;
    // readLine(line, LINETERMINATOR_NEWLINE, false).
    virtual bool readLine(String &line);
    // True when a terminator ended the line or the input ended after at
    // least one byte of it; false at the end of input. A NUL byte is data.
    virtual bool readLine(String &line, LINETERMINATORtag terminator, bool includeTerminator);
};

class AbstractBufferedInputStream : public InputStream {
public:
    static const int BUFFER_SIZE = 512;

    AbstractBufferedInputStream() : count(0), position(0) {}
    int available() override { return getBufferAvailable(); }
    void mark(int) override {}
    bool markSupported() override { return false; }
    int read() override;
    int read(char *buf, int len) override { return read(buf, 0, len); }
    // Returns the bytes copied, 0 (never -1) at the end of input.
    int read(char *buf, int off, int len) override;
    void reset() override {}
    int skip(int n) override;
    // LF ends a line, CR is dropped, every other byte (NUL included) is data.
    bool readLine(String &line) override;
    using InputStream::readLine;

    // Delivers up to len bytes of the source into buf+off; 0 or less at the
    // end of input.
    virtual int readInput(char *buf, int off, int len) = 0;

protected:
    void fillBuffer();
    int getBufferAvailable() const { return count - position; }

private:
    char buffer[BUFFER_SIZE];
    int32_t count;
    int32_t position;
};

class BufferedInputStream : public AbstractBufferedInputStream {
public:
    // The source is not owned, but close() and the destructor close it.
    explicit BufferedInputStream(InputStream &source) : source(source) {}
    ~BufferedInputStream() override;
    int available() override;
    void close() override;
    int readInput(char *buf, int off, int len) override;

private:
    InputStream &source;
};
