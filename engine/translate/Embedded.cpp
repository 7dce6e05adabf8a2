// Embedded objects become a linked_object carrying their natural size and
// locators, wrapped in a cropped_object when displayed differently, and are
// queued for the embedding output when the source asks for it.
#include "engine/translate/Skeleton.h"

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/intake/SoRecordTypes.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/state/AttributeFactory.h"
#include "types/Enumerations.h"
#include "types/Geometry.h"
#include "types/Lengths.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

constexpr uint32_t OBJECT_FLAG_PROCESS = 0x1;
constexpr uint32_t DISPLAY_KEEP_ASPECT = 0x1;
constexpr int64_t TWIPS_PER_INCH = 1440;

bool validId(uint32_t id) { return id != 0 && id != 0xFFFFFFFFu; }

// Sizes arrive as unsigned words but are signed twips; the pixel arithmetic
// runs in 64 bits so that no product of a large size and the resolution wraps.
int32_t toPixels(uint32_t twips, uint32_t dpi) {
  int64_t v = (static_cast<int64_t>(static_cast<int32_t>(twips)) * dpi + TWIPS_PER_INCH / 2) / TWIPS_PER_INCH;
  return static_cast<int32_t>(v);
}

int32_t percentOf(uint32_t crop, uint32_t whole) {
  int32_t w = static_cast<int32_t>(whole);
  if (w == 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(static_cast<int32_t>(crop)) * 100 / w);
}

PhysicalLength lengthFor(bool easel, int32_t value) {
  if (easel) return PhysicalLength(static_cast<float>(value), ELinearUnits::LU);
  return AttributeFactory::getPhysicalLength(value);
}

