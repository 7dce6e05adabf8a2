// What the host driver checks before a road runs, so that a run that cannot
// succeed stops before anything is written, saying why.
#pragma once
#include <string>
#include <vector>

namespace quorhost {

class Vocabulary;

// An input file given with flag (--script, --text or --in): false with
// *why when it is missing or unreadable (the system's reason) or is a
// directory.
bool checkInputFile(const std::string &flag, const std::string &path, std::string *why);

// The main file's name: a file in the output directory (it may lie in a
// folder below it), not outside.
bool checkMainName(const std::string &name, std::string *why);

// False with *why, naming both, when output is one of the inputs (the same
// device and inode): writing it would destroy what is being read.
bool checkNotAnInput(const std::string &output, const std::vector<std::string> &inputs, std::string *why);

// Option 78's pairs: every namespace must have a schema module, and every
// name must be an element of it.
bool checkSubstreams(const Vocabulary &vocabulary, const std::string &text, std::string *why);

}  // namespace quorhost
