#include "engine/state/sheet/LineInfo.h"

#include "engine/state/AttributeFactory.h"

void RowInfo::setRowProperties(uint32_t flags) { hidden_ = (flags & 0x1u) != 0; }

void RowInfo::setRowHeight(uint32_t flags, uint32_t twips) {
  height_.reset(new PhysicalLength(AttributeFactory::getPhysicalLength(static_cast<int32_t>(twips))));
  if (flags & 0x2u) heightRestriction_ = &EValueRestriction::AT_LEAST;
}

void ColumnInfo::setColumnInfo(int32_t twips, const WString *name, uint32_t charset, int32_t flags) {
  if (name != nullptr) {
    name_.setValue(*name);
    nameCharset_ = charset;
  }
  if (twips >= 0) {
    width_.setValue(AttributeFactory::getPhysicalLength(twips));
    if (flags & 0x10) widthRestriction_ = &EValueRestriction::AT_LEAST;
  }
  hidden_ = (flags & 0x4) != 0;
}
