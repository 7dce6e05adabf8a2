#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <string>

#include "InChild.h"
#include "TempDir.h"
#include "io/File.h"
#include "util/DynamicLibrary.h"
#include "util/Exception.h"
#include "util/ResourceString.h"

namespace {

// Where the test executable and the resource libraries were built.
std::string binDir()
{
    if (const char *dir = std::getenv("QUOR_BIN_DIR"))
        return dir;
    char exe[PATH_MAX] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) < 0)
        return ".";
    std::string path(exe);
    return path.substr(0, path.rfind('/'));
}

File binFile(const char *name)
{
    return File(String(binDir().c_str()), name);
}

std::string cwd()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

std::string messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.getMessage().value();
    }
    return "";
}

typedef int32_t (*LoadStringFn)(uint32_t, char *, uint32_t);

} // namespace

TEST(DynamicLibrary, LoadsAndHandsOutFunctions)
{
    std::string before = cwd();
    DynamicLibrary lib(binFile("xrlocal.dll"));
    EXPECT_EQ(cwd(), before) << "loading leaves the working directory alone";
    EXPECT_TRUE(lib.getLibraryPath().equals(binFile("xrlocal.dll")));
    auto fn = reinterpret_cast<LoadStringFn>(lib.GetFunctionPointer("XRLoadString"));
    ASSERT_NE(fn, nullptr);
    char buf[64] = {};
    fn(2, buf, sizeof buf);
    EXPECT_STREQ(buf, "Second text");
    EXPECT_NE(messageOf([&] { lib.GetFunctionPointer(String("NoSuchExport")); }).find("GetProcAddress failed"),
              std::string::npos);
    for (const String *s : {&lib.getLibComments(), &lib.getLibInternalName(), &lib.getLibProductName(),
                            &lib.getLibCompanyName(), &lib.getLibLegalCopyright(), &lib.getLibProductVersion(),
                            &lib.getLibFileDescription(), &lib.getLibLegalTrademarks(), &lib.getLibPrivateBuild(),
                            &lib.getLibFileVersion(), &lib.getLibOriginalFilename(), &lib.getLibSpecialBuild()})
        EXPECT_EQ(s->length(), 0);
    char untouched[2] = {'u', 'v'};
    EXPECT_EQ(lib.loadResourceString(1, untouched, 0), 0);
    EXPECT_EQ(untouched[0], 'u');
    EXPECT_EQ(lib.loadResourceString(1, untouched, 2), 0);
    EXPECT_EQ(untouched[0], '\0');
}

TEST(DynamicLibrary, MissingFileFailsAndKeepsTheWorkingDirectory)
{
    TempDir dir;
    std::string before = cwd();
    std::string message = messageOf([&] { DynamicLibrary lib(File(String((dir / "missing.so").c_str()))); });
    EXPECT_NE(message.find("dlopen failed"), std::string::npos) << message;
    EXPECT_NE(message.find("missing.so"), std::string::npos) << "the linker's reason is reported";
    EXPECT_EQ(cwd(), before);
}

TEST(DynamicLibrary, RelativePathIsResolvedFromTheWorkingDirectory)
{
    std::string before = cwd();
    ASSERT_EQ(chdir(binDir().c_str()), 0);
    {
        DynamicLibrary lib(File(String("xrlocal.dll")));
        EXPECT_NE(lib.GetFunctionPointer("XRLoadString"), nullptr);
    }
    ASSERT_EQ(chdir(before.c_str()), 0);
}

TEST(ResourceString, FromAGivenLibrary)
{
    DynamicLibrary lib(binFile("xrlocal.dll"));
    ResourceString hello(1, lib);
    EXPECT_STREQ(hello.value(), "Hello from the resource library");
    ResourceString nothing(99, lib);
    EXPECT_EQ(nothing.length(), 0) << "a lookup that writes nothing gives the empty text";
    ResourceString cut(3, lib);
    EXPECT_EQ(cut.length(), 2046) << "cut to the buffer the library is given";
}

TEST(ResourceString, DefaultLibraryIsLoadedOnFirstUseOnly)
{
    IN_CHILD_PROCESS({
        File::initializeExecutableFile((binDir() + "/test_util").c_str());
        ResourceString first(1);
        EXPECT_EQ(ResourceString::getResourceLibrary(), nullptr) << "nothing loaded before the text is read";
        EXPECT_STREQ(first.value(), "Hello from the resource library");
        const File *loaded = ResourceString::getResourceLibrary();
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->equals(binFile("xrlocal.dll")));
        ResourceString second(2);
        EXPECT_STREQ(second.value(), "Second text");
        EXPECT_EQ(ResourceString::getResourceLibrary(), loaded) << "the loaded library is reused";

        // The library also supplies the texts of exceptions built without one.
        EXPECT_EQ(messageOf([] { throw Exception(0xC1020008, ""); }), "[0xC1020008] Operation not supported here");
        EXPECT_EQ(messageOf([] { throw Exception(0xC1020007, ""); }), "[0xC1020007] ");
    });
}

TEST(ResourceString, LibraryWithoutErrorTextsIsRejected)
{
    IN_CHILD_PROCESS({
        std::string message = messageOf([] { ResourceString::setResourceLibrary(binFile("libxrpartial.so")); });
        EXPECT_NE(message.find("GetProcAddress failed"), std::string::npos) << message;
        EXPECT_EQ(ResourceString::getResourceLibrary(), nullptr);
        ResourceString::setResourceLibrary(binFile("xrlocal.dll"));
        ASSERT_NE(ResourceString::getResourceLibrary(), nullptr);
        EXPECT_STREQ(ResourceString(2).value(), "Second text");
    });
}

TEST(ResourceString, NoDefaultLibraryBesideTheExecutable)
{
    IN_CHILD_PROCESS({
        TempDir dir;
        File::initializeExecutableFile((dir / "tool").c_str());
        ResourceString text(1);
        EXPECT_NE(messageOf([&] { text.value(); }).find("dlopen failed"), std::string::npos);
        EXPECT_EQ(text.length(), 0) << "a failed fetch is not tried again";
    });
}
