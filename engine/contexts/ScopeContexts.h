// The scopes the translation routines start above the document kinds: one
// per section of a drawing, bitmap, worksheet, slide or chart, per tag
// range, per text substream, per table, drawing group, path and symbol, and
// per chart part.  They differ only by type number, flags and what init()
// declares.
#pragma once
#include <cstdint>

#include "engine/contexts/ChunkerContext.h"

// The base of the substream texts (frame, referenced and subdocument texts,
// text frames); it holds the resource elements.
class TextSubstreamContext : public ChunkerContext {
 public:
  TextSubstreamContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent);
  ~TextSubstreamContext() override;
  void init() override;
};

class BitmapSectionContext : public ChunkerContext {
 public:
  BitmapSectionContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~BitmapSectionContext() override;
  void init() override;
};

class ChartSectionContext : public ChunkerContext {
 public:
  ChartSectionContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartSectionContext() override;
  void init() override;
};

class ColumnMajorWorksheetSectionContext : public ChunkerContext {
 public:
  ColumnMajorWorksheetSectionContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ColumnMajorWorksheetSectionContext() override;
  void init() override;
};

class PresentationSectionContext : public ChunkerContext {
 public:
  PresentationSectionContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~PresentationSectionContext() override;
  void init() override;
};

class RowMajorWorksheetSectionContext : public ChunkerContext {
 public:
  RowMajorWorksheetSectionContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~RowMajorWorksheetSectionContext() override;
  void init() override;
};

class VectorSectionContext : public ChunkerContext {
 public:
  VectorSectionContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~VectorSectionContext() override;
  void init() override;
};

class BookmarkTagContext : public ChunkerContext {
 public:
  BookmarkTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~BookmarkTagContext() override;
  void init() override;
};

class CellStyleTagContext : public ChunkerContext {
 public:
  CellStyleTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~CellStyleTagContext() override;
  void init() override;
};

class CharacterStyleTagContext : public ChunkerContext {
 public:
  CharacterStyleTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~CharacterStyleTagContext() override;
  void init() override;
};

class CounterFormatTagContext : public ChunkerContext {
 public:
  CounterFormatTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~CounterFormatTagContext() override;
  void init() override;
};

class CustomDataFormatTagContext : public ChunkerContext {
 public:
  CustomDataFormatTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~CustomDataFormatTagContext() override;
  void init() override;
  // A character style is being edited inside the data format.
  virtual void onEditCharStyle();
};

class DocumentPropertyTagContext : public ChunkerContext {
 public:
  DocumentPropertyTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~DocumentPropertyTagContext() override;
  void init() override;
};

class NoteReferenceTagContext : public ChunkerContext {
 public:
  NoteReferenceTagContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent);
  ~NoteReferenceTagContext() override;
  void init() override;
};

class DRFrameTagContext : public TextSubstreamContext {
 public:
  DRFrameTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~DRFrameTagContext() override;
  void init() override;
};

class SSFrameTagContext : public TextSubstreamContext {
 public:
  SSFrameTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~SSFrameTagContext() override;
  void init() override;
};

class WPFrameTagContext : public TextSubstreamContext {
 public:
  WPFrameTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~WPFrameTagContext() override;
  void init() override;
};

class GeneratedFieldTagContext : public ChunkerContext {
 public:
  GeneratedFieldTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~GeneratedFieldTagContext() override;
  void init() override;
};

class HyperlinkTagContext : public ChunkerContext {
 public:
  HyperlinkTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~HyperlinkTagContext() override;
  void init() override;
};

class InlineDataFormatTagContext : public ChunkerContext {
 public:
  InlineDataFormatTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~InlineDataFormatTagContext() override;
  void init() override;
};

class ListStyleTagContext : public ChunkerContext {
 public:
  ListStyleTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ListStyleTagContext() override;
  void init() override;
};

class ParagraphStyleTagContext : public ChunkerContext {
 public:
  ParagraphStyleTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ParagraphStyleTagContext() override;
  void init() override;
  virtual uint32_t shouldInheritCounters();
};

class ReferencedTextTagContext : public TextSubstreamContext {
 public:
  ReferencedTextTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ReferencedTextTagContext() override;
  void init() override;
};

class SubdocTextTagContext : public TextSubstreamContext {
 public:
  SubdocTextTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~SubdocTextTagContext() override;
  void init() override;
};

class VectorSaveTagContext : public ChunkerContext {
 public:
  VectorSaveTagContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~VectorSaveTagContext() override;
  void init() override;
};

class AnnotationContext : public ChunkerContext {
 public:
  AnnotationContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~AnnotationContext() override;
  void init() override;
};

class GroupContext : public ChunkerContext {
 public:
  GroupContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~GroupContext() override;
  void init() override;
};

class PathContext : public ChunkerContext {
 public:
  PathContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~PathContext() override;
  void init() override;
};

class SymbolContext : public ChunkerContext {
 public:
  SymbolContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~SymbolContext() override;
  void init() override;
};

class TableContext : public ChunkerContext {
 public:
  TableContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~TableContext() override;
  void init() override;
};

class TextFrameContext : public TextSubstreamContext {
 public:
  TextFrameContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~TextFrameContext() override;
  void init() override;
};

class WPColumnInfoContext : public ChunkerContext {
 public:
  WPColumnInfoContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~WPColumnInfoContext() override;
  void init() override;
};

class TransformContext : public ChunkerContext {
 public:
  TransformContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~TransformContext() override;
  void init() override;
};

class ChartTitleContext : public ChunkerContext {
 public:
  ChartTitleContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartTitleContext() override;
  void init() override;
};

class ChartAxisContext : public ChunkerContext {
 public:
  ChartAxisContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartAxisContext() override;
  void init() override;
};

class ChartAxisScaleContext : public ChunkerContext {
 public:
  ChartAxisScaleContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartAxisScaleContext() override;
  void init() override;
};

class ChartLegendContext : public ChunkerContext {
 public:
  ChartLegendContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartLegendContext() override;
  void init() override;
};

class ChartCategoryContext : public ChunkerContext {
 public:
  ChartCategoryContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartCategoryContext() override;
  void init() override;
};

class ChartSeriesContext : public ChunkerContext {
 public:
  ChartSeriesContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ChartSeriesContext() override;
  void init() override;
};
