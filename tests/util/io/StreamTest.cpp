#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "../TempDir.h"
#include "io/File.h"
#include "io/FileStreams.h"
#include "io/InputStream.h"
#include "io/OutputStream.h"
#include "util/Exception.h"

namespace {

// An input stream over fixed bytes that hands out at most `chunk` bytes per
// block read, as a pipe or socket would.
class BytesInput : public InputStream {
public:
    explicit BytesInput(std::string bytes, int chunk = 1 << 20) : data(std::move(bytes)), chunk(chunk) {}
    int available() override { return static_cast<int>(data.size() - pos); }
    void close() override { ++closed; }
    void mark(int) override {}
    bool markSupported() override { return false; }
    int read() override { return pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1; }
    int read(char *buf, int len) override { return read(buf, 0, len); }
    int read(char *buf, int off, int len) override
    {
        if (pos >= data.size())
            return -1;
        int n = std::min<int>({len, chunk, static_cast<int>(data.size() - pos)});
        data.copy(buf + off, static_cast<size_t>(n), pos);
        pos += static_cast<size_t>(n);
        return n;
    }
    void reset() override {}
    int skip(int) override { return 0; }

    std::string data;
    size_t pos = 0;
    int chunk;
    int closed = 0;
};

// Records every block write it receives.
class RecordingOutput : public OutputStream {
public:
    void close() override { ++closed; }
    void flush() override { ++flushed; }
    void write(int c) override { blocks.emplace_back(1, static_cast<char>(c)); }
    void write(const char *buf, int off, int len) override { blocks.emplace_back(buf + off, static_cast<size_t>(len)); }
    using OutputStream::write;
    std::string all() const
    {
        std::string s;
        for (const std::string &b : blocks)
            s += b;
        return s;
    }
    std::vector<std::string> blocks;
    int closed = 0;
    int flushed = 0;
};

std::vector<std::string> lines(InputStream &in, LINETERMINATORtag t, bool include)
{
    std::vector<std::string> out;
    String line;
    while (in.readLine(line, t, include))
        out.emplace_back(line.value(), static_cast<size_t>(line.length()));
    return out;
}

uint32_t codeOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.getCode();
    }
    return 0;
}

} // namespace

TEST(InputStream, ReadLineTerminators)
{
    using V = std::vector<std::string>;
    struct Case {
        std::string bytes;
        LINETERMINATORtag t;
        bool include;
        V expected;
    } cases[] = {
        {"a\r\nb\n", LINETERMINATOR_NEWLINE, false, V{"a", "b"}},
        {"a\r\nb", LINETERMINATOR_NEWLINE, true, V{"a\n", "b"}},
        {"a\rb\r\n", LINETERMINATOR_CRLF, false, V{"a\rb"}},
        {"a\rb\r\n", LINETERMINATOR_CRLF, true, V{"a\rb\r\n"}},
        {"a\r\r\nc", LINETERMINATOR_CRLF, false, V{"a\r", "c"}},
        {"a\nb\r", LINETERMINATOR_CRLF, false, V{"a\nb\r"}},
        {"a\nb\rc", LINETERMINATOR_CR, false, V{"a\nb", "c"}},
        {"a\rb\nc", LINETERMINATOR_LF, false, V{"a\rb", "c"}},
        {"a\rb\nc", static_cast<LINETERMINATORtag>(9), false, V{"a\rb\nc"}},
        {std::string("a\0b\n", 4), LINETERMINATOR_NEWLINE, false, V{std::string("a\0b", 3)}},
        {"\xff\n", LINETERMINATOR_LF, false, V{"\xff"}},
        {"\n", LINETERMINATOR_NEWLINE, false, V{""}},
        {"", LINETERMINATOR_NEWLINE, false, V{}},
    };
    for (const Case &c : cases) {
        BytesInput in(c.bytes);
        EXPECT_EQ(lines(in, c.t, c.include), c.expected) << "terminator " << c.t;
    }
}

TEST(BufferedInputStream, ReadLineBothLineEnds)
{
    BytesInput source(std::string("a\r\nb\nc\0d\n\ne", 11), 3);
    BufferedInputStream in(source);
    String line;
    std::vector<std::string> got;
    while (in.readLine(line))
        got.emplace_back(line.value(), static_cast<size_t>(line.length()));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", std::string("c\0d", 3), "", "e"}));
    EXPECT_FALSE(in.readLine(line));
    EXPECT_EQ(line.length(), 0);
}

TEST(BufferedInputStream, BlockReadsByteReadsAndSkip)
{
    std::string bytes;
    for (int i = 0; i < 1300; ++i)
        bytes += static_cast<char>(i % 256);
    BytesInput source(bytes, 100);
    BufferedInputStream in(source);
    EXPECT_EQ(in.read(), 0);
    EXPECT_EQ(in.skip(254), 254);
    EXPECT_EQ(in.read(), 255) << "0xFF is a byte, not the end";
    char buf[2000];
    EXPECT_EQ(in.read(buf, 0), 0);
    int n = in.read(buf, 10, 1000);
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(std::string(buf + 10, 1000), bytes.substr(256, 1000));
    EXPECT_EQ(in.available(), 44) << "the source's bytes and the buffered ones";
    EXPECT_EQ(in.read(buf, 0, 2000), 44);
    EXPECT_EQ(in.read(buf, 0, 10), 0) << "end of input gives 0, not -1";
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.skip(5), 0);
    in.close();
    EXPECT_EQ(source.closed, 1);
}

