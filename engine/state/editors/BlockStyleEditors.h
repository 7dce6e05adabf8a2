// The paragraph, cell and drawing style editors.  They share the pending
// style protocol and differ in the default they fall back on, in what they
// take from the rest of the formatting state when saving, and in whether
// they reduce a style against its base: the paragraph editor registers every
// save (equal styles are shared by the registry), the cell editor drops what
// equals its base and registers nothing when that is everything, the drawing
// editor registers at every request.
#pragma once
#include "engine/state/PendingStyleEditor.h"
#include "engine/state/editors/StyleEditorServices.h"
#include "vocabulary/QuorlandocElements.h"

class ParaStyleEditor : public PendingStyleEditor<TxParaStyle> {
 public:
  ParaStyleEditor(StyleEnvironment &environment, StyleEditorServices &services);
  ParaStyleEditor(const ParaStyleEditor &other) = default;
  // The copy of another tracker's editor asks its own tracker.
  ParaStyleEditor(const ParaStyleEditor &other, StyleEditorServices &services) : ParaStyleEditor(other) {
    services_ = &services;
  }

  // Ends a run that carries a style, hands the style's counters to the
  // counter state, and resets the character editor.  Null only resets.
  void applyStyle(TxParaStyle *style);

 protected:
  bool prepareSave(TxParaStyle &pending) override;

 private:
  // The counter format being built becomes the style's, shared with an
  // equal one made before.
  void shareCounterFormat(TxParaStyle &pending);

  StyleEditorServices *services_;
};

class CellStyleEditor : public PendingStyleEditor<SsCellStyle> {
 public:
  CellStyleEditor(StyleEnvironment &environment, StyleEditorServices &services);

  // Ends a run that carries a style and resets the character editor.  Null
  // only resets.
  void applyStyle(SsCellStyle *style);

 protected:
  bool prepareSave(SsCellStyle &pending) override;

 private:
  CellStyleEditor(const CellStyleEditor &) = delete;
  StyleEditorServices *services_;
};

class DrawStyleEditor : public PendingStyleEditor<DrDrawStyle> {
 public:
  DrawStyleEditor(StyleEnvironment &environment, StyleEditorServices &services);

 protected:
  bool prepareSave(DrDrawStyle &pending) override;

 private:
  DrawStyleEditor(const DrawStyleEditor &) = delete;
  StyleEditorServices *services_;
};
