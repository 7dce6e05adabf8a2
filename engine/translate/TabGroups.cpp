// Tab stops: a tx.tab_group (or, for changes to the stops in force, a
// tx.tab_group_modifier) is built in a context of its own and, once
// released and so shared with an equal group made before, attached to the
// paragraph style being edited or to the open field run.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/text/TabStops.h"

namespace {

constexpr uint32_t NEW_NODE_ID = 0xFFFFFFFFu;

bool onStack(ChunkerContextStack &stack, uint32_t type) { return stack.getContext(type) != nullptr; }

TxParaStyle *editedParaStyle(VChunker &chunker) {
  ParaStyleEditor *editor = fmt::paraEditorOf(chunker);
  return editor != nullptr ? editor->editStyle() : nullptr;
}

// A free node of the element, complete, appended to the container.
template <class Element>
Element *appendComplete(ChunkerContextStack &stack, XNode &container, void (*fill)(Element &, const void *),
                        const void *data) {
  XNode *node = stack.createXNode(Element::NODE_INFO, NEW_NODE_ID);
  if (node == nullptr) return nullptr;
  Element &element = static_cast<Element &>(*node);
  fill(element, data);
  container.appendChild(element);
  element.attributesDone();
  element.allChildrenAttached();
  return &element;
}

struct TabStop {
  const ETabAlignment *alignment;
  uint16_t alignChar;
  uint16_t leaderChar;
  int32_t position;
};

void fillTabStop(TxTabSet &tab, const void *data) {
  const TabStop &stop = *static_cast<const TabStop *>(data);
  tab.setPosition(AttributeFactory::getPhysicalLength(stop.position));
  fillTabSet(tab, *stop.alignment, stop.alignChar, stop.leaderChar);
}

struct TabClear {
  int32_t position;
  int32_t range;
};

void fillTabClear(TxTabClear &clear, const void *data) {
  const TabClear &c = *static_cast<const TabClear *>(data);
  clear.setPosition(AttributeFactory::getPhysicalLength(c.position));
  clear.setRange(AttributeFactory::getPhysicalLength(c.range));
}

}  // namespace

void XlStartTabstops(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  if (onStack(*stack, CONTEXT_COUNTER_FORMAT_TAG)) {
    stack->startContext(CONTEXT_COUNTER_FORMAT_TABS, 0);
  } else if (!onStack(*stack, CONTEXT_PARAGRAPH_STYLE_TAG)) {
    // Inside a paragraph-style definition the group is built in the
    // definition's own context.
    stack->startContext(CONTEXT_TABS, 0);
  }
}

void XlTabStop(VChunker &chunker, const SOTABtag *tab) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || tab == nullptr) return;
  const ETabAlignment *alignment = tabAlignmentOfSourceType(fmt::word(tab, 0));
  if (alignment == nullptr) return;
  XNode *container = onStack(*stack, CONTEXT_COUNTER_FORMAT_TABS) ? stack->openNode(TxTabGroupModifier::NODE_INFO)
                                                                   : stack->openNode(TxTabGroup::NODE_INFO);
  if (container == nullptr) return;
  TabStop stop{alignment, 0, 0, fmt::signedWord(tab, 12)};
  if (alignment == &ETabAlignment::ALIGN_ON) {
    stop.alignChar = fmt::mapSourceByte(chunker, static_cast<uint8_t>(fmt::half(tab, 6) & 0xFFu));
  }
  const uint32_t leader = fmt::word(tab, 8);
  if (leader != 0 && leader != 0x20) {
    // The leader character is the word's low byte (the last byte of the
    // word in the source's big-endian layout).
    stop.leaderChar = fmt::mapSourceByte(chunker, static_cast<uint8_t>(leader & 0xFFu));
  }
  appendComplete<TxTabSet>(*stack, *container, fillTabStop, &stop);
}

void XlTabStopRemove(VChunker &chunker, int32_t position, int32_t range) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || !onStack(*stack, CONTEXT_COUNTER_FORMAT_TABS)) return;
  XNode *container = stack->openNode(TxTabGroupModifier::NODE_INFO);
  if (container == nullptr) return;
  TabClear clear{position, range};
  appendComplete<TxTabClear>(*stack, *container, fillTabClear, &clear);
}

void XlStartTabstopMod(VChunker &chunker) {
  if (ChunkerContextStack *stack = fmt::stackOf(chunker)) stack->startContext(CONTEXT_COUNTER_FORMAT_TABS, 0);
}

void XlEndTabstopMod(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  NodeReference *modifier = nullptr;
  if (stack->isNodeOpen(TxTabGroupModifier::NODE_INFO)) modifier = stack->releaseNode(TxTabGroupModifier::NODE_INFO);
  if (Context *context = stack->getContext(CONTEXT_COUNTER_FORMAT_TABS)) stack->finishContext(context);
  if (modifier == nullptr) return;
  if (XNode *run = stack->openNode(TxFieldRun::NODE_INFO)) {
    static_cast<TxFieldRun *>(run)->setTabGroupModifier(*modifier);
    if (XNode *defaults = stack->getDefaultAttributes(TxFieldRun::NODE_INFO)) {
      static_cast<TxFieldRun *>(defaults)->setTabGroupModifier(*modifier);
    }
    return;
  }
  if (TxParaStyle *style = editedParaStyle(chunker)) style->setTabGroupModifier(*modifier);
}

void XlEndTabstops(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  if (onStack(*stack, CONTEXT_COUNTER_FORMAT_TABS)) {
    XlEndTabstopMod(chunker);
    return;
  }
  Context *tabs = stack->getContext(CONTEXT_TABS);
  if (tabs == nullptr) return;
  NodeReference *group = nullptr;
  if (stack->isNodeOpen(TxTabGroup::NODE_INFO)) group = stack->releaseNode(TxTabGroup::NODE_INFO);
  stack->finishContext(tabs);
  if (group == nullptr) return;
  if (TxParaStyle *style = editedParaStyle(chunker)) style->setTabGroup(*group);
}

void XlDefaultTSWidth(VChunker &chunker, int32_t width, int32_t tolerance, uint32_t) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  if (onStack(stack, CONTEXT_PARAGRAPH_STYLE_TAG)) stack.openNode(TxTabGroup::NODE_INFO);
  TxTabGroup *target = nullptr;
  if (stack.isNodeOpen(TxTabGroup::NODE_INFO)) {
    target = static_cast<TxTabGroup *>(stack.openNode(TxTabGroup::NODE_INFO));
  } else if (StyleRegistry *styles = engine->getStyleRegistry()) {
    TxTabGroup *fallback = styles->getDefaultTabGroup();
    if (fallback != nullptr && !fallback->areAttributesDone()) target = fallback;
  }
  if (target == nullptr) return;
  target->setDefaultTabWidth(AttributeFactory::getPhysicalLength(width));
  target->setDefaultTolerance(AttributeFactory::getPhysicalLength(tolerance));
}
