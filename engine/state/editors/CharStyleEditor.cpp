#include "engine/state/editors/CharStyleEditor.h"

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/editors/StyleAttributes.h"
#include "util/Exception.h"
#include "xtree/NodeReference.h"

namespace {

using namespace styleattr;

const PendingStyleEditor<TxCharStyle>::Kind CHAR_STYLE = {CONTEXT_CHARACTER_STYLE_TAG, nullptr,
                                                          &StyleRegistry::saveCharStyle, true};

// The attributes both compared with the base and copied from it.
template <class F>
void forEachCommon(TxCharStyle &p, const TxCharStyle &b, F &f) {
  f(p.m_auto_kern_above, b.m_auto_kern_above);
  f(p.m_auto_kerning, b.m_auto_kerning);
  f(p.m_back_brush, b.m_back_brush);
  f(p.m_kerning, b.m_kerning);
  f(p.m_text_brush, b.m_text_brush);
  f(p.m_text_effect, b.m_text_effect);
  f(p.m_text_hidden, b.m_text_hidden);
  f(p.m_text_position, b.m_text_position);
  f(p.m_text_protected, b.m_text_protected);
  f(p.m_text_strikethrough, b.m_text_strikethrough);
  f(p.m_underline, b.m_underline);
}

// Compared with the base and tested for emptiness: also the font and font
// group, but not the predefined style; never the baseline shift.
template <class F>
void forEachReduced(TxCharStyle &p, const TxCharStyle &b, F f) {
  forEachCommon(p, b, f);
  f(p.m_font, b.m_font);
  f(p.m_font_group, b.m_font_group);
}

// Copied by full attribution: also the predefined style; the font pair goes
// as one.
template <class F>
void forEachCopied(TxCharStyle &p, const TxCharStyle &b, F f) {
  forEachCommon(p, b, f);
  f(p.m_predefined, b.m_predefined);
}

}  // namespace

CharStyleEditor::CharStyleEditor(StyleEnvironment &environment, CharStyleServices &services)
    : PendingStyleEditor(environment, CHAR_STYLE), services_(&services) {}

CharStyleEditor::CharStyleEditor(const CharStyleEditor &other)
    : PendingStyleEditor(other),
      services_(other.services_),
      lastApplied_(other.lastApplied_),
      underlineSpaces_(other.underlineSpaces_),
      underlineTabs_(other.underlineTabs_),
      fontMap_(other.fontMap_ != nullptr ? new FontMap(*other.fontMap_) : nullptr),
      openAnnotation_(other.openAnnotation_) {
  for (int i = 0; i < KIND_COUNT; ++i) underlineSelected_[i] = other.underlineSelected_[i];
}

CharStyleEditor::~CharStyleEditor() { delete fontMap_; }

TxCharStyle *CharStyleEditor::editStyle() {
  TxCharStyle *pending = PendingStyleEditor::editStyle();
  if (fontMap_ == nullptr) fontMap_ = new FontMap(services_->getFontServices());
  services_->onEditCharStyle();
  return pending;
}

void CharStyleEditor::applyChanges() {
  NodeReference *active = nullptr;
  applyChanges(active);
}

bool CharStyleEditor::applyChanges(NodeReference *&active) {
  active = getActiveStyle();
  if (sameReference(active, lastApplied_)) return true;
  lastApplied_ = active;
  ContextStack &stack = getEnvironment().getContextStack();
  stack.releaseNode(TxR::NODE_INFO);
  stack.releaseNode(TxFieldRun::NODE_INFO);
  return false;
}

void CharStyleEditor::applyStyle(TxCharStyle *style) {
  if (style != nullptr) {
    ContextStack &stack = getEnvironment().getContextStack();
    if (stack.isNodeOpen(TxR::NODE_INFO)) {
      TxR *run = static_cast<TxR *>(stack.openNode(TxR::NODE_INFO));
      if (run != nullptr && !same(run->getStyle(), style->getNodeReference())) stack.releaseNode(TxR::NODE_INFO);
    }
  }
  reset();
  if (style != nullptr) setActiveReference(style->getNodeReference());
}

