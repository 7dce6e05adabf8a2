// The vocabulary as the host driver asks about it before a conversion: the
// schema-definition registry an XML object tree binds, asked whether a
// namespace has a schema module and an element name is one of its
// elements.
#pragma once
#include <string>

namespace quorhost {

class Vocabulary {
 public:
  Vocabulary() = default;
  ~Vocabulary();
  Vocabulary(const Vocabulary &) = delete;
  Vocabulary &operator=(const Vocabulary &) = delete;

  // Binds the registry of the tree xo, found in libDir (the platform's
  // executable path must name that directory); false with *why when it
  // cannot.  The tree must outlive this object.
  bool open(const std::string &libDir, void *xo, std::string *why);
  // Whether a schema module knows the namespace (a UTF-8 URI).
  bool knowsNamespace(const std::string &uri) const;
  // Whether the namespace's module has an element of that name.
  bool knowsElement(const std::string &uri, const std::string &name) const;

 private:
  void *library_ = nullptr;
  void *handle_ = nullptr;
  uint32_t (*namespaceId_)(void *, const uint16_t *, uint8_t *) = nullptr;
  uint32_t (*elementId_)(void *, uint32_t, const uint16_t *, uint32_t *) = nullptr;
};

// The vocabulary's own namespace.
const char *vocabularyNamespace();

}  // namespace quorhost
