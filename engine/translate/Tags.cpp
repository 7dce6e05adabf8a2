// The source's tags: a begin and an end call bracket part of the content,
// and each tag kind has a context of its own for what lies between.  One
// table names every kind with its begin and end handler; a kind whose
// handlers are not written yet is counted as not translated and leaves the
// content where it is.
#include "engine/translate/Tags.h"

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/FormatState.h"
#include "engine/translate/Styles.h"
#include "engine/translate/StructureTags.h"
#include "types/Enumerations.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

constexpr uint32_t ANY_ID = 0xFFFFFFFFu;
// Kinds with either bit carry content that is dropped when the kind is
// not known.
constexpr uint32_t DROPPED_KIND_BITS = 0x60000000u;

void startContext(QuorChunker &chunker, uint32_t type, uint32_t id) { chunker.getContextStack()->startContext(type, id); }

void finishOnEnd(QuorChunker &chunker, uint32_t type, uint32_t id) { FinishContext(chunker, type, id); }

// --- document properties ---------------------------------------------------

void beginUserDefinedName(QuorChunker &chunker, uint32_t id, const void *) { startContext(chunker, CONTEXT_TAG, id); }
void endUserDefinedName(QuorChunker &chunker, uint32_t id) { finishOnEnd(chunker, CONTEXT_TAG, id); }

void endDocumentProperty(QuorChunker &chunker, uint32_t id) {
  const bool open = chunker.getContextStack()->getContext(CONTEXT_DOCUMENT_PROPERTY_TAG) != nullptr;
  FinishContext(chunker, open ? CONTEXT_DOCUMENT_PROPERTY_TAG : CONTEXT_MISPLACED_TAG, id);
}

// --- styles ----------------------------------------------------------------

const EPredefinedStyle *const PREDEFINED_STYLES[] = {
    &EPredefinedStyle::DEFAULT,         &EPredefinedStyle::DEFAULT_INDENT,    &EPredefinedStyle::HEADING_1,
    &EPredefinedStyle::HEADING_2,       &EPredefinedStyle::HEADING_3,         &EPredefinedStyle::HEADING_4,
    &EPredefinedStyle::HEADING_5,       &EPredefinedStyle::HEADING_6,         &EPredefinedStyle::HEADING_7,
    &EPredefinedStyle::HEADING_8,       &EPredefinedStyle::HEADING_9,         &EPredefinedStyle::FOOTNOTE_TEXT,
    &EPredefinedStyle::FOOTNOTE_REF,    &EPredefinedStyle::HEADER,            &EPredefinedStyle::FOOTER,
    &EPredefinedStyle::INDEX_HEADING,   &EPredefinedStyle::STYLE_LINE_NUMBER, &EPredefinedStyle::INDEX_1,
    &EPredefinedStyle::INDEX_2,         &EPredefinedStyle::INDEX_3,           &EPredefinedStyle::INDEX_4,
    &EPredefinedStyle::INDEX_5,         &EPredefinedStyle::INDEX_6,           &EPredefinedStyle::INDEX_7,
    &EPredefinedStyle::TOC_1,           &EPredefinedStyle::TOC_2,             &EPredefinedStyle::TOC_3,
    &EPredefinedStyle::TOC_4,           &EPredefinedStyle::TOC_5,             &EPredefinedStyle::TOC_6,
    &EPredefinedStyle::TOC_7,           &EPredefinedStyle::TOC_8,             &EPredefinedStyle::ANNOTATION_TEXT,
    &EPredefinedStyle::ANNOTATION_REF,  &EPredefinedStyle::ENDNOTE_TEXT,      &EPredefinedStyle::ENDNOTE_REF,
};
constexpr uint32_t PREDEFINED_COUNT = sizeof PREDEFINED_STYLES / sizeof PREDEFINED_STYLES[0];
static_assert(PREDEFINED_COUNT == 36, "predefined style indexes 0 to 35");

const EPredefinedStyle *predefinedStyle(uint32_t index) {
  return index < PREDEFINED_COUNT ? PREDEFINED_STYLES[index] : nullptr;
}

// The style's name in Unicode, empty when the source gives none.
WString styleName(QuorChunker &chunker, const SOSTYLEINFOtag &info) {
  WString name;
  const PropertyString *text = chunker.getPropertyStringByChangeItem(info.nameChangeItem);
  if (text != nullptr) chunker.getServices().convertToUnicode(text->getText(), text->getCharset(), name);
  return name;
}

