// The document's affine transforms: each list of source transformation
// records becomes a chain of dr.affine_transform elements in the open
// dr.transform_table, the last record outermost, and drawing objects refer
// to the innermost one.  An equal record under the same parent element is
// made once, so equal lists share their chain.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/maps/SoTransform.h"
#include "util/ArrayList.h"
#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"

class DrAffineTransform;
class NodeReference;
class XNode;

typedef FastHashMap<SOTRANSFORMtag *, DrAffineTransform *> TransformCache;

class TransformMap : public ResourceFactory {
 public:
  explicit TransformMap(ResourceServices &services);
  ~TransformMap() override;

  // The innermost element of the chain for the records (the last record
  // outermost), with a rotation of angle degrees about (x, y) inside it when
  // the angle is not 0.  Null when no transform table is open or nothing
  // was selected.
  NodeReference *createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y, float angle);
  // The element of one record under the parent, made on first request; null
  // for a record that selects nothing.
  DrAffineTransform *createTransform(const SOTRANSFORMtag &record, XNode &parent);
  // A new element on every call; null for an angle of 0.
  DrAffineTransform *createRotationTransform(float x, float y, double angle, XNode &parent);
  TransformCache &getTransformMap(XNode &parent);

  void setOrigin(DrAffineTransform &transform, const SOPOINTtag &origin);
  void setOffsetX(DrAffineTransform &transform, int32_t offset);
  void setOffsetY(DrAffineTransform &transform, int32_t offset);
  void setRotation(DrAffineTransform &transform, int32_t tenths);
  // A ratio with a zero denominator leaves the attribute unset.
  void setScaleX(DrAffineTransform &transform, uint32_t ratio);
  void setScaleY(DrAffineTransform &transform, uint32_t ratio);
  void setSkewX(DrAffineTransform &transform, uint32_t ratio);
  void setSkewY(DrAffineTransform &transform, uint32_t ratio);

  // End of the document: every element made is released and the caches
  // are emptied.
  void close();

 private:
  void freeCaches();

  DwordHashMap<TransformCache *> cachesByParent_;
  ArrayList<DrAffineTransform *> rotations_;
};
