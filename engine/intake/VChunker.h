// The base chunker: receives every content-stream call of the source
// filter, buffers characters, tile rows and runs of empty cells, and hands
// each content change to its routine in the change-item table.  Whatever is
// buffered reaches the routines before any other change does.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/intake/ChangeItems.h"
#include "engine/intake/PropertyString.h"
#include "engine/resources/factories/SoDrawingRecords.h"
#include "engine/intake/SoRecords.h"
#include "platform/filter.h"
#include "util/DataBuffer.h"
#include "util/DwordHashMap.h"
#include "xtree/TextLoan.h"

class QuorChunker;

class VChunker {
 public:
  static constexpr uint32_t TEXT_BUFFER_UNITS = 32768;
  // A run of empty cells is delivered once it holds this many cells.
  static constexpr uint32_t EMPTY_CELL_RUN_LIMIT = 32768;

  explicit VChunker(const CHANGEITEMMAPtag &changeItems);
  virtual ~VChunker();

  // The engine behind the change items, or null for a chunker that only
  // records them; asked for every change, so kept rather than asked of a
  // virtual method.
  QuorChunker *asEngine() const { return engine_; }

  // Component operations; the statuses are the host's (0, 15, 41).
  virtual uint32_t componentOpen(void *exportHandle, FILTERtag *record, uint16_t a, uint16_t b);
  virtual uint32_t componentClose(FILTERtag *record, void *x);
  virtual uint32_t componentSeek(FILTERtag *record, void *x);
  virtual uint32_t componentTell(FILTERtag *record, void *x);
  virtual uint32_t componentSection(FILTERtag *record, void *x);
  virtual uint32_t componentRead(FILTERtag *record, void *x);
  virtual uint32_t componentDoSpecial(FILTERtag *record, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                                      uint32_t w6, uint32_t w7);
  virtual void setComponentOptions(void *exportHandle);
  // Asked after every break: true ends the current read.
  virtual bool queryBreak(uint16_t type);
  // Buffered text that came in one-byte units only, about to go to the text
  // slot: a chunker that takes such text as the source gave it answers true;
  // otherwise it is widened and goes to the slot.  printable: every byte is
  // in 0x20..0x7F.  units has room for the widened text, for a taker that
  // needs it after all.
  virtual bool writeByteText(const uint8_t *bytes, uint32_t count, bool printable, uint16_t *units) { return false; }
  // The loan under which the buffered bytes handed to writeByteText may be
  // kept without a copy; null for other bytes.
  TextLoan *byteLoanFor(const uint8_t *bytes) { return bytes == byteBuffer_ ? &byteLoan_ : nullptr; }

  const CHANGEITEMMAPtag &getChangeItems() const { return changeItems_; }
  uint32_t getRunNumber() const { return runNumber_; }
  uint32_t getCurrentChangeItemId() const { return changeItemId_; }
  uint32_t getCurrentTextItemId() const { return textItemId_; }
  uint32_t getCurrentTextOffset() const { return textOffset_; }
  uint32_t getCellCount() const { return cellCount_; }
  void *getHExport() const { return exportHandle_; }
  const csbmdata &getBitmapControl() const { return bitmap_; }
  uint32_t getBufferedTextLength() const { return textLength_; }
  uint32_t getCharacterSpacing() const { return charSpacing_; }
  void setCharacterSpacing(uint32_t word) { charSpacing_ = word; }

  void flushTextBuffer();
  void flushTileBuffer();
  void flushEmptyCellBuffer();
  void flushBuffers();
  void writeTextChange();
  void writeFullTextBuffer();
  void writeTileChange();
  static void setupBitmapControl(const tagSOBITMAPHEADER &header, csbmdata &control);

  void incrementRunNumber();
  void incrementChangeItemId() { ++changeItemId_; }
  void incrementTextItemId(uint16_t count);
  void incrementTextItemId(uint16_t *text, int32_t count);

  // Document-wide texts, fonts, gradients and tags the routines consult.
  // Property ids are offsets in the running total of property text.
  uint32_t addPropertyTextW(const uint16_t *text, int32_t count, uint32_t charset);
  uint32_t addPropertyTextA(const uint8_t *text, int32_t count, uint32_t charset);
  const PropertyString *getPropertyStringById(uint32_t id) const { return propertyById_.get(id); }
  const PropertyString *getPropertyStringByChangeItem(uint32_t changeItem) const {
    return propertyByChangeItem_.get(changeItem);
  }
  const SOFONTENTRYtag *getFontTableEntryById(uint32_t id) const { return fontById_.get(id); }
  const SOGRADIENTtag *getGradientById(uint32_t id) const { return gradientById_.get(id); }
  // The font of an 8-bit name: an entry of the table holding that name, or
  // a new entry under the first free id from (entries OR 0x40000000).
  uint32_t addFontTableEntry(const char *name, uint16_t family, uint32_t *id, FILTERtag *filter);
  static constexpr uint32_t TAG_STACK_DEPTH = 128;
  static constexpr uint32_t NO_TAG_VALUE = 0xFFFFFFFF;
  void pushTagStack(uint32_t tag, uint32_t value);
  // NO_TAG_VALUE removes the topmost entry of the tag whatever its value.
  void popTagStack(uint32_t tag, uint32_t value);
  uint32_t getTagId(uint32_t tag) const;
  uint32_t getTagDepth() const { return tagDepth_; }
  // The database field types announced since the last field-info start.
  const DataBuffer<uint16_t> &getFieldTypes() const { return fieldTypes_; }
  uint16_t getFieldIndex() const { return fieldIndex_; }
  uint16_t getColumnCount() const { return columnCount_; }

