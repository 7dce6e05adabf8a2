// A live engine with a workbook open, fed by calling the change-item
// routines directly, and the tree it wrote read back from the XO tree's
// dump as nested elements with their attributes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/engine/translate/LiveEngine.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNodeInfo.h"

namespace sheettest {

// One element of the dump: its id, its attributes as the dump writes them
// ("bytes 02 00 ...", "idref 7 -> 0x0101005D", "string \"x\"") and its
// element children; text children are collected as one string.
struct Element {
  uint32_t id = 0;
  std::vector<std::pair<uint32_t, std::string>> attrs;
  std::vector<std::unique_ptr<Element>> children;
  std::string text;

  const std::string *attr(uint32_t attrId) const {
    for (const auto &a : attrs) {
      if (a.first == attrId) return &a.second;
    }
    return nullptr;
  }
  bool has(uint32_t attrId) const { return attr(attrId) != nullptr; }
  // The little-endian number of a "bytes" attribute; -1 when absent.
  int64_t number(uint32_t attrId) const {
    const std::string *value = attr(attrId);
    if (value == nullptr || value->compare(0, 5, "bytes") != 0) return -1;
    std::istringstream in(value->substr(5));
    uint64_t result = 0;
    unsigned byte = 0;
    int shift = 0;
    while (in >> std::hex >> byte) {
      result |= static_cast<uint64_t>(byte) << shift;
      shift += 8;
    }
    return static_cast<int64_t>(result);
  }
  // The element id an idref attribute points at; 0 when absent.
  uint32_t target(uint32_t attrId) const {
    const std::string *value = attr(attrId);
    if (value == nullptr) return 0;
    size_t arrow = value->find("-> ");
    return arrow == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(value->substr(arrow + 3), nullptr, 16));
  }
  std::vector<const Element *> all(const XNodeInfo &info) const {
    std::vector<const Element *> found;
    collect(info.elementId, found);
    return found;
  }
  std::vector<const Element *> childrenOf(const XNodeInfo &info) const {
    std::vector<const Element *> found;
    for (const auto &child : children) {
      if (child->id == info.elementId) found.push_back(child.get());
    }
    return found;
  }
  void collect(uint32_t elementId, std::vector<const Element *> &found) const {
    if (id == elementId) found.push_back(this);
    for (const auto &child : children) child->collect(elementId, found);
  }
  // The node id an idref attribute points at; -1 when absent.
  int64_t idref(uint32_t attrId) const {
    const std::string *value = attr(attrId);
    if (value == nullptr || value->compare(0, 6, "idref ") != 0) return -1;
    return std::stoll(value->substr(6));
  }
  // The element below with the node id, or null.
  const Element *byId(int64_t nodeId) const {
    const std::string *own = attr(0x4A010000);
    if (own != nullptr && own->compare(0, 3, "id ") == 0 && std::stoll(own->substr(3)) == nodeId) return this;
    for (const auto &child : children) {
      if (const Element *found = child->byId(nodeId)) return found;
    }
    return nullptr;
  }
  // All text below, in order.
  std::string allText() const {
    std::string s = text;
    for (const auto &child : children) s += child->allText();
    return s;
  }
};

// Parses the XO tree's dump (two spaces of indent per level).
inline std::unique_ptr<Element> parseDump(const std::string &dump) {
  auto root = std::make_unique<Element>();
  std::vector<std::pair<size_t, Element *>> open{{0, root.get()}};
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    std::string body = line.substr(indent);
    if (body.compare(0, 8, "element ") == 0) {
      while (open.size() > 1 && open.back().first >= indent) open.pop_back();
      auto element = std::make_unique<Element>();
      element->id = static_cast<uint32_t>(std::stoul(body.substr(8, 10), nullptr, 16));
      Element *raw = element.get();
      open.back().second->children.push_back(std::move(element));
      open.push_back({indent, raw});
    } else if (body.compare(0, 5, "attr ") == 0) {
      uint32_t attrId = static_cast<uint32_t>(std::stoul(body.substr(5, 10), nullptr, 16));
      open.back().second->attrs.push_back({attrId, body.substr(16)});
    } else if (body.compare(0, 5, "text ") == 0) {
      while (open.size() > 1 && open.back().first >= indent) open.pop_back();
      std::string quoted = body.substr(5);
      if (quoted.size() >= 2) open.back().second->text += quoted.substr(1, quoted.size() - 2);
    }
  }
  return root;
}

