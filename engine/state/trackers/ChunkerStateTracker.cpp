#include "engine/state/trackers/ChunkerStateTracker.h"

#include <cstring>

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/state/StyleEnvironment.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/SpreadsheetState.h"
#include "types/Enumerations.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"

ChunkerStateTracker::ChunkerStateTracker(StateTrackerServices &services)
    : services_(&services),
      charEditor_(services.getStyleEnvironment(), services.getCharStyleServices()),
      paraEditor_(services.getStyleEnvironment(), *this),
      drawEditor_(services.getStyleEnvironment(), *this),
      cellEditor_(services.getStyleEnvironment(), *this),
      columnEditor_(services.getStyleEnvironment()),
      polyTracker_(services.getContextStack(), *this) {}

ChunkerStateTracker::ChunkerStateTracker(const ChunkerStateTracker &other)
    : services_(other.services_),
      charEditor_(other.charEditor_),
      paraEditor_(other.paraEditor_, *this),
      drawEditor_(other.services_->getStyleEnvironment(), *this),
      cellEditor_(other.services_->getStyleEnvironment(), *this),
      columnEditor_(other.services_->getStyleEnvironment()),
      polyTracker_(other.services_->getContextStack(), *this) {
  charset_ = other.charset_;
  language_ = other.language_;
}

ChunkerStateTracker::~ChunkerStateTracker() {
  freeDrawingArrays();
  delete fieldMap_;
  delete spreadsheet_;
  dropChartParts();
}

// Editors and the state made on first use.

FontServices &ChunkerStateTracker::getFontServices() { return services_->getCharStyleServices().getFontServices(); }

bool ChunkerStateTracker::isFullStyleAttribution() {
  return services_->getCharStyleServices().isFullStyleAttribution();
}

void ChunkerStateTracker::onEditCharStyle() { services_->getCharStyleServices().onEditCharStyle(); }

NodeReference *ChunkerStateTracker::getCellBrush() {
  return spreadsheet_ != nullptr ? spreadsheet_->getCellBrush() : nullptr;
}

FieldMap &ChunkerStateTracker::getFieldMap() {
  if (fieldMap_ == nullptr) {
    const DateFactory *dates = services_->getDateFactory();
    if (dates == nullptr) throw QelErrException(18, "The field map needs the engine's date factory");
    fieldMap_ = new FieldMap(stack(), *dates);
  }
  return *fieldMap_;
}

SpreadsheetState *ChunkerStateTracker::getSpreadsheetStateTracker() {
  if (spreadsheet_ == nullptr) spreadsheet_ = services_->createSpreadsheetState(*this);
  return spreadsheet_;
}

void ChunkerStateTracker::applyCounterStyle(TxCounterStyle *style) {
  TxParaStyle *paragraph = paraEditor_.editStyle();
  if (style == nullptr) {
    paragraph->removeCounterStyle();
    return;
  }
  NodeReference *reference = style->getNodeReference();
  paragraph->setCounterStyle(*reference);
  if (const ECounterType *type = style->getType()) services_->setCounterStyle(*type, reference);
}

void ChunkerStateTracker::applyStyle(NodeReference &reference) {
  XNode *node = reference.getNode();
  if (node == nullptr) return;
  const XNodeInfo *element = &node->getNodeInfo();
  if (element == &TxParaStyle::NODE_INFO) {
    paraEditor_.applyStyle(static_cast<TxParaStyle *>(node));
  } else if (element == &TxCharStyle::NODE_INFO) {
    charEditor_.applyStyle(static_cast<TxCharStyle *>(node));
  } else if (element == &TxCounterStyle::NODE_INFO) {
    applyCounterStyle(static_cast<TxCounterStyle *>(node));
  } else if (element == &SsCellStyle::NODE_INFO) {
    cellEditor_.applyStyle(static_cast<SsCellStyle *>(node));
  } else if (element == &DrDrawStyle::NODE_INFO) {
    drawEditor_.applyStyle(static_cast<DrDrawStyle *>(node));
  }
}

NodeReference *ChunkerStateTracker::getNegativeRedCharStyle() {
  NodeReference *active = charEditor_.getActiveStyle();
  NodeReference *red = services_->getStyleEnvironment().createSolidRGBBrush(0xFF, 0, 0);
  if (red == nullptr) return nullptr;
  XNode *node = stack().createXNode(TxCharStyle::NODE_INFO, StyleRegistry::NO_ID);
  if (node == nullptr) return nullptr;
  auto *style = static_cast<TxCharStyle *>(node);
  if (active != nullptr && active->getNode() != nullptr) style->setBasedon(*active);
  style->setTextBrush(*red);
  TxCharStyle *saved = nullptr;
  try {
    saved = services_->getStyleEnvironment().getStyleRegistry().saveCharStyle(*style, false);
  } catch (...) {
    delete style;
    throw;
  }
  delete style;
  return saved != nullptr ? saved->getNodeReference() : nullptr;
}

