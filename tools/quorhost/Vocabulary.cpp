#include "tools/quorhost/Vocabulary.h"

#include <cstdint>
#include <vector>

#include "core/sd/sdmodule.h"
#include "platform/ut.h"
#include "platform/xo_read.h"
#include "tools/quorhost/HostOptions.h"

namespace quorhost {

namespace {

// NUL-terminated 16-bit units of UTF-8 text.
std::vector<uint16_t> units(const std::string &utf8) {
  std::vector<uint8_t> bytes = wideText(utf8);
  std::vector<uint16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return out;
}

}  // namespace

Vocabulary::~Vocabulary() { UTUnloadLibrary(library_); }

bool Vocabulary::open(const std::string &libDir, void *xo, std::string *why) {
  const std::string path = libDir + "/libkv_sd.so";
  // The tree's own binding of the registry answers the names; the library,
  // loaded once more, lends its entries.
  if (XOGetSchemaDef(xo, &handle_) != 0 || handle_ == nullptr ||
      (library_ = UTLoadLibrary(path.c_str(), 0)) == nullptr) {
    *why = "cannot start the schema-definition registry " + path;
    return false;
  }
  namespaceId_ = reinterpret_cast<decltype(namespaceId_)>(UTGetEntryFunctionPointer(library_, "SDGetNamespaceId"));
  elementId_ = reinterpret_cast<decltype(elementId_)>(UTGetEntryFunctionPointer(library_, "SDGetElementIdFromName"));
  if (namespaceId_ == nullptr || elementId_ == nullptr) {
    *why = path + " lacks the registry's lookups";
    return false;
  }
  return true;
}

bool Vocabulary::knowsNamespace(const std::string &uri) const {
  uint8_t ns = 0;
  return namespaceId_ != nullptr && namespaceId_(handle_, units(uri).data(), &ns) == 0;
}

bool Vocabulary::knowsElement(const std::string &uri, const std::string &name) const {
  uint8_t ns = 0;
  uint32_t id = 0;
  return namespaceId_ != nullptr && elementId_ != nullptr && namespaceId_(handle_, units(uri).data(), &ns) == 0 &&
         elementId_(handle_, ns, units(name).data(), &id) == 0;
}

const char *vocabularyNamespace() { return SD_QUORLANDOC4_URI; }

}  // namespace quorhost
