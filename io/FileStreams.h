// Streams over a standard I/O FILE. A stream built from a File opens and
// owns its FILE; one built on a caller's FILE* only forgets it on close.
#pragma once
#include <cstdint>
#include <cstdio>

#include "io/InputStream.h"
#include "io/OutputStream.h"

class File;

class FileInputStream : public InputStream {
public:
    explicit FileInputStream(const File &file);
    explicit FileInputStream(FILE *f);
    ~FileInputStream() override;

    // Not supported: each throws code 0xC1020008.
    int available() override;
    void mark(int limit) override;
    void reset() override;
    int skip(int n) override;
    bool markSupported() override { return false; }

    void close() override;
    int read() override;
    int read(char *buf, int len) override { return read(buf, 0, len); }
    // -1 at the end of the file.
    int read(char *buf, int off, int len) override;

private:
    void checkOpen(const char *operation) const;

    FILE *file;
    int32_t owned;
};

class FileOutputStream : public OutputStream {
public:
    // Creates or truncates the file.
    explicit FileOutputStream(const File &file);
    explicit FileOutputStream(FILE *f);
    ~FileOutputStream() override;

    void close() override;
    void flush() override;
    void write(int c) override;
    void write(const char *buf, int len) override { write(buf, 0, len); }
    void write(const char *buf, int off, int len) override;
    virtual void write(const String &s);
    using OutputStream::write;

private:
    FILE *file;
    int32_t owned;
};