void addLocator(ChunkerContextStack &stack, QuorChunker &engine, XNode &object, uint32_t id, const ELocatorType &type) {
  Locator *locator = static_cast<Locator *>(stack.createXNode(Locator::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  if (locator == nullptr) return;
  object.appendChild(*locator);
  locator->setType(type);
  if (LocatorMap *map = engine.getLocatorMap()) map->createLocatorSegments(id, *locator);
  locator->attributesDone();
  locator->allChildrenAttached();
  locator->producerRelease();
}

}  // namespace

void XlEmbeddedObject(VChunker &chunker, const SOEMBEDDEDOBJECTtag &o) {
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr || engine->getContextStack() == nullptr) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  const uint32_t dpi = engine->getGraphicOutputDPI();

  int32_t pw = toPixels(o.displayWidth, dpi);
  int32_t ph = toPixels(o.displayHeight, dpi);
  if (pw == 0 && ph == 0) {
    pw = toPixels(o.naturalWidth, dpi);
    ph = toPixels(o.naturalHeight, dpi);
  }
  const int32_t pw0 = pw, ph0 = ph;
  int32_t left = percentOf(o.cropLeft, o.naturalWidth);
  int32_t right = percentOf(o.cropRight, o.naturalWidth);
  int32_t top = percentOf(o.cropTop, o.naturalHeight);
  int32_t bottom = percentOf(o.cropBottom, o.naturalHeight);
  // A negative crop widens the picture instead of cutting it.
  for (int32_t *c : {&left, &right}) {
    if (*c < 0) {
      pw += static_cast<int32_t>(static_cast<int64_t>(pw0) * *c / 100);
      *c = 0;
    }
  }
  for (int32_t *c : {&top, &bottom}) {
    if (*c < 0) {
      ph += static_cast<int32_t>(static_cast<int64_t>(ph0) * *c / 100);
      *c = 0;
    }
  }
  const bool cropped = left != 0 || right != 0 || top != 0 || bottom != 0;

  if (!validId(o.objectLocatorId) && !validId(o.pictureLocatorId)) return;

  LinkedObject *object = static_cast<LinkedObject *>(stack.createNode(LinkedObject::NODE_INFO));
  if (object == nullptr) return;
  const bool easel = stack.getContext(CONTEXT_EASEL_DOCUMENT) != nullptr;
  const int32_t nw = static_cast<int32_t>(o.naturalWidth), nh = static_cast<int32_t>(o.naturalHeight);
  if (nw != 0 || nh != 0) {
    object->setW(lengthFor(easel, nw));
    object->setH(lengthFor(easel, nh));
  }
  if (validId(o.objectLocatorId)) addLocator(stack, *engine, *object, o.objectLocatorId, ELocatorType::OBJECT);
  if (validId(o.pictureLocatorId)) addLocator(stack, *engine, *object, o.pictureLocatorId, ELocatorType::IMAGE);

  // The object is queued for the embedding output once it is known to have a place.
  const bool suspendObject = engine->enableEmbeddingProcessing() && (o.flags & OBJECT_FLAG_PROCESS) != 0;
  EMBEDDINGINFOtag info = {};
  if (suspendObject) {
    info.locatorId = o.pictureLocatorId;
    info.kind = o.objectKind;
    info.displayFlags = o.displayFlags;
    info.node = object;
    info.release = 1;
    info.width = static_cast<uint32_t>(pw);
    info.height = static_cast<uint32_t>(ph);
    info.cropLeft = static_cast<uint32_t>(left);
    info.cropTop = static_cast<uint32_t>(top);
    info.cropRight = static_cast<uint32_t>(right);
    info.cropBottom = static_cast<uint32_t>(bottom);
    info.horizontalResolution = dpi;
    info.verticalResolution = dpi;
  }

  int32_t dw = static_cast<int32_t>(o.displayWidth), dh = static_cast<int32_t>(o.displayHeight);
  if (!cropped) {
    if (dw == nw) dw = 0;
    if (dh == nh) dh = 0;
  }
  const bool keepAspect = (o.displayFlags & DISPLAY_KEEP_ASPECT) != 0;
  CroppedObject *wrapper = nullptr;
  if (dw != 0 || dh != 0 || keepAspect || cropped) {
    wrapper = static_cast<CroppedObject *>(stack.createNode(CroppedObject::NODE_INFO));
    if (wrapper != nullptr) {
      wrapper->appendChild(*object);
      if (dw != 0 || dh != 0) {
        wrapper->setFinalWidth(lengthFor(easel, dw));
        wrapper->setFinalHeight(lengthFor(easel, dh));
      }
      if (keepAspect) wrapper->setPreserveAspectRatio(true);
      if (cropped) {
        // The visible part of the natural picture, in twips from its top left.
        const int32_t cl = static_cast<int32_t>(static_cast<int64_t>(nw) * left / 100);
        const int32_t ct = static_cast<int32_t>(static_cast<int64_t>(nh) * top / 100);
        const int32_t cr = static_cast<int32_t>(static_cast<int64_t>(nw) * (100 - right) / 100);
        const int32_t cb = static_cast<int32_t>(static_cast<int64_t>(nh) * (100 - bottom) / 100);
        wrapper->setCropRect(PhysicalRectangle(lengthFor(easel, cl), lengthFor(easel, ct), lengthFor(easel, cr),
                                               lengthFor(easel, cb)));
      }
    }
  }
  XNode *outer = wrapper != nullptr ? static_cast<XNode *>(wrapper) : object;
  const bool outerHeld = outer->isNodeAttached();

  bool suspendOuter = false;
  TxInsertObject *insert = nullptr;
  if (stack.getContext(CONTEXT_VECTOR_SAVE_TAG) != nullptr && stack.getContext(CONTEXT_DR_FRAME_TAG) == nullptr) {
    if (NodeReference *ref = outer->getNodeReference()) stack.setVectorSaveTagObject(*ref);
    suspendOuter = true;
  } else {
    insert = static_cast<TxInsertObject *>(stack.createNode(TxInsertObject::NODE_INFO));
    if (insert != nullptr) {
      insert->appendChild(*outer);
      if (validId(o.nameId)) {
        WString text, name;
        uint32_t charset = 0;
        DataBuffer<uint16_t> units;
        if (engine->getServices().getPropertyString(o.nameId, text, charset, units)) {
          stack.convertToUnicode(text, charset, name);
          insert->setName(name);
        }
      }
      stack.releaseNode(TxInsertObject::NODE_INFO);
    }
  }

  if (!suspendOuter && insert == nullptr && !outerHeld) {
    // Nothing holds the picture here: it is dropped whole and nothing is
    // queued for it.  Freeing the wrapper frees the object inside it, so
    // the object leaves its tracker first.
    if (wrapper != nullptr) {
      stack.suspendNode(LinkedObject::NODE_INFO);
      stack.releaseNode(CroppedObject::NODE_INFO);
    } else {
      stack.releaseNode(LinkedObject::NODE_INFO);
    }
    return;
  }
  if (suspendObject) stack.pushEmbedding(info);
  if (wrapper != nullptr) {
    if (suspendOuter) {
      stack.suspendNode(CroppedObject::NODE_INFO);
    } else {
      stack.releaseNode(CroppedObject::NODE_INFO);
    }
  }
  if (suspendObject || (suspendOuter && wrapper == nullptr)) {
    stack.suspendNode(LinkedObject::NODE_INFO);
  } else {
    stack.releaseNode(LinkedObject::NODE_INFO);
  }
}