// The start of a sheet script: a spreadsheet section and columns of one
// inch, without names.
inline std::string sheetScript(int columns) {
  std::string script = "SOPutSectionInfo 1 0 0\nSOStartColumnInfo\n";
  for (int i = 0; i < columns; ++i) script += "SOPutColumnInfoEx 1440 0xFFFFFFFF 0\n";
  return script + "SOEndColumnInfo\n";
}

// Attribute ids of the sheet elements.
constexpr uint32_t ATTR_COL = 0x4B01002A;
constexpr uint32_t ATTR_COL_COUNT = 0x43010000;
constexpr uint32_t ATTR_FLOAT_VALUE = 0x2E010000;
constexpr uint32_t ATTR_ROW = 0x4B01005F;
constexpr uint32_t ATTR_ROW_COUNT = 0x43010002;
constexpr uint32_t ATTR_CELL_STYLE = 0x4B010066;
constexpr uint32_t ATTR_LINE_INDEX_ROW = 0x4001000B;
constexpr uint32_t ATTR_LINE_INDEX_COL = 0x4001000A;
constexpr uint32_t ATTR_HEIGHT = 0x4D010029;
constexpr uint32_t ATTR_WIDTH = 0x4D010091;
constexpr uint32_t ATTR_COL_NAME = 0x32010018;
constexpr uint32_t ATTR_ACTIVE_CELL = 0x4D010000;
constexpr uint32_t ATTR_BASEDON = 0x4B01000D;
constexpr uint32_t ATTR_BORDER = 0x4B010019;
constexpr uint32_t ATTR_DATE_BASE = 0x40010002;
constexpr uint32_t ATTR_DATE_FORMAT = 0x32010006;
constexpr uint32_t ATTR_FORMAT_SPEC = 0x4B010041;
constexpr uint32_t ATTR_FREEZE_COL = 0x40010005;
constexpr uint32_t ATTR_FREEZE_ROW = 0x40010004;
constexpr uint32_t ATTR_HIDDEN_COLS = 0x4D01002F;
constexpr uint32_t ATTR_HIDDEN_ROWS = 0x4D010030;
constexpr uint32_t ATTR_HIDE_COL_HEADER = 0x2A010017;
constexpr uint32_t ATTR_HIDE_GRIDLINES = 0x2A010019;
constexpr uint32_t ATTR_HIDE_ROW_HEADER = 0x2A01001C;
constexpr uint32_t ATTR_HORIZONTAL_ALIGNMENT = 0x4E01001D;
constexpr uint32_t ATTR_LEAP_YEAR = 0x2A010022;
constexpr uint32_t ATTR_LOCKED_CELL = 0x2A010025;
constexpr uint32_t ATTR_MERGE_ALIGNMENT = 0x2A010026;
constexpr uint32_t ATTR_NUMBER_FORMAT = 0x32010007;
constexpr uint32_t ATTR_RUN_STYLE = 0x4B010067;
constexpr uint32_t ATTR_SCALE_FACTOR = 0x2D01001F;
constexpr uint32_t ATTR_TEXT_DIRECTION = 0x4E01004C;
constexpr uint32_t ATTR_VERTICAL_ALIGNMENT = 0x4E01005D;
constexpr uint32_t ATTR_WRAP_TEXT = 0x2A01004E;

// An engine whose document has started, with a workbook section open.
class LiveSheet : public engine_test::LiveEngine {
 protected:
  void SetUp() override {
    engine_test::LiveEngine::SetUp();
    XlSection(engine, 1, 0, 0);
  }
  void text(const char *units) { LiveEngine::text(std::u16string(units, units + std::strlen(units))); }
  // Declares columns of the given widths (twips).
  void columns(std::initializer_list<uint32_t> widths, uint32_t flags = 0) {
    XlStartColumnInfo(engine);
    for (uint32_t width : widths) XlColumnInfo(engine, width, 0xFFFFFFFFu, flags);
    XlEndColumnInfo(engine);
  }
  void textCell(const char *content) {
    XlTextCell(engine, 0, 0, 0);
    text(content);
  }
  void emptyCell(uint16_t count = 1) { XlEmptyCells(engine, count, 0, 0, 0); }
  // Ends the document and answers the tree written.
  std::unique_ptr<Element> finish() {
    dump = LiveEngine::finish();
    return parseDump(dump);
  }

  std::string dump;
};

}  // namespace sheettest
