#include "engine/resources/maps/TransformMap.h"

#include "engine/contexts/ContextStack.h"
#include "vocabulary/draw/DrawElements.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

constexpr int32_t CACHE_BUCKETS = 127;

// The ratio in per cent (a percentage holds the number its text shows, so
// 2:1 is 200); nothing for a zero denominator.
void setRatio(DrAffineTransform &transform, uint32_t ratio, void (DrAffineTransform::*setter)(const Percent &)) {
  const uint32_t denominator = ratio & 0xFFFFu;
  if (denominator == 0) return;
  (transform.*setter)(Percent(static_cast<float>(ratio >> 16) / static_cast<float>(denominator) * 100.0f));
}

}  // namespace

TransformMap::TransformMap(ResourceServices &services)
    : ResourceFactory(services), cachesByParent_(CACHE_BUCKETS) {}

TransformMap::~TransformMap() { freeCaches(); }

NodeReference *TransformMap::createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y,
                                             float angle) {
  XNode *parent = stack().openNode(DrTransformTable::NODE_INFO);
  if (parent == nullptr) return nullptr;
  XNode *result = nullptr;
  if (records != nullptr) {
    for (int32_t i = count - 1; i >= 0; --i) {
      DrAffineTransform *transform = createTransform(records[i], *parent);
      if (transform == nullptr) continue;
      result = transform;
      parent = transform;
    }
  }
  if (angle != 0.0f) {
    DrAffineTransform *rotation = createRotationTransform(x, y, angle, *parent);
    if (rotation != nullptr) result = rotation;
  }
  return result != nullptr ? result->getNodeReference() : nullptr;
}

DrAffineTransform *TransformMap::createTransform(const SOTRANSFORMtag &record, XNode &parent) {
  if ((record.flags & SOTRANSFORMtag::ANY) == 0) return nullptr;
  TransformCache &cache = getTransformMap(parent);
  SOTRANSFORMtag key = record;
  DrAffineTransform *cached = cache.get(&key);
  if (cached != nullptr) return cached;

  XNode *node = stack().createXNode(DrAffineTransform::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return nullptr;
  DrAffineTransform &transform = *static_cast<DrAffineTransform *>(node);
  const uint32_t flags = record.flags;
  if (flags & SOTRANSFORMtag::USES_ORIGIN) setOrigin(transform, record.origin);
  if (flags & SOTRANSFORMtag::OFFSET_X) setOffsetX(transform, record.offsetX);
  if (flags & SOTRANSFORMtag::OFFSET_Y) setOffsetY(transform, record.offsetY);
  if (flags & SOTRANSFORMtag::ROTATION) setRotation(transform, record.rotation);
  if (flags & SOTRANSFORMtag::SCALE_X) setScaleX(transform, record.scaleX);
  if (flags & SOTRANSFORMtag::SCALE_Y) setScaleY(transform, record.scaleY);
  if (flags & SOTRANSFORMtag::SKEW_X) setSkewX(transform, record.skewX);
  if (flags & SOTRANSFORMtag::SKEW_Y) setSkewY(transform, record.skewY);
  parent.appendChild(transform);
  transform.getNodeReference();
  transform.attributesDone();
  cache.put(new SOTRANSFORMtag(record), &transform);
  return &transform;
}

DrAffineTransform *TransformMap::createRotationTransform(float x, float y, double angle, XNode &parent) {
  if (angle == 0.0) return nullptr;
  XNode *node = stack().createXNode(DrAffineTransform::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return nullptr;
  DrAffineTransform &transform = *static_cast<DrAffineTransform *>(node);
  transform.setOriginX(x);
  transform.setOriginY(y);
  transform.setRotation(Angle(static_cast<float>(angle), EAngularUnits::DEGREES));
  parent.appendChild(transform);
  transform.getNodeReference();
  transform.attributesDone();
  rotations_.add(&transform);
  return &transform;
}

TransformCache &TransformMap::getTransformMap(XNode &parent) {
  TransformCache *cache = cachesByParent_.get(parent.getId());
  if (cache == nullptr) {
    cache = new TransformCache(TransformCache::StructHashCodeProc, TransformCache::StructEqualsProc, CACHE_BUCKETS);
    cachesByParent_.put(parent.getId(), cache);
  }
  return *cache;
}

void TransformMap::setOrigin(DrAffineTransform &transform, const SOPOINTtag &origin) {
  transform.setOriginX(static_cast<float>(origin.x));
  transform.setOriginY(static_cast<float>(origin.y));
}

void TransformMap::setOffsetX(DrAffineTransform &transform, int32_t offset) {
  transform.setOffsetX(static_cast<float>(offset));
}

void TransformMap::setOffsetY(DrAffineTransform &transform, int32_t offset) {
  transform.setOffsetY(static_cast<float>(offset));
}

void TransformMap::setRotation(DrAffineTransform &transform, int32_t tenths) {
  transform.setRotation(getServices().createNormalizedAngle(tenths));
}

void TransformMap::setScaleX(DrAffineTransform &transform, uint32_t ratio) {
  setRatio(transform, ratio, &DrAffineTransform::setScaleX);
}

void TransformMap::setScaleY(DrAffineTransform &transform, uint32_t ratio) {
  setRatio(transform, ratio, &DrAffineTransform::setScaleY);
}

void TransformMap::setSkewX(DrAffineTransform &transform, uint32_t ratio) {
  setRatio(transform, ratio, &DrAffineTransform::setSkewX);
}

void TransformMap::setSkewY(DrAffineTransform &transform, uint32_t ratio) {
  setRatio(transform, ratio, &DrAffineTransform::setSkewY);
}

void TransformMap::close() {
  for (int32_t i = 0; i < rotations_.size(); ++i) rotations_.get(i)->producerRelease();
  rotations_.clear();
  // The chains stay open for records nested later; at the end they are
  // given up too, or the transform table could never be finished.
  const uint32_t cacheCount = cachesByParent_.count();
  TransformCache **caches = cachesByParent_.values();
  for (uint32_t i = 0; i < cacheCount; ++i) {
    const uint32_t transformCount = caches[i]->count();
    DrAffineTransform **transforms = caches[i]->values();
    for (uint32_t j = 0; j < transformCount; ++j) transforms[j]->producerRelease();
    delete[] transforms;
  }
  delete[] caches;
  freeCaches();
}

void TransformMap::freeCaches() {
  const uint32_t cacheCount = cachesByParent_.count();
  TransformCache **caches = cachesByParent_.values();
  for (uint32_t i = 0; i < cacheCount; ++i) {
    const uint32_t recordCount = caches[i]->count();
    SOTRANSFORMtag **records = caches[i]->keys();
    for (uint32_t j = 0; j < recordCount; ++j) delete records[j];
    delete[] records;
    delete caches[i];
  }
  delete[] caches;
  cachesByParent_.clear();
}
