// The engine's spreadsheet number formats.  Custom formats (global, by the
// source's id), a cell's inline formats (local, cleared after each cell) and
// the built-in format kinds of old-style cells are recorded as streams while
// they arrive, and written as shared ss.format_spec elements when a cell
// asks for their reference.  At most one format is open at a time; text,
// codes and criteria arriving meanwhile go to it.
#pragma once
#include <cstdint>

#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"
#include "util/wchar16.h"

class FormatSpecCondition;
class FormatSpecOwner;
class FormatSpecStream;
class NodeReference;
class SpreadsheetCellOrValue;
class WString;
class XNode;

class FormatSpecMap {
 public:
  // The two global ids that the built-in format kinds are recorded under.
  static constexpr uint32_t DEFAULT_FORMAT_SPEC_ID = 0xFFFFFFFFu;
  static constexpr uint32_t NEGATIVE_FORMAT_SPEC_ID = 0xFFFFFFFEu;
  // The first operand of a new compare condition, until its value arrives.
  static const SpreadsheetCellOrValue s_zeroValue;

  explicit FormatSpecMap(FormatSpecOwner &owner);
  virtual ~FormatSpecMap();
  // Deletes every stream and forgets every saved element.
  void close();

  // The format of a built-in kind (see createFormatSpec in the source for
  // the words), or null when none is built.
  NodeReference *createFormatSpec(uint32_t kind, uint32_t order, uint32_t flags);

  void beginGlobalFormatSpec(uint32_t id);
  void endGlobalFormatSpec() { open_ = nullptr; }
  void beginLocalFormatSpec(uint32_t id);
  void endLocalFormatSpec() { open_ = nullptr; }
  bool inFormatSpec() const { return open_ != nullptr; }

  NodeReference *getGlobalFormatSpec(uint32_t id);
  // The element of the first local format recorded since the last clear.
  NodeReference *getLocalFormatSpec();
  void clearLocalFormatSpecs();
  FormatSpecStream *getGlobalFormatSpecStream(uint32_t id) const { return globals_.get(id); }
  FormatSpecStream *getLocalFormatSpecStream(uint32_t id) const { return locals_.get(id); }

  // Forwarded to the open format; ignored while none is open.
  void onEditCharStyle();
  void appendText(const wchar16 *text, uint32_t length);
  void appendNumberFormatCode(const WString &code);
  void appendDateFormatCode(const WString &code);
  void appendTimeFormatCode(const WString &code);
  void appendFillFormatCode(const WString &text, bool repeat);
  void appendFillFormatCode(bool repeat);
  void applyScaleFactor(double factor);
  void applyCriterionId(uint32_t criterionId, uint32_t criterionFlags, uint32_t word, uint32_t targetId);
  void applyCriterionValue(double value);

  // Renders the value through the global format of the id into out; 0 when
  // there is no such format or it cannot be rendered as text.
  int32_t formatNumber(double value, uint32_t id, WString &out);

  NodeReference *getFormatSpecForStream(FormatSpecStream &stream);
  NodeReference *saveStream(FormatSpecStream &stream);
  void saveFormatRuns(FormatSpecStream &stream, XNode &parent);
  FormatSpecStream *getFormatSpecStreamForCondition(const FormatSpecCondition &condition) const;

  FormatSpecOwner &getOwner() const { return *owner_; }
  uint32_t getSavedSpecCount() const { return saved_.count(); }

 private:
  typedef DwordHashMap<FormatSpecStream *> StreamMap;
  typedef FastHashMap<FormatSpecStream *, NodeReference *> SavedSpecMap;

  FormatSpecMap(const FormatSpecMap &) = delete;
  FormatSpecMap &operator=(const FormatSpecMap &) = delete;

  FormatSpecStream *begin(StreamMap &map, uint32_t id, bool global);
  // The open stream, about to change: its saved element no longer stands
  // for it.
  FormatSpecStream *changing();
  void unfile(FormatSpecStream &stream);
  void deleteStream(FormatSpecStream *stream);
  void deleteAll(StreamMap &map);

  FormatSpecOwner *owner_;
  SavedSpecMap saved_;
  StreamMap globals_;
  StreamMap locals_;
  FormatSpecStream *firstLocal_ = nullptr;
  FormatSpecStream *open_ = nullptr;
};
