// What the formatting state takes from the engine around it: the context
// stack, the style registry and the few shared resources the default styles
// refer to.  The chunker answers these from its own context stack and
// resource factories; tests answer them with small stand-ins.
#pragma once
#include <cstdint>

#include "types/Enumerations.h"
#include "types/Lengths.h"

class ContextStack;
class NodeReference;
class StyleRegistry;

class StyleEnvironment {
 public:
  virtual ~StyleEnvironment() {}

  virtual ContextStack &getContextStack() = 0;
  virtual StyleRegistry &getStyleRegistry() = 0;

  // Shared resources; each answers null when the current context cannot
  // make the element, and the caller then leaves its attribute unset.
  virtual NodeReference *createNullBrush() = 0;
  virtual NodeReference *createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual NodeReference *createNullPen() = 0;
  // A null brush or line type leaves that attribute of the pen unset; the
  // width is in twips.
  virtual NodeReference *createPen(NodeReference *brush, NodeReference *lineType, int32_t width) = 0;
  virtual NodeReference *createPredefinedLinetype(const EPredefinedLineType &type) = 0;
  virtual NodeReference *createNullBorder() = 0;
  virtual NodeReference *createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) = 0;

  // An angle of the source (tenths of a degree) in degrees, turned for the
  // axis directions of the drawing being read.
  virtual Angle createNormalizedAngle(int32_t tenths) = 0;
};
