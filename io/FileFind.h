// Enumerates the entries of one directory whose names match a pattern with
// '*' (any run of characters) and '?' (one character) wildcards.
#pragma once
#include <climits>
#include <cstdint>

#include "io/File.h"
#include "util/String.h"

struct FindRecord {
    enum : uint32_t { WRITABLE = 1, HIDDEN = 2, DIRECTORY = 16 };
    uint32_t attributes;
    int64_t accessTime;       // milliseconds since 1970
    int64_t modificationTime; // milliseconds since 1970
    uint32_t sizeHigh;
    uint32_t sizeLow;
    char name[NAME_MAX + 1];
};

struct FindState;

class FileFind {
public:
    FileFind(const File &directory, const String &pattern);
    ~FileFind();
    FileFind(const FileFind &) = delete;
    FileFind &operator=(const FileFind &) = delete;

    // Moves to the next match; false at the end (until reset()).
    bool findNext();
    void reset();

    const FindRecord &getEntry() const { return entry; }
    const char *getName() const { return entry.name; }
    uint32_t getAttributes() const { return entry.attributes; }
    bool isDirectory() const { return (entry.attributes & FindRecord::DIRECTORY) != 0; }
    int64_t getLength() const
    {
        return static_cast<int64_t>((static_cast<uint64_t>(entry.sizeHigh) << 32) | entry.sizeLow);
    }
    int64_t getLastModified() const { return lastModified; }

    // Whole-name match of `name` against a '*' / '?' pattern, byte for byte.
    static bool matches(const char *pattern, const char *name);

private:
    File directory;
    String searchPath;
    FindState *handle;
    FindRecord entry;
    int64_t lastModified;
};
