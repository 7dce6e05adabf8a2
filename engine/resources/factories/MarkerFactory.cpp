#include "engine/resources/factories/MarkerFactory.h"

#include "engine/contexts/ContextStack.h"
#include "vocabulary/draw/DrawElements.h"

MarkerFactory::MarkerFactory(ResourceServices &services) : ResourceFactory(services) {}

const EPredefinedMarker &MarkerFactory::getMarkerKind(uint32_t code) {
  typedef EPredefinedMarker M;
  static const EPredefinedMarker *const BY_KIND[] = {
      &M::CROSS, &M::NONE,  &M::BOX,   &M::DIAMOND, &M::CROSS,   &M::CIRCLE,     &M::DIAG_CROSS, &M::TRIANGLE, &M::STAR,
      &M::ASTERISK, &M::Y, &M::VTICK, &M::HTICK,   &M::VTICK_UP, &M::VTICK_DOWN, &M::HTICK_LEFT, &M::HTICK_RIGHT,
      &M::DOT};
  const uint32_t kind = code & 0xFF;
  if (kind >= sizeof(BY_KIND) / sizeof(BY_KIND[0])) return M::CROSS;
  return *BY_KIND[kind];
}

NodeReference *MarkerFactory::createPredefinedMarker(uint32_t code) {
  return createPredefinedMarker(getMarkerKind(code), (code & BOXED) != 0, (code & CIRCLED) != 0,
                                (code & FILLED) != 0, (code & UPSIDE_DOWN) != 0);
}

NodeReference *MarkerFactory::createPredefinedMarker(const EPredefinedMarker &kind, bool boxed, bool circled,
                                                     bool filled, bool upsideDown) {
  DrMarker *marker = static_cast<DrMarker *>(stack().createNode(DrMarker::NODE_INFO));
  if (marker == nullptr) return nullptr;
  marker->setPredefined(kind);
  if (boxed) marker->setBoxed(1);
  if (circled) marker->setCircled(1);
  if (filled) marker->setFilled(1);
  if (upsideDown) marker->setUpsideDown(1);
  return stack().releaseNode(DrMarker::NODE_INFO);
}
