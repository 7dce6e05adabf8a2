// The engine's helper objects, made at the start of a document and deleted
// at its end, in this order.  A helper joins here when its step is built;
// until then its pointer stays null.
#include "engine/QuorChunker.h"
#include "util/DateFactory.h"

void QuorChunker::createComponents() {
  // borderFactory_, brushFactory_, gradientFactory_, paletteFactory_,
  // penFactory_, hatchFactory_, linetypeFactory_, underlineFactory_,
  // markerFactory_, styleRegistry_, subdocRegistry_, transformMap_:
  // not built yet.
  dateFactory_ = new DateFactory();
  // counterInfoMap_, formatSpecMap_, locatorMap_, frameMap_: not built yet.
}

void QuorChunker::deleteComponents() {
  delete dateFactory_;
  dateFactory_ = nullptr;
}