  // "Not built" made visible: calls that reached a routine or method doing
  // nothing, and text units dropped because no container could take them.
  void noteUnbuiltCall() { ++unbuiltCalls_; }
  void noteDroppedText(uint32_t units) { droppedTextUnits_ += units; }
  uint32_t getUnbuiltCallCount() const { return unbuiltCalls_; }
  uint32_t getDroppedTextCount() const { return droppedTextUnits_; }

  // The 32-bit word at a byte offset of a content-stream record; 0 for a
  // record that was not given.
  static uint32_t wordAt(const void *record, uint32_t offset);

  // The content-stream methods, one per routine the filter can call.
#include "engine/intake/SoMethods.inc"

 protected:
  // Set by the engine for as long as it stands, constructor to destructor.
  QuorChunker *engine_ = nullptr;
  // A content-stream call whose own work is not built yet: what is buffered
  // is delivered and the call counts as one change.
  void deliverUnbuiltChange();

  // Calls the routine of a slot when the table has one.
  // A record taken by reference reaches the routine itself, not a copy.
  template <typename... P, typename... A>
  void callSlot(void (*routine)(VChunker &, P...), A &&...args) {
    if (routine != nullptr) routine(*this, static_cast<P>(std::forward<A>(args))...);
  }

 private:
  VChunker(const VChunker &) = delete;
  VChunker &operator=(const VChunker &) = delete;

  template <typename Unit>
  void storeUnits(const Unit *text, uint32_t count);
  void startEmptyCellRun(uint32_t w2, uint32_t w3, uint32_t w4);
  void deliverEmptyCells(uint16_t count);
  enum class Plane { COLOUR, ALPHA };
  // Stores one scan line of a plane; alphaLine and alphaFormat only with
  // the colour plane's combined routine.
  void storeScanLine(Plane plane, const uint8_t *line, const uint8_t *alphaLine, uint32_t alphaFormat);
  static uint32_t alphaRowSize(uint32_t tileWidth, uint32_t format);
  // The slot a vector routine id reaches, called with the arguments read
  // from its record (generated from the vector item list).
  void dispatchVectorObject(uint32_t id, uint32_t length, const uint8_t *data);
  void dispatchVectorAttr(uint32_t id, uint32_t length, const uint8_t *data);
  // A text of a record field delivered as a property string, as the
  // property-string routine does; answers the change item that names it.
  template <size_t N>
  uint32_t putRecordText(const uint16_t (&field)[N], FILTERtag *filter);
  // The two locators a graphic object brings: its picture and itself.
  void putPictureLocator(const SOGRAPHICOBJECTtag &g, uint32_t *id, FILTERtag *filter);
  void putObjectLocator(const SOGRAPHICOBJECTtag &g, uint32_t *id, FILTERtag *filter);
  // The character set of names in the source's own records, and such a
  // name turned into 16-bit units (answers the units' count).
  static uint32_t sourceCharset(const FILTERtag *filter);
  static uint32_t widenSourceText(const char *text, uint32_t bytes, uint32_t charset, DataBuffer<uint16_t> &units);

  uint32_t storePropertyString(std::unique_ptr<PropertyString> string, int32_t count);
  void endPalette(void (*routine)(VChunker &, const uint32_t *, uint32_t));

  const CHANGEITEMMAPtag &changeItems_;
  uint32_t runNumber_ = 0;
  uint32_t changeItemId_ = 0;
  uint32_t textItemId_ = 0;
  uint32_t textOffset_ = 0;
  uint32_t nextPropertyStringId_ = 0;
  csbmdata bitmap_{};
  uint32_t alphaScanLineCount_ = 0;
  uint16_t fieldIndex_ = 0;
  uint16_t columnCount_ = 0;
  uint32_t cellCount_ = 0;
  uint32_t charSpacing_ = 0;
  uint16_t *textBuffer_;
  uint32_t textLength_ = 0;
  // While the buffered text has come in one-byte units only, it is kept
  // here alone, as it came; a 16-bit unit widens it into textBuffer_.
  uint8_t *byteBuffer_;
  // The buffer's bytes lent to the text node made of them: recalled before
  // new text is written over them.
  TextLoan byteLoan_;
  bool textInBytes_ = false;
  // Every byte kept there is in 0x20..0x7F (told as they are copied in).
  bool bytesPrintable_ = false;
  uint32_t pending_ = 0;
  DataBuffer<uint32_t> palette_;
  DataBuffer<uint8_t> tileBuffer_;
  struct EmptyCellRun {
    uint32_t pending = 0;
    uint16_t count = 0;
    uint16_t w2 = 0;
    uint32_t w3 = 0;
    uint32_t w4 = 0;
  } emptyCells_;
  void *exportHandle_ = nullptr;

  // The maps only refer; these lists own, so a replaced entry stays valid
  // for the other map still holding it.
  std::vector<std::unique_ptr<PropertyString>> propertyStrings_;
  DwordHashMap<PropertyString *> propertyById_{127};
  DwordHashMap<PropertyString *> propertyByChangeItem_{127};
  std::vector<std::unique_ptr<SOFONTENTRYtag>> fontList_;
  DwordHashMap<SOFONTENTRYtag *> fontById_{127};
  std::vector<std::unique_ptr<SOGRADIENTtag>> gradients_;
  DwordHashMap<SOGRADIENTtag *> gradientById_{127};
  struct TagEntry {
    uint32_t tag;
    uint32_t value;
  };
  TagEntry tagStack_[TAG_STACK_DEPTH] = {};
  uint32_t tagDepth_ = 0;
  DataBuffer<uint16_t> fieldTypes_;
  uint32_t unbuiltCalls_ = 0;
  uint32_t droppedTextUnits_ = 0;
};
