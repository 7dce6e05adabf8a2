// The engine's helper objects, made at the start of a document in field
// order and deleted in the same order at its end.
#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/GradientFactory.h"
#include "engine/resources/factories/HatchFactory.h"
#include "engine/resources/factories/LinetypeFactory.h"
#include "engine/resources/factories/MarkerFactory.h"
#include "engine/resources/factories/PaletteFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/resources/factories/UnderlineFactory.h"
#include "engine/resources/frames/FrameMap.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/resources/maps/TransformMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/subdocs/SubdocRegistry.h"
#include "util/DateFactory.h"

namespace {

template <class T>
void release(T *&component) {
  T *doomed = component;
  component = nullptr;
  delete doomed;
}

}  // namespace

void QuorChunker::createComponents() {
  EngineServices &services = *services_;
  borderFactory_ = new BorderFactory(services);
  brushFactory_ = new BrushFactory(services);
  gradientFactory_ = new GradientFactory(services);
  paletteFactory_ = new PaletteFactory(services);
  penFactory_ = new PenFactory(services);
  hatchFactory_ = new HatchFactory(services);
  linetypeFactory_ = new LinetypeFactory(services);
  underlineFactory_ = new UnderlineFactory(services);
  markerFactory_ = new MarkerFactory(services);
  styleRegistry_ = new StyleRegistry(services);
  subdocRegistry_ = new SubdocRegistry(services);
  transformMap_ = new TransformMap(services);
  dateFactory_ = new DateFactory();
  counterInfoMap_ = new CounterInfoMap(*contextStack_);
  formatSpecMap_ = new FormatSpecMap(services);
  locatorMap_ = new LocatorMap(services);
  frameMap_ = new FrameMap(services, *borderFactory_);
}

void QuorChunker::deleteComponents() {
  release(borderFactory_);
  release(brushFactory_);
  release(gradientFactory_);
  release(paletteFactory_);
  release(penFactory_);
  release(hatchFactory_);
  release(linetypeFactory_);
  release(underlineFactory_);
  release(markerFactory_);
  release(styleRegistry_);
  release(subdocRegistry_);
  release(transformMap_);
  release(dateFactory_);
  release(counterInfoMap_);
  release(formatSpecMap_);
  release(locatorMap_);
  release(frameMap_);
}
