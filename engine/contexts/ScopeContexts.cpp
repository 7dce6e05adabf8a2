#include "engine/contexts/ScopeContexts.h"

#include "engine/contexts/ChunkerContextStack.h"

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/Declarations.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

const uint16_t C000 = Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE;
const uint16_t E000 = C000 | Context::INLINE;

}  // namespace

TextSubstreamContext::TextSubstreamContext(ChunkerContextStack &stack, uint32_t type, uint32_t id,
                                           Context *parent)
    : ChunkerContext(stack, type, id, parent, 0) {}

TextSubstreamContext::~TextSubstreamContext() {}

void TextSubstreamContext::init() {
  ChunkerContext::init();
  registerResources();
}

// What each scope declares after its base.  A parent is searched from the
// declaring context downward, so it may be the enclosing context's open
// node: the table of the paragraph that holds a table, the workbook, easel
// or presentation of the document kind, the field whose result a generated
// field produces, the insert-object run of a text frame.
namespace decl {
namespace {

const Step BITMAP_SECTION[] = {
    DECL_UNDER(DrImage, DrEasel),
    DECL_UNDER(DrRaster, DrImage),
    DECL_UNDER(DrChannel, DrRaster),
    DECL_UNDER(DrTile, DrChannel),
    DECL_END,
};

const Step CHART_SECTION[] = {
    DECL_UNDER(ChChart, SsWorkbook),
    DECL_UNDER(DrCanvas, ChChart),
    DECL_PRIMITIVES(DrCanvas),
    DECL_UNDER(ChGraph, DrCanvas),
    DECL_FREE(ChBarGraphStyle),
    DECL_FREE(ChHiloGraphStyle),
    DECL_FREE(ChPieGraphStyle),
    DECL_FREE(ChThreeDGraphStyle),
    DECL_END,
};

// Cells are created free; the spreadsheet state tracker places them.
const Step COLUMN_MAJOR_WORKSHEET_SECTION[] = {
    DECL_UNDER(SsColMajorWorksheet, SsWorkbook),
    DECL_UNDER(SsDataCols, SsColMajorWorksheet),
    DECL_UNDER(SsRows, SsColMajorWorksheet),
    DECL_UNDER(SsFrameTable, SsColMajorWorksheet),
    DECL_UNDER(SsViewTable, SsColMajorWorksheet),
    DECL_UNDER(SsFrame, SsFrameTable),
    DECL_UNDER(SsView, SsViewTable),
    DECL_UNDER(SsViewProps, SsView),
    DECL_FREE(SsCell),
    DECL_INCLUDE(CELL_TEXT),
    DECL_END,
};

const Step ROW_MAJOR_WORKSHEET_SECTION[] = {
    DECL_UNDER(SsWorksheet, SsWorkbook),
    DECL_UNDER(SsDataRows, SsWorksheet),
    DECL_UNDER(SsCols, SsWorksheet),
    DECL_UNDER(SsFrameTable, SsWorksheet),
    DECL_UNDER(SsViewTable, SsWorksheet),
    DECL_UNDER(SsFrame, SsFrameTable),
    DECL_UNDER(SsView, SsViewTable),
    DECL_UNDER(SsViewProps, SsView),
    DECL_FREE(SsCell),
    DECL_INCLUDE(CELL_TEXT),
    DECL_END,
};

const Step PRESENTATION_SECTION[] = {
    DECL_UNDER(PrSlide, PrPresentation),
    DECL_UNDER(DrCanvas, PrSlide),
    DECL_PRIMITIVES(DrCanvas),
    DECL_END,
};

const Step VECTOR_SECTION[] = {
    DECL_UNDER(DrDrawing, DrEasel),
    DECL_UNDER(DrCanvas, DrDrawing),
    DECL_PRIMITIVES(DrCanvas),
    DECL_END,
};

const Step BOOKMARK_TAG[] = {DECL_FREE(TxBookmark), DECL_FREE(TxBookmarkEnd), DECL_END};

const Step RESOURCES_ONLY[] = {DECL_RESOURCES, DECL_END};

const Step COUNTER_FORMAT_TAG[] = {
    DECL_RESOURCES,
    DECL_FREE(TxCounterFormat),
    DECL_UNDER(TxFieldSource, TxCounterFormat),
    DECL_UNDER(TxFieldRun, TxFieldSource),
    DECL_UNDER(TxInsertCounter, TxFieldRun),
    DECL_UNDER(TxInsertDocProperty, TxFieldRun),
    DECL_UNDER(TxSchar, TxFieldRun),
    DECL_END,
};

const Step DOCUMENT_PROPERTY_TAG[] = {DECL_UNDER(DocProperty, DocPropertyTable), DECL_END};

// The story is created free and placed by whoever owns the substream.
const Step NOTE_REFERENCE_TAG[] = {DECL_FREE(TxS), DECL_END};

const Step DR_FRAME_TAG[] = {
    DECL_UNIQUE(DrMarker, DrMarkerTable),
    DECL_UNIQUE(DrAffineTransform, DrTransformTable),
    DECL_INCLUDE(STORY_CHAIN),
    DECL_END,
};

const Step STORY_ONLY[] = {DECL_INCLUDE(STORY_CHAIN), DECL_END};

// Word-processing texts of their own: frames and subdocument texts.
const Step WP_TEXT[] = {
    DECL_FREE(TxS),
    DECL_INCLUDE(STORY_PARAGRAPHS),
    DECL_INCLUDE(FREE_WP_SET),
    DECL_INCLUDE(COUNTER_PAIR),
    DECL_INCLUDE(OBJECT_SET),
    DECL_END,
};

// No tx.field of its own: the field is the one open in the enclosing text.
const Step GENERATED_FIELD_TAG[] = {
    DECL_UNDER(TxFieldStream, TxField),
    DECL_UNDER(TxR, TxFieldStream),
    DECL_UNDER(TxCounterMod, TxR),
    DECL_UNDER(TxInsertObject, TxR),
    DECL_UNDER(TxSchar, TxR),
    DECL_UNDER(TxTextBreak, TxR),
    DECL_INCLUDE(RUN_OBJECTS),
    DECL_END,
};

const Step HYPERLINK_TAG[] = {DECL_FREE(TxHyperlink), DECL_FREE(TxHyperlinkEnd), DECL_END};

const Step LIST_STYLE_TAG[] = {DECL_RESOURCES, DECL_INCLUDE(COUNTER_PAIR), DECL_END};

const Step PARAGRAPH_STYLE_TAG[] = {
    DECL_RESOURCES,
    DECL_FREE(TxCounterLevel),
    DECL_UNDER(TxCounterFormat, TxCounterFormatTable),
    DECL_END,
};

// The drawing goes under the referenced object open where the tag began.
const Step VECTOR_SAVE_TAG[] = {
    DECL_RESOURCES,
    DECL_UNIQUE(DrMarker, DrMarkerTable),
    DECL_UNIQUE(DrAffineTransform, DrTransformTable),
    DECL_UNDER(DrDrawing, ReferencedObject),
    DECL_UNDER(DrCanvas, DrDrawing),
    DECL_PRIMITIVES(DrCanvas),
    DECL_END,
};

const Step ANNOTATION[] = {DECL_FREE(TxAnnotation), DECL_FREE(TxAnnotationEnd), DECL_END};

const Step GROUP_SCOPE[] = {DECL_GROUP, DECL_PRIMITIVES(DrGroup), DECL_END};

// The path of the enclosing drawing is the outer one; each path made here
// is a subpath of it.
const Step PATH[] = {
    DECL_UNDER(DrPath, DrPath),     DECL_UNDER(DrArc, DrPath),     DECL_UNDER(DrArcTriple, DrPath),
    DECL_UNDER(DrBezier, DrPath),   DECL_UNDER(DrCircle, DrPath),  DECL_UNDER(DrDrawText, DrPath),
    DECL_UNDER(DrEllipse, DrPath),  DECL_UNDER(DrLine, DrPath),    DECL_UNDER(DrMove, DrPath),
    DECL_UNDER(DrPolygon, DrPath),  DECL_UNDER(DrPolyline, DrPath), DECL_UNDER(DrRect, DrPath),
    DECL_END,
};

const Step SYMBOL[] = {
    DECL_RESOURCES,
    DECL_UNIQUE(DrMarker, DrMarkerTable),
    DECL_UNIQUE(DrAffineTransform, DrTransformTable),
    DECL_UNDER(DrFigure, DrCanvas),
    DECL_PRIMITIVES(DrFigure),
    DECL_END,
};

const Step TABLE[] = {
    DECL_UNDER(TxRow, TxTable),
    DECL_UNDER(TxCell, TxRow),
    DECL_UNDER(TxP, TxCell),
    DECL_UNDER(TxR, TxP),
    DECL_INCLUDE(FREE_WP_SET),
    DECL_INCLUDE(OBJECT_SET),
    DECL_END,
};

// The story goes under the insert-object open in the enclosing run.
const Step TEXT_FRAME[] = {
    DECL_UNDER(TxS, TxInsertObject),
    DECL_INCLUDE(STORY_PARAGRAPHS),
    DECL_INCLUDE(RUN_INLINES),
    DECL_INCLUDE(COUNTER_PAIR),
    DECL_INCLUDE(RUN_OBJECTS),
    DECL_END,
};

// Releasing the column reference here acts on the enclosing text's.
const Step WP_COLUMN_INFO[] = {DECL_RESOURCES, DECL_INHERIT(WpColumnRef), DECL_END};

const Step TRANSFORM[] = {
    DECL_RESOURCES,
    DECL_UNIQUE(DrAffineTransform, DrTransformTable),
    DECL_GROUP,
    DECL_PRIMITIVES(DrGroup),
    DECL_END,
};

const Step CHART_TITLE[] = {DECL_FREE(ChTitle), DECL_INCLUDE_UNDER(LABEL_CHAIN, ChTitle), DECL_END};

const Step CHART_AXIS[] = {
    DECL_FREE(ChAxis),
    DECL_UNDER(ChAxisScaleStyle, ChAxis),
    DECL_UNDER(ChLabel, ChAxis),
    DECL_UNDER(ChTitle, ChAxis),
    DECL_INCLUDE_UNDER(LABEL_CHAIN, ChTitle),
    DECL_END,
};

const Step CHART_AXIS_SCALE[] = {
    DECL_UNDER(ChLabel, ChAxisScaleStyle),
    DECL_INCLUDE_UNDER(LABEL_CHAIN, ChLabel),
    DECL_END,
};

const Step CHART_LEGEND[] = {
    DECL_FREE(ChLegend),
    DECL_UNDER(ChLabel, ChLegend),
    DECL_INCLUDE_UNDER(LABEL_CHAIN, ChLabel),
    DECL_END,
};

const Step CHART_CATEGORY[] = {
    DECL_FREE(ChCategory),
    DECL_UNDER(ChLabel, ChCategory),
    DECL_UNDER(ChGraphValue, ChCategory),
    DECL_INCLUDE_UNDER(LABEL_CHAIN, ChLabel),
    DECL_END,
};

const Step CHART_SERIES[] = {
    DECL_FREE(ChSeries),
    DECL_UNDER(ChLabel, ChSeries),
    DECL_UNDER(ChGraphValue, ChSeries),
    DECL_INCLUDE_UNDER(LABEL_CHAIN, ChLabel),
    DECL_END,
};

}  // namespace
}  // namespace decl