TEST(BufferedOutputStream, FullBuffersGoOutInOneWrite)
{
    RecordingOutput target;
    {
        BufferedOutputStream out(target);
        for (int i = 0; i < 511; ++i)
            out.write('x');
        EXPECT_TRUE(target.blocks.empty());
        out.write('y');
        ASSERT_EQ(target.blocks.size(), 1u);
        EXPECT_EQ(target.blocks[0].size(), 512u);
        std::string block(1000, 'b');
        out.write(block.data(), static_cast<int>(block.size()));
        ASSERT_EQ(target.blocks.size(), 2u);
        EXPECT_EQ(target.blocks[1].size(), 512u);
        out.flush();
        ASSERT_EQ(target.blocks.size(), 3u);
        EXPECT_EQ(target.blocks[2].size(), 488u);
        EXPECT_EQ(target.flushed, 0) << "flush does not flush the target";
        out.write("tail");
        out.write(String("!"));
        out.write("abc", 1, 0);
        out.close();
        EXPECT_EQ(target.closed, 1);
        out.close();
        EXPECT_EQ(target.closed, 1);
    } // destructor: closed already
    EXPECT_EQ(target.closed, 1);
    EXPECT_EQ(target.all(), std::string(511, 'x') + "y" + std::string(1000, 'b') + "tail!");
}

TEST(FileStreams, WriteThenReadBack)
{
    TempDir dir;
    File f(String((dir / "f").c_str()));
    {
        FileOutputStream out(f);
        out.write('A');
        out.write("bc");
        out.write("xdefx", 1, 3);
        out.write(String("\n\xff"));
        out.close();
        out.close();
        EXPECT_EQ(codeOf([&] { out.write('z'); }), 0xC1020003u);
        EXPECT_EQ(codeOf([&] { out.flush(); }), 0xC1020003u);
    }
    EXPECT_EQ(TempDir::read(dir / "f"), "Abcdef\n\xff");
    FileInputStream in(f);
    char buf[16];
    EXPECT_EQ(in.read(), 'A');
    EXPECT_EQ(in.read(buf, 2, 6), 6);
    EXPECT_EQ(std::string(buf + 2, 6), "bcdef\n");
    try {
        in.read(buf, 0, 0);
        FAIL() << "a request for nothing before the end of the file";
    } catch (const IOException &e) {
        EXPECT_NE(std::string(e.getMessage().value()).find("File read failed"), std::string::npos);
    }
    EXPECT_EQ(in.read(), 255);
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(buf, 0, 4), -1);
    for (auto op : std::vector<std::function<void()>>{[&] { in.available(); }, [&] { in.mark(1); },
                                                      [&] { in.reset(); }, [&] { in.skip(1); }})
        EXPECT_EQ(codeOf(op), 0xC1020008u);
    EXPECT_FALSE(in.markSupported());
    in.close();
    in.close();
}

TEST(FileStreams, OpenFailuresAndNullHandles)
{
    TempDir dir;
    File missing(String((dir / "no/such").c_str()));
    try {
        FileInputStream in(missing);
        FAIL();
    } catch (const IOException &e) {
        EXPECT_EQ(e.getCode(), static_cast<uint32_t>(ENOENT));
        EXPECT_NE(std::string(e.getMessage().value()).find("Error opening file for reading: " + dir / "no/such"),
                  std::string::npos);
    }
    try {
        FileOutputStream out(missing);
        FAIL();
    } catch (const IOException &e) {
        EXPECT_NE(std::string(e.getMessage().value()).find("Error opening file for writing: "), std::string::npos);
    }
    EXPECT_EQ(codeOf([] { FileInputStream in(static_cast<FILE *>(nullptr)); }), 0xC1020003u);
    EXPECT_EQ(codeOf([] { FileOutputStream out(static_cast<FILE *>(nullptr)); }), 0xC1020003u);
}

TEST(FileStreams, BufferedOverAFileStream)
{
    TempDir dir;
    TempDir::write(dir / "lines", "one\r\ntwo\n");
    File f(String((dir / "lines").c_str()));
    FileInputStream source(f);
    BufferedInputStream in(source);
    EXPECT_EQ(codeOf([&] { in.available(); }), 0xC1020008u);
    String line;
    ASSERT_TRUE(in.readLine(line));
    EXPECT_STREQ(line.value(), "one");
    ASSERT_TRUE(in.readLine(line));
    EXPECT_STREQ(line.value(), "two");
    EXPECT_FALSE(in.readLine(line));
}

TEST(StandardOutputStream, WritesThroughAndLeavesTheFileOpen)
{
    TempDir dir;
    FILE *f = std::fopen((dir / "out").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    {
        StandardOutputStream out(f);
        out.write('a');
        out.write("bc");
        out.write("xdy", 1, 1);
        out.close();
    }
    EXPECT_EQ(std::fputc('!', f), '!') << "still open";
    std::fclose(f);
    EXPECT_EQ(TempDir::read(dir / "out"), "abcd!");
}
