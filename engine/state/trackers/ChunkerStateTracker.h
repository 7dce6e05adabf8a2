// The formatting state the translation routines carry between content
// changes: current list counters, charset and language, the drawing state
// (transforms, brush, palette, current point, path, modes), bitmap and tile
// headers, the pairing of table cells with their styles and the chart parts
// collected until their graph is complete.  Shared resources are made on
// first use and cached until the state they come from changes.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/intake/SoRecords.h"
#include "engine/resources/factories/SoDrawingRecords.h"
#include "engine/resources/maps/SoTransform.h"
#include "engine/state/trackers/PolyTracker.h"
#include "engine/state/trackers/SoTrackerRecords.h"
#include "engine/state/trackers/StateTrackerServices.h"
#include "types/Lengths.h"
#include "util/ArrayList.h"
#include "util/IndexedList.h"

class CellStyleEditor;
class CharStyleEditor;
class ChGraph;
class DrawStyleEditor;
class ECounterType;
class ParaStyleEditor;
class TxCounterStyle;
class ELanguage;
class NodeReference;
class TxCell;
class TxCellStyle;
class XNode;

class ChunkerStateTracker {
 public:
  static constexpr uint32_t NO_COLOR = 0xFFFFFFFFu;
  static constexpr uint32_t NO_FORMAT_TAG = 0xFFFFFFFFu;
  static constexpr int32_t DEFAULT_DRAWING_MODE = 13;
  static constexpr uint32_t DEFAULT_FRAME_FLAGS = 3;

  explicit ChunkerStateTracker(StateTrackerServices &services);
  // A context that inherits style starts from the charset and language of
  // its parent; the drawing, table and chart state starts afresh.
  ChunkerStateTracker(const ChunkerStateTracker &other);
  virtual ~ChunkerStateTracker();
  ChunkerStateTracker &operator=(const ChunkerStateTracker &) = delete;

  StateTrackerServices &getServices() const { return *services_; }
  PolyTracker &getPolyTracker() { return polyTracker_; }

  // The style editors, made on first use; throws 18 where the services
  // offer no styles.
  CharStyleEditor &getCharStyleEditor();
  ParaStyleEditor &getParaStyleEditor();
  CellStyleEditor &getCellStyleEditor();
  DrawStyleEditor &getDrawStyleEditor();
  // The referenced style becomes the one in force for its kind; a released
  // node or another element is ignored.
  void applyStyle(NodeReference &style);
  // The paragraph style edited names the counter style (null: none), and
  // the counters of the style's type follow it.
  void applyCounterStyle(TxCounterStyle *style);

  // Charset and language.
  uint32_t getActiveCharset() const;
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
  NodeReference *getCurrentPath() const { return currentPath_; }
  void setCurrentPath(NodeReference &path) { currentPath_ = &path; }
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
  NodeReference *getDrawingBrush();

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
  int32_t getBitmapBitsPerPixel() const { return bitsPerPixel_; }
  void setBitmapBitsPerPixel(int32_t bits) { bitsPerPixel_ = bits; }

  // Charts: parts are kept while a chart section is open and handed to
  // their graph when it is finished.
  void addChartNode(XNode &node);
  void finishChart(ChGraph &graph);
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

  void resetEditors();

  StateTrackerServices *services_;
  IndexedList<NodeReference *> counters_{32};
  std::unique_ptr<CharStyleEditor> charEditor_;
  std::unique_ptr<ParaStyleEditor> paraEditor_;
  std::unique_ptr<CellStyleEditor> cellEditor_;
  std::unique_ptr<DrawStyleEditor> drawEditor_;
  float currentPointX_ = 0.0f;
  float currentPointY_ = 0.0f;
  tagSOBITMAPHEADER bitmapHeader_{};
  bool bitmapHeaderSet_ = false;
  int32_t bitsPerPixel_ = 0;
  int32_t bitmapY_ = 0;
  uint32_t *palette_ = nullptr;
  int32_t paletteCount_ = 0;
  uint8_t *alphaPalette_ = nullptr;
  NodeReference *cachedPalette_ = nullptr;
  NodeReference *currentPath_ = nullptr;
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
};
