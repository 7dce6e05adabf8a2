// The formatting state the translation routines carry between content
// changes: current list counters, charset and language, the drawing state
// (transforms, brush, palette, current point, path, modes), bitmap and tile
// headers, the pairing of table cells with their styles and the chart parts
// collected until their graph is complete, and the five style editors.
// Shared resources are made on first use and cached until the state they
// come from changes.  The tracker is also what its editors ask for the
// character editor, the counter state and the brushes in force.
#pragma once
#include <cstdint>

#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/editors/ColumnStyleEditor.h"

#include "engine/intake/SoRecords.h"
#include "engine/resources/factories/SoDrawingRecords.h"
#include "engine/resources/maps/SoTransform.h"
#include "engine/state/trackers/PolyTracker.h"
#include "engine/state/trackers/SoTrackerRecords.h"
#include "engine/state/trackers/StateTrackerServices.h"
#include "types/Lengths.h"
#include "util/ArrayList.h"
#include "util/IndexedList.h"

class Context;
class ChGraph;
class ECounterType;
class FieldMap;
class SpreadsheetState;
class TxCounterStyle;
class ELanguage;
class NodeReference;
class TxCell;
class TxCellStyle;
class XNode;

class ChunkerStateTracker : public StyleEditorServices {
 public:
  static constexpr uint32_t NO_COLOR = 0xFFFFFFFFu;
  static constexpr uint32_t NO_FORMAT_TAG = 0xFFFFFFFFu;
  static constexpr int32_t DEFAULT_DRAWING_MODE = 13;
  static constexpr uint32_t DEFAULT_FRAME_FLAGS = 3;

  explicit ChunkerStateTracker(StateTrackerServices &services);
  // A context that inherits elements starts from the character and
  // paragraph editors, the charset and the language of its parent; the
  // drawing, table and chart state starts afresh.
  ChunkerStateTracker(const ChunkerStateTracker &other);
  ~ChunkerStateTracker() override;
  ChunkerStateTracker &operator=(const ChunkerStateTracker &) = delete;

  StateTrackerServices &getServices() const { return *services_; }
  PolyTracker &getPolyTracker() { return polyTracker_; }

  // The style editors.
  // (The character editor's getter is the editors' own, below.)
  ParaStyleEditor &getParaStyleEditor() { return paraEditor_; }
  DrawStyleEditor &getDrawStyleEditor() { return drawEditor_; }
  CellStyleEditor &getCellStyleEditor() { return cellEditor_; }
  ColumnStyleEditor &getColumnStyleEditor() { return columnEditor_; }
  // The paragraph style takes the counter style (null unsets it), and the
  // counter map learns it for the style's type.
  void applyCounterStyle(TxCounterStyle *style);
  // The referenced style becomes the one in force in the editor of its
  // element; a released reference or another element does nothing.
  void applyStyle(NodeReference &reference);
  // A character style like the one in force with a solid red text brush;
  // the style in force stays.  Null when none can be made.
  NodeReference *getNegativeRedCharStyle();

  // Made on first use.
  FieldMap &getFieldMap();
  bool hasFieldMap() const { return fieldMap_ != nullptr; }
  // Null while the engine makes no spreadsheet state.
  SpreadsheetState *getSpreadsheetStateTracker();
  // Without making one.
  SpreadsheetState *findSpreadsheetStateTracker() const { return spreadsheet_; }

  // What the editors ask of their tracker.
  FontServices &getFontServices() override;
  bool isFullStyleAttribution() override;
  void onEditCharStyle() override;
  // Never null.
  CharStyleEditor *getCharStyleEditor() override { return &charEditor_; }
  void applyCounterStyle(TxCounterStyle &style) override { applyCounterStyle(&style); }
  NodeReference *getCellBrush() override;

  // Charset and language.
  // Asked by every text: inline.
  uint32_t getActiveCharset() const { return charset_ != 0 ? charset_ : services_->getDefaultCharset(); }
  void setCharset(uint32_t charset) { charset_ = charset; }
  const ELanguage *getActiveLanguage() const { return language_; }
  void setLanguage(const ELanguage *language) { language_ = language; }

  // Counters by type; 0 when none is current.
  NodeReference *getCurrentCounter(const ECounterType &type) const;
  // A null reference clears the type's entry.
  void setCurrentCounter(const ECounterType &type, NodeReference *counter);

