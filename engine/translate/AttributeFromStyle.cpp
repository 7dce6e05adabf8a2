// One character attribute copied from a named style, or switched to the
// opposite of the style's value.  The style's value is looked up along its
// based-on chain (for a paragraph style, along the character styles its
// chain names), and last in the default paragraph style.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/UnderlineFactory.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/editors/StyleAttributes.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/CharAttributes.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"

namespace {

const bool TRUE_VALUE = true;
const bool FALSE_VALUE = false;

XNode *nodeOf(NodeReference *reference) { return reference != nullptr ? reference->getNode() : nullptr; }

bool is(const XNode *node, const XNodeInfo &info) { return node != nullptr && &node->getNodeInfo() == &info; }

template <class E>
bool answer(const E *value, void **out) {
  if (value == nullptr) return false;
  *out = const_cast<E *>(value);
  return true;
}

bool answerFlag(bool set, bool value, void **out) {
  if (!set) return false;
  *out = const_cast<bool *>(value ? &TRUE_VALUE : &FALSE_VALUE);
  return true;
}

// A chain walk that stops on a cycle of based-on references: a source that
// bases two styles on each other must not hang the conversion.
constexpr int MAX_CHAIN = 256;

void *queryChain(QuorChunker &chunker, XNode *style, CharacterAttributeQuery query) {
  void *value = nullptr;
  for (int i = 0; style != nullptr && i < MAX_CHAIN; ++i, style = GetBasedOnStyle(style)) {
    if (query(chunker, style, &value)) return value;
  }
  return nullptr;
}

// The style's value, or with toggle its opposite: the "on" value when the
// style has the plain one, else the plain one (also when it has none).
template <class E>
const E *chosen(QuorChunker &chunker, XNode &style, bool toggle, CharacterAttributeQuery query, const E &plain,
                const E &on) {
  const E *value = static_cast<const E *>(QueryCharacterAttributeFromStyle(chunker, style, query));
  if (!toggle) return value;
  return value == &plain ? &on : &plain;
}

const EPredefinedUnderline &underlineFor(uint32_t id) {
  switch (id) {
    case 5: return EPredefinedUnderline::DOUBLE;
    case 14: return EPredefinedUnderline::DOT;
    case 41: return EPredefinedUnderline::HIDDEN;
    case 42: return EPredefinedUnderline::THICK;
    case 43: return EPredefinedUnderline::DASH;
    case 44: return EPredefinedUnderline::DOTDASH;
    case 45: return EPredefinedUnderline::DOTDOTDASH;
    case 46: return EPredefinedUnderline::WAVE;
    default: return EPredefinedUnderline::SINGLE;  // 4, 13 and 28
  }
}

void applyUnderline(QuorChunker &chunker, CharStyleEditor &editor, uint32_t id, XNode &style, bool toggle) {
  NodeReference *value = static_cast<NodeReference *>(QueryCharacterAttributeFromStyle(chunker, style,
                                                                                       QueryUnderline));
  if (!toggle) {
    editor.applyUnderline(value);
    return;
  }
  const EPredefinedUnderline *kind = nullptr;
  UnderlineFactory *underlines = chunker.getUnderlineFactory();
  if (value != nullptr && underlines != nullptr) kind = underlines->getPredefinedUnderlineType(*value);
  const bool none = kind == nullptr || kind == &EPredefinedUnderline::NONE;
  editor.applyUnderline(editor.getPredefinedUnderline(none ? underlineFor(id) : EPredefinedUnderline::NONE));
}

template <class E>
void setOrRemove(TxCharStyle &style, const E *value, void (TxCharStyle::*set)(const E &),
                 void (TxCharStyle::*remove)()) {
  if (value != nullptr) {
    (style.*set)(*value);
  } else {
    (style.*remove)();
  }
}

void applyFlag(QuorChunker &chunker, XNode &style, bool toggle, CharacterAttributeQuery query, TxCharStyle &edited,
               void (TxCharStyle::*set)(uint16_t)) {
  const bool *value = static_cast<const bool *>(QueryCharacterAttributeFromStyle(chunker, style, query));
  const bool on = value != nullptr && *value;
  (edited.*set)(toggle ? !on : on);
}

// The effective character style of the text: the one in force, else the
// one the paragraph style in force names along its chain.
NodeReference *effectiveCharStyle(CharStyleEditor &chars, ParaStyleEditor *paras) {
  if (NodeReference *active = chars.getActiveStyle()) return active;
  XNode *para = paras != nullptr ? nodeOf(paras->getActiveStyle()) : nullptr;
  for (int i = 0; para != nullptr && i < MAX_CHAIN; ++i, para = GetBasedOnStyle(para)) {
    if (is(para, TxParaStyle::NODE_INFO)) {
      if (NodeReference *named = static_cast<TxParaStyle *>(para)->getCharStyle()) return named;
    }
  }
  return nullptr;
}

void applyRevisionStyle(VChunker &chunker, uint32_t id, XNode &style, NodeReference &reference) {
  CharStyleEditor *chars = fmt::charEditorOf(chunker);
  ChunkerStateTracker *tracker = fmt::trackerOf(chunker);
  if (chars == nullptr || tracker == nullptr) return;
  chars->setTextAdded(false);
  chars->setTextDeleted(false);
  if (is(&style, TxParaStyle::NODE_INFO) && id == 33) {
    NodeReference *effective = effectiveCharStyle(*chars, fmt::paraEditorOf(chunker));
    if (styleattr::sameReference(static_cast<TxParaStyle &>(style).getCharStyle(), effective)) return;
    chars->applyStyle(nullptr);
  } else if (is(&style, TxParaStyle::NODE_INFO) || is(&style, TxCharStyle::NODE_INFO)) {
    tracker->applyStyle(reference);
  } else if (is(&style, SsCellStyle::NODE_INFO)) {
    XNode *named = nodeOf(static_cast<SsCellStyle &>(style).getCharStyle());
    if (is(named, TxCharStyle::NODE_INFO)) chars->applyStyle(static_cast<TxCharStyle *>(named));
  }
}

}  // namespace

