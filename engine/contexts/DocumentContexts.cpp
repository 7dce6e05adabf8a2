#include "engine/contexts/DocumentContexts.h"

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/Declarations.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

const uint16_t C000 = Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE;

}  // namespace

DocumentContext::DocumentContext(ChunkerContextStack &stack)
    : ChunkerContext(stack, CONTEXT_DOCUMENT, 0, nullptr, 0) {}

DocumentContext::~DocumentContext() {}

void DocumentContext::registerUniqueElement(const XNodeInfo &element, uint32_t flags) {
  Context::registerElement(element, flags);
}

void DocumentContext::registerUniqueElement(const XNodeInfo &element, const XNodeInfo &parent, uint32_t flags) {
  Context::registerElement(element, parent, flags);
}

void DocumentContext::registerElement(const XNodeInfo &, uint32_t) {
  throw QelErrException(15, "Can't call registerElement on the root context");
}

void DocumentContext::inheritElement(const XNodeInfo &, uint32_t) {
  throw QelErrException(15, "Can't call inheritElement on the root context");
}

uint32_t DocumentContext::shouldInheritCounters() { return 0; }

void DocumentContext::init() {
  ChunkerContext::init();
  registerUniqueElement(Quorlandoc::NODE_INFO, 0);
  // The property table stays open until the next section begins, which in a
  // one-section document is its end: as a fragment of its own it lets the
  // content after it stream out and be freed instead of waiting behind it.
  registerUniqueElement(DocPropertyTable::NODE_INFO, Quorlandoc::NODE_INFO, FRAGMENT);
  registerUniqueElement(StyleTables::NODE_INFO, Quorlandoc::NODE_INFO, FRAGMENT);
  registerUniqueElement(Content::NODE_INFO, Quorlandoc::NODE_INFO, 0);
  // Each table is a fragment of its own, written apart from the content.
  static const XNodeInfo *const TABLES[] = {
      &PaletteTable::NODE_INFO,       &LineTypeTable::NODE_INFO,       &HatchTable::NODE_INFO,
      &GradientTable::NODE_INFO,      &BrushTable::NODE_INFO,          &PenTable::NODE_INFO,
      &BorderTable::NODE_INFO,        &PageStyleTable::NODE_INFO,      &PrintSettingsTable::NODE_INFO,
      &TxUnderlineTable::NODE_INFO,   &TxFontTable::NODE_INFO,         &TxFontGroupTable::NODE_INFO,
      &TxTabGroupTable::NODE_INFO,    &TxCharStyleTable::NODE_INFO,    &TxCounterTable::NODE_INFO,
      &TxCounterFormatTable::NODE_INFO, &TxCounterStyleTable::NODE_INFO, &TxParaStyleTable::NODE_INFO,
      &TxRowStyleTable::NODE_INFO,    &TxCellStyleTable::NODE_INFO,    &WpColumnStyleTable::NODE_INFO,
      &DrTransformTable::NODE_INFO,   &DrMarkerTable::NODE_INFO,       &DrDrawStyleTable::NODE_INFO,
      &SsFormatSpecTable::NODE_INFO,  &SsCellStyleTable::NODE_INFO,
  };
  for (const XNodeInfo *table : TABLES) registerUniqueElement(*table, StyleTables::NODE_INFO, FRAGMENT);
}

SubdocumentContext::SubdocumentContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent)
    : ChunkerContext(stack, type, id, parent, C000) {}

SubdocumentContext::~SubdocumentContext() {}

void SubdocumentContext::init() {
  ChunkerContext::init();
  registerResources();
}

namespace decl {
namespace {

const Step ARCHIVE[] = {DECL_UNDER(ArArchive, Content), DECL_END};

const Step EASEL[] = {
    DECL_UNDER(DrEasel, Content),
    DECL_UNIQUE(DrMarker, DrMarkerTable),
    DECL_UNIQUE(DrAffineTransform, DrTransformTable),
    DECL_END,
};

const Step PRESENTATION[] = {
    DECL_UNDER(PrPresentation, Content),
    DECL_UNIQUE(DrMarker, DrMarkerTable),
    DECL_UNIQUE(DrAffineTransform, DrTransformTable),
    DECL_END,
};

const Step WORKBOOK[] = {DECL_UNDER(SsWorkbook, Content), DECL_END};

const Step WP[] = {
    DECL_UNDER(WpDoc, Content),
    DECL_UNDER(WpSection, WpDoc),
    DECL_UNDER(TxP, WpSection),
    DECL_UNDER(TxR, TxP),
    DECL_UNDER(TxTable, TxP),
    DECL_INCLUDE(FREE_WP_SET),
    DECL_INCLUDE(COUNTER_PAIR),
    DECL_INCLUDE(OBJECT_SET),
    DECL_END,
};

}  // namespace
}  // namespace decl

#define DOCUMENT_KIND(CLASS, TYPE, STEPS)                                                 \
  CLASS::CLASS(ChunkerContextStack &stack, uint32_t id, Context *parent)                   \
      : SubdocumentContext(stack, TYPE, id, parent) {}                                     \
  CLASS::~CLASS() {}                                                                       \
  void CLASS::init() {                                                                     \
    SubdocumentContext::init();                                                            \
    decl::declare(*this, decl::STEPS);                                                     \
  }

DOCUMENT_KIND(ArchiveDocumentContext, CONTEXT_ARCHIVE_DOCUMENT, ARCHIVE)
DOCUMENT_KIND(EaselDocumentContext, CONTEXT_EASEL_DOCUMENT, EASEL)
DOCUMENT_KIND(PresentationDocumentContext, CONTEXT_PRESENTATION_DOCUMENT, PRESENTATION)
DOCUMENT_KIND(WorkbookDocumentContext, CONTEXT_WORKBOOK_DOCUMENT, WORKBOOK)
DOCUMENT_KIND(WPDocumentContext, CONTEXT_WP_DOCUMENT, WP)
