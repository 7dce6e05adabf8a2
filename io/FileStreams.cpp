#include "io/FileStreams.h"

#include <cerrno>

#include "io/File.h"
#include "util/Exception.h"

namespace {

const uint32_t INVALID_HANDLE = 0xC1020003;
const uint32_t NOT_SUPPORTED = 0xC1020008;

FILE *openFile(const File &f, const char *mode, const char *failure)
{
    FILE *file = std::fopen(f.getPath().value(), mode);
    if (!file) {
        String text(failure);
        text.append(f.getPath());
        throw IOException(errno, text);
    }
    return file;
}

FILE *checkHandle(FILE *f)
{
    if (!f)
        throw IOException(INVALID_HANDLE, "Invalid file handle");
    return f;
}

} // namespace

FileInputStream::FileInputStream(const File &f)
    : file(openFile(f, "rb", "Error opening file for reading: ")), owned(1)
{
}

FileInputStream::FileInputStream(FILE *f) : file(checkHandle(f)), owned(0) {}

FileInputStream::~FileInputStream()
{
    close();
}

int FileInputStream::available()
{
    throw Exception(NOT_SUPPORTED, "");
}

void FileInputStream::mark(int)
{
    throw Exception(NOT_SUPPORTED, "");
}

void FileInputStream::reset()
{
    throw Exception(NOT_SUPPORTED, "");
}

int FileInputStream::skip(int)
{
    throw Exception(NOT_SUPPORTED, "");
}

void FileInputStream::close()
{
    if (file) {
        if (owned)
            std::fclose(file);
        file = nullptr;
    }
}

void FileInputStream::checkOpen(const char *operation) const
{
    if (!file) {
        String text(operation);
        text.append(": File is already closed");
        throw IOException(INVALID_HANDLE, text);
    }
}

int FileInputStream::read()
{
    char c;
    if (read(&c, 0, 1) < 1)
        return -1;
    return static_cast<unsigned char>(c);
}

int FileInputStream::read(char *buf, int off, int len)
{
    checkOpen("read");
    size_t n = len > 0 ? std::fread(buf + off, 1, static_cast<size_t>(len), file) : 0;
    if (n != 0)
        return static_cast<int>(n);
    if (std::feof(file))
        return -1;
    throw IOException(errno, "File read failed");
}

FileOutputStream::FileOutputStream(const File &f)
    : file(openFile(f, "wb", "Error opening file for writing: ")), owned(1)
{
}

FileOutputStream::FileOutputStream(FILE *f) : file(checkHandle(f)), owned(0) {}

FileOutputStream::~FileOutputStream()
{
    try {
        close();
    } catch (...) {
    }
}

void FileOutputStream::close()
{
    if (!file)
        return;
    flush();
    if (owned)
        std::fclose(file);
    file = nullptr;
}

void FileOutputStream::flush()
{
    if (!file)
        throw IOException(INVALID_HANDLE, "flush: File is already closed");
    std::fflush(file);
}

void FileOutputStream::write(int c)
{
    char b = static_cast<char>(c & 0xFF);
    write(&b, 0, 1);
}

void FileOutputStream::write(const char *buf, int off, int len)
{
    if (!file)
        throw IOException(INVALID_HANDLE, "write: File is already closed");
    if (len <= 0)
        return;
    if (std::fwrite(buf + off, 1, static_cast<size_t>(len), file) != static_cast<size_t>(len))
        throw IOException(errno, "Failed to write to file");
}

void FileOutputStream::write(const String &s)
{
    write(s.value(), 0, s.length());
}