XNode *GetBasedOnStyle(XNode *style) {
  if (is(style, TxParaStyle::NODE_INFO)) return nodeOf(static_cast<TxParaStyle *>(style)->getBasedon());
  if (is(style, TxCharStyle::NODE_INFO)) return nodeOf(static_cast<TxCharStyle *>(style)->getBasedon());
  if (is(style, SsCellStyle::NODE_INFO)) return nodeOf(static_cast<SsCellStyle *>(style)->getBasedon());
  if (is(style, DrDrawStyle::NODE_INFO)) return nodeOf(static_cast<DrDrawStyle *>(style)->getBasedon());
  return nullptr;
}

XNode *GetParaStyle(XNode *style) { return is(style, TxParaStyle::NODE_INFO) ? style : nullptr; }

XNode *GetCellStyle(XNode *style) { return is(style, SsCellStyle::NODE_INFO) ? style : nullptr; }

XNode *GetCharStyle(XNode *style) {
  if (is(style, TxCharStyle::NODE_INFO)) return style;
  if (is(style, TxParaStyle::NODE_INFO)) return nodeOf(static_cast<TxParaStyle *>(style)->getCharStyle());
  if (is(style, SsCellStyle::NODE_INFO)) return nodeOf(static_cast<SsCellStyle *>(style)->getCharStyle());
  return nullptr;
}

XNode *GetFont(XNode *style) {
  XNode *chars = GetCharStyle(style);
  if (chars == nullptr) return nullptr;
  TxCharStyle &charStyle = static_cast<TxCharStyle &>(*chars);
  if (charStyle.isFontSet()) return nodeOf(charStyle.getFont());
  XNode *group = nodeOf(charStyle.getFontGroup());
  if (group == nullptr) return nullptr;
  XNode *low = nullptr;
  XNode *other = nullptr;
  for (int32_t i = 0; i < group->getChildCount(); ++i) {
    XNode *entry = group->getChildNode(i);
    if (!is(entry, TxFontGroupEntry::NODE_INFO)) continue;
    TxFontGroupEntry &e = static_cast<TxFontGroupEntry &>(*entry);
    if (e.getType() == &EFontGroupEntryType::LOW_RANGE) {
      low = nodeOf(e.getFont());
    } else {
      other = nodeOf(e.getFont());
    }
  }
  return low != nullptr ? low : other;
}

