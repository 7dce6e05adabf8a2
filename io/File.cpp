#include "io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/Paths.h"
#include "io/TemporaryFile.h"
#include "util/Exception.h"

const String File::SEPARATOR("/");

namespace {

String s_exePath;
File *s_executableFile = nullptr;
File *s_executableDirectory = nullptr;
File *s_tempDirectory = nullptr;

String quoted(const char *before, const String &path)
{
    String text(before);
    text.append("'");
    text.append(path);
    text.append("'");
    return text;
}

} // namespace

std::string quorpaths::absolutePath(const char *path)
{
    if (path[0] == File::SEPARATOR_CHAR)
        return path;
    // A growing buffer: a deep working directory is no error.
    std::string cwd(256, '\0');
    while (::getcwd(&cwd[0], cwd.size()) == nullptr) {
        if (errno != ERANGE)
            throw UnixSystemException(errno, "getcwd failed");
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    if (cwd.empty() || cwd.back() != File::SEPARATOR_CHAR)
        cwd += File::SEPARATOR_CHAR;
    return cwd + path;
}

File::File(const String &p, const char *child) : path(p)
{
    if (child) {
        path.append(SEPARATOR_CHAR);
        path.append(child);
    }
    fixupPath();
}

File::File(const String &p, const String &child) : path(p)
{
    path.append(SEPARATOR_CHAR);
    path.append(child);
    fixupPath();
}

File::File(const File &directory, const char *child) : path(directory.path)
{
    if (child) {
        path.append(SEPARATOR_CHAR);
        path.append(child);
    }
    fixupPath();
}

File::File(const File &directory, const String &child) : path(directory.path)
{
    path.append(SEPARATOR_CHAR);
    path.append(child);
    fixupPath();
}

File::File(const File &other) : path(other.path), name(other.name), parent(other.parent) {}

File &File::operator=(const File &other)
{
    if (this != &other) {
        path = other.path;
        name = other.name;
        parent = other.parent;
    }
    return *this;
}

File::~File() {}

void File::fixupPath()
{
    int32_t len = path.length();
    if (len > 0 && path[len - 1] == SEPARATOR_CHAR)
        path.setLength(--len);
    int32_t slash = path.lastIndexOf(SEPARATOR_CHAR);
    if (slash >= 0) {
        if (slash + 1 < len)
            name.setValue(path, slash + 1);
        else
            name.clear();
        if (slash > 0)
            parent.setValue(path.value(), 0, slash);
        else
            parent.clear();
    } else {
        name = path;
        parent.clear();
    }
}

bool File::equals(const File &other) const
{
    return path.equals(other.path);
}

bool File::exists() const
{
    struct stat st;
    return ::stat(path.value(), &st) == 0;
}

bool File::isDirectory() const
{
    struct stat st;
    return ::stat(path.value(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool File::isFile() const
{
    struct stat st;
    return ::stat(path.value(), &st) == 0 && S_ISREG(st.st_mode);
}

bool File::canRead() const
{
    FILE *f = std::fopen(path.value(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

int64_t File::length() const
{
    struct stat st;
    if (::stat(path.value(), &st) != 0)
        throw UnixSystemException(errno, "Could not retrieve file data");
    return static_cast<int64_t>(st.st_size);
}

void File::mkdir() const
{
    if (isDirectory())
        return;
    if (::mkdir(path.value(), 0777) != 0)
        throw UnixSystemException(errno, quoted("Failed to create directory ", path));
}

void File::mkdirs() const
{
    if (isDirectory())
        return;
    if (parent.length() > 0)
        File(parent, static_cast<const char *>(nullptr)).mkdirs();
    mkdir();
}

void File::renameTo(const File &dest) const
{
    if (std::rename(path.value(), dest.path.value()) != 0) {
        String text = quoted("Failed to move file ", path);
        text.append(" to ");
        text.append(quoted("", dest.path));
        throw UnixSystemException(errno, text);
    }
}

void File::copyTo(const File &dest, bool overwrite) const
{
    if (!overwrite && dest.isFile())
        throw Exception(0xC1020001, "Destination file already exists");
    if (dest.isDirectory())
        throw Exception(0xC1020001, "Can not copy a file over an existing directory");
    FILE *in = std::fopen(path.value(), "rb");
    if (!in)
        throw UnixSystemException(errno, "Failed to open source file");
    FILE *out = std::fopen(dest.path.value(), "wb");
    if (!out) {
        int err = errno;
        std::fclose(in);
        throw UnixSystemException(err, "Failed to create destination file");
    }
    char buffer[4096];
    int readError = 0;
    int writeError = 0;
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n == 0) {
            if (std::ferror(in))
                readError = errno ? errno : EIO;
            break;
        }
        if (std::fwrite(buffer, 1, n, out) != n) {
            writeError = errno ? errno : EIO;
            break;
        }
    }
    if (std::fclose(out) != 0 && !readError && !writeError)
        writeError = errno ? errno : EIO;
    std::fclose(in);
    // A truncated copy must never pass for a good one.
    if (writeError || readError) {
        try {
            dest.deleteFile();
        } catch (Exception &) {
        }
        if (writeError)
            throw UnixSystemException(writeError, "Failed to write destination file");
        throw UnixSystemException(readError, "Failed to read source file");
    }
}

void File::deleteFile() const
{
    struct stat st;
    if (::stat(path.value(), &st) != 0)
        return;
    if (S_ISREG(st.st_mode)) {
        if (std::remove(path.value()) != 0)
            throw UnixSystemException(errno, quoted("Failed to delete file ", path));
    } else if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.value()) != 0)
            throw UnixSystemException(errno, quoted("Failed to remove directory ", path));
    }
}

void File::initializeExecutableFile(const char *argv0)
{
    if (!argv0 || !*argv0)
        throw Exception(0xC1020005, "File::initializeExecutableFile: argVZero must be a nonempty string");
    s_exePath = quorpaths::absolutePath(argv0).c_str();
}

File *File::getExecutableFile()
{
    if (!s_executableFile) {
        if (s_exePath.length() == 0)
            throw Exception(0xC1020004, "File::initializeExecutableFile must be called at program startup");
        s_executableFile = new File(s_exePath, static_cast<const char *>(nullptr));
    }
    return s_executableFile;
}

File *File::getExecutableDirectory()
{
    if (!s_executableDirectory) {
        const String &exe = getExecutableFile()->getPath();
        int32_t slash = exe.lastIndexOf(SEPARATOR_CHAR);
        String dir;
        if (slash > 0)
            dir.setValue(exe.value(), 0, slash);
        s_executableDirectory = new File(dir, static_cast<const char *>(nullptr));
    }
    return s_executableDirectory;
}

File *File::getTempDirectory()
{
    if (!s_tempDirectory) {
        const char *dir = std::getenv("TMP");
        if (!dir)
            dir = std::getenv("TMPDIR");
        if (!dir)
            dir = "/tmp";
        s_tempDirectory = new File(String(dir), static_cast<const char *>(nullptr));
    }
    return s_tempDirectory;
}

TemporaryFile *File::createTempFile(const String &prefix)
{
    return createTempFile(*getTempDirectory(), prefix.value());
}

TemporaryFile *File::createTempFile(const char *prefix)
{
    return createTempFile(*getTempDirectory(), prefix);
}

TemporaryFile *File::createTempFile(const File &directory, const String &prefix)
{
    return createTempFile(directory, prefix.value());
}

TemporaryFile *File::createTempFile(const File &directory, const char *prefix)
{
    directory.mkdirs();
    // The file is created here, exclusively, so no other process can take
    // the name between choosing it and using it. A '/' in the prefix would
    // leave the directory, so it becomes '_'.
    std::string name(directory.getPath().value());
    name += SEPARATOR_CHAR;
    for (const char *p = prefix ? prefix : ""; *p; ++p)
        name += *p == SEPARATOR_CHAR ? '_' : *p;
    name += "XXXXXX";
    int fd = ::mkstemp(&name[0]);
    if (fd < 0)
        throw UnixSystemException(errno, quoted("Failed to create temporary file in ", directory.getPath()));
    ::close(fd);
    return new TemporaryFile(String(name.c_str()));
}

TemporaryFile::~TemporaryFile()
{
    try {
        deleteFile();
    } catch (...) {
    }
}
