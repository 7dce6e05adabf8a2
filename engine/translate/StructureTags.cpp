// Tags that mark the document's structure.  Each tag kind has a context of
// its own from its begin to its end; bookmark and hyperlink end markers are
// made at the begin and placed where the end comes, and texts that belong to
// a container made elsewhere (notes, headers, frames, drawing texts) wait in
// their registry until the two meet.
#include "engine/translate/StructureTags.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/frames/FrameMap.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/subdocs/SubdocRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/FormatState.h"
#include "engine/translate/Tags.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

namespace {

constexpr uint32_t ANY_ID = 0xFFFFFFFFu;
enum : uint32_t {
  BOOKMARK_BY_APPLICATION = 0x1,
  FIELD_INVALID = 0x2,
  FIELD_DIRTY = 0x4,
};

ChunkerContextStack &stackOf(QuorChunker &chunker) { return *chunker.getContextStack(); }

// A property string of the intake in Unicode; empty when there is none.
WString propertyText(QuorChunker &chunker, uint32_t changeItem) {
  WString out;
  const PropertyString *text = chunker.getPropertyStringByChangeItem(changeItem);
  if (text != nullptr) stackOf(chunker).convertToUnicode(text->getText(), text->getCharset(), out);
  return out;
}

bool charStyleActive(ChunkerContextStack &stack) {
  ChunkerStateTracker *tracker = stack.getChunkerStateTracker();
  return tracker != nullptr && tracker->getCharStyleEditor()->getActiveStyle() != nullptr;
}

// The end marker made at the begin of a bookmark or hyperlink, found in its
// tag's context.
XNode *endMarker(ChunkerContextStack &stack, const XNodeInfo &element, uint32_t type, uint32_t id) {
  return id == ANY_ID ? stack.openNode(element, type) : stack.openNode(element, type, id);
}

void place(XNode *parent, XNode &marker) {
  if (parent != nullptr && !marker.isNodeAttached()) parent->appendChild(marker);
}

}  // namespace

// ------------------------------------------------------------ bookmarks and hyperlinks

void HandleBeginBookmark(QuorChunker &chunker, uint32_t id, const void *record) {
  ChunkerContextStack &stack = stackOf(chunker);
  const SOBOOKMARKINFOtag &info = *static_cast<const SOBOOKMARKINFOtag *>(record);
  stack.startContext(CONTEXT_BOOKMARK_TAG, id);
  TxBookmark *bookmark = static_cast<TxBookmark *>(stack.createNode(TxBookmark::NODE_INFO));
  if (bookmark == nullptr) return;
  bookmark->makeNodeReference();
  if ((info.flags & BOOKMARK_BY_APPLICATION) != 0) bookmark->setAppGenerated(1);
  WString name = propertyText(chunker, info.nameChangeItem);
  int32_t end = 0;
  while (end < name.length() && name[end] > 0x1F) ++end;
  name.setLength(end);
  bookmark->setName(name);
  TxBookmarkEnd *marker = static_cast<TxBookmarkEnd *>(stack.createNode(TxBookmarkEnd::NODE_INFO));
  if (marker == nullptr) return;
  marker->setBegin(*bookmark);
  bookmark->setEnd(*marker);
}

void HandleEndBookmark(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  if (XNode *marker = endMarker(stack, TxBookmarkEnd::NODE_INFO, CONTEXT_BOOKMARK_TAG, id)) {
    if (charStyleActive(stack)) {
      place(stack.openNode(TxR::NODE_INFO), *marker);
    } else {
      stack.releaseNode(TxR::NODE_INFO);
      place(stack.openNode(TxP::NODE_INFO), *marker);
    }
  }
  FinishContext(chunker, CONTEXT_BOOKMARK_TAG, id);
}