XNode *GetDefaultStyle(QuorChunker &chunker) {
  StyleRegistry *styles = chunker.getStyleRegistry();
  return styles != nullptr ? styles->getDefaultParaStyle() : nullptr;
}

bool QueryFontWeight(QuorChunker &, XNode *node, void **value) {
  XNode *font = GetFont(node);
  return is(font, TxFont::NODE_INFO) && answer(static_cast<TxFont *>(font)->getFontWeight(), value);
}

bool QueryFontStyle(QuorChunker &, XNode *node, void **value) {
  XNode *font = GetFont(node);
  return is(font, TxFont::NODE_INFO) && answer(static_cast<TxFont *>(font)->getFontStyle(), value);
}

bool QueryTextCase(QuorChunker &, XNode *node, void **value) {
  XNode *font = GetFont(node);
  return is(font, TxFont::NODE_INFO) && answer(static_cast<TxFont *>(font)->getTextCase(), value);
}

bool QueryUnderline(QuorChunker &, XNode *node, void **value) {
  XNode *style = GetCharStyle(node);
  return style != nullptr && answer(static_cast<TxCharStyle *>(style)->getUnderline(), value);
}

bool QueryTextEffect(QuorChunker &, XNode *node, void **value) {
  XNode *style = GetCharStyle(node);
  return style != nullptr && answer(static_cast<TxCharStyle *>(style)->getTextEffect(), value);
}

bool QueryTextPosition(QuorChunker &, XNode *node, void **value) {
  XNode *style = GetCharStyle(node);
  return style != nullptr && answer(static_cast<TxCharStyle *>(style)->getTextPosition(), value);
}

bool QueryTextStrikethrough(QuorChunker &, XNode *node, void **value) {
  XNode *style = GetCharStyle(node);
  return style != nullptr && answer(static_cast<TxCharStyle *>(style)->getTextStrikethrough(), value);
}

bool QueryTextHidden(QuorChunker &, XNode *node, void **value) {
  TxCharStyle *style = static_cast<TxCharStyle *>(GetCharStyle(node));
  return style != nullptr && answerFlag(style->isTextHiddenSet(), style->getTextHidden() != 0, value);
}

bool QueryTextProtected(QuorChunker &, XNode *node, void **value) {
  TxCharStyle *style = static_cast<TxCharStyle *>(GetCharStyle(node));
  return style != nullptr && answerFlag(style->isTextProtectedSet(), style->getTextProtected() != 0, value);
}

void *QueryCharacterAttributeFromStyle(QuorChunker &chunker, XNode &style, CharacterAttributeQuery query) {
  void *value = nullptr;
  if (is(&style, TxParaStyle::NODE_INFO)) {
    XNode *para = &style;
    for (int i = 0; para != nullptr && i < MAX_CHAIN; ++i, para = GetBasedOnStyle(para)) {
      value = queryChain(chunker, GetCharStyle(para), query);
      if (value != nullptr) return value;
    }
  } else {
    value = queryChain(chunker, &style, query);
    if (value != nullptr) return value;
  }
  XNode *fallback = GetDefaultStyle(chunker);
  if (fallback != nullptr && query(chunker, fallback, &value)) return value;
  return nullptr;
}

