// Frame records and locators.  A frame record becomes the frame element of
// the document kind, joined with its text by the frame map whichever comes
// first; locators are lists of segments that hyperlinks and embedded objects
// point to by id.
#include "engine/QuorChunker.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/frames/FrameMap.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

// The anchor bits sit in the flags word of the frame's page position.
enum : uint32_t {
  ANCHOR_CHARACTER = 0x10,
  ANCHOR_PARAGRAPH = 0x20,
  ANCHOR_PAGE = 0x40,
};

void anchor(AbstractFrame &frame, uint32_t flags) {
  if (&frame.getNodeInfo() != &WpFrame::NODE_INFO) return;
  WpFrame &wp = static_cast<WpFrame &>(frame);
  if ((flags & ANCHOR_CHARACTER) != 0) {
    wp.setAnchor(EFrameAnchor::CHARACTER);
  } else if ((flags & ANCHOR_PARAGRAPH) != 0) {
    wp.setAnchor(EFrameAnchor::PARAGRAPH);
  } else if ((flags & ANCHOR_PAGE) != 0) {
    wp.setAnchor(EFrameAnchor::PAGE);
  }
}

FrameMap *framesOf(VChunker &chunker) {
  QuorChunker *engine = fmt::engineOf(chunker);
  return engine != nullptr ? engine->getFrameMap() : nullptr;
}

LocatorMap *locatorsOf(VChunker &chunker) {
  QuorChunker *engine = fmt::engineOf(chunker);
  return engine != nullptr ? engine->getLocatorMap() : nullptr;
}

}  // namespace

void XlFrame(VChunker &chunker, uint32_t, uint32_t frameId, const SOFRAMEtag *record) {
  FrameMap *frames = framesOf(chunker);
  if (frames == nullptr || record == nullptr) return;
  AbstractFrame *frame = frames->createSOFrame(frameId, *record);
  if (frame == nullptr) return;
  anchor(*frame, record->location.page.flags);
  frames->releaseSOFrame(*frame);
}

void XlFrameEx(VChunker &chunker, uint32_t, uint32_t frameId, const SOFRAME_EXtag *record) {
  FrameMap *frames = framesOf(chunker);
  if (frames == nullptr || record == nullptr) return;
  AbstractFrame *frame = frames->createSOFrameEx(frameId, *record);
  if (frame == nullptr) return;
  anchor(*frame, record->location.page.flags);
  frames->releaseSOFrame(*frame);
}

void XlBeginLocator(VChunker &chunker) {
  if (LocatorMap *locators = locatorsOf(chunker)) locators->beginLocator(chunker.getCurrentChangeItemId());
}

void XlLocator(VChunker &chunker, uint32_t kind, uint32_t value1, uint32_t value2) {
  if (LocatorMap *locators = locatorsOf(chunker)) locators->addLocatorSegment(kind, value1, value2);
}

void XlEndLocator(VChunker &chunker) {
  if (LocatorMap *locators = locatorsOf(chunker)) locators->endLocator();
}
