#include "util/DynamicLibrary.h"

#include <dlfcn.h>
#include <cerrno>
#include <string>

#include "io/Paths.h"
#include "util/Exception.h"

DynamicLibrary::DynamicLibrary(const File &file)
    : libraryFile(file), handle(nullptr), versionLoaded(0)
{
    handle = LoadLibrary(file);
}

DynamicLibrary::~DynamicLibrary()
{
    if (handle) {
        UnloadLibrary(handle);
        handle = nullptr;
    }
}

void *DynamicLibrary::GetFunctionPointer(const String &name)
{
    if (!handle)
        return nullptr;
    return GetFunctionPointer(handle, name);
}

void *DynamicLibrary::GetFunctionPointer(const char *name)
{
    return GetFunctionPointer(String(name));
}

#define QUOR_VERSION_ACCESSOR(method, field)                                                       \
    const String &DynamicLibrary::method()                                                         \
    {                                                                                              \
        loadVersionInfo();                                                                         \
        return field;                                                                              \
    }
QUOR_VERSION_ACCESSOR(getLibComments, comments)
QUOR_VERSION_ACCESSOR(getLibInternalName, internalName)
QUOR_VERSION_ACCESSOR(getLibProductName, productName)
QUOR_VERSION_ACCESSOR(getLibCompanyName, companyName)
QUOR_VERSION_ACCESSOR(getLibLegalCopyright, legalCopyright)
QUOR_VERSION_ACCESSOR(getLibProductVersion, productVersion)
QUOR_VERSION_ACCESSOR(getLibFileDescription, fileDescription)
QUOR_VERSION_ACCESSOR(getLibLegalTrademarks, legalTrademarks)
QUOR_VERSION_ACCESSOR(getLibPrivateBuild, privateBuild)
QUOR_VERSION_ACCESSOR(getLibFileVersion, fileVersion)
QUOR_VERSION_ACCESSOR(getLibOriginalFilename, originalFilename)
QUOR_VERSION_ACCESSOR(getLibSpecialBuild, specialBuild)
#undef QUOR_VERSION_ACCESSOR

void DynamicLibrary::loadVersionInfo()
{
    versionLoaded = 1;
}

void DynamicLibrary::queryVersionValue(void *, char *, uint32_t, String &value)
{
    value.setLength(0);
}

int32_t DynamicLibrary::loadResourceString(uint32_t, char *buffer, uint32_t size)
{
    if (size != 0)
        buffer[0] = '\0';
    return 0;
}

int32_t DynamicLibrary::loadMessageString(uint32_t, char *, uint32_t)
{
    return 0;
}

void *DynamicLibrary::LoadLibrary(const File &file)
{
    // The working directory is process-wide: changing it around the load
    // would disturb every other thread. An absolute path keeps the linker
    // from searching its own path list instead.
    std::string path = quorpaths::absolutePath(file.getPath().value());
    errno = 0;
    void *h = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!h) {
        int err = errno;
        const char *why = ::dlerror();
        String text("dlopen failed: ");
        text.append(why ? why : "unknown error");
        throw UnixSystemException(err, text);
    }
    return h;
}

void DynamicLibrary::UnloadLibrary(void *h)
{
    ::dlclose(h);
}

void *DynamicLibrary::GetFunctionPointer(void *h, const String &name)
{
    ::dlerror();
    errno = 0;
    void *symbol = ::dlsym(h, name.value());
    if (!symbol) {
        int err = errno;
        const char *why = ::dlerror();
        String text("GetProcAddress failed");
        if (why) {
            text.append(": ");
            text.append(why);
        }
        throw UnixSystemException(err, text);
    }
    return symbol;
}