void ApplyAttributeFromStyle(QuorChunker &chunker, uint32_t id, XNode &style, bool toggle) {
  CharStyleEditor *editor = fmt::charEditorOf(chunker);
  if (editor == nullptr) return;
  switch (id) {
    case 2:
      if (const EFontWeight *w = chosen(chunker, style, toggle, QueryFontWeight, EFontWeight::NORMAL,
                                        EFontWeight::BOLD)) {
        editor->getFontMap()->setFontWeight(*w);
      }
      return;
    case 3:
      if (const EFontStyle *s = chosen(chunker, style, toggle, QueryFontStyle, EFontStyle::NORMAL,
                                       EFontStyle::ITALIC)) {
        editor->getFontMap()->setFontStyle(*s);
      }
      return;
    case 4: case 5: case 13: case 14: case 28: case 41: case 42: case 43: case 44: case 45: case 46:
      applyUnderline(chunker, *editor, id, style, toggle);
      return;
    case 6: case 9: case 16: case 17: {
      const ETextCase &on = id == 6 ? ETextCase::SMALL_CAPS
                            : id == 9 ? ETextCase::UPPERCASE
                            : id == 16 ? ETextCase::LOWERCASE
                                       : ETextCase::CAPITALIZE;
      if (const ETextCase *c = chosen(chunker, style, toggle, QueryTextCase, ETextCase::NORMAL, on)) {
        editor->getFontMap()->setTextCase(*c);
      }
      return;
    }
    case 7: case 38: case 39: {
      const ETextEffect &on = id == 7 ? ETextEffect::OUTLINE : id == 38 ? ETextEffect::EMBOSS : ETextEffect::ENGRAVE;
      setOrRemove(*editor->editStyle(), chosen(chunker, style, toggle, QueryTextEffect, ETextEffect::NORMAL, on),
                  &TxCharStyle::setTextEffect, &TxCharStyle::removeTextEffect);
      return;
    }
    case 10: case 11: {
      const ETextPosition &on = id == 10 ? ETextPosition::SUBSCRIPT : ETextPosition::SUPERSCRIPT;
      setOrRemove(*editor->editStyle(),
                  chosen(chunker, style, toggle, QueryTextPosition, ETextPosition::NORMAL, on),
                  &TxCharStyle::setTextPosition, &TxCharStyle::removeTextPosition);
      return;
    }
    case 12: case 40: {
      const ETextStrikethrough &on = id == 12 ? ETextStrikethrough::SINGLE : ETextStrikethrough::DOUBLE;
      setOrRemove(*editor->editStyle(),
                  chosen(chunker, style, toggle, QueryTextStrikethrough, ETextStrikethrough::NONE, on),
                  &TxCharStyle::setTextStrikethrough, &TxCharStyle::removeTextStrikethrough);
      return;
    }
    case 15: applyFlag(chunker, style, toggle, QueryTextHidden, *editor->editStyle(), &TxCharStyle::setTextHidden);
      return;
    case 18:
      applyFlag(chunker, style, toggle, QueryTextProtected, *editor->editStyle(), &TxCharStyle::setTextProtected);
      return;
    case 19: editor->setTextAdded(toggle); return;
    case 20: editor->setTextDeleted(toggle); return;
    default: return;  // 8, 21 to 27, 29 to 37, 47 to 49: nothing to take
  }
}

void XlAttributeFromStyle(VChunker &chunker, uint32_t id, uint32_t styleTagId, uint32_t mode) {
  QuorChunker *engine = fmt::engineOf(chunker);
  CharStyleEditor *editor = fmt::charEditorOf(chunker);
  StyleRegistry *styles = engine != nullptr ? engine->getStyleRegistry() : nullptr;
  if (editor == nullptr || styles == nullptr) return;
  NodeReference *reference = styles->getStyleByTagId(styleTagId);
  XNode *style = nodeOf(reference);
  if (style == nullptr) return;
  if (id == 33 || id == 34) {
    if (mode == 0 || mode == 2) applyRevisionStyle(chunker, id, *style, *reference);
    return;
  }
  switch (mode) {
    case 0:
    case 1: SetCharAttribute(*editor, id, mode); return;
    case 2: ApplyAttributeFromStyle(*engine, id, *style, false); return;
    case 4: ApplyAttributeFromStyle(*engine, id, *style, true); return;
    default: return;
  }
}
