// What the host file streams share inside the platform library: why the
// last failure happened; for a host that asks for it, the inputs of the
// conversion, so that no output is created over one; and reading the files
// an input names (a locator's file beside the source, the source itself
// again).  Not exported.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace io {

// The last failure, as IOGetLastError answers it: the path and the system's
// reason, or the refusal in words.
void noteFailure(const std::string &path, int error);
void noteRefusal(const std::string &why);

// A file opened for reading on the descriptor, kept when inputs are
// protected (IOProtectInputs).
void noteInput(int fd, const std::string &path);
// The input that the file at path is (the same device and inode), or ""
// when it is none or inputs are not protected.
std::string inputAt(const std::string &path);

}  // namespace io

namespace ioint {

// The most bytes read from such a file: an object is held whole while it
// is converted, and a name in the input must not make the conversion read
// without end.
constexpr uint64_t kMaxInputFileBytes = 64ull << 20;

enum ReadStatus {
  READ_OK,
  READ_MISSING,      // no such file (or a folder on the way is missing)
  READ_LINK,         // a part of the name is a link
  READ_NOT_REGULAR,  // a FIFO, a device, a folder...
  READ_TOO_LARGE,    // more than the limit
  READ_FAILED,       // any other failure to open or read
};

// Reads the file that name (parts separated by '/', none of them empty,
// "." or "..") names below folder.  No part may be a link, and the last
// must be a regular file of at most limit bytes, its size checked before a
// byte is read; a FIFO never blocks the open.
ReadStatus readBelow(const std::string &folder, const std::string &name, uint64_t limit, std::vector<char> &out);
// The same for a file the host named by its path (links followed there).
ReadStatus readFile(const std::string &path, uint64_t limit, std::vector<char> &out);
// Why a read failed, as the end of a sentence ("is a link").
const char *describe(ReadStatus status);

// Creates the empty file name in the output directory, only when no file
// of that name is there (IOERR_EXISTS then); else an IOERR_* code as for
// IOCreate.  The file is noted as created.
constexpr uint32_t IOERR_EXISTS = 0x100;
uint32_t createNew(const std::string &name);

}  // namespace ioint
