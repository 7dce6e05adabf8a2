// Test support: the XO tree an engine wrote, read back as elements and
// attributes named from the vocabulary's element table, so that drawing
// tests can ask for "dr.arc" and its "start_angle" instead of raw ids.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/QuorlandocType.h"

namespace drawtest {

struct Attr {
  uint32_t id = 0;
  uint32_t kind = 0;  // XO_ATTR_*
  std::vector<uint8_t> bytes;
  uint32_t number = 0;  // ID or IDREF
};

struct Element {
  std::string tag;
  uint32_t elementId = 0;
  std::map<std::string, Attr> attrs;
  std::vector<Element> children;
  std::string text;  // character data directly inside

  bool has(const std::string &name) const { return attrs.count(name) != 0; }
  // A float, or the number of an angle or a length (in its own unit).
  float f(const std::string &name) const;
  int32_t i(const std::string &name) const;
  bool b(const std::string &name) const;
  // An enumeration's value (its index in name order).
  uint32_t e(const std::string &name) const;
  // A structured value as its text form, through the value's converter.
  std::string value(const std::string &name, SDValueToStringFn toString) const;
  uint32_t id() const;  // the element's own ID; 0 without one
  uint32_t ref(const std::string &name) const;
  // The character data of this element and all below it, in order.
  std::string allText() const;
  // Every element of the tag below this one (depth first, document order).
  std::vector<const Element *> all(const std::string &tag) const;
  // The first of them; a failed expectation and an empty element when none.
  const Element &first(const std::string &tag) const;
  // The element carrying the ID, searched below this one.
  const Element *byId(uint32_t id) const;
};

// Base64 text back to its bytes (whitespace skipped).
std::vector<uint8_t> decodeBase64(const std::string &text);

// The document element of the tree; empty when there is none.
Element readTree(void *xo);

}  // namespace drawtest