NodeReference *ChunkerStateTracker::getCurrentCounter(const ECounterType &type) const {
  return counters_.get(static_cast<int32_t>(type.getValue()));
}

void ChunkerStateTracker::setCurrentCounter(const ECounterType &type, NodeReference *counter) {
  int32_t index = static_cast<int32_t>(type.getValue());
  if (counter == nullptr) {
    counters_.remove(index);
  } else {
    counters_.set(index, counter);
  }
}

void ChunkerStateTracker::onPageAttributeChange() {
  if (stack().isNodeOpen(TxR::NODE_INFO)) stack().releaseNode(TxR::NODE_INFO);
}

// Tables.

void ChunkerStateTracker::startTableRows() {
  cellStyles_.clear();
  cells_.clear();
  newRow_ = true;
  nextCell_ = 0;
}

void ChunkerStateTracker::beginTable() { startTableRows(); }

void ChunkerStateTracker::endTable() { startTableRows(); }

void ChunkerStateTracker::addTableCellStyle(TxCellStyle &style) {
  if (newRow_) {
    cellStyles_.clear();
    newRow_ = false;
  }
  cellStyles_.add(style.getNodeReference());
  assignTableCellStyles(false);
}

void ChunkerStateTracker::addTableCell(TxCell &cell) {
  cells_.add(&cell);
  assignTableCellStyles(false);
}

void ChunkerStateTracker::endTableRow() { assignTableCellStyles(true); }

NodeReference *ChunkerStateTracker::getEmptyCellStyle() {
  if (emptyCellStyle_ == nullptr) {
    if (stack().createNode(TxCellStyle::NODE_INFO) == nullptr) {
      throw QelErrException(15, "TxCellStyle is null in ChunkerStateTracker::assignTableCellStyles");
    }
    emptyCellStyle_ = stack().releaseNode(TxCellStyle::NODE_INFO);
  }
  return emptyCellStyle_;
}

namespace {

// Taking a cell off the stack completes its paragraphs but leaves their
// release to whoever holds the cell: released before it, they and the cell
// go once written, instead of staying until the document ends.
void releaseCompleteChildren(XNode &node) {
  for (int32_t i = 0; i < node.getChildCount(); ++i) {
    XNode *child = node.getChildNode(i);
    if (child == nullptr || child->isProducerReleased() || !child->isNodeAttached()) continue;
    if (!child->areAttributesDone() || !child->areAllChildrenAttached()) continue;
    releaseCompleteChildren(*child);
    child->producerRelease();
  }
}

}  // namespace

void ChunkerStateTracker::assignTableCellStyles(bool rowEnd) {
  if (!rowEnd) {
    if (newRow_) return;
    for (; nextCell_ < cellStyles_.size() && nextCell_ < cells_.size(); ++nextCell_) {
      TxCell &cell = *cells_.get(nextCell_);
      if (cell.areAttributesDone()) continue;
      cell.setStyle(*cellStyles_.get(nextCell_));
      cell.attributesDone();
    }
    return;
  }
  // A row whose styles never came takes those of the row before.
  for (; nextCell_ < cells_.size(); ++nextCell_) {
    TxCell &cell = *cells_.get(nextCell_);
    if (cell.areAttributesDone()) continue;
    NodeReference *style = nextCell_ < cellStyles_.size() ? cellStyles_.get(nextCell_) : getEmptyCellStyle();
    cell.setStyle(*style);
  }
  // A cell still open in its context (the row's attributes closed at the
  // end of a read, the cell not yet ended) is released when its context
  // ends it: released here, it could be written and freed under it.
  for (int32_t i = 0; i < cells_.size(); ++i) {
    TxCell &cell = *cells_.get(i);
    if (cell.isProducerReleased() || stack().isOpenNode(cell)) continue;
    releaseCompleteChildren(cell);
    cell.producerRelease();
  }
  cells_.clear();
  newRow_ = true;
  nextCell_ = 0;
}

// Transforms, brush and palette.

