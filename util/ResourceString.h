// A String whose text is the localisable message with a given number,
// fetched from a resource library exporting XRLoadString (message texts) and
// XRLoadErrorMessage (texts of exceptions built without one).
#pragma once
#include <cstdint>

#include "util/String.h"

class DynamicLibrary;
class File;

// Writes a NUL-terminated text of at most size - 1 characters.
typedef int32_t (*XRLoadStringProc)(uint32_t id, char *buffer, uint32_t size);

class ResourceString : public String {
public:
    // The default resource library's file name, in the executable's directory.
    static const char *const DEFAULT_LIBRARY;

    // Fetches its text on first use.
    explicit ResourceString(uint32_t id);
    // Fetches its text at once from the given library.
    ResourceString(uint32_t id, DynamicLibrary &library);
    ~ResourceString() override;

    void loadString() const override;

    // Unloads the current resource library and loads the given one.
    static void setResourceLibrary(const File &file);
    // The current resource library's file; null until one is set.
    static const File *getResourceLibrary();

private:
    uint32_t id;
    mutable XRLoadStringProc loadStringProc;

    static DynamicLibrary *s_resourceLibrary;
    static XRLoadStringProc s_loadStringProc;
    static File *s_resourceFile;
};
