// The pieces a recorded number format is made of: runs of literal text and
// format codes, and the conditions that send a value to another format.
#pragma once
#include <cstdint>

#include "util/ArrayList.h"
#include "util/wchar16.h"

class FormatSpecOwner;
class NodeReference;
class WString;
class XNode;
struct XNodeInfo;

struct FormatSpecItem {
  static constexpr uint32_t TEXT = 0;
  static constexpr uint32_t NODE = 1;
  uint32_t kind;
  wchar16 *text;  // owned, 0-terminated; null for a node
  XNode *node;    // owned, never attached; null for text
  uint32_t length;  // units of the text, 1 for a node
};

class FormatSpecRun {
 public:
  explicit FormatSpecRun(FormatSpecOwner &owner);
  ~FormatSpecRun();

  void appendText(const wchar16 *text, uint32_t length);
  void appendNumberFormatCode(const WString &code);
  void appendDateFormatCode(const WString &code);
  void appendTimeFormatCode(const WString &code);
  void appendFillFormatCode(const WString &text, bool repeat);
  // A fill code whose text is taken from the first unit of the next text.
  void appendFillFormatCode(bool repeat);

  bool equals(const FormatSpecRun &other) const;
  uint32_t hashCode() const;

  FormatSpecOwner &getOwner() const { return *owner_; }
  NodeReference *getStyle() const { return style_; }
  void setStyle(NodeReference *style) { style_ = style; }
  int32_t getItemCount() const { return items_.size(); }
  const FormatSpecItem &getItem(int32_t i) const { return *items_.get(i); }

 private:
  FormatSpecRun(const FormatSpecRun &) = delete;
  FormatSpecRun &operator=(const FormatSpecRun &) = delete;

  void appendCode(const XNodeInfo &kind, const WString &code);
  XNode *appendFill(const wchar16 *text, bool repeat);
  void addNode(XNode *node);

  FormatSpecOwner *owner_;
  ArrayList<FormatSpecItem *> items_;
  NodeReference *style_;
  XNode *lastCode_ = nullptr;
};

class FormatSpecCondition {
 public:
  // Criterion flag: the target is a local format.
  static constexpr uint32_t LOCAL_TARGET = 0x10000;

  // Takes the node.
  FormatSpecCondition(XNode &node, uint32_t criterionId, uint32_t criterionFlags, uint32_t word,
                      uint32_t targetId);
  ~FormatSpecCondition();

  bool equals(const FormatSpecCondition &other) const;
  bool checkValue(double value) const;

  XNode &getNode() const { return *node_; }
  uint32_t getCriterionId() const { return criterionId_; }
  uint32_t getCriterionFlags() const { return criterionFlags_; }
  uint32_t getWord() const { return word_; }
  uint32_t getTargetId() const { return targetId_; }
  double getValue() const { return value_; }
  void setValue(double value) { value_ = value; }

 private:
  FormatSpecCondition(const FormatSpecCondition &) = delete;
  FormatSpecCondition &operator=(const FormatSpecCondition &) = delete;

  XNode *node_;
  uint32_t criterionId_;
  uint32_t criterionFlags_;
  uint32_t word_;
  uint32_t targetId_;
  double value_ = 0.0;
};
