// The conversion engine: the base chunker plus the output tree, its context
// stack, the engine's components and its options.  It decides
// where a read ends, starts and completes the tree, and (through the
// exported functions) turns every failure into a status.
#pragma once
#include <cstdint>

#include "engine/intake/VChunker.h"
#include "util/DataBuffer.h"

class XTree;
class XFragment;
class ChunkerContextStack;
class EngineServices;
class DateFactory;
class BorderFactory;
class BrushFactory;
class GradientFactory;
class PaletteFactory;
class PenFactory;
class HatchFactory;
class LinetypeFactory;
class UnderlineFactory;
class MarkerFactory;
class StyleRegistry;
class SubdocRegistry;
class TransformMap;
class CounterInfoMap;
class FormatSpecMap;
class LocatorMap;
class FrameMap;
class QuorChunker;

// Base of the engine's helper objects: each is made with the chunker at the
// start of a document and deleted by it at the end.
class QuorChunkerComponent {
 public:
  explicit QuorChunkerComponent(QuorChunker &chunker) : chunker_(chunker) {}
  virtual ~QuorChunkerComponent() = default;
  QuorChunker &getChunker() const { return chunker_; }

 private:
  QuorChunker &chunker_;
};

// File type ids of the host platform.
constexpr uint32_t FILE_TYPE_BMP = 1500;
constexpr uint32_t FILE_TYPE_GIF = 1503;
constexpr uint32_t FILE_TYPE_JPEG = 1535;
constexpr uint32_t FILE_TYPE_PNG = 1574;
constexpr uint32_t FILE_TYPE_WBMP = 1603;
constexpr uint32_t FILE_TYPE_ALL = 1997;
constexpr uint32_t FILE_TYPE_NONE = 1998;

class QuorChunker : public VChunker {
 public:
  QuorChunker();
  ~QuorChunker() override;

  uint32_t componentSection(FILTERtag *record, void *xo) override;
  uint32_t componentRead(FILTERtag *record, void *xo) override;
  void setComponentOptions(void *exportHandle) override;
  bool queryBreak(uint16_t type) override;
  bool writeByteText(const uint8_t *bytes, uint32_t count, bool printable, uint16_t *units) override;

  // The end-of-document break has been translated.
  void done() { done_ = 1; }
  bool isDone() const { return done_ != 0; }
  bool isSectionPending() const { return sectionPending_ != 0; }
  // The document has been completed and its tree deleted.
  bool isDocumentComplete() const { return complete_ != 0; }

  XTree *getTree() const { return tree_; }
  // The most output nodes alive at once in the last conversion, also once
  // its tree is gone.
  int32_t getPeakLiveNodeCount() const;
  // The most node references alive at once.
  int32_t getPeakLiveReferenceCount() const;
  // Null outside a document.
  ChunkerContextStack *getContextStack() const { return contextStack_; }
  // What the components ask of the conversion; lives as long as the engine.
  EngineServices &getServices() const { return *services_; }

  BorderFactory *getBorderFactory() const { return borderFactory_; }
  BrushFactory *getBrushFactory() const { return brushFactory_; }
  GradientFactory *getGradientFactory() const { return gradientFactory_; }
  PaletteFactory *getPaletteFactory() const { return paletteFactory_; }
  PenFactory *getPenFactory() const { return penFactory_; }
  HatchFactory *getHatchFactory() const { return hatchFactory_; }
  LinetypeFactory *getLinetypeFactory() const { return linetypeFactory_; }
  UnderlineFactory *getUnderlineFactory() const { return underlineFactory_; }
  MarkerFactory *getMarkerFactory() const { return markerFactory_; }
  StyleRegistry *getStyleRegistry() const { return styleRegistry_; }
  SubdocRegistry *getSubdocRegistry() const { return subdocRegistry_; }
  TransformMap *getTransformMap() const { return transformMap_; }
  DateFactory *getDateFactory() const { return dateFactory_; }
  CounterInfoMap *getCounterInfoMap() const { return counterInfoMap_; }
  FormatSpecMap *getFormatSpecMap() const { return formatSpecMap_; }
  LocatorMap *getLocatorMap() const { return locatorMap_; }
  FrameMap *getFrameMap() const { return frameMap_; }