namespace {

// Replaces an owned array by a copy of count records; none for no records.
template <class T>
int32_t replaceCopy(T *&owned, const T *records, int32_t count) {
  delete[] owned;
  owned = nullptr;
  if (records == nullptr || count <= 0) return 0;
  owned = new T[count];
  std::memcpy(owned, records, sizeof(T) * static_cast<size_t>(count));
  return count;
}

}  // namespace

void ChunkerStateTracker::setCurrentTransform(const SOTRANSFORMtag *records, int32_t count) {
  transformCount_ = replaceCopy(transforms_, records, count);
  cachedTransform_ = nullptr;
}

NodeReference *ChunkerStateTracker::getCurrentTransform() {
  if (cachedTransform_ == nullptr && transformCount_ > 0) {
    cachedTransform_ = services_->createTransform(transforms_, transformCount_, 0.0f, 0.0f, 0.0f);
  }
  return cachedTransform_;
}

NodeReference *ChunkerStateTracker::getRotatedTransform(float x, float y, float angle) {
  return services_->createTransform(transforms_, transformCount_, x, y, angle);
}

void ChunkerStateTracker::setCurrentLogBrush(const SOLOGBRUSHtag &brush) {
  logBrush_ = brush;
  cachedBrush_ = nullptr;
  drawEditor_.editStyle();
}

void ChunkerStateTracker::setDrawingBackColor(uint32_t color) {
  backColor_ = color;
  cachedBrush_ = nullptr;
  drawEditor_.editStyle();
}

void ChunkerStateTracker::setDrawingBackMode(int32_t mode) {
  backMode_ = mode;
  cachedBrush_ = nullptr;
  drawEditor_.editStyle();
}

NodeReference *ChunkerStateTracker::getDrawingBrush() {
  if (cachedBrush_ == nullptr) cachedBrush_ = services_->createBrush(logBrush_, backColor_, backMode_);
  return cachedBrush_;
}

void ChunkerStateTracker::setPalette(const uint32_t *colors, int32_t count) {
  paletteCount_ = replaceCopy(palette_, colors, count);
  // An alpha palette of the old size would be read past its end.
  replaceCopy<uint8_t>(alphaPalette_, nullptr, 0);
  cachedPalette_ = nullptr;
  drawEditor_.editStyle();
}

void ChunkerStateTracker::setAlphaPalette(const uint8_t *alpha, int32_t count) {
  if (count != paletteCount_) {
    throw QelErrException(15, "Alpha palette must be the same size as the main palette");
  }
  replaceCopy(alphaPalette_, alpha, count);
  cachedPalette_ = nullptr;
  drawEditor_.editStyle();
}

NodeReference *ChunkerStateTracker::getCurrentPalette() {
  if (cachedPalette_ == nullptr && paletteCount_ > 0) {
    cachedPalette_ = services_->createPalette(palette_, alphaPalette_, paletteCount_, paletteCount_);
  }
  return cachedPalette_;
}

void ChunkerStateTracker::markCanvasDone() {
  if (canvasDone_) return;
  canvasDone_ = true;
  XNode *canvas = stack().openNode(DrCanvas::NODE_INFO);
  if (canvas == nullptr || canvas->areAttributesDone()) return;
  NodeReference *palette = getCurrentPalette();
  if (palette != nullptr) static_cast<DrCanvas *>(canvas)->setPalette(*palette);
  canvas->attributesDone();
}

void ChunkerStateTracker::setBitmapHeader(const tagSOBITMAPHEADER &header) {
  bitmapHeader_ = header;
  bitmapHeaderSet_ = true;
}

// Charts.

void ChunkerStateTracker::addChartNode(XNode &node) {
  if (!stack().isContextStarted(CONTEXT_CHART_SECTION)) return;
  const XNodeInfo *element = &node.getNodeInfo();
  if (element == &ChBarGraphStyle::NODE_INFO || element == &ChHiloGraphStyle::NODE_INFO ||
      element == &ChPieGraphStyle::NODE_INFO) {
    if (graphStyle_ == nullptr) graphStyle_ = &node;
  } else if (element == &ChThreeDGraphStyle::NODE_INFO) {
    if (threeDGraphStyle_ == nullptr) threeDGraphStyle_ = &node;
  } else if (element == &ChLegend::NODE_INFO) {
    if (legend_ == nullptr) legend_ = &node;
  } else if (element == &ChTitle::NODE_INFO) {
    titles_.add(&node);
  } else if (element == &ChAxis::NODE_INFO) {
    axes_.add(&node);
  } else if (element == &ChSeries::NODE_INFO) {
    series_.add(&node);
  } else if (element == &ChCategory::NODE_INFO) {
    categories_.add(&node);
  }
}

