#include "xtree/Namespace.h"

const Namespace Namespace::XML_NAMESPACE{String("")};
const Namespace Namespace::UNKNOWN_NAMESPACE{String("")};
const Namespace Namespace::PER_ELEMENT_NAMESPACE{String("")};

Namespace::Namespace(const String &uri) : String(uri) {}

Namespace::Namespace(const String &uri, const String &prefix) : String(uri) {}

bool Namespace::equals(const Namespace &other) const {
  if (this == &other) return true;
  return String::equals(other);
}

uint32_t Namespace::hashCode() const { return String::hashCode(); }
