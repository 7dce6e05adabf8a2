// The pipeline options the host driver can give a document: each option the
// engine or the writer reads, with its number, its name, the width its
// reader asks for and what it does, so that a value reaches the document in
// the width it is read in, or is refused with the reason.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorhost {

enum class OptionKind {
  Flag16,   // 2 bytes, zero or not
  Value16,  // 2 bytes
  Value32,  // 4 bytes
  List,     // 516 bytes: a count and up to 128 file type ids
  Text,     // 16-bit text with its terminator
};

struct OptionInfo {
  uint32_t id;
  const char *name;
  OptionKind kind;
  const char *reader;   // "engine", "writer" or both
  const char *meaning;
};

const std::vector<OptionInfo> &knownOptions();
const OptionInfo *findOption(const std::string &idOrName);
const char *widthText(OptionKind kind);

// The bytes to store for `--option ID=VALUE`, `--option16`, `--option32` or
// `--text-option` (flavour "option", "option16", "option32", "text-option").
// False with *why set when the value is refused.
bool encodeOption(const std::string &flavour, const std::string &argument, uint32_t *id,
                  std::vector<uint8_t> *bytes, std::string *why);

// Option 78's text cut into its pairs of namespace URI and element name;
// false with *why when it is not such pairs.  Whether the vocabulary has
// the elements is for the caller to ask.
bool substreamPairs(const std::string &text, std::vector<std::pair<std::string, std::string>> *pairs,
                    std::string *why);

// UTF-8 text as NUL-terminated 16-bit units, in bytes.
std::vector<uint8_t> wideText(const std::string &utf8);

// The option table as --help shows it.
std::string optionHelp();

}  // namespace quorhost
