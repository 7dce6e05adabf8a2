#include "io/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>
#include <cstring>
#include <string>

#include "util/ArrayList.h"

struct FindState {
    File *dir;
    std::string pattern;
    DIR *stream;
};

namespace {

void clearRecord(FindRecord &record)
{
    std::memset(&record, 0, sizeof record);
}

// Reads entries until one matches and fills the record from it.
bool nextMatch(FindState *state, FindRecord &record)
{
    if (!state->stream)
        return false;
    for (;;) {
        errno = 0;
        dirent *d = ::readdir(state->stream);
        if (!d)
            return false;
        if (!FileFind::matches(state->pattern.c_str(), d->d_name))
            continue;
        clearRecord(record);
        size_t length = ::strnlen(d->d_name, sizeof record.name - 1);
        std::memcpy(record.name, d->d_name, length);
        record.name[length] = 0;
        std::string full(state->dir->getPath().value());
        full += File::SEPARATOR_CHAR;
        full += d->d_name;
        struct stat st;
        if (::stat(full.c_str(), &st) == 0) {
            if (st.st_mode & 0222)
                record.attributes |= FindRecord::WRITABLE;
            if (S_ISDIR(st.st_mode))
                record.attributes |= FindRecord::DIRECTORY;
            uint64_t size = static_cast<uint64_t>(st.st_size);
            record.sizeHigh = static_cast<uint32_t>(size >> 32);
            record.sizeLow = static_cast<uint32_t>(size);
            record.accessTime = static_cast<int64_t>(st.st_atime) * 1000;
            record.modificationTime = static_cast<int64_t>(st.st_mtime) * 1000;
        }
        if (d->d_name[0] == '.')
            record.attributes |= FindRecord::HIDDEN;
        return true;
    }
}

int FindClose(FindState *state)
{
    if (state->stream)
        ::closedir(state->stream);
    delete state->dir;
    delete state;
    return 1;
}

FindState *FindFirstFile(const String &searchPath, FindRecord &record)
{
    File split(searchPath, static_cast<const char *>(nullptr));
    FindState *state = new FindState{nullptr, std::string(), nullptr};
    // "/x" splits into an empty parent: the directory is then the root.
    String dir = split.getParent();
    if (dir.length() == 0 && searchPath[0] == File::SEPARATOR_CHAR)
        dir = File::SEPARATOR;
    state->dir = new File(dir, static_cast<const char *>(nullptr));
    state->pattern = split.getName().value();
    state->stream = ::opendir(dir.length() ? dir.value() : ".");
    if (!nextMatch(state, record)) {
        FindClose(state);
        return nullptr;
    }
    return state;
}

} // namespace

bool FileFind::matches(const char *pattern, const char *name)
{
    // Greedy matching that falls back to the last '*' on a mismatch, so a
    // star can take any number of characters (*.txt matches a.txt.txt).
    const char *p = pattern;
    const char *n = name;
    const char *starP = nullptr;
    const char *starN = nullptr;
    while (*n) {
        if (*p == '*') {
            while (*p == '*')
                ++p;
            starP = p;
            starN = n;
        } else if (*p == '?' || (*p && *p == *n)) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

FileFind::FileFind(const File &dir, const String &pattern)
    : directory(dir), searchPath(dir.getPath()), handle(nullptr), lastModified(0)
{
    int32_t len = searchPath.length();
    if (len == 0 || searchPath[len - 1] != File::SEPARATOR_CHAR)
        searchPath.append(File::SEPARATOR_CHAR);
    searchPath.append(pattern);
    clearRecord(entry);
}

FileFind::~FileFind()
{
    reset();
}

bool FileFind::findNext()
{
    bool found;
    if (!handle) {
        handle = FindFirstFile(searchPath, entry);
        found = handle != nullptr;
    } else {
        found = nextMatch(handle, entry);
    }
    if (found) {
        lastModified = entry.modificationTime;
        return true;
    }
    clearRecord(entry);
    lastModified = 0;
    return false;
}

void FileFind::reset()
{
    if (handle) {
        FindClose(handle);
        handle = nullptr;
    }
    clearRecord(entry);
    lastModified = 0;
}

int32_t File::listFiles(ArrayList<File *> &out) const
{
    return listFiles(out, String("*"));
}

int32_t File::listFiles(ArrayList<File *> &out, const String &pattern) const
{
    FileFind find(*this, pattern);
    int32_t added = 0;
    while (find.findNext()) {
        if (find.isDirectory())
            continue;
        out.add(new File(*this, find.getName()));
        ++added;
    }
    return added;
}
