#include "tests/engine/translate/DrawnTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/xo.h"

namespace drawtest {
namespace {

struct Names {
  std::map<uint32_t, std::string> elements;
  std::map<uint32_t, std::string> attributes;
};

// The element table is the one source of names and ids; it is read where
// the tests run from the source tree.
const Names &names() {
  static Names table = [] {
    Names n;
    const char *root = std::getenv("QUOR_SOURCE_DIR");
    std::string path = std::string(root != nullptr ? root : ".") + "/vocabulary/gen/elements.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path << " (set QUOR_SOURCE_DIR)";
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first == "element") {
        std::string index, id, tag;
        words >> index >> id >> tag;
        n.elements[static_cast<uint32_t>(std::stoul(id, nullptr, 16))] = tag;
      } else if (first == "attr") {
        std::string name, kind, id;
        words >> name >> kind >> id;
        n.attributes[static_cast<uint32_t>(std::stoul(id, nullptr, 16))] = name;
      }
    }
    return n;
  }();
  return table;
}

template <class T>
T as(const Attr &a) {
  T value{};
  if (a.bytes.size() >= sizeof value) std::memcpy(&value, a.bytes.data(), sizeof value);
  return value;
}

Element readElement(void *xo, const XONODEID_tag &node) {
  Element e;
  XONODEINFOtag info{};
  XOWalkNodeInfo(xo, &node, &info);
  e.elementId = info.elementId;
  auto tag = names().elements.find(info.elementId);
  e.tag = tag != names().elements.end() ? tag->second : "?";
  for (uint32_t i = 0; i < info.attributeCount; ++i) {
    XOATTRINFOtag a{};
    if (XOWalkAttribute(xo, &node, i, &a) != 0) break;
    Attr attr;
    attr.id = a.attributeId;
    attr.kind = a.kind;
    attr.number = a.number;
    if (a.data != nullptr) {
      const uint8_t *bytes = static_cast<const uint8_t *>(a.data);
      attr.bytes.assign(bytes, bytes + a.size);
    }
    auto name = names().attributes.find(a.attributeId);
    e.attrs[name != names().attributes.end() ? name->second : a.kind == XO_ATTR_ID ? "id" : "?"] = attr;
  }
  XONODEID_tag child{};
  for (uint32_t s = XOWalkFirstChild(xo, &node, &child); s == 0; s = XOWalkNextSibling(xo, &child, &child)) {
    XONODEINFOtag ci{};
    XOWalkNodeInfo(xo, &child, &ci);
    if (ci.type == XO_NODE_ELEMENT) {
      e.children.push_back(readElement(xo, child));
    } else if (ci.type == XO_NODE_TEXT || ci.type == XO_NODE_CDATA) {
      for (uint32_t k = 0; k < ci.length; ++k) e.text += static_cast<char>(ci.text[k] < 0x80 ? ci.text[k] : '?');
    }
  }
  return e;
}

void collect(const Element &e, const std::string &tag, std::vector<const Element *> &out) {
  for (const Element &c : e.children) {
    if (c.tag == tag) out.push_back(&c);
    collect(c, tag, out);
  }
}

}  // namespace

float Element::f(const std::string &name) const {
  EXPECT_TRUE(has(name)) << tag << " has no " << name;
  return has(name) ? as<float>(attrs.at(name)) : 0.0f;
}

int32_t Element::i(const std::string &name) const {
  EXPECT_TRUE(has(name)) << tag << " has no " << name;
  return has(name) ? as<int32_t>(attrs.at(name)) : 0;
}

bool Element::b(const std::string &name) const {
  EXPECT_TRUE(has(name)) << tag << " has no " << name;
  return has(name) && as<uint16_t>(attrs.at(name)) != 0;
}

uint32_t Element::e(const std::string &name) const {
  EXPECT_TRUE(has(name)) << tag << " has no " << name;
  return has(name) ? as<uint32_t>(attrs.at(name)) : 0xFFFFFFFFu;
}

std::string Element::value(const std::string &name, SDValueToStringFn toString) const {
  EXPECT_TRUE(has(name)) << tag << " has no " << name;
  if (!has(name)) return "";
  const Attr &a = attrs.at(name);
  SDSIZEDVALUEtag value = {static_cast<uint32_t>(a.bytes.size()), const_cast<uint8_t *>(a.bytes.data())};
  uint16_t buffer[256];
  XOSIZEDSTRINGtag out = {256, buffer};
  if (toString(&value, &out) != 0) return "<no text>";
  std::string narrow;
  for (uint32_t k = 0; k < 256 && buffer[k] != 0; ++k) narrow += static_cast<char>(buffer[k]);
  return narrow;
}

std::vector<uint8_t> decodeBase64(const std::string &text) {
  static const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    size_t at = ALPHABET.find(c);
    if (at == std::string::npos) continue;  // padding and line breaks
    bits = bits << 6 | static_cast<uint32_t>(at);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return out;
}

uint32_t Element::id() const { return has("id") ? attrs.at("id").number : 0; }

uint32_t Element::ref(const std::string &name) const {
  EXPECT_TRUE(has(name)) << tag << " has no " << name;
  return has(name) ? attrs.at(name).number : 0;
}

std::string Element::allText() const {
  std::string out = text;
  for (const Element &c : children) out += c.allText();
  return out;
}

std::vector<const Element *> Element::all(const std::string &wanted) const {
  std::vector<const Element *> out;
  collect(*this, wanted, out);
  return out;
}

const Element &Element::first(const std::string &wanted) const {
  static const Element NONE;
  std::vector<const Element *> found = all(wanted);
  EXPECT_FALSE(found.empty()) << "no " << wanted << " below " << tag;
  return found.empty() ? NONE : *found.front();
}

const Element *Element::byId(uint32_t wanted) const {
  if (id() == wanted) return this;
  for (const Element &c : children) {
    if (const Element *found = c.byId(wanted)) return found;
  }
  return nullptr;
}

Element readTree(void *xo) {
  XONODEID_tag document{};
  if (XOWalkDocument(xo, &document) != 0) return Element();
  XONODEID_tag root{};
  for (uint32_t s = XOWalkFirstChild(xo, &document, &root); s == 0; s = XOWalkNextSibling(xo, &root, &root)) {
    XONODEINFOtag info{};
    XOWalkNodeInfo(xo, &root, &info);
    if (info.type == XO_NODE_ELEMENT) return readElement(xo, root);
  }
  return Element();
}

}  // namespace drawtest
