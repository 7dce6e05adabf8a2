// A shared library loaded at run time, handing out the addresses of its
// exported functions.
#pragma once
#include <cstdint>

#include "io/File.h"
#include "util/String.h"

class DynamicLibrary {
public:
    explicit DynamicLibrary(const File &file);
    virtual ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // Null once unloaded; throws when the library lacks the name.
    void *GetFunctionPointer(const String &name);
    void *GetFunctionPointer(const char *name);
    const File &getLibraryPath() const { return libraryFile; }

    // The dynamic linker has no version resources: all of these are empty.
    const String &getLibComments();
    const String &getLibInternalName();
    const String &getLibProductName();
    const String &getLibCompanyName();
    const String &getLibLegalCopyright();
    const String &getLibProductVersion();
    const String &getLibFileDescription();
    const String &getLibLegalTrademarks();
    const String &getLibPrivateBuild();
    const String &getLibFileVersion();
    const String &getLibOriginalFilename();
    const String &getLibSpecialBuild();

    void loadVersionInfo();
    void queryVersionValue(void *info, char *key, uint32_t size, String &value);
    int32_t loadResourceString(uint32_t id, char *buffer, uint32_t size);
    int32_t loadMessageString(uint32_t id, char *buffer, uint32_t size);

    // Loads by absolute path (a relative one is taken from the working
    // directory, which is left unchanged).
    static void *LoadLibrary(const File &file);
    static void UnloadLibrary(void *handle);
    static void *GetFunctionPointer(void *handle, const String &name);

private:
    File libraryFile;
    void *handle;
    int32_t versionLoaded;
    String comments;
    String internalName;
    String productName;
    String companyName;
    String legalCopyright;
    String productVersion;
    String fileDescription;
    String legalTrademarks;
    String privateBuild;
    String fileVersion;
    String originalFilename;
    String specialBuild;
};