// The editor remembers the definition: the ids decide the style's base when
// its pending node is made.
void rememberDefinition(StylePropertyEditor &editor, uint32_t tagId, const SOSTYLEINFOtag &info) {
  editor.setTagId(tagId);
  editor.setStyleId(info.styleId);
  editor.setBasedOnStyleId(info.basedOnStyleId);
  editor.setSOStyleInfo(info);
}

void registerDefinition(QuorChunker &chunker, StylePropertyEditor &editor, NodeReference *style) {
  StyleRegistry *styles = chunker.getStyleRegistry();
  if (style == nullptr || styles == nullptr) return;
  styles->registerStyle(style, editor.getTagId(), editor.getStyleId(), editor.getBasedOnStyleId(),
                        editor.getSOStyleInfo());
}

void beginStyle(QuorChunker &chunker, uint32_t id, const void *record) { HandleBeginStyle(chunker, id, record); }

void beginCounterFormat(QuorChunker &chunker, uint32_t id, const void *) { HandleBeginCounterFormat(chunker, id); }
void beginCustomDataFormat(QuorChunker &chunker, uint32_t id, const void *) {
  HandleBeginCustomDataFormat(chunker, id);
}

}  // namespace

void FinishContext(QuorChunker &chunker, uint32_t type, uint32_t id) {
  ChunkerContextStack &stack = *chunker.getContextStack();
  Context *context = nullptr;
  if (id == ANY_ID) {
    context = stack.getContext(type);
  } else if (id == 0) {
    context = stack.getContext(type, 0);
    if (context == nullptr) context = stack.getContext(type);
  } else {
    context = stack.getContext(type, id);
  }
  if (context != nullptr) stack.finishContext(context);
}

void HandleBeginDocumentProperty(QuorChunker &chunker, uint32_t id, const void *record) {
  ChunkerContextStack &stack = *chunker.getContextStack();
  if (!stack.isNodeOpen(DocPropertyTable::NODE_INFO)) {
    // Nowhere to put it: its content goes with the terminating context.
    stack.startContext(CONTEXT_MISPLACED_TAG, id);
    return;
  }
  stack.startContext(CONTEXT_DOCUMENT_PROPERTY_TAG, id);
  XNode *node = stack.createNode(DocProperty::NODE_INFO);
  if (node == nullptr) return;
  stack.registerNode(node, id);
  const EDocumentPropertyName *name = TranslateSODocProperty(fmt::signedWord(record, 0));
  if (name != nullptr) static_cast<DocProperty *>(node)->setName(*name);
}

// --- number layouts of counters and number formats -------------------------

void HandleBeginCounterFormat(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = *chunker.getContextStack();
  CounterInfoMap *counters = chunker.getCounterInfoMap();
  if (stack.getContext(CONTEXT_WP_DOCUMENT) == nullptr || counters == nullptr) {
    stack.startContext(CONTEXT_MISPLACED_TAG, id);
    return;
  }
  stack.startContext(CONTEXT_COUNTER_FORMAT_TAG, id);
  counters->beginCounterFormat(id);
}

void HandleEndCounterFormat(QuorChunker &chunker, uint32_t id) {
  CounterInfoMap *counters = chunker.getCounterInfoMap();
  if (chunker.getContextStack()->getContext(CONTEXT_WP_DOCUMENT) == nullptr || counters == nullptr) {
    FinishContext(chunker, CONTEXT_MISPLACED_TAG, id);
    return;
  }
  counters->endCounterFormat();
  FinishContext(chunker, CONTEXT_COUNTER_FORMAT_TAG, id);
}

void HandleBeginCustomDataFormat(QuorChunker &chunker, uint32_t id) {
  chunker.getContextStack()->startContext(CONTEXT_CUSTOM_DATA_FORMAT_TAG, id);
  if (FormatSpecMap *formats = chunker.getFormatSpecMap()) formats->beginGlobalFormatSpec(id);
}

void HandleEndCustomDataFormat(QuorChunker &chunker, uint32_t) {
  if (FormatSpecMap *formats = chunker.getFormatSpecMap()) formats->endGlobalFormatSpec();
  // The nearest one, whatever id the end carries.
  FinishContext(chunker, CONTEXT_CUSTOM_DATA_FORMAT_TAG, ANY_ID);
}

