// Path helpers shared by the file-handling code.
#pragma once
#include <string>

namespace quorpaths {

// The path itself when it begins with '/', else the working directory, a
// '/' and the path. Throws UnixSystemException "getcwd failed".
std::string absolutePath(const char *path);

} // namespace quorpaths