#define SCOPE_INIT(CLASS, BASE, STEPS)   \
  CLASS::~CLASS() {}                     \
  void CLASS::init() {                   \
    BASE::init();                        \
    decl::declare(*this, decl::STEPS);   \
  }

// A scope made straight on ChunkerContext with its type number and flags.
#define SCOPE(CLASS, TYPE, FLAGS, STEPS)                                 \
  CLASS::CLASS(ChunkerContextStack &stack, uint32_t id, Context *parent) \
      : ChunkerContext(stack, TYPE, id, parent, FLAGS) {}                \
  SCOPE_INIT(CLASS, ChunkerContext, STEPS)

#define SUBSTREAM(CLASS, TYPE, STEPS)                                    \
  CLASS::CLASS(ChunkerContextStack &stack, uint32_t id, Context *parent) \
      : TextSubstreamContext(stack, TYPE, id, parent) {}                 \
  SCOPE_INIT(CLASS, TextSubstreamContext, STEPS)

SCOPE(BitmapSectionContext, CONTEXT_BITMAP_SECTION, C000, BITMAP_SECTION)
SCOPE(ChartSectionContext, CONTEXT_CHART_SECTION, C000, CHART_SECTION)
SCOPE(ColumnMajorWorksheetSectionContext, CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION, C000,
      COLUMN_MAJOR_WORKSHEET_SECTION)
