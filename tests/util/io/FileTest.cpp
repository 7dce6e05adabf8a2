#include <gtest/gtest.h>

#include <sys/stat.h>
#include <memory>
#include <set>
#include <string>

#include "../TempDir.h"
#include "io/File.h"
#include "io/FileFind.h"
#include "io/TemporaryFile.h"
#include "util/ArrayList.h"
#include "util/Exception.h"

namespace {

File at(const std::string &path)
{
    return File(String(path.c_str()));
}

// Runs f and returns the code and message it threw (0 and "" when none).
template <class F> std::pair<uint32_t, std::string> thrown(F f)
{
    try {
        f();
    } catch (const Exception &e) {
        return {e.getCode(), e.getMessage().value()};
    }
    return {0, ""};
}

std::set<std::string> matches(const std::string &dir, const char *pattern)
{
    FileFind find(at(dir), String(pattern));
    std::set<std::string> names;
    while (find.findNext())
        names.insert(find.getName());
    return names;
}

} // namespace

TEST(File, PathSplitsIntoNameAndParent)
{
    struct Case {
        const char *in, *path, *name, *parent;
    } cases[] = {
        {"a/b/c.txt", "a/b/c.txt", "c.txt", "a/b"},
        {"dir/", "dir", "dir", ""},
        {"/usr", "/usr", "usr", ""},
        {"/", "", "", ""},
        {"plain", "plain", "plain", ""},
        {"/a/b/", "/a/b", "b", "/a"},
    };
    for (const Case &c : cases) {
        File f(String(c.in));
        EXPECT_STREQ(f.getPath().value(), c.path) << c.in;
        EXPECT_STREQ(f.getName().value(), c.name) << c.in;
        EXPECT_STREQ(f.getParent().value(), c.parent) << c.in;
    }
    EXPECT_STREQ(File(String("d"), static_cast<const char *>(nullptr)).getPath().value(), "d");
    EXPECT_STREQ(File(String("d"), String("")).getPath().value(), "d");
    EXPECT_STREQ(File(File(String("d")), "x").getPath().value(), "d/x");
    EXPECT_STREQ(File(File(String("d")), static_cast<const char *>(nullptr)).getPath().value(), "d");
    EXPECT_TRUE(File(String("a/b/")).equals(File(String("a"), String("b"))));
    EXPECT_FALSE(File(String("a/B")).equals(File(String("a/b"))));
}

TEST(File, TypeTestsAndLength)
{
    TempDir dir;
    TempDir::write(dir / "f", "hello");
    File f = at(dir / "f");
    File d = at(dir.path());
    File missing = at(dir / "missing");
    EXPECT_TRUE(f.exists() && f.isFile() && !f.isDirectory() && f.canRead());
    EXPECT_TRUE(d.exists() && d.isDirectory() && !d.isFile());
    EXPECT_FALSE(missing.exists() || missing.isFile() || missing.isDirectory() || missing.canRead());
    EXPECT_EQ(f.length(), 5);
    EXPECT_EQ(thrown([&] { missing.length(); }).second.find("Could not retrieve file data") != std::string::npos,
              true);
}

TEST(File, LengthIsSixtyFourBit)
{
    TempDir dir;
    std::string path = dir / "sparse";
    TempDir::write(path, "");
    const off_t big = (off_t(1) << 32) + 7;
    ASSERT_EQ(truncate(path.c_str(), big), 0);
    EXPECT_EQ(at(path).length(), static_cast<int64_t>(big));
    FileFind find(at(dir.path()), String("sparse"));
    ASSERT_TRUE(find.findNext());
    EXPECT_EQ(find.getLength(), static_cast<int64_t>(big));
}

