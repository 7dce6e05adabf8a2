#include "tools/quorhost/StaleFiles.h"

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "tools/quorhost/Vocabulary.h"

namespace quorhost {

namespace {

bool endsWithXml(const std::string &s) {
  if (s.size() <= 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char &c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".xml";
}

// The element a name of the scheme stands for ("" when it is none):
// "<base>.<element>.xml" or "<base>.<element>.<k>.xml", k from 2 up.
std::string schemeElement(const std::string &name, const std::string &base, const Vocabulary &vocabulary) {
  if (name.size() <= base.size() + 5 || name.compare(0, base.size() + 1, base + ".") != 0 || !endsWithXml(name))
    return "";
  std::string middle = name.substr(base.size() + 1, name.size() - base.size() - 5);
  size_t dot = middle.rfind('.');
  if (dot != std::string::npos && dot + 1 < middle.size() &&
      std::all_of(middle.begin() + static_cast<std::ptrdiff_t>(dot) + 1, middle.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) &&
      middle[dot + 1] != '0' && middle.substr(dot + 1) != "1") {
    std::string element = middle.substr(0, dot);
    if (vocabulary.knowsElement(vocabularyNamespace(), element)) return element;
  }
  return vocabulary.knowsElement(vocabularyNamespace(), middle) ? middle : "";
}

// Whether the file starts as the writer starts a substream file: with the
// element's start tag.
bool startsWithElement(const std::string &path, const std::string &element) {
  std::ifstream in(path, std::ios::binary);
  std::string head(element.size() + 2, '\0');
  in.read(&head[0], static_cast<std::streamsize>(head.size()));
  if (in.gcount() != static_cast<std::streamsize>(head.size())) return false;
  const char after = head.back();
  return head.compare(0, element.size() + 1, "<" + element) == 0 &&
         (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' || after == '\r');
}

// The system identifiers the main file's document type declares its
// entities with, %-escapes decoded.
std::vector<std::string> includedFiles(const std::string &mainPath) {
  std::ifstream in(mainPath, std::ios::binary);
  std::string head(64 * 1024, '\0');
  in.read(&head[0], static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  size_t end = head.find("]>");
  if (end != std::string::npos) head.resize(end);
  std::vector<std::string> files;
  for (size_t at = head.find("<!ENTITY"); at != std::string::npos; at = head.find("<!ENTITY", at + 1)) {
    size_t quote = head.find("SYSTEM \"", at);
    if (quote == std::string::npos) break;
    quote += 8;
    size_t close = head.find('"', quote);
    if (close == std::string::npos) break;
    std::string id = head.substr(quote, close - quote), plain;
    for (size_t i = 0; i < id.size(); ++i) {
      if (id[i] == '%' && i + 2 < id.size() && std::isxdigit(static_cast<unsigned char>(id[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(id[i + 2]))) {
        plain += static_cast<char>(std::stoi(id.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        plain += id[i];
      }
    }
    files.push_back(plain);
  }
  return files;
}

}  // namespace

StaleSubstreams::StaleSubstreams(const std::string &outDir, const std::string &mainName, const Vocabulary &vocabulary) {
  size_t slash = mainName.rfind('/');
  dir_ = slash == std::string::npos ? outDir : outDir + "/" + mainName.substr(0, slash);
  std::string file = slash == std::string::npos ? mainName : mainName.substr(slash + 1);
  mainPath_ = dir_ + "/" + file;
  std::string base = endsWithXml(file) ? file.substr(0, file.size() - 4) : file;
  DIR *d = opendir(dir_.c_str());
  if (d == nullptr || base.empty()) {
    if (d != nullptr) closedir(d);
    return;
  }
  while (struct dirent *e = readdir(d)) {
    std::string name = e->d_name;
    std::string element = schemeElement(name, base, vocabulary);
    if (element.empty()) continue;
    std::string path = dir_ + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !startsWithElement(path, element)) continue;
    noted_.push_back(Noted{name, path, static_cast<long long>(st.st_ino), static_cast<long long>(st.st_mtim.tv_sec),
                           static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_size)});
  }
  closedir(d);
}

std::vector<std::string> StaleSubstreams::remove() const {
  std::vector<std::string> removed;
  if (noted_.empty()) return removed;
  const std::vector<std::string> included = includedFiles(mainPath_);
  for (const Noted &n : noted_) {
    if (std::find(included.begin(), included.end(), n.name) != included.end()) continue;
    struct stat st;
    if (lstat(n.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<long long>(st.st_ino) != n.inode ||
        st.st_mtim.tv_sec != n.seconds || st.st_mtim.tv_nsec != n.nanoseconds || st.st_size != n.size) {
      continue;  // written again by this run, or changed by someone else meanwhile
    }
    if (unlink(n.path.c_str()) == 0) removed.push_back(n.path);
  }
  return removed;
}

namespace {

// Whether name is "<stem>.object<N>.<ext>" with an extension the platform
// names object files with.
bool isObjectName(const std::string &name, const std::string &stem) {
  const std::string prefix = stem + ".object";
  if (stem.empty() || name.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size(), digits = at;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])) != 0) ++digits;
  if (digits == at || name[at] == '0' || digits >= name.size() || name[digits] != '.') return false;
  const std::string ext = name.substr(digits + 1);
  for (const char *known : {"bmp", "gif", "jpg", "png", "wbmp", "bin"})
    if (ext == known) return true;
  return false;
}

// The locator_file paths of the main file, read a block at a time (a main
// file may be large).
std::vector<std::string> locatorPaths(const std::string &mainPath) {
  static const char kMark[] = "<locator_file path=\"";
  const size_t mark = sizeof kMark - 1;
  const size_t longestName = 4096;
  std::vector<std::string> paths;
  std::ifstream in(mainPath, std::ios::binary);
  std::string text;
  std::vector<char> block(1 << 16);
  for (;;) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    text.append(block.data(), got);
    size_t at = 0, done = 0;
    while ((at = text.find(kMark, at)) != std::string::npos) {
      const size_t close = text.find('"', at + mark);
      if (close == std::string::npos) break;
      paths.push_back(text.substr(at + mark, close - at - mark));
      done = at = close + 1;
    }
    if (got == 0) break;
    // What may still hold the start of a mark, or a name not yet closed.
    size_t keep = text.size() >= mark ? text.size() - (mark - 1) : 0;
    if (at != std::string::npos) keep = text.size() - at > mark + longestName ? at + 1 : at;
    text.erase(0, std::max(keep, done));
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

}  // namespace

EarlierObjects::EarlierObjects(const std::string &outDir, const std::string &mainName) {
  std::string file = mainName.substr(mainName.rfind('/') + 1);
  const size_t dot = file.rfind('.');
  const std::string stem = dot != std::string::npos && dot > 0 ? file.substr(0, dot) : file;
  mainPath_ = outDir + "/" + mainName;
  struct stat st;
  if (lstat(mainPath_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  for (const std::string &name : locatorPaths(mainPath_)) {
    if (!isObjectName(name, stem)) continue;
    const std::string path = outDir + "/" + name;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string aside = outDir + "/.quorhost-" + std::to_string(getpid()) + "-" + name;
    if (rename(path.c_str(), aside.c_str()) == 0) aside_.push_back(Aside{path, aside});
  }
}

EarlierObjects::~EarlierObjects() {
  // The run failed.  Where the earlier main file is still there, a name the
  // run took again holds a file of the failed run, which gives way to the
  // earlier one; where the failed run took the main file with it, nothing
  // names the earlier objects any more.
  struct stat st;
  const bool named = lstat(mainPath_.c_str(), &st) == 0;
  for (const Aside &a : aside_)
    if (!named || rename(a.aside.c_str(), a.path.c_str()) != 0) unlink(a.aside.c_str());
}

std::vector<std::string> EarlierObjects::discard() {
  std::vector<std::string> removed;
  struct stat st;
  for (const Aside &a : aside_)
    if (unlink(a.aside.c_str()) == 0 && lstat(a.path.c_str(), &st) != 0) removed.push_back(a.path);
  aside_.clear();
  return removed;
}

}  // namespace quorhost
