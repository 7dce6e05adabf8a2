// A file or directory named by its path, with the file-system operations of
// the foundation library. '/' is the only separator.
#pragma once
#include <cstdint>

#include "util/String.h"

template <class T> class ArrayList;
class TemporaryFile;

class File {
public:
    static const char SEPARATOR_CHAR = '/';
    static const String SEPARATOR;

    File(const String &path, const char *child = nullptr);
    File(const String &path, const String &child);
    File(const File &directory, const char *child);
    File(const File &directory, const String &child);
    File(const File &other);
    File &operator=(const File &other);
    virtual ~File();

    const String &getPath() const { return path; }
    const String &getName() const { return name; }
    const String &getParent() const { return parent; }

    bool equals(const File &other) const;
    bool exists() const;
    bool isDirectory() const;
    bool isFile() const;
    bool canRead() const;
    // Size in bytes.
    int64_t length() const;

    void mkdir() const;
    // Creates every missing directory of the path, outermost first.
    void mkdirs() const;
    void renameTo(const File &dest) const;
    // Copies the file's bytes; a failed read or write leaves no destination.
    void copyTo(const File &dest, bool overwrite) const;
    // Removes a regular file or an empty directory; a missing path is left
    // alone.
    void deleteFile() const;
    // Appends a new File for every non-directory entry matching the pattern
    // (all entries for "*"); the caller owns them. Returns how many.
    int32_t listFiles(ArrayList<File *> &out) const;
    int32_t listFiles(ArrayList<File *> &out, const String &pattern) const;

    static void initializeExecutableFile(const char *argv0);
    static File *getExecutableFile();
    static File *getExecutableDirectory();
    // From TMP, else TMPDIR, else /tmp.
    static File *getTempDirectory();

    // Creates a new empty file with a unique name (readable and writable by
    // the owner only) and returns it; the caller owns the result, which
    // deletes the file when destroyed.
    static TemporaryFile *createTempFile(const String &prefix);
    static TemporaryFile *createTempFile(const char *prefix);
    static TemporaryFile *createTempFile(const File &directory, const String &prefix);
    static TemporaryFile *createTempFile(const File &directory, const char *prefix);

private:
    void fixupPath();

    String path;
    String name;
    String parent;
};
