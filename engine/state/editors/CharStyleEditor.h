// The character formatting in force for the text of one state tracker.
// Attributes arrive one by one and go into the pending tx.char_style; only
// when text is written is the pending style completed (font, and with full
// attribution everything of its base), reduced to what differs from its
// base and registered once, so that runs refer to shared styles.  The editor
// also owns the font state, the underline selection and the revision
// annotation (text added or deleted) currently open.
#pragma once
#include <cstdint>

#include "engine/state/PendingStyleEditor.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/editors/CharStyleServices.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"


class CharStyleEditor : public PendingStyleEditor<TxCharStyle> {
 public:
  CharStyleEditor(StyleEnvironment &environment, CharStyleServices &services);
  // The copy has its own pending node and its own font map.
  CharStyleEditor(const CharStyleEditor &other);
  ~CharStyleEditor() override;

  // Also makes the font map on first use and tells the number formats that
  // the character formatting changed.
  TxCharStyle *editStyle();
  // Starts a new run for the next text when the style in force changed
  // since the last split.
  void applyChanges();
  // The same; true when no run had to end, with active the style in force
  // (false: ending runs may have changed it, active is not to be used).
  bool applyChanges(NodeReference *&active);
  // A run already carrying the style stays open.  Null only resets.
  void applyStyle(TxCharStyle *style);
  void reset() override;

  FontMap *getFontMap();
  // Puts the range of the text being written in force in the font map
  // (always: set again even when it is in force), for text, which never
  // comes while a format spec is open.  When the range is in force already
  // and the map makes no font at all, nothing would change: the style is
  // left unedited, so that the next ask for the style in force finds it as
  // it was instead of saving it again.
  void useTextRange(const EFontGroupEntryType &range, bool always) {
    if (!rangeInForceMakesNoFont(range)) putTextRange(range, always);
  }

  // Puts the current font on the pending style and, with full attribution,
  // everything of the style in force it does not set itself.
  void fullyAttribute();
  // Copies what the pending style lacks from the base; null: nothing.
  void fullyAttribute(TxCharStyle *base);

  // Underlines.  An explicit underline clears the selection; each kind
  // switched on applies itself, switched off the first kind still selected.
  void setUnderline(NodeReference *underline);
  void setSingleUnderline(bool on) { selectUnderline(SINGLE, on); }
  void setDoubleUnderline(bool on) { selectUnderline(DOUBLE, on); }
  void setWordUnderline(bool on) { selectUnderline(WORD, on); }
  void setDotUnderline(bool on) { selectUnderline(DOT, on); }
  void setHiddenUnderline(bool on) { selectUnderline(HIDDEN, on); }
  void setThickUnderline(bool on) { selectUnderline(THICK, on); }
  void setDashUnderline(bool on) { selectUnderline(DASH, on); }
  void setDotDashUnderline(bool on) { selectUnderline(DOT_DASH, on); }
  void setDotDotDashUnderline(bool on) { selectUnderline(DOT_DOT_DASH, on); }
  void setWaveUnderline(bool on) { selectUnderline(WAVE, on); }
  // Act on underlines chosen afterwards only.
  void setUnderlineSpaces(bool on) { underlineSpaces_ = on; }
  void setUnderlineTabs(bool on) { underlineTabs_ = on; }
  NodeReference *getPredefinedUnderline(const EPredefinedUnderline &kind);
  NodeReference *getPredefinedUnderline(const EPredefinedUnderline &kind, bool spaces, bool tabs);
  void applyUnderline(NodeReference *underline);
  void applySelectedUnderline();

  // Revision annotations.
  void setTextAdded(bool on) { setRevision(EAnnotationType::ADDED, on); }
  void setTextDeleted(bool on) { setRevision(EAnnotationType::DELETED, on); }
  void startAnnotation(const EAnnotationType &type);
  void endAnnotation();
  const EAnnotationType *getOpenAnnotationType() const { return openAnnotation_; }

  NodeReference *getLastAppliedReference() const { return lastApplied_; }

 protected:
  bool prepareSave(TxCharStyle &pending) override;

 private:
  // Whether the range is in force already in a font map that makes no font:
  // then putting it in force again changes nothing.
  bool rangeInForceMakesNoFont(const EFontGroupEntryType &range) const {
    return fontMap_ != nullptr && getPendingStyle() != nullptr && fontMap_->makesNoFont() &&
           &fontMap_->getCurrentAltFontType() == &range;
  }
  void putTextRange(const EFontGroupEntryType &range, bool always);

  enum UnderlineKind { SINGLE, DOUBLE, WORD, DOT, HIDDEN, THICK, DASH, DOT_DASH, DOT_DOT_DASH, WAVE, KIND_COUNT };

  // fullyAttribute with the host's option already asked (full).
  void completePending(bool full);
  void selectUnderline(UnderlineKind kind, bool on);
  // The predefined underline a selected kind stands for.
  NodeReference *underlineOf(UnderlineKind kind);
  void setRevision(const EAnnotationType &type, bool on);
  // The style node a reference leads to, when it is a character style.
  static TxCharStyle *charStyleOf(NodeReference *reference);

  CharStyleServices *services_;
  NodeReference *lastApplied_ = nullptr;
  bool underlineSpaces_ = true;
  bool underlineTabs_ = true;
  bool underlineSelected_[KIND_COUNT] = {};
  FontMap *fontMap_ = nullptr;
  const EAnnotationType *openAnnotation_ = nullptr;
};
