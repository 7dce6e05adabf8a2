// What the host file streams keep beside the files: why the last failure
// happened, and, for a host that asks for it, the inputs of the conversion,
// so that no output is created over one.  Not exported.
#pragma once
#include <string>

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
