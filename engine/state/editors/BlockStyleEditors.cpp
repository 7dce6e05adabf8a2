#include "engine/state/editors/BlockStyleEditors.h"

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/ContextStack.h"
#include "engine/contexts/ElementTracker.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/editors/StyleAttributes.h"

using namespace styleattr;

namespace {

const PendingStyleEditor<TxParaStyle>::Kind PARA_STYLE = {
    CONTEXT_PARAGRAPH_STYLE_TAG, &StyleRegistry::getDefaultParaStyleReference, &StyleRegistry::saveParaStyle, true};
const PendingStyleEditor<SsCellStyle>::Kind CELL_STYLE = {
    CONTEXT_CELL_STYLE_TAG, &StyleRegistry::getDefaultCellStyleReference, &StyleRegistry::saveCellStyle, true};
const PendingStyleEditor<DrDrawStyle>::Kind DRAW_STYLE = {StylePropertyEditor::NO_ID, nullptr,
                                                          &StyleRegistry::saveDrawStyle, false};

template <class Style>
Style *styleOf(NodeReference *reference) {
  XNode *node = reference != nullptr ? reference->getNode() : nullptr;
  return node != nullptr && &node->getNodeInfo() == &Style::NODE_INFO ? static_cast<Style *>(node) : nullptr;
}

// What a paragraph style takes from its base under full attribution.
template <class F>
void forEachInherited(TxParaStyle &p, const TxParaStyle &b, F f) {
  f(p.m_back_brush, b.m_back_brush);
  f(p.m_border, b.m_border);
  f(p.m_char_style, b.m_char_style);
  f(p.m_counter_format, b.m_counter_format);
  f(p.m_counter_level, b.m_counter_level);
  f(p.m_counter_style, b.m_counter_style);
  f(p.m_first_line_indent, b.m_first_line_indent);
  f(p.m_following_para_style, b.m_following_para_style);
  f(p.m_horizontal_alignment, b.m_horizontal_alignment);
  f(p.m_keep_lines_together, b.m_keep_lines_together);
  f(p.m_keep_with_next_lines, b.m_keep_with_next_lines);
  f(p.m_keep_with_next_para, b.m_keep_with_next_para);
  f(p.m_keep_with_prev_para, b.m_keep_with_prev_para);
  f(p.m_last_line_alignment, b.m_last_line_alignment);
  f(p.m_left_indent, b.m_left_indent);
  f(p.m_line_spacing, b.m_line_spacing);
  f(p.m_line_spacing_restriction, b.m_line_spacing_restriction);
  f(p.m_line_spacing_type, b.m_line_spacing_type);
  f(p.m_min_orphan_lines, b.m_min_orphan_lines);
  f(p.m_min_widow_lines, b.m_min_widow_lines);
  f(p.m_outline_level, b.m_outline_level);
  f(p.m_page_break_before, b.m_page_break_before);
  f(p.m_right_indent, b.m_right_indent);
  f(p.m_separator_border_pen, b.m_separator_border_pen);
  f(p.m_space_above, b.m_space_above);
  f(p.m_space_above_restriction, b.m_space_above_restriction);
  f(p.m_space_above_separator, b.m_space_above_separator);
  f(p.m_space_below, b.m_space_below);
  f(p.m_space_below_restriction, b.m_space_below_restriction);
  f(p.m_space_below_separator, b.m_space_below_separator);
  f(p.m_tab_group, b.m_tab_group);
  f(p.m_tab_group_modifier, b.m_tab_group_modifier);
}

// What a cell style is reduced by against its base.
template <class F>
void forEachReduced(SsCellStyle &p, const SsCellStyle &b, F f) {
  f(p.m_back_brush, b.m_back_brush);
  f(p.m_baseline_angle, b.m_baseline_angle);
  f(p.m_border, b.m_border);
  f(p.m_char_style, b.m_char_style);
  f(p.m_format_spec, b.m_format_spec);
  f(p.m_horizontal_alignment, b.m_horizontal_alignment);
  f(p.m_horizontal_indent, b.m_horizontal_indent);
  f(p.m_locked, b.m_locked);
  f(p.m_merge_alignment, b.m_merge_alignment);
  f(p.m_text_direction, b.m_text_direction);
  f(p.m_vertical_alignment, b.m_vertical_alignment);
  f(p.m_wrap_text, b.m_wrap_text);
}

// A style applied anew starts a new run unless the run has no style.
void releaseStyledRun(ContextStack &stack) {
  if (stack.isNodeOpen(TxR::NODE_INFO) == 0) return;
  TxR *run = static_cast<TxR *>(stack.openNode(TxR::NODE_INFO));
  if (run != nullptr && run->isStyleSet()) stack.releaseNode(TxR::NODE_INFO);
}

void resetCharStyle(StyleEditorServices &services) {
  CharStyleEditor *chars = services.getCharStyleEditor();
  if (chars != nullptr) chars->applyStyle(nullptr);
}

}  // namespace