void HandleBeginStyle(QuorChunker &chunker, uint32_t id, const void *record) {
  ChunkerContextStack &stack = *chunker.getContextStack();
  ChunkerStateTracker *tracker = nullptr;
  SOSTYLEINFOtag info;
  std::memcpy(&info, record, sizeof info);
  const uint32_t kind = info.styleKind & 0xFFFFu;
  const WString name = styleName(chunker, info);
  const EPredefinedStyle *predefined = predefinedStyle(info.predefinedIndex);
  if (stack.getContext(CONTEXT_WORKBOOK_DOCUMENT) != nullptr && kind <= 1) {
    stack.startContext(CONTEXT_CELL_STYLE_TAG, id);
    if ((tracker = stack.getChunkerStateTracker()) == nullptr) return;
    CellStyleEditor &cells = tracker->getCellStyleEditor();
    rememberDefinition(cells, id, info);
    cells.editStyle()->setName(name);
    return;
  }
  switch (kind) {
    case 0: {
      stack.startContext(CONTEXT_CHARACTER_STYLE_TAG, id);
      if ((tracker = stack.getChunkerStateTracker()) == nullptr) return;
      CharStyleEditor &chars = *tracker->getCharStyleEditor();
      rememberDefinition(chars, id, info);
      TxCharStyle *style = chars.editStyle();
      style->setName(name);
      if (predefined != nullptr) style->setPredefined(*predefined);
      return;
    }
    case 1: {
      stack.startContext(CONTEXT_PARAGRAPH_STYLE_TAG, id);
      if ((tracker = stack.getChunkerStateTracker()) == nullptr) return;
      ParaStyleEditor &paras = tracker->getParaStyleEditor();
      rememberDefinition(paras, id, info);
      TxParaStyle *style = paras.editStyle();
      style->setName(name);
      if (predefined != nullptr) style->setPredefined(*predefined);
      return;
    }
    case 2: stack.startContext(CONTEXT_TERMINATING_41, id); return;
    case 3: stack.startContext(CONTEXT_TERMINATING_26, id); return;
    case 4: {
      stack.startContext(CONTEXT_LIST_STYLE_TAG, id);
      CounterInfoMap *counters = chunker.getCounterInfoMap();
      TxCounterStyle *style = counters != nullptr ? counters->startCounterStyle() : nullptr;
      StyleRegistry *styles = chunker.getStyleRegistry();
      if (style == nullptr || styles == nullptr) return;
      styles->registerStyle(style->getNodeReference(), id, info.styleId, info.basedOnStyleId, info);
      style->setName(name);
      return;
    }
    default: stack.startContext(CONTEXT_MISPLACED_TAG, id); return;
  }
}

void HandleEndStyle(QuorChunker &chunker, uint32_t id) {
  ChunkerContextStack &stack = *chunker.getContextStack();
  static const uint32_t DEFINITIONS[] = {CONTEXT_CHARACTER_STYLE_TAG, CONTEXT_PARAGRAPH_STYLE_TAG,
                                         CONTEXT_TERMINATING_41,      CONTEXT_TERMINATING_26,
                                         CONTEXT_LIST_STYLE_TAG,      CONTEXT_CELL_STYLE_TAG,
                                         CONTEXT_MISPLACED_TAG,       ContextStack::END_OF_TYPES};
  const uint32_t type = stack.getActiveContext(DEFINITIONS);
  ChunkerStateTracker *tracker = stack.getChunkerStateTracker();
  switch (type) {
    case CONTEXT_CHARACTER_STYLE_TAG:
      if (tracker != nullptr) {
        CharStyleEditor &chars = *tracker->getCharStyleEditor();
        registerDefinition(chunker, chars, chars.getActiveStyle());
      }
      break;
    case CONTEXT_PARAGRAPH_STYLE_TAG:
      if (tracker != nullptr) {
        ParaStyleEditor &paras = tracker->getParaStyleEditor();
        if (stack.isNodeOpen(TxTabGroup::NODE_INFO)) {
          if (NodeReference *tabs = stack.releaseNode(TxTabGroup::NODE_INFO)) paras.editStyle()->setTabGroup(*tabs);
        }
        registerDefinition(chunker, paras, paras.getActiveStyle());
      }
      break;
    case CONTEXT_CELL_STYLE_TAG:
      if (tracker != nullptr) {
        CellStyleEditor &cells = tracker->getCellStyleEditor();
        registerDefinition(chunker, cells, cells.getActiveStyle());
      }
      break;
    case CONTEXT_LIST_STYLE_TAG:
      if (CounterInfoMap *counters = chunker.getCounterInfoMap()) counters->finishCounterStyle();
      break;
    case CONTEXT_TERMINATING_41:
    case CONTEXT_TERMINATING_26:
    case CONTEXT_MISPLACED_TAG: break;
    default: return;  // no definition open
  }
  FinishContext(chunker, type, id);
}

