// What the documents of embedded objects (da.cpp) and the object store and
// export service (da_embed.cpp) share inside the platform library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace daint {
// The bytes a script filed under key (DAPutObject); false when none are.
bool storedObject(uint32_t key, std::vector<char> &bytes);
// An opened object document's bytes; null for any other document.
const std::vector<char> *objectBytes(void *document);
// Lets go of the stream DAGetHFile made over a document that closes.
void forgetObjectFile(void *document);
// Output names (EXGetFilename) count from 1 again: the host set a new
// output directory, so the names do not depend on conversions before.
void restartOutputNames();
// The stem of the document's output names (its main file's name without
// the extension) and the next number of its own for an object; false when
// the host gave no main file name.
bool nextOutputName(void *document, std::string &stem, uint32_t &number);
}  // namespace daint