ParaStyleEditor::ParaStyleEditor(StyleEnvironment &environment, StyleEditorServices &services)
    : PendingStyleEditor(environment, PARA_STYLE), services_(&services) {}

void ParaStyleEditor::applyStyle(TxParaStyle *style) {
  if (style != nullptr) {
    releaseStyledRun(getEnvironment().getContextStack());
    TxCounterStyle *counters = styleOf<TxCounterStyle>(style->getCounterStyle());
    if (counters != nullptr) services_->applyCounterStyle(*counters);
  }
  reset();
  if (style == nullptr) return;
  setActiveReference(style->getNodeReference());
  resetCharStyle(*services_);
}

void ParaStyleEditor::shareCounterFormat(TxParaStyle &pending) {
  ContextStack &stack = getEnvironment().getContextStack();
  if (stack.isNodeOpen(TxCounterFormat::NODE_INFO) == 0) return;
  UniqueNodeMap *shared = stack.getUniqueNodeMap(TxCounterFormat::NODE_INFO);
  XNode *format = stack.suspendNode(TxCounterFormat::NODE_INFO);
  if (format == nullptr) return;
  NodeReference *equal = shared != nullptr ? shared->get(format) : nullptr;
  // Dropped through the stack: an insert counter laid out in the format
  // may still be waiting for its counter.
  if (equal != nullptr) {
    stack.discardNode(*format);
    pending.setCounterFormat(*equal);
    return;
  }
  // Without a table the format could never be written, and the style would
  // refer to nothing in the output.
  XNode *table = stack.openNode(TxCounterFormatTable::NODE_INFO);
  if (table == nullptr) {
    stack.discardNode(*format);
    return;
  }
  try {
    table->appendChild(*format);
  } catch (...) {
    stack.discardNode(*format);
    throw;
  }
  NodeReference *reference = format->getNodeReference();
  if (shared != nullptr) shared->put(format->clone(), reference);
  markNodeDone(*format);
  pending.setCounterFormat(*reference);
}

bool ParaStyleEditor::prepareSave(TxParaStyle &pending) {
  StyleRegistry &registry = getEnvironment().getStyleRegistry();
  if (getActiveReference() == nullptr) setActiveReference(registry.getDefaultParaStyleReference());
  TxParaStyle *base = styleOf<TxParaStyle>(pending.getBasedon());
  shareCounterFormat(pending);
  bool full = services_->isFullStyleAttribution();
  CharStyleEditor *chars = isStyle() ? services_->getCharStyleEditor() : nullptr;
  if (chars != nullptr) {
    if (full) {
      chars->fullyAttribute();
      if (base != nullptr) chars->fullyAttribute(styleOf<TxCharStyle>(base->getCharStyle()));
    }
    NodeReference *charStyle = chars->getActiveStyle();
    if (charStyle != nullptr) pending.setCharStyle(*charStyle);
  }
  if (full && base != nullptr) forEachInherited(pending, *base, CopyMissing());
  return true;
}

CellStyleEditor::CellStyleEditor(StyleEnvironment &environment, StyleEditorServices &services)
    : PendingStyleEditor(environment, CELL_STYLE), services_(&services) {}

void CellStyleEditor::applyStyle(SsCellStyle *style) {
  if (style != nullptr) releaseStyledRun(getEnvironment().getContextStack());
  reset();
  if (style == nullptr) return;
  setActiveReference(style->getNodeReference());
  resetCharStyle(*services_);
}

bool CellStyleEditor::prepareSave(SsCellStyle &pending) {
  StyleRegistry &registry = getEnvironment().getStyleRegistry();
  if (getActiveReference() == nullptr) setActiveReference(registry.getDefaultCellStyleReference());
  SsCellStyle *base = styleOf<SsCellStyle>(pending.getBasedon());
  NodeReference *brush = services_->getCellBrush();
  if (brush != nullptr) {
    pending.setBackBrush(*brush);
  } else {
    pending.removeBackBrush();
  }
  CharStyleEditor *chars = services_->getCharStyleEditor();
  NodeReference *charStyle = chars != nullptr ? chars->getActiveStyle() : nullptr;
  if (charStyle != nullptr) {
    pending.setCharStyle(*charStyle);
  } else {
    pending.removeCharStyle();
  }
  if (isStyle() || base == nullptr) return true;
  bool different = false;
  forEachReduced(pending, *base, [&different](auto &mine, const auto &theirs) {
    if (!isSet(mine)) return;
    if (same(mine, theirs)) {
      unset(mine);
    } else {
      different = true;
    }
  });
  return different;
}

DrawStyleEditor::DrawStyleEditor(StyleEnvironment &environment, StyleEditorServices &services)
    : PendingStyleEditor(environment, DRAW_STYLE), services_(&services) {}

bool DrawStyleEditor::prepareSave(DrDrawStyle &pending) {
  NodeReference *brush = services_->getDrawingBrush();
  if (brush != nullptr) {
    pending.setBrush(*brush);
  } else {
    pending.removeBrush();
  }
  return true;
}