namespace {

void handOver(ChGraph &graph, XNode *part) {
  if (part == nullptr) return;
  if (!part->isNodeAttached()) graph.appendChild(*part);
  if (!part->isProducerReleased()) part->producerRelease();
}

void handOver(ChGraph &graph, ArrayList<XNode *> &parts) {
  for (int32_t i = 0; i < parts.size(); ++i) handOver(graph, parts.get(i));
  parts.clear();
}

// A kept part never attached has no other owner.
void drop(XNode *&part) {
  if (part != nullptr && !part->isNodeAttached()) delete part;
  part = nullptr;
}

void drop(ArrayList<XNode *> &parts) {
  for (int32_t i = 0; i < parts.size(); ++i) drop(parts.get(i));
  parts.clear();
}

}  // namespace

void ChunkerStateTracker::finishChart(ChGraph &graph) {
  handOver(graph, graphStyle_);
  graphStyle_ = nullptr;
  handOver(graph, threeDGraphStyle_);
  threeDGraphStyle_ = nullptr;
  handOver(graph, titles_);
  handOver(graph, legend_);
  legend_ = nullptr;
  handOver(graph, axes_);
  handOver(graph, series_);
  handOver(graph, categories_);
}

bool ChunkerStateTracker::isChartPart(const XNode &node) const {
  XNode *part = const_cast<XNode *>(&node);
  return part == graphStyle_ || part == threeDGraphStyle_ || part == legend_ || titles_.indexOf(part) >= 0 ||
         axes_.indexOf(part) >= 0 || series_.indexOf(part) >= 0 || categories_.indexOf(part) >= 0;
}

bool ChunkerStateTracker::hasChartParts() const {
  return graphStyle_ != nullptr || threeDGraphStyle_ != nullptr || legend_ != nullptr || titles_.size() > 0 ||
         axes_.size() > 0 || series_.size() > 0 || categories_.size() > 0;
}

void ChunkerStateTracker::takeKeptParts(Context &context, bool finishing) {
  if (!hasChartParts()) return;
  for (int32_t i = 0; i < context.getTrackerCount(); ++i) {
    ELEMENTTRACKERtag &tracker = context.getTracker(i);
    XNode *part = tracker.openNode;
    // An attached part has the tree for its owner: the context may release it.
    if (part == nullptr || part->isNodeAttached() || !isChartPart(*part)) continue;
    if (finishing) {
      context.getContextStack().suspendNode(tracker);
    } else {
      tracker.openNode = nullptr;
    }
  }
}

void ChunkerStateTracker::dropChartParts() {
  drop(graphStyle_);
  drop(threeDGraphStyle_);
  drop(titles_);
  drop(legend_);
  drop(axes_);
  drop(series_);
  drop(categories_);
}

// Sections.

void ChunkerStateTracker::freeDrawingArrays() {
  delete[] palette_;
  palette_ = nullptr;
  delete[] alphaPalette_;
  alphaPalette_ = nullptr;
  delete[] transforms_;
  transforms_ = nullptr;
}

void ChunkerStateTracker::sectionReset() {
  freeDrawingArrays();
  if (fieldMap_ != nullptr) fieldMap_->close();
  counters_.clear();
  dropChartParts();
  currentPointX_ = 0.0f;
  currentPointY_ = 0.0f;
  std::memset(&bitmapHeader_, 0, sizeof bitmapHeader_);
  bitmapY_ = 0;
  bitmapTileColumn_ = 0;
  bitmapTileRows_ = 0;
  paletteCount_ = 0;
  cachedPalette_ = nullptr;
  currentPath_.clear();
  cachedTransform_ = nullptr;
  transformCount_ = 0;
  backColor_ = NO_COLOR;
  backMode_ = 0;
  cachedBrush_ = nullptr;
  drawingMode_ = DEFAULT_DRAWING_MODE;
  clipMode_ = 0;
  usePaletteColors_ = false;
  charset_ = 0;
  language_ = nullptr;
  canvasDone_ = false;
  documentPropertyFormatTagId_ = NO_FORMAT_TAG;
  graphFrameFlags_ = DEFAULT_FRAME_FLAGS;
  legendFrameFlags_ = DEFAULT_FRAME_FLAGS;
  logBrush_ = SOLOGBRUSHtag{};
  tileInfo_ = SOTILEINFOtag{};
  charEditor_.reset();
  paraEditor_.reset();
  cellEditor_.reset();
  drawEditor_.reset();
  columnEditor_.reset();
  delete spreadsheet_;
  spreadsheet_ = nullptr;
}
