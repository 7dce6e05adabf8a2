// Pens: of logical pens (once per distinct record), of border sides, of a
// brush and line type, and the one null pen.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/factories/SoDrawingRecords.h"
#include "util/FastHashMap.h"

class EPredefinedLineType;

class PenFactory : public ResourceFactory {
 public:
  explicit PenFactory(ResourceServices &services);
  // Deletes the key copies of the cache; the nodes belong to the tree.
  ~PenFactory() override;

  // A pen of the brush, the line type (either may be null: the attribute
  // stays unset) and |width| twips.  Not cached.
  NodeReference *createPen(NodeReference *brush, NodeReference *lineType, int32_t width);
  // Cached by the whole record, the unread third word included.
  NodeReference *createPen(const SOLOGPENtag &pen);
  // Null for a side of width 0.  Not cached.
  NodeReference *createPen(const SOBORDERtag &side);
  // Null brush, line type NONE, width 0: made once.
  NodeReference *createNullPen();

  static const EPredefinedLineType &getLogicalPenLineType(uint32_t style);
  // The style word without the priority bit.
  static const EPredefinedLineType &getBorderLineType(uint32_t style);

 private:
  typedef FastHashMap<SOLOGPENtag *, NodeReference *> PenCache;

  PenCache cache_;
  NodeReference *nullPen_ = nullptr;
};
