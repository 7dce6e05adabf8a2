// One number format as the source describes it: runs of text and codes, a
// scale factor and conditions.  It becomes an ss.format_spec element only
// when a cell asks for it; streams that compare equal share one element.
#pragma once
#include <cstdint>

#include "engine/resources/numfmt/FormatSpecParts.h"
#include "util/ArrayList.h"
#include "util/wchar16.h"

class FormatSpecMap;
class FormatSpecOwner;
class NodeReference;
class WString;

class FormatSpecStream {
 public:
  FormatSpecStream(FormatSpecOwner &owner, uint32_t id, bool global);
  ~FormatSpecStream();

  // Ends the current run: the next item starts a run with the style then
  // in force.
  void onEditCharStyle() { currentRun_ = nullptr; }
  void appendText(const wchar16 *text, uint32_t length);
  void appendNumberFormatCode(const WString &code);
  void appendDateFormatCode(const WString &code);
  void appendTimeFormatCode(const WString &code);
  void appendFillFormatCode(const WString &text, bool repeat);
  void appendFillFormatCode(bool repeat);
  void applyScaleFactor(double factor);
  void applyCriterionId(uint32_t criterionId, uint32_t criterionFlags, uint32_t word, uint32_t targetId);
  void applyCriterionValue(double value);
  FormatSpecRun &getCurrentRun();
  // Writes the current run with another character style.
  void setCurrentRunStyle(NodeReference *style);

  // Appends the value rendered through the format to out: nonzero when the
  // text stands for the value, 0 when the format needs what only a number
  // formatter could give (the caller then discards the text).
  int32_t formatNumber(FormatSpecMap &map, double value, WString &out);

  // Id and scope are not compared: equal formats under different ids share.
  bool equals(const FormatSpecStream &other) const;
  uint32_t hashCode() const;

  FormatSpecOwner &getOwner() const { return *owner_; }
  uint32_t getId() const { return id_; }
  bool isGlobal() const { return global_ != 0; }
  double getScaleFactor() const { return scaleFactor_; }
  int32_t getRunCount() const { return runs_.size(); }
  const FormatSpecRun &getRun(int32_t i) const { return *runs_.get(i); }
  int32_t getConditionCount() const { return conditions_.size(); }
  FormatSpecCondition &getCondition(int32_t i) const { return *conditions_.get(i); }

  // Set while the map may hold this stream as the key of a saved element;
  // the map takes it out before the stream changes or goes.
  bool isFiled() const { return filed_ != 0; }
  void setFiled(bool filed) { filed_ = filed ? 1 : 0; }

 private:
  FormatSpecStream(const FormatSpecStream &) = delete;
  FormatSpecStream &operator=(const FormatSpecStream &) = delete;

  int32_t renderRuns(double value, WString &out) const;

  FormatSpecOwner *owner_;
  uint32_t id_;
  uint32_t global_;
  ArrayList<FormatSpecRun *> runs_;
  FormatSpecRun *currentRun_ = nullptr;
  ArrayList<FormatSpecCondition *> conditions_;
  FormatSpecCondition *lastCondition_ = nullptr;
  double scaleFactor_ = 1.0;
  mutable uint32_t hash_ = 0;
  uint32_t filed_ = 0;
  // Set while a value is rendered through this stream, so that conditions
  // that lead back to it are passed over instead of recursing.
  uint32_t rendering_ = 0;
};