void HandleBeginHyperlink(QuorChunker &chunker, uint32_t id, const void *record) {
  ChunkerContextStack &stack = stackOf(chunker);
  const SOHYPERLINKINFOtag &info = *static_cast<const SOHYPERLINKINFOtag *>(record);
  stack.startContext(CONTEXT_HYPERLINK_TAG, id);
  TxHyperlink *link = static_cast<TxHyperlink *>(stack.createNode(TxHyperlink::NODE_INFO));
  if (link == nullptr) return;
  link->makeNodeReference();
  if (LocatorMap *locators = chunker.getLocatorMap()) locators->createLocatorSegments(info.locatorId, *link);
  if (chunker.getPropertyStringByChangeItem(info.titleChangeItem) != nullptr) {
    link->setTitle(propertyText(chunker, info.titleChangeItem));
  }
  TxHyperlinkEnd *marker = static_cast<TxHyperlinkEnd *>(stack.createNode(TxHyperlinkEnd::NODE_INFO));
  if (marker == nullptr) return;
  marker->setBegin(*link);
  link->setEnd(*marker);
}

void HandleEndHyperlink(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  if (XNode *marker = endMarker(stack, TxHyperlinkEnd::NODE_INFO, CONTEXT_HYPERLINK_TAG, id)) {
    if (charStyleActive(stack)) {
      place(stack.openNode(TxR::NODE_INFO), *marker);
    } else if (XNode *paragraph = stack.openNode(TxP::NODE_INFO)) {
      stack.releaseNode(TxR::NODE_INFO);
      place(paragraph, *marker);
    } else {
      place(stack.openNode(TxR::NODE_INFO), *marker);
    }
  }
  FinishContext(chunker, CONTEXT_HYPERLINK_TAG, id);
}

// ------------------------------------------------------------ fields

void HandleBeginGeneratedField(QuorChunker &chunker, uint32_t id, const void *record) {
  ChunkerContextStack &stack = stackOf(chunker);
  const SOGENERATEDFIELDtag &info = *static_cast<const SOGENERATEDFIELDtag *>(record);
  if (stack.createNode(TxField::NODE_INFO) == nullptr) return;
  stack.startContext(CONTEXT_GENERATED_FIELD_TAG, id);
  TxFieldStream *stream = static_cast<TxFieldStream *>(stack.createNode(TxFieldStream::NODE_INFO));
  if (stream == nullptr) return;
  if ((info.flags & FIELD_INVALID) != 0) stream->setInvalid(1);
  if ((info.flags & FIELD_DIRTY) != 0) stream->setDirty(1);
}

void HandleEndGeneratedField(QuorChunker &chunker, uint32_t id) {
  FinishContext(chunker, CONTEXT_GENERATED_FIELD_TAG, id);
  stackOf(chunker).releaseNode(TxField::NODE_INFO);
}

void HandleBeginCompiledField(QuorChunker &chunker, uint32_t id, const void *) {
  stackOf(chunker).startContext(CONTEXT_COMPILED_FIELD_TAG, id);
}

void HandleEndCompiledField(QuorChunker &chunker, uint32_t id) {
  FinishContext(chunker, CONTEXT_COMPILED_FIELD_TAG, id);
}

// ------------------------------------------------------------ inline number formats, alternate fonts

void HandleBeginInlineDataFormat(QuorChunker &chunker, uint32_t id) {
  stackOf(chunker).startContext(CONTEXT_INLINE_DATA_FORMAT_TAG, id);
  if (FormatSpecMap *formats = chunker.getFormatSpecMap()) formats->beginLocalFormatSpec(id);
}

void HandleEndInlineDataFormat(QuorChunker &chunker, uint32_t id) {
  if (FormatSpecMap *formats = chunker.getFormatSpecMap()) formats->endLocalFormatSpec();
  FinishContext(chunker, CONTEXT_INLINE_DATA_FORMAT_TAG, id);
}

void HandleBeginAltFontData(QuorChunker &chunker, uint32_t id) {
  if (FontMap *fonts = fmt::fontMapOf(chunker)) fonts->beginAltFont(static_cast<int32_t>(id));
}

void HandleEndAltFontData(QuorChunker &chunker, uint32_t) {
  if (FontMap *fonts = fmt::fontMapOf(chunker)) fonts->endAltFont();
}

// ------------------------------------------------------------ notes and subdocument texts