  // Text after a page attribute change starts a new run.
  void onPageAttributeChange();

  // Tables: the i-th cell of a row takes the i-th cell style of the row,
  // whichever of the two arrives first.
  void beginTable();
  void endTable();
  void addTableCellStyle(TxCellStyle &style);
  void addTableCell(TxCell &cell);
  // The row's attributes are done: its remaining cells are styled and
  // released.
  void endTableRow();
  void assignTableCellStyles(bool rowEnd);
  void setTableRowStyle(NodeReference *style) { tableRowStyle_ = style; }
  NodeReference *getTableRowStyle() const { return tableRowStyle_; }

  uint32_t getDocumentPropertyFormatTagId() const { return documentPropertyFormatTagId_; }
  void setDocumentPropertyFormatTagId(uint32_t id) { documentPropertyFormatTagId_ = id; }

  // Drawing state.
  // The last path drawn, held until the next one: valid for an IDREF to
  // take it, not to be kept elsewhere.
  NodeReference *getCurrentPath() const { return currentPath_.get(); }
  void setCurrentPath(NodeReference &path) { currentPath_.set(&path); }
  float getCurrentPointX() const { return currentPointX_; }
  float getCurrentPointY() const { return currentPointY_; }
  void setCurrentPointX(float x) { currentPointX_ = x; }
  void setCurrentPointY(float y) { currentPointY_ = y; }
  int32_t getDrawingMode() const { return drawingMode_; }
  void setDrawingMode(int32_t mode) { drawingMode_ = mode; }
  int32_t getDrawingClipMode() const { return clipMode_; }
  void setDrawingClipMode(int32_t mode) { clipMode_ = mode; }
  const SOTILEINFOtag &getTileInfo() const { return tileInfo_; }
  void setTileInfo(const SOTILEINFOtag &info) { tileInfo_ = info; }
  bool getUsePaletteColors() const { return usePaletteColors_; }
  void setUsePaletteColors(bool on) { usePaletteColors_ = on; }
  Angle getBaselineAngle() const { return baselineAngle_; }
  void setBaselineAngle(const Angle &angle) { baselineAngle_ = angle; }

  // Transforms: the unrotated chain is cached until the records change.
  void setCurrentTransform(const SOTRANSFORMtag *records, int32_t count);
  NodeReference *getCurrentTransform();
  NodeReference *getRotatedTransform(float x, float y, float angle);

  // Brush: the drawing brush is cached until one of its parts changes.
  const SOLOGBRUSHtag &getCurrentLogBrush() const { return logBrush_; }
  void setCurrentLogBrush(const SOLOGBRUSHtag &brush);
  uint32_t getDrawingBackColor() const { return backColor_; }
  void setDrawingBackColor(uint32_t color);
  int32_t getDrawingBackMode() const { return backMode_; }
  void setDrawingBackMode(int32_t mode);
  NodeReference *getDrawingBrush() override;

  // Palette.
  const uint32_t *getPalette() const { return palette_; }
  const uint8_t *getAlphaPalette() const { return alphaPalette_; }
  int32_t getPaletteCount() const { return paletteCount_; }
  void setPalette(const uint32_t *colors, int32_t count);
  // The count must be the palette's.
  void setAlphaPalette(const uint8_t *alpha, int32_t count);
  NodeReference *getCurrentPalette();
  // Once per section: the open canvas takes the current palette.
  void markCanvasDone();

  // Bitmaps.
  // Null while no header is set.
  const tagSOBITMAPHEADER *getBitmapHeader() const { return bitmapHeaderSet_ ? &bitmapHeader_ : nullptr; }
  void setBitmapHeader(const tagSOBITMAPHEADER &header);
  int32_t getBitmapY() const { return bitmapY_; }
  void setBitmapY(int32_t y) { bitmapY_ = y; }
  // The column of the next tile in a band of tiles across the image.
  uint32_t getBitmapTileColumn() const { return bitmapTileColumn_; }
  void setBitmapTileColumn(uint32_t column) { bitmapTileColumn_ = column; }
  // Rows of the tile at the current column written so far: a tile narrower
  // than the image may come in pieces.
  uint32_t getBitmapTileRows() const { return bitmapTileRows_; }
  void setBitmapTileRows(uint32_t rows) { bitmapTileRows_ = rows; }
  int32_t getBitmapBitsPerPixel() const { return bitsPerPixel_; }
  void setBitmapBitsPerPixel(int32_t bits) { bitsPerPixel_ = bits; }

