// A vocabulary's namespace: its URI.
#pragma once
#include <cstdint>

#include "util/String.h"

class Namespace : public String {
 public:
  // All three have the empty URI, so they compare equal to each other.
  static const Namespace XML_NAMESPACE;
  static const Namespace UNKNOWN_NAMESPACE;
  static const Namespace PER_ELEMENT_NAMESPACE;

  explicit Namespace(const String &uri);
  // The prefix is not kept.
  Namespace(const String &uri, const String &prefix);

  bool equals(const Namespace &other) const;
  uint32_t hashCode() const;
};