  // Options.
  bool shouldFullyAttributeStyles() const { return fullStyleAttribution_ != 0; }
  bool shouldRemoveCurrentPoint() const { return removeCurrentPoint_ != 0; }
  bool shouldRemoveFontGroups() const { return removeFontGroups_ != 0; }
  bool shouldIncludeTextOffsets() const { return includeTextOffsets_ != 0; }
  const DataBuffer<uint32_t> &getExtractList() const { return extractList_; }
  const DataBuffer<uint32_t> &getConvertList() const { return convertList_; }
  uint16_t getGraphicOutputFormat() const { return graphicOutputFormat_; }
  bool enableEmbeddingProcessing() const { return embeddingProcessing_ != 0; }
  uint32_t getGraphicOutputDPI() const { return graphicDpi_; }
  uint32_t getGraphicSizeMethod() const { return graphicSizeMethod_; }
  uint32_t getGraphicSizeLimit() const { return graphicSizeLimit_; }
  uint32_t getGraphicWidthLimit() const { return graphicWidthLimit_; }
  uint32_t getGraphicHeightLimit() const { return graphicHeightLimit_; }
  bool getGIFInterlaced() const { return gifInterlaced_ != 0; }
  uint32_t getJPEGQuality() const { return jpegQuality_; }
  uint16_t getUnmappableChar() const { return unmappableChar_; }
  bool shouldUseWideOutputNames() const { return wideOutputNames_ != 0; }
  uint32_t getCallbackMask() const { return callbackMask_; }

 private:
  void initialize(void *xo);
  void finish();
  void deinitialize();
  void createComponents();
  void deleteComponents();
  bool xoAsksForBreak();
  void sectionStarted();
  void releaseEmbeddings();

  XTree *tree_ = nullptr;
  // The root's fragment, where the XO tree's break answers are kept; found
  // at the first query.
  XFragment *document_ = nullptr;
  int32_t peakLiveNodes_ = 0;
  int32_t peakLiveReferences_ = 0;
  ChunkerContextStack *contextStack_ = nullptr;
  uint32_t done_ = 0;
  uint32_t sectionPending_ = 0;
  uint32_t complete_ = 0;
  // Set once the filter has been read in this document.
  uint32_t contentRead_ = 0;
  // The last read gave in to the XO tree's break having done nothing else:
  // the next one reads the filter without asking.
  uint32_t readOwed_ = 0;
  EngineServices *services_;

  BorderFactory *borderFactory_ = nullptr;
  BrushFactory *brushFactory_ = nullptr;
  GradientFactory *gradientFactory_ = nullptr;
  PaletteFactory *paletteFactory_ = nullptr;
  PenFactory *penFactory_ = nullptr;
  HatchFactory *hatchFactory_ = nullptr;
  LinetypeFactory *linetypeFactory_ = nullptr;
  UnderlineFactory *underlineFactory_ = nullptr;
  MarkerFactory *markerFactory_ = nullptr;
  StyleRegistry *styleRegistry_ = nullptr;
  SubdocRegistry *subdocRegistry_ = nullptr;
  TransformMap *transformMap_ = nullptr;
  DateFactory *dateFactory_ = nullptr;
  CounterInfoMap *counterInfoMap_ = nullptr;
  FormatSpecMap *formatSpecMap_ = nullptr;
  LocatorMap *locatorMap_ = nullptr;
  FrameMap *frameMap_ = nullptr;

  uint32_t fullStyleAttribution_ = 0;
  uint32_t removeCurrentPoint_ = 0;
  uint32_t removeFontGroups_ = 1;
  uint32_t includeTextOffsets_ = 0;
  DataBuffer<uint32_t> extractList_;
  DataBuffer<uint32_t> convertList_;
  uint16_t graphicOutputFormat_ = FILE_TYPE_JPEG;
  uint32_t embeddingProcessing_ = 1;
  uint32_t graphicDpi_ = 96;
  uint32_t graphicSizeMethod_ = 1;
  uint32_t graphicSizeLimit_ = 0;
  uint32_t graphicWidthLimit_ = 0;
  uint32_t graphicHeightLimit_ = 0;
  uint32_t gifInterlaced_ = 1;
  uint32_t jpegQuality_ = 100;
  uint16_t unmappableChar_ = 42;
  uint32_t wideOutputNames_ = 0;
  uint32_t callbackMask_ = 0xFFFFFFFFu;
};