void CharStyleEditor::reset() {
  endAnnotation();
  PendingStyleEditor::reset();
  if (fontMap_ != nullptr) fontMap_->resetAll();
  underlineSpaces_ = true;
  underlineTabs_ = true;
  for (bool &selected : underlineSelected_) selected = false;
  openAnnotation_ = nullptr;
}

FontMap *CharStyleEditor::getFontMap() {
  editStyle();
  return fontMap_;
}

void CharStyleEditor::putTextRange(const EFontGroupEntryType &range, bool always) {
  FontMap *fonts = getFontMap();
  if (always || &fonts->getCurrentAltFontType() != &range) fonts->setCurrentAltFontType(range);
}

TxCharStyle *CharStyleEditor::charStyleOf(NodeReference *reference) {
  XNode *node = reference != nullptr ? reference->getNode() : nullptr;
  if (node == nullptr || &node->getNodeInfo() != &TxCharStyle::NODE_INFO) return nullptr;
  return static_cast<TxCharStyle *>(node);
}

void CharStyleEditor::fullyAttribute() { completePending(services_->isFullStyleAttribution()); }

void CharStyleEditor::completePending(bool full) {
  TxCharStyle *pending = editStyle();
  NodeReference *font = fontMap_->getCurrentFont();
  if (font != nullptr) {
    const XNodeInfo *kind = fontMap_->getCurrentFontKind();
    if (kind == &TxFont::NODE_INFO) pending->setFont(*font);
    if (kind == &TxFontGroup::NODE_INFO) pending->setFontGroup(*font);
  }
  if (full) fullyAttribute(charStyleOf(getActiveReference()));
}

void CharStyleEditor::fullyAttribute(TxCharStyle *base) {
  if (base == nullptr) return;
  TxCharStyle *pending = editStyle();
  forEachCopied(*pending, *base, CopyMissing());
  if (!pending->isFontSet() && !pending->isFontGroupSet()) {
    if (base->isFontSet()) pending->setFont(*base->getFont());
    if (base->isFontGroupSet()) pending->setFontGroup(*base->getFontGroup());
  }
}

bool CharStyleEditor::prepareSave(TxCharStyle &) {
  // The option is the host's, fixed while a style is saved: asked once.
  const bool full = services_->isFullStyleAttribution();
  completePending(full);
  TxCharStyle &pending = *getPendingStyle();
  if (full || isStyle()) return true;
  TxCharStyle *base = charStyleOf(pending.getBasedon());
  if (base != nullptr) {
    forEachReduced(pending, *base, [](auto &mine, const auto &theirs) {
      if (same(mine, theirs)) unset(mine);
    });
  }
  bool any = false;
  forEachReduced(pending, pending, [&any](auto &mine, const auto &) { any = any || isSet(mine); });
  // A raised or lowered run, or a predefined style, is formatting of its
  // own even when nothing else differs from the base.
  return any || isSet(pending.m_baseline_shift) || isSet(pending.m_predefined);
}

void CharStyleEditor::setUnderline(NodeReference *underline) {
  applyUnderline(underline);
  for (bool &selected : underlineSelected_) selected = false;
}

NodeReference *CharStyleEditor::getPredefinedUnderline(const EPredefinedUnderline &kind) {
  return getPredefinedUnderline(kind, underlineSpaces_, underlineTabs_);
}

NodeReference *CharStyleEditor::getPredefinedUnderline(const EPredefinedUnderline &kind, bool spaces, bool tabs) {
  return getEnvironment().createPredefinedUnderline(kind, spaces, tabs);
}

void CharStyleEditor::applyUnderline(NodeReference *underline) {
  TxCharStyle *pending = editStyle();
  NodeReference *current = pending->getUnderline();
  if (sameReference(underline, current)) return;
  if (underline != nullptr) {
    pending->setUnderline(*underline);
  } else {
    pending->removeUnderline();
  }
}

