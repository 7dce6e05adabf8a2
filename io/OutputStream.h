// Byte output streams: the abstract interface, the buffered wrapper over any
// output stream and the unbuffered stream over an open FILE.
#pragma once
#include <cstdint>
#include <cstdio>

#include "util/String.h"

class OutputStream {
public:
    OutputStream() {}
    virtual ~OutputStream() {}
    virtual void close() = 0;
    virtual void flush() = 0;
    // Writes the low 8 bits of c.
    virtual void write(int c) = 0;
    virtual void write(const char *s);
    virtual void write(const char *buf, int len);
    virtual void write(const char *buf, int off, int len) = 0;
    // The string's bytes, through write(const char *, int).
    void write(const String &s);
};

class BufferedOutputStream : public OutputStream {
public:
    static const int BUFFER_SIZE = 512;

    // The target is not owned; close() closes it.
    explicit BufferedOutputStream(OutputStream &target) : target(target), count(0), open(1) {}
    ~BufferedOutputStream() override;
    // Flushes the buffer, then closes the target; a second close does nothing.
    void close() override;
    // Passes the buffered bytes to the target; the target is not flushed.
    void flush() override;
    void write(int c) override;
    void write(const char *s) override { OutputStream::write(s); }
    void write(const char *buf, int len) override { OutputStream::write(buf, len); }
    void write(const char *buf, int off, int len) override;
    using OutputStream::write;

private:
    OutputStream &target;
    char buffer[BUFFER_SIZE];
    int32_t count;
    int32_t open;
};

class StandardOutputStream : public OutputStream {
public:
    // The FILE stays open; nothing the standard I/O library reports is
    // examined.
    explicit StandardOutputStream(FILE *f) : file(f) {}
    ~StandardOutputStream() override {}
    void close() override { flush(); }
    void flush() override;
    void write(int c) override;
    void write(const char *buf, int len) override;
    void write(const char *buf, int off, int len) override;
    using OutputStream::write;

private:
    FILE *file;
};