SCOPE(PresentationSectionContext, CONTEXT_PRESENTATION_SECTION, C000, PRESENTATION_SECTION)
SCOPE(RowMajorWorksheetSectionContext, CONTEXT_ROW_MAJOR_WORKSHEET_SECTION, C000, ROW_MAJOR_WORKSHEET_SECTION)
SCOPE(VectorSectionContext, CONTEXT_VECTOR_SECTION, C000, VECTOR_SECTION)
SCOPE(BookmarkTagContext, CONTEXT_BOOKMARK_TAG, E000, BOOKMARK_TAG)
SCOPE(CellStyleTagContext, CONTEXT_CELL_STYLE_TAG, 0, RESOURCES_ONLY)
SCOPE(CharacterStyleTagContext, CONTEXT_CHARACTER_STYLE_TAG, 0, RESOURCES_ONLY)
SCOPE(CounterFormatTagContext, CONTEXT_COUNTER_FORMAT_TAG, 0, COUNTER_FORMAT_TAG)
SCOPE(CustomDataFormatTagContext, CONTEXT_CUSTOM_DATA_FORMAT_TAG, 0, RESOURCES_ONLY)
SCOPE(DocumentPropertyTagContext, CONTEXT_DOCUMENT_PROPERTY_TAG, 0, DOCUMENT_PROPERTY_TAG)
SUBSTREAM(DRFrameTagContext, CONTEXT_DR_FRAME_TAG, DR_FRAME_TAG)
SUBSTREAM(SSFrameTagContext, CONTEXT_SS_FRAME_TAG, STORY_ONLY)
SUBSTREAM(WPFrameTagContext, CONTEXT_WP_FRAME_TAG, WP_TEXT)
SCOPE(GeneratedFieldTagContext, CONTEXT_GENERATED_FIELD_TAG, C000, GENERATED_FIELD_TAG)
SCOPE(HyperlinkTagContext, CONTEXT_HYPERLINK_TAG, E000, HYPERLINK_TAG)
SCOPE(InlineDataFormatTagContext, CONTEXT_INLINE_DATA_FORMAT_TAG, 0, RESOURCES_ONLY)
SCOPE(ListStyleTagContext, CONTEXT_LIST_STYLE_TAG, 0, LIST_STYLE_TAG)
SCOPE(ParagraphStyleTagContext, CONTEXT_PARAGRAPH_STYLE_TAG, 0, PARAGRAPH_STYLE_TAG)
SUBSTREAM(ReferencedTextTagContext, CONTEXT_REFERENCED_TEXT_TAG, STORY_ONLY)
SUBSTREAM(SubdocTextTagContext, CONTEXT_SUBDOC_TEXT_TAG, WP_TEXT)
SCOPE(VectorSaveTagContext, CONTEXT_VECTOR_SAVE_TAG, 0, VECTOR_SAVE_TAG)
SCOPE(AnnotationContext, CONTEXT_ANNOTATION, E000, ANNOTATION)
SCOPE(GroupContext, CONTEXT_GROUP, C000, GROUP_SCOPE)
SCOPE(PathContext, CONTEXT_PATH, C000, PATH)
SCOPE(SymbolContext, CONTEXT_SYMBOL, 0, SYMBOL)
SCOPE(TableContext, CONTEXT_TABLE, C000, TABLE)
SUBSTREAM(TextFrameContext, CONTEXT_TEXT_FRAME, TEXT_FRAME)
SCOPE(WPColumnInfoContext, CONTEXT_WP_COLUMN_INFO, 0, WP_COLUMN_INFO)
SCOPE(TransformContext, CONTEXT_TRANSFORM, 0, TRANSFORM)
SCOPE(ChartTitleContext, CONTEXT_CHART_TITLE, C000, CHART_TITLE)
SCOPE(ChartAxisContext, CONTEXT_CHART_AXIS, C000, CHART_AXIS)
SCOPE(ChartAxisScaleContext, CONTEXT_CHART_AXIS_SCALE, C000, CHART_AXIS_SCALE)
SCOPE(ChartLegendContext, CONTEXT_CHART_LEGEND, C000, CHART_LEGEND)
SCOPE(ChartCategoryContext, CONTEXT_CHART_CATEGORY, C000, CHART_CATEGORY)
SCOPE(ChartSeriesContext, CONTEXT_CHART_SERIES, C000, CHART_SERIES)

// The note references take their type (the two kinds of note) first.
NoteReferenceTagContext::NoteReferenceTagContext(ChunkerContextStack &stack, uint32_t type, uint32_t id,
                                                 Context *parent)
    : ChunkerContext(stack, type, id, parent, E000) {}
SCOPE_INIT(NoteReferenceTagContext, ChunkerContext, NOTE_REFERENCE_TAG)

// The data format being read starts a new text run for the new formatting.
void CustomDataFormatTagContext::onEditCharStyle() {
  getChunkerContextStack().onEditCharStyleInDataFormat();
}

uint32_t ParagraphStyleTagContext::shouldInheritCounters() { return 0; }
