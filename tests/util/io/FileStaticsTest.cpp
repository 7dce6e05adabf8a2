#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "../InChild.h"
#include "../TempDir.h"
#include "io/File.h"
#include "util/Exception.h"

// The process-wide files are made once per process, so every case runs in a
// child of its own.

namespace {

uint32_t codeOf(const char *argv0, bool initialize)
{
    try {
        if (initialize)
            File::initializeExecutableFile(argv0);
        else
            File::getExecutableFile();
    } catch (const Exception &e) {
        return e.getCode();
    }
    return 0;
}

} // namespace

TEST(FileStatics, ExecutableFileMustBeRecordedFirst)
{
    IN_CHILD_PROCESS({
        EXPECT_EQ(codeOf(nullptr, false), 0xC1020004u);
        EXPECT_EQ(codeOf(nullptr, true), 0xC1020005u);
        EXPECT_EQ(codeOf("", true), 0xC1020005u);
    });
}

TEST(FileStatics, RelativeExecutablePathIsTakenFromTheWorkingDirectory)
{
    IN_CHILD_PROCESS({
        TempDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        File::initializeExecutableFile("bin/tool");
        EXPECT_STREQ(File::getExecutableFile()->getPath().value(), (dir / "bin/tool").c_str());
        EXPECT_STREQ(File::getExecutableDirectory()->getPath().value(), (dir / "bin").c_str());
        File::initializeExecutableFile("/elsewhere/x");
        EXPECT_STREQ(File::getExecutableFile()->getPath().value(), (dir / "bin/tool").c_str())
            << "the shared files keep their first value";
        ASSERT_EQ(chdir("/"), 0);
    });
}

TEST(FileStatics, ExecutableAtTheRoot)
{
    IN_CHILD_PROCESS({
        File::initializeExecutableFile("/tool");
        EXPECT_STREQ(File::getExecutableDirectory()->getPath().value(), "");
    });
}

TEST(FileStatics, TempDirectoryFromTmpThenTmpdir)
{
    struct Case {
        const char *tmp, *tmpdir, *expected;
    } cases[] = {
        {nullptr, "/from/tmpdir", "/from/tmpdir"},
        {"/from/tmp", "/from/tmpdir", "/from/tmp"},
        {nullptr, nullptr, "/tmp"},
        {"", "/from/tmpdir", ""},
    };
    for (const Case &c : cases) {
        IN_CHILD_PROCESS({
            if (c.tmp)
                setenv("TMP", c.tmp, 1);
            else
                unsetenv("TMP");
            if (c.tmpdir)
                setenv("TMPDIR", c.tmpdir, 1);
            else
                unsetenv("TMPDIR");
            EXPECT_STREQ(File::getTempDirectory()->getPath().value(), c.expected);
        }) << c.expected;
    }
}
