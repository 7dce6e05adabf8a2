// What the engine's components ask of the running conversion, answered from
// the chunker: its context stack, its other components and the formatting
// state in force.  One object serves the resource factories and maps, the
// style state, the subdocuments, the number formats and the locators, so that they all see the
// same document.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/locators/LocatorOwner.h"
#include "engine/resources/maps/FontServices.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "engine/state/StyleEnvironment.h"
#include "engine/state/editors/CharStyleServices.h"
#include "engine/state/subdocs/SubdocRegistry.h"
#include "engine/state/trackers/StateTrackerServices.h"

class QuorChunker;

class EngineServices : public ResourceServices,
                       public StyleEnvironment,
                       public FormatSpecOwner,
                       public LocatorOwner,
                       public SubdocServices,
                       public StateTrackerServices,
                       public CharStyleServices,
                       public FontServices {
 public:
  // The drawing mode of a state that no change has touched.
  static constexpr uint32_t DEFAULT_DRAWING_MODE = 13;
  // The platform's Unicode character set.
  static constexpr uint32_t UNICODE_CHARSET = 0x14B00000u;
  // What the document calls answer while the platform cannot open embedded
  // objects as documents.
  static constexpr uint32_t DOCUMENT_CALLS_UNAVAILABLE = 15;

  explicit EngineServices(QuorChunker &chunker) : chunker_(chunker) {}

  // The chunker's context stack; only asked for while a document is open.
  ContextStack &getContextStack() override;
  Angle createNormalizedAngle(int32_t tenths) override;

  uint32_t getDrawingMode() override;
  const SOGRADIENTtag *getGradientById(uint32_t id) override;
  NodeReference *getVectorSaveTagObject(uint32_t id) override;
  PenFactory &getPenFactory() override;
  BrushFactory &getBrushFactory() override;
  HatchFactory &getHatchFactory() override;
  LinetypeFactory &getLinetypeFactory() override;
  GradientFactory &getGradientFactory() override;

  StyleRegistry &getStyleRegistry() override;
  NodeReference *createNullBrush() override;
  NodeReference *createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue) override;
  NodeReference *createNullPen() override;
  NodeReference *createPen(NodeReference *brush, NodeReference *lineType, int32_t width) override;
  NodeReference *createPredefinedLinetype(const EPredefinedLineType &type) override;
  NodeReference *createNullBorder() override;
  NodeReference *createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) override;

  NodeReference *getActiveCharStyle() override;
  NodeReference *getNegativeRedCharStyle() override;
  const DateFactory *getDateFactory() override;

  bool getPropertyString(uint32_t changeItem, WString &text, uint32_t &charset,
                         DataBuffer<uint16_t> &units) override;
  void convertToUnicode(const WString &text, uint32_t charset, WString &out) override;
  uint32_t getDefaultCharset() override;
  uint32_t getSectionNodeId(uint32_t section) override;
  void *getExportHandle() override;
  uint32_t openDocument(void **document, uint32_t specType, const void *spec, uint32_t flags) override;
  uint32_t setDocumentOption(void *document, uint32_t id, const void *data, uint32_t size) override;
  uint32_t getDocumentFilter(void *document, void **filter) override;
  void closeDocument(void *document) override;

  NodeReference *getCounterStyle(const ECounterType &type) override;

  NodeReference *createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y,
                                 float angle) override;
  NodeReference *createBrush(const SOLOGBRUSHtag &brush, uint32_t backColor, int32_t backMode) override;
  NodeReference *createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                               int32_t entryCount) override;

  StyleEnvironment &getStyleEnvironment() override { return *this; }
  CharStyleServices &getCharStyleServices() override { return *this; }
  void setCounterStyle(const ECounterType &type, NodeReference *style) override;
  SpreadsheetState *createSpreadsheetState(ChunkerStateTracker &owner) override;

  FontServices &getFontServices() override { return *this; }
  bool isFullStyleAttribution() override;
  void onEditCharStyle() override;
  bool areFontGroupsSuppressed() override;

 private:
  EngineServices(const EngineServices &) = delete;
  EngineServices &operator=(const EngineServices &) = delete;
  QuorChunker &chunker_;
};