void HandleBeginNoteReference(QuorChunker &chunker, uint32_t contextType, uint32_t id) {
  if (SubdocRegistry *subdocs = chunker.getSubdocRegistry()) subdocs->beginNoteReference(contextType, id);
}

void HandleEndNoteReference(QuorChunker &chunker, uint32_t contextType, uint32_t id) {
  if (SubdocRegistry *subdocs = chunker.getSubdocRegistry()) subdocs->endNoteReference(contextType, id);
}

void HandleBeginSubdocText(QuorChunker &chunker, uint32_t id) {
  // A style definition holds formatting, never a subdocument.
  static const uint32_t DEFINITIONS[] = {CONTEXT_PARAGRAPH_STYLE_TAG, CONTEXT_CHARACTER_STYLE_TAG,
                                         ContextStack::END_OF_TYPES};
  if (stackOf(chunker).getActiveContext(DEFINITIONS) != ContextStack::NO_CONTEXT) return;
  if (SubdocRegistry *subdocs = chunker.getSubdocRegistry()) subdocs->beginSubdoc(id);
}

void HandleEndSubdocText(QuorChunker &chunker, uint32_t id) {
  if (stackOf(chunker).getContext(CONTEXT_SUBDOC_TEXT_TAG) == nullptr) return;
  if (SubdocRegistry *subdocs = chunker.getSubdocRegistry()) subdocs->endSubdoc(id);
}

// ------------------------------------------------------------ referenced text

void HandleBeginReferencedText(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  stack.startContext(CONTEXT_REFERENCED_TEXT_TAG, id);
  stack.createNode(TxS::NODE_INFO);
}

void HandleEndReferencedText(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  Context *context = id == ANY_ID ? stack.getContext(CONTEXT_REFERENCED_TEXT_TAG)
                                  : stack.getContext(CONTEXT_REFERENCED_TEXT_TAG, id);
  if (context == nullptr) return;
  XNode *story = stack.suspendNode(TxS::NODE_INFO, CONTEXT_REFERENCED_TEXT_TAG);
  if (story != nullptr) {
    NodeReference *waiting = stack.removeRegisteredNodeReference(DrDrawText::NODE_INFO, id);
    XNode *drawText = waiting != nullptr ? waiting->getNode() : nullptr;
    if (drawText != nullptr) {
      story->transferChildrenTo(*drawText);
      drawText->resumeWrite();
      drawText->producerRelease();
      delete story;
    } else {
      // The drawing text comes later and takes the story then.
      stack.registerNode(story, id);
    }
  }
  stack.finishContext(context);
}

// ------------------------------------------------------------ saved vector objects

void HandleBeginVectorSaveTag(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  if (stack.getContext(CONTEXT_VECTOR_SAVE_TAG) != nullptr) {
    stack.startContext(CONTEXT_MISPLACED_TAG, id);
    return;
  }
  if (XNode *object = stack.createNode(ReferencedObject::NODE_INFO)) {
    object->getNodeReference();
    stack.registerNode(object, id);
  }
  stack.startContext(CONTEXT_VECTOR_SAVE_TAG, id);
}

void HandleEndVectorSaveTag(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  if (Context *save = stack.getContext(CONTEXT_VECTOR_SAVE_TAG, id)) {
    stack.finishContext(save);
    stack.releaseNode(ReferencedObject::NODE_INFO);
    return;
  }
  FinishContext(chunker, CONTEXT_MISPLACED_TAG, id);
}

// ------------------------------------------------------------ frames

void HandleBeginFrame(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = stackOf(chunker);
  if (stack.getContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION) != nullptr) {
    stack.openNode(SsWorksheet::NODE_INFO);
  } else if (stack.getContext(CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION) != nullptr) {
    stack.openNode(SsColMajorWorksheet::NODE_INFO);
  }
  if (FrameMap *frames = chunker.getFrameMap()) frames->beginFrame(id);
}

void HandleEndFrame(QuorChunker &chunker, uint32_t) {
  if (FrameMap *frames = chunker.getFrameMap()) frames->endFrame();
}