  // Charts: parts are kept while a chart section is open and handed to
  // their graph when it is finished.
  void addChartNode(XNode &node);
  void finishChart(ChGraph &graph);
  // Whether the node is one of the parts kept for the graph, and whether
  // any part is kept.
  bool isChartPart(const XNode &node) const;
  bool hasChartParts() const;
  // A part is kept from its creation, while it is still the open node of
  // its part context; a context that ends with it open would free it as a
  // node no one else holds.  The kept parts open in the context are taken
  // off it first: at its finish as the part's end routine takes them off
  // (kept for the graph); when it goes unfinished (a conversion torn down
  // mid-document) left to this tracker, which frees them with its parts.
  void takeKeptParts(Context &context, bool finishing);
  uint32_t getGraphFrameFlags() const { return graphFrameFlags_; }
  void setGraphFrameFlags(uint32_t flags) { graphFrameFlags_ = flags; }
  uint32_t getLegendFrameFlags() const { return legendFrameFlags_; }
  void setLegendFrameFlags(uint32_t flags) { legendFrameFlags_ = flags; }

  // Back to a section start; the table state, the bitmap header-set flag,
  // bits per pixel, the baseline angle and the poly tracker survive.
  void sectionReset();

 private:
  ContextStack &stack() const { return services_->getContextStack(); }
  NodeReference *getEmptyCellStyle();
  void startTableRows();
  void freeDrawingArrays();
  void dropChartParts();

  StateTrackerServices *services_;
  IndexedList<NodeReference *> counters_{32};
  CharStyleEditor charEditor_;
  ParaStyleEditor paraEditor_;
  DrawStyleEditor drawEditor_;
  CellStyleEditor cellEditor_;
  ColumnStyleEditor columnEditor_;
  FieldMap *fieldMap_ = nullptr;
  float currentPointX_ = 0.0f;
  float currentPointY_ = 0.0f;
  tagSOBITMAPHEADER bitmapHeader_{};
  bool bitmapHeaderSet_ = false;
  int32_t bitsPerPixel_ = 0;
  int32_t bitmapY_ = 0;
  uint32_t bitmapTileColumn_ = 0;
  uint32_t bitmapTileRows_ = 0;
  uint32_t *palette_ = nullptr;
  int32_t paletteCount_ = 0;
  uint8_t *alphaPalette_ = nullptr;
  NodeReference *cachedPalette_ = nullptr;
  NodeReferenceSlot currentPath_;
  NodeReference *cachedTransform_ = nullptr;
  SOTRANSFORMtag *transforms_ = nullptr;
  int32_t transformCount_ = 0;
  uint32_t backColor_ = NO_COLOR;
  int32_t backMode_ = 0;
  NodeReference *cachedBrush_ = nullptr;
  SOLOGBRUSHtag logBrush_{};
  int32_t drawingMode_ = DEFAULT_DRAWING_MODE;
  int32_t clipMode_ = 0;
  SOTILEINFOtag tileInfo_{};
  PolyTracker polyTracker_;
  bool usePaletteColors_ = false;
  uint32_t charset_ = 0;
  const ELanguage *language_ = nullptr;
  Angle baselineAngle_;
  bool canvasDone_ = false;
  ArrayList<NodeReference *> cellStyles_;
  NodeReference *emptyCellStyle_ = nullptr;
  bool newRow_ = false;
  ArrayList<TxCell *> cells_;
  int32_t nextCell_ = 0;
  NodeReference *tableRowStyle_ = nullptr;
  uint32_t documentPropertyFormatTagId_ = NO_FORMAT_TAG;
  XNode *graphStyle_ = nullptr;
  XNode *threeDGraphStyle_ = nullptr;
  ArrayList<XNode *> titles_;
  XNode *legend_ = nullptr;
  ArrayList<XNode *> axes_;
  ArrayList<XNode *> series_;
  ArrayList<XNode *> categories_;
  uint32_t graphFrameFlags_ = DEFAULT_FRAME_FLAGS;
  uint32_t legendFrameFlags_ = DEFAULT_FRAME_FLAGS;
  SpreadsheetState *spreadsheet_ = nullptr;
};
