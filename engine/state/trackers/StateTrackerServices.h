// What the formatting state tracker takes from the engine around it: the
// context stack, the registry's default charset, the resource makers its
// lazy caches call and the pending drawing style.  The chunker answers these
// from its own components; tests answer them with small stand-ins.
#pragma once
#include <cstdint>

class ContextStack;
class NodeReference;
class StyleEnvironment;
class StyleEditorServices;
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
  // Opens the drawing style for editing, so that the next drawing style
  // takes a changed brush or palette.
  virtual void editDrawStyle() = 0;

  // What the tracker's style editors are made with; null where the
  // conversion offers no styles (the editors are then not available).
  virtual StyleEnvironment *getStyleEnvironment() { return nullptr; }
  virtual StyleEditorServices *getStyleEditorServices() { return nullptr; }
};