TEST(File, MkdirsCreatesEveryLevelAndDeleteRemoves)
{
    TempDir dir;
    File deep = at(dir / "a/b/c");
    deep.mkdirs();
    EXPECT_TRUE(at(dir / "a").isDirectory());
    EXPECT_TRUE(deep.isDirectory());
    deep.mkdirs(); // existing: nothing happens
    deep.mkdir();
    TempDir::write(dir / "a/b/c/f", "x");
    auto failed = thrown([&] { at(dir / "a/b/c").deleteFile(); });
    EXPECT_NE(failed.first, 0u);
    EXPECT_NE(failed.second.find("Failed to remove directory '" + dir / "a/b/c" + "'"), std::string::npos);
    at(dir / "a/b/c/f").deleteFile();
    EXPECT_FALSE(at(dir / "a/b/c/f").exists());
    at(dir / "a/b/c").deleteFile();
    EXPECT_FALSE(deep.exists());
    at(dir / "missing").deleteFile(); // no error
    TempDir::write(dir / "file", "x");
    auto underFile = thrown([&] { at(dir / "file/sub").mkdirs(); });
    EXPECT_NE(underFile.second.find("Failed to create directory '" + dir / "file" + "'"), std::string::npos)
        << underFile.second;
}

TEST(File, RenameTo)
{
    TempDir dir;
    TempDir::write(dir / "a", "1");
    at(dir / "a").renameTo(at(dir / "b"));
    EXPECT_EQ(TempDir::read(dir / "b"), "1");
    auto failed = thrown([&] { at(dir / "a").renameTo(at(dir / "c")); });
    EXPECT_NE(failed.second.find("Failed to move file '" + dir / "a" + "' to '" + dir / "c" + "'"),
              std::string::npos);
}

TEST(File, CopyTo)
{
    TempDir dir;
    std::string big(10000, 'x');
    big[4095] = '\0';
    TempDir::write(dir / "src", big);
    TempDir::write(dir / "dst", "old");
    at(dir / "sub").mkdir();
    EXPECT_EQ(thrown([&] { at(dir / "src").copyTo(at(dir / "dst"), false); }),
              std::make_pair(0xC1020001u, std::string("[0xC1020001] Destination file already exists")));
    EXPECT_EQ(TempDir::read(dir / "dst"), "old");
    for (bool overwrite : {false, true})
        EXPECT_EQ(thrown([&] { at(dir / "src").copyTo(at(dir / "sub"), overwrite); }).second,
                  "[0xC1020001] Can not copy a file over an existing directory");
    at(dir / "src").copyTo(at(dir / "dst"), true);
    EXPECT_EQ(TempDir::read(dir / "dst"), big);
    at(dir / "src").copyTo(at(dir / "new"), false);
    EXPECT_EQ(TempDir::read(dir / "new"), big);
    EXPECT_NE(thrown([&] { at(dir / "missing").copyTo(at(dir / "x"), false); }).second.find(
                  "Failed to open source file"),
              std::string::npos);
}

TEST(File, CopyThatCannotReadLeavesNoDestination)
{
    TempDir dir;
    // Reading a directory opened as a file fails with EISDIR.
    auto failed = thrown([&] { at(dir.path()).copyTo(at(dir / "copy"), false); });
    EXPECT_NE(failed.first, 0u);
    EXPECT_FALSE(at(dir / "copy").exists());
}

TEST(FileFind, Patterns)
{
    TempDir dir;
    for (const char *name : {"a.txt", ".txt", "a.txt.bak", "a.txt.txt", "abc", "ac", "abbc", "ab", "a"})
        TempDir::write(dir / name, "");
    using Names = std::set<std::string>;
    EXPECT_EQ(matches(dir.path(), "*.txt"), (Names{"a.txt", ".txt", "a.txt.txt"}));
    EXPECT_EQ(matches(dir.path(), "a?c"), (Names{"abc"}));
    EXPECT_EQ(matches(dir.path(), "??*"), (Names{"a.txt", ".txt", "a.txt.bak", "a.txt.txt", "abc", "ac", "abbc",
                                               "ab", "..", }));
    EXPECT_EQ(matches(dir.path(), "abc"), (Names{"abc"}));
    EXPECT_EQ(matches(dir.path(), "*").size(), 11u) << "nine files and the two dot entries";
    EXPECT_EQ(matches(dir.path(), "nothing*"), Names{});
    EXPECT_EQ(matches(dir / "missing", "*"), Names{});
}

