#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <memory>
#include <string>

#include "TempDir.h"
#include "util/Exception.h"
#include "util/Process.h"

namespace {

// A shell script in the test's directory, run through /bin/sh.
std::string script(const TempDir &dir, const std::string &name, const std::string &body)
{
    std::string path = dir / name;
    TempDir::write(path, body);
    return "/bin/sh " + path;
}

std::unique_ptr<Process> start(const std::string &commandLine)
{
    return std::unique_ptr<Process>(Process::exec(String(commandLine.c_str())));
}

} // namespace

TEST(Process, ChildThatExitsWithAStatus)
{
    TempDir dir;
    auto p = start(script(dir, "exit3.sh", "exit 3\n"));
    EXPECT_GT(p->getPid(), 0);
    EXPECT_EQ(p->wait(30000), 0);
    EXPECT_EQ(p->waitFor(), 3);
    EXPECT_FALSE(p->isAlive());
    EXPECT_TRUE(p->isSignalled());
    EXPECT_EQ(p->exitValue(), 3);
}

TEST(Process, ArgumentsAndSearchPathReachTheChild)
{
    TempDir dir;
    std::string out = dir / "out.txt";
    auto p = start(script(dir, "args.sh", "printf '%s|%s|%s\\n' \"$0\" \"$1\" \"$PATH\" > \"$2\"\n") +
                   "  first   " + out + "  ");
    ASSERT_EQ(p->waitFor(), 0);
    std::string text = TempDir::read(out);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string expectedPath = path.empty() ? "/bin" : path + ":/bin";
    EXPECT_EQ(text, dir / "args.sh" + "|first|" + expectedPath + "\n");
}

TEST(Process, ProgramThatCannotStartDoesNotReportSuccess)
{
    TempDir dir;
    auto p = start(dir / "no-such-program");
    EXPECT_EQ(p->waitFor(), 127);
    EXPECT_FALSE(p->isAlive());
}

TEST(Process, KilledChildCountsAsEnded)
{
    auto p = start("/bin/sleep 60");
    EXPECT_TRUE(p->isAlive());
    try {
        p->exitValue();
        FAIL() << "a running child has no exit value";
    } catch (const Exception &e) {
        EXPECT_EQ(e.getCode(), 0xC102000Au);
        EXPECT_STREQ(e.getMessage().value(), "[0xC102000A] Process is still active");
    }
    p->destroy();
    EXPECT_EQ(p->waitFor(), 128 + 9);
    EXPECT_FALSE(p->isAlive());
    p->destroy(); // the child is gone: nothing is signalled any more
}

TEST(Process, DestroyingTheObjectKillsAndReapsTheChild)
{
    pid_t pid;
    {
        auto p = start("/bin/sleep 60");
        pid = p->getPid();
    }
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "already reaped";
}

TEST(Process, EmptyCommandLineIsRejected)
{
    EXPECT_THROW(Process p(String("   ")), Exception);
}

TEST(Process, SplitCommandLine)
{
    struct Case {
        const char *line;
        std::vector<std::string> words;
    } cases[] = {
        {"ab  cd", {"ab", "cd"}},
        {"  ab cd  ", {"ab", "cd"}},
        {"\"a b\" c", {"\"a b\"", "c"}},
        {"x\"y z", {"x\"y", "z"}},
        {"\"open quote", {"\"open quote"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Process::splitCommandLine(c.line), c.words) << c.line;
}

TEST(Process, SearchPathNeverGetsAnEmptyComponent)
{
    struct Case {
        const char *present;
        const char *directory;
        const char *value;
        bool isSet;
    } cases[] = {
        {"/usr/bin", "/opt/x", "/usr/bin:/opt/x", true},
        {"/usr/bin", "", "/usr/bin", true},
        {"", "/opt/x", "/opt/x", true},
        {nullptr, "/opt/x", "/opt/x", true},
        {nullptr, "", "", false},
    };
    for (const Case &c : cases) {
        bool isSet = !c.isSet;
        EXPECT_EQ(Process::extendSearchPath(c.present, c.directory, isSet), c.value) << c.directory;
        EXPECT_EQ(isSet, c.isSet);
    }
}
