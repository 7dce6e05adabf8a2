// System identifiers of external entities come from the document, so they
// are untrusted: only a plain file name beside the main file is accepted.
#pragma once
#include <cstddef>
#include <string>

#include "util/wchar16.h"

namespace vxquor {

// Decodes the URL escapes (%XX) of a system identifier and checks that the
// result names a file in the main file's own directory: not empty, at most
// 255 bytes, no directory separator, drive or scheme colon, no "." or "..",
// no control character.  *name gets the UTF-8 file name.  false otherwise.
bool fileNameFromSystemId(const wchar16 *systemId, size_t length, std::string *name);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
void appendUtf8(std::string *out, const wchar16 *text, size_t length);

}  // namespace vxquor
