// One counter of a word-processing document: one level of one counter type,
// with the values the source gave it and the tx.counter node that stands for
// it until the counter is finished.
#pragma once
#include <cstdint>

class ECounterType;
class ENumberingStyle;
class HorizontalOffset;
class NodeReference;
class TxCounter;

class CounterInfo {
 public:
  // The node's reference is taken now: the node goes away once the counter
  // is done, the reference stays with the tree.
  CounterInfo(const ECounterType &type, int32_t level, TxCounter &node);
  ~CounterInfo();

  // Throws once the counter is done.
  TxCounter &getCounterNode() const;
  // Sets the flag and releases the counter's node.
  void done();
  bool isDone() const { return done_ != 0; }

  // A code without a style stores DECIMAL.
  void setNumberingStyle(uint32_t code);
  void setStart(int32_t v) { start_ = v; }
  void setIncrement(int32_t v) { increment_ = v; }
  void setFrequency(int32_t v) { frequency_ = v; }
  void setMinWidthTwips(int32_t v) { minWidthTwips_ = v; }
  void setMinGapTwips(int32_t v) { minGapTwips_ = v; }
  // 0 leaves the counter without an indent of its own.
  void setLeftIndentTwips(int32_t twips);
  void setCounterFormatTagId(uint32_t id) { formatTagId_ = id; }
  // The source's counter flags carry nothing the output uses.
  void setFlags(int32_t) {}
  void setFormatReference(NodeReference *ref) { formatReference_ = ref; }

  int32_t getLevel() const { return level_; }
  const ECounterType &getType() const { return *type_; }
  const ENumberingStyle &getNumberingStyle() const { return *numberingStyle_; }
  int32_t getStart() const { return start_; }
  int32_t getIncrement() const { return increment_; }
  int32_t getFrequency() const { return frequency_; }
  int32_t getMinWidthTwips() const { return minWidthTwips_; }
  int32_t getMinGapTwips() const { return minGapTwips_; }
  const HorizontalOffset *getLeftIndent() const { return leftIndent_; }
  uint32_t getCounterFormatTagId() const { return formatTagId_; }
  NodeReference *getNodeReference() const { return nodeReference_; }
  NodeReference *getFormatReference() const { return formatReference_; }

  static const ECounterType &counterTypeFromSO(uint32_t code);
  // Null when the code names no style.
  static const ENumberingStyle *numberingStyleFromSO(uint32_t code);

 private:
  CounterInfo(const CounterInfo &) = delete;
  CounterInfo &operator=(const CounterInfo &) = delete;

  uint32_t done_ = 0;
  int32_t level_;
  const ECounterType *type_;
  const ENumberingStyle *numberingStyle_;
  int32_t start_ = 0;
  int32_t increment_ = 0;
  int32_t frequency_ = 0;
  int32_t minWidthTwips_ = 0;
  int32_t minGapTwips_ = 0;
  HorizontalOffset *leftIndent_ = nullptr;
  uint32_t formatTagId_ = 0;
  TxCounter *node_;
  NodeReference *nodeReference_;
  NodeReference *formatReference_ = nullptr;
};
