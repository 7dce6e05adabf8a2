// What the formatting state tracker takes from the engine around it: the
// context stack, the registry's default charset, the resource makers its
// lazy caches call, what its style editors are made with, the counter map
// and the spreadsheet state.  The chunker answers these from its own
// components; tests answer them with small stand-ins.
#pragma once
#include <cstdint>

class CharStyleServices;
class ChunkerStateTracker;
class ContextStack;
class DateFactory;
class ECounterType;
class NodeReference;
class SpreadsheetState;
class StyleEnvironment;
struct SOLOGBRUSHtag;
struct SOTRANSFORMtag;

class StateTrackerServices {
 public:
  virtual ~StateTrackerServices() = default;

  virtual ContextStack &getContextStack() = 0;
  // The charset used while the source has set none.
  virtual uint32_t getDefaultCharset() = 0;

  // The innermost transform of the chain for the records, rotated by angle
  // degrees about (x, y); null when nothing can be made.
  virtual NodeReference *createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y,
                                         float angle) = 0;
  virtual NodeReference *createBrush(const SOLOGBRUSHtag &brush, uint32_t backColor, int32_t backMode) = 0;
  virtual NodeReference *createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                                       int32_t entryCount) = 0;

  // What the five style editors are made with.
  virtual StyleEnvironment &getStyleEnvironment() = 0;
  virtual CharStyleServices &getCharStyleServices() = 0;
  // The counter map takes the counter style of a type.
  virtual void setCounterStyle(const ECounterType &type, NodeReference *style) = 0;
  // What the field map dates archive entries with; null when none.
  virtual const DateFactory *getDateFactory() = 0;
  // A spreadsheet state for the tracker; null while the engine makes none.
  virtual SpreadsheetState *createSpreadsheetState(ChunkerStateTracker &owner) = 0;
};
