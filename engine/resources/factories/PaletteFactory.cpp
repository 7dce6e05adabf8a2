#include "engine/resources/factories/PaletteFactory.h"

#include "engine/contexts/ContextStack.h"
#include "types/Colors.h"
#include "vocabulary/common/CommonElements.h"
#include "xtree/XTree.h"

PaletteFactory::PaletteFactory(ResourceServices &services) : ResourceFactory(services) {}

NodeReference *PaletteFactory::createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                                             int32_t entryCount) {
  XNode *palette = stack().createNode(Palette::NODE_INFO);
  if (palette == nullptr) return nullptr;
  for (int32_t i = 0; i < entryCount; ++i) {
    PaletteEntry *entry =
        static_cast<PaletteEntry *>(stack().createXNode(PaletteEntry::NODE_INFO, XTree::ALLOCATE_NODE_ID));
    if (entry == nullptr) break;
    palette->appendChild(*entry);
    // Entries beyond the colours given are left empty rather than read
    // past the caller's arrays.
    if (colors != nullptr && i < sourceCount) {
      const uint32_t c = colors[i];
      entry->setColor(RGBColor24(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)));
      if (alpha != nullptr) entry->setAlpha(alpha[i]);
    }
    entry->attributesDone();
    entry->allChildrenAttached();
  }
  return stack().releaseNode(Palette::NODE_INFO);
}