NodeReference *CharStyleEditor::underlineOf(UnderlineKind kind) {
  switch (kind) {
    case SINGLE: return getPredefinedUnderline(EPredefinedUnderline::SINGLE);
    case DOUBLE: return getPredefinedUnderline(EPredefinedUnderline::DOUBLE);
    // Words only: spaces and tabs between them stay plain.
    case WORD: return getPredefinedUnderline(EPredefinedUnderline::SINGLE, false, false);
    case DOT: return getPredefinedUnderline(EPredefinedUnderline::DOT);
    case HIDDEN: return getPredefinedUnderline(EPredefinedUnderline::HIDDEN);
    case THICK: return getPredefinedUnderline(EPredefinedUnderline::THICK);
    case DASH: return getPredefinedUnderline(EPredefinedUnderline::DASH);
    case DOT_DASH: return getPredefinedUnderline(EPredefinedUnderline::DOTDASH);
    case DOT_DOT_DASH: return getPredefinedUnderline(EPredefinedUnderline::DOTDOTDASH);
    case WAVE: return getPredefinedUnderline(EPredefinedUnderline::WAVE);
    default: return getPredefinedUnderline(EPredefinedUnderline::NONE);
  }
}

void CharStyleEditor::selectUnderline(UnderlineKind kind, bool on) {
  underlineSelected_[kind] = on;
  if (on) {
    applyUnderline(underlineOf(kind));
  } else {
    applySelectedUnderline();
  }
}

void CharStyleEditor::applySelectedUnderline() {
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    if (underlineSelected_[kind]) {
      applyUnderline(underlineOf(static_cast<UnderlineKind>(kind)));
      return;
    }
  }
  applyUnderline(getPredefinedUnderline(EPredefinedUnderline::NONE));
}

void CharStyleEditor::setRevision(const EAnnotationType &type, bool on) {
  if (on) {
    if (openAnnotation_ == &type) return;
    endAnnotation();
    startAnnotation(type);
  } else if (openAnnotation_ == &type) {
    endAnnotation();
  }
}

void CharStyleEditor::startAnnotation(const EAnnotationType &type) {
  ContextStack &stack = getEnvironment().getContextStack();
  stack.startContext(CONTEXT_ANNOTATION, 0);
  TxAnnotation *annotation = static_cast<TxAnnotation *>(stack.createNode(TxAnnotation::NODE_INFO));
  if (annotation != nullptr && annotation->getParentNode() != nullptr) {
    openAnnotation_ = &type;
    annotation->setAnnotationType(type);
    TxAnnotationEnd *end = static_cast<TxAnnotationEnd *>(stack.createNode(TxAnnotationEnd::NODE_INFO));
    if (end != nullptr) {
      end->setBegin(*annotation);
      annotation->setEnd(*end);
      // Complete but unattached: it goes where the revised text ends.
      end->attributesDone();
      end->allChildrenAttached();
    }
  }
  stack.releaseNode(TxAnnotation::NODE_INFO);
  // Nothing is open to end later, so the annotation context goes now.
  if (openAnnotation_ == nullptr) stack.finishContext(CONTEXT_ANNOTATION);
}

void CharStyleEditor::endAnnotation() {
  if (openAnnotation_ == nullptr) return;
  ContextStack &stack = getEnvironment().getContextStack();
  if (stack.isNodeOpen(TxAnnotationEnd::NODE_INFO)) {
    XNode *end = stack.openNode(TxAnnotationEnd::NODE_INFO);
    XNode *parent = nullptr;
    if (getActiveStyle() != nullptr) {
      parent = stack.openNode(TxR::NODE_INFO);
    } else {
      stack.releaseNode(TxR::NODE_INFO);
      parent = stack.openNode(TxP::NODE_INFO);
      if (parent == nullptr) parent = stack.openNode(TxR::NODE_INFO);
    }
    if (parent == nullptr) throw QelErrException(15, "Parent not found for tx.annotation_end node");
    parent->appendChild(*end);
    stack.releaseNode(TxAnnotationEnd::NODE_INFO);
  }
  openAnnotation_ = nullptr;
  stack.finishContext(CONTEXT_ANNOTATION);
}
