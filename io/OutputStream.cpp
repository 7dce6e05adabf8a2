#include "io/OutputStream.h"

#include <cstring>

#include "util/Exception.h"

void OutputStream::write(const char *s)
{
    write(s, 0, static_cast<int>(std::strlen(s)));
}

void OutputStream::write(const char *buf, int len)
{
    write(buf, 0, len);
}

void OutputStream::write(const String &s)
{
    write(s.value(), s.length());
}

BufferedOutputStream::~BufferedOutputStream()
{
    try {
        close();
    } catch (...) {
    }
}

void BufferedOutputStream::close()
{
    if (!open)
        return;
    open = 0;
    flush();
    target.close();
}

void BufferedOutputStream::flush()
{
    if (count > 0) {
        target.write(buffer, count);
        count = 0;
    }
}

void BufferedOutputStream::write(int c)
{
    buffer[count++] = static_cast<char>(c & 0xFF);
    if (count >= BUFFER_SIZE)
        flush();
}

void BufferedOutputStream::write(const char *buf, int off, int len)
{
    while (len > 0) {
        int n = BUFFER_SIZE - count;
        if (n > len)
            n = len;
        std::memcpy(buffer + count, buf + off, static_cast<size_t>(n));
        count += n;
        off += n;
        len -= n;
        if (count >= BUFFER_SIZE)
            flush();
    }
}

void StandardOutputStream::flush()
{
    if (file)
        std::fflush(file);
}

void StandardOutputStream::write(int c)
{
    if (file)
        std::fputc(c, file);
}

void StandardOutputStream::write(const char *buf, int len)
{
    write(buf, 0, len);
}

void StandardOutputStream::write(const char *buf, int off, int len)
{
    if (file && len > 0)
        std::fwrite(buf + off, 1, static_cast<size_t>(len), file);
}
