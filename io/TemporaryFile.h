// A File that deletes what it names when it is destroyed.
#pragma once
#include "io/File.h"

class TemporaryFile : public File {
public:
    explicit TemporaryFile(const String &path) : File(path, static_cast<const char *>(nullptr)) {}
    TemporaryFile(const String &path, const String &child) : File(path, child) {}
    explicit TemporaryFile(const File &file) : File(file) {}
    TemporaryFile(const File &directory, const String &child) : File(directory, child) {}
    // A failure to delete is dropped: a destructor must not end the process.
    ~TemporaryFile() override;
};