TEST(FileFind, Matcher)
{
    struct Case {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*", "", true},          {"*", "x", true},       {"*.txt", "a.txt.txt", true},
        {"*.txt", "a.txt.bak", false}, {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYc", true},
        {"a*b*c", "acb", false},   {"?", "", false},       {"a**b", "ab", true},
        {"*a", "aaa", true},       {"ab", "abc", false},   {"", "", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileFind::matches(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(FileFind, RecordAndRestart)
{
    TempDir dir;
    TempDir::write(dir / "data", "12345");
    at(dir / "subdir").mkdir();
    chmod((dir / "data").c_str(), 0444);
    FileFind find(at(dir.path()), String("data"));
    ASSERT_TRUE(find.findNext());
    EXPECT_STREQ(find.getName(), "data");
    EXPECT_EQ(find.getLength(), 5);
    EXPECT_EQ(find.getAttributes(), 0u) << "read-only, not hidden, not a directory";
    EXPECT_GT(find.getLastModified(), 0);
    EXPECT_FALSE(find.findNext());
    EXPECT_FALSE(find.findNext()) << "stays at the end";
    EXPECT_EQ(find.getLastModified(), 0);
    find.reset();
    EXPECT_TRUE(find.findNext()) << "starts over after reset";

    FileFind dirs(at(dir.path()), String("*dir"));
    ASSERT_TRUE(dirs.findNext());
    EXPECT_EQ(dirs.getAttributes(), uint32_t(FindRecord::DIRECTORY | FindRecord::WRITABLE));
    FileFind dots(at(dir.path()), String("."));
    ASSERT_TRUE(dots.findNext());
    EXPECT_TRUE(dots.getAttributes() & FindRecord::HIDDEN);
}

TEST(TemporaryFile, CreatedSafelyAndDeletedWithTheObject)
{
    TempDir dir;
    std::string path;
    {
        std::unique_ptr<TemporaryFile> t(File::createTempFile(at(dir / "made/here"), "pre"));
        path = t->getPath().value();
        EXPECT_EQ(path.rfind(dir / "made/here/pre", 0), 0u) << path;
        EXPECT_TRUE(t->isFile()) << "the file exists at once, so its name cannot be taken";
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::unique_ptr<TemporaryFile> other(File::createTempFile(at(dir / "made/here"), String("pre")));
        EXPECT_FALSE(other->equals(*t));
    }
    EXPECT_FALSE(at(path).exists());
    std::unique_ptr<TemporaryFile> slash(File::createTempFile(at(dir.path()), "../up"));
    EXPECT_EQ(std::string(slash->getParent().value()), dir.path()) << "a '/' in the prefix stays inside";
    {
        TemporaryFile named(String((dir / "gone").c_str()));
    } // nothing there to delete: no error
}

TEST(File, ListFilesSkipsDirectories)
{
    TempDir dir;
    TempDir::write(dir / "one.txt", "");
    TempDir::write(dir / "two.dat", "");
    at(dir / "sub").mkdir();
    ArrayList<File *> out;
    EXPECT_EQ(at(dir.path()).listFiles(out), 2);
    std::set<std::string> paths;
    for (int32_t i = 0; i < out.size(); ++i)
        paths.insert(out.get(i)->getPath().value());
    EXPECT_EQ(paths, (std::set<std::string>{dir / "one.txt", dir / "two.dat"}));
    EXPECT_EQ(at(dir.path()).listFiles(out, String("*.txt")), 1) << "appends to what is there";
    EXPECT_EQ(out.size(), 3);
    for (int32_t i = 0; i < out.size(); ++i)
        delete out.get(i);
}