namespace {

struct TagKind {
  uint32_t kind;
  void (*begin)(QuorChunker &, uint32_t, const void *);
  void (*end)(QuorChunker &, uint32_t);
  // Null handlers: the kind is known but not translated yet.
  // Whether the begin handler reads the record: such a kind does nothing
  // with a null record.  The others begin the same with or without one,
  // whatever record size their kind names.
  bool readsRecord = false;
};

// Kinds whose begin reads no record.
template <void (*Begin)(QuorChunker &, uint32_t)>
void byId(QuorChunker &chunker, uint32_t id, const void *) {
  Begin(chunker, id);
}

// Kinds that only bracket their content in a context of their own.
template <uint32_t Type>
void beginScope(QuorChunker &chunker, uint32_t id, const void *) {
  startContext(chunker, Type, id);
}
template <uint32_t Type>
void endScope(QuorChunker &chunker, uint32_t id) {
  FinishContext(chunker, Type, id);
}

template <uint32_t Type>
void beginNoteReference(QuorChunker &chunker, uint32_t id, const void *) {
  HandleBeginNoteReference(chunker, Type, id);
}
template <uint32_t Type>
void endNoteReference(QuorChunker &chunker, uint32_t id) {
  HandleEndNoteReference(chunker, Type, id);
}

const TagKind TAG_KINDS[] = {
    {0x80020008u, HandleBeginBookmark, HandleEndBookmark, true},
    {0x8003000Cu, HandleBeginHyperlink, HandleEndHyperlink, true},
    {0x80050000u, beginNoteReference<CONTEXT_NOTE_REFERENCE_TAG_2>, endNoteReference<CONTEXT_NOTE_REFERENCE_TAG_2>},
    {0x80070000u, beginNoteReference<CONTEXT_NOTE_REFERENCE_TAG>, endNoteReference<CONTEXT_NOTE_REFERENCE_TAG>},
    {0x80060000u, beginScope<CONTEXT_GENERIC_TAG>, endScope<CONTEXT_GENERIC_TAG>},
    {0x00210010u, HandleBeginGeneratedField, HandleEndGeneratedField, true},
    {0x00040008u, HandleBeginCompiledField, HandleEndCompiledField},
    {0x201C0000u, beginUserDefinedName, endUserDefinedName},
    {0x201E0000u, beginScope<CONTEXT_DROPPED_TAG>, endScope<CONTEXT_DROPPED_TAG>},
    {0x201E000Cu, beginScope<CONTEXT_DROPPED_TAG_2>, endScope<CONTEXT_DROPPED_TAG_2>},
    {0x20130000u, byId<HandleBeginInlineDataFormat>, HandleEndInlineDataFormat},
    {0x40220000u, byId<HandleBeginAltFontData>, HandleEndAltFontData},
    {0xA0010004u, HandleBeginDocumentProperty, endDocumentProperty, true},
    {0xA008001Cu, beginStyle, HandleEndStyle, true},
    {0xA0090000u, byId<HandleBeginFrame>, HandleEndFrame},
    {0xA0260000u, byId<HandleBeginFrame>, HandleEndFrame},
    {0xA00A0000u, byId<HandleBeginSubdocText>, HandleEndSubdocText},
    {0xA0100000u, beginCustomDataFormat, HandleEndCustomDataFormat},
    {0xA0120000u, beginCounterFormat, HandleEndCounterFormat},
    {0xA0150000u, byId<HandleBeginVectorSaveTag>, HandleEndVectorSaveTag},
    {0xE0240000u, byId<HandleBeginReferencedText>, HandleEndReferencedText},
};

const TagKind *findKind(uint32_t kind) {
  for (const TagKind &entry : TAG_KINDS) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

}  // namespace

void XlBeginTag(VChunker &chunker, uint32_t kind, uint32_t id, const void *record) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr) return;
  const TagKind *entry = findKind(kind);
  if (entry == nullptr) {
    if ((kind & DROPPED_KIND_BITS) != 0) engine->getContextStack()->startContext(CONTEXT_DROPPED_TAG_3, id);
    return;
  }
  if (entry->begin == nullptr) {
    NoteUntranslatedTag(*engine);
    return;
  }
  if (entry->readsRecord && record == nullptr) return;
  entry->begin(*engine, id, record);
}

void XlEndTag(VChunker &chunker, uint32_t kind, uint32_t id) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr) return;
  const TagKind *entry = findKind(kind);
  if (entry == nullptr) {
    if ((kind & DROPPED_KIND_BITS) != 0) FinishContext(*engine, CONTEXT_DROPPED_TAG_3, id);
    return;
  }
  if (entry->end == nullptr) {
    NoteUntranslatedTag(*engine);
    return;
  }
  entry->end(*engine, id);
}

void NoteUntranslatedTag(QuorChunker &chunker) { chunker.noteUnbuiltCall(); }
