// The protocol the style editors share, over the style element they edit.
// editStyle hands out the pending node (made on first use, based on the
// style in force); getActiveStyle saves what was edited and answers the
// style in force; save registers the pending node once in the style
// registry; applyStyle makes an existing registered style the one in force.
// The pending node survives a save, so later edits add to it and the next
// save registers the accumulated style; only reset() discards it.
//
// Each editor says what differs: the style-definition context in which its
// pending node is the definition itself, the registry default it falls back
// on, whether it keeps a changed flag, and, by overriding prepareSave, how it
// completes or reduces the node before it is registered.
#pragma once
#include <cstdint>

#include "engine/state/StylePropertyEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "xtree/NodeReference.h"

template <class Style>
class PendingStyleEditor : public StylePropertyEditor {
 public:
  struct Kind {
    // Context type of the editor's style definitions; NO_ID: none.
    uint32_t definitionContext;
    // The registry's default of the editor's element, taken when no base is
    // found and when no style is in force; null: none.
    NodeReference *(StyleRegistry::*defaultStyle)();
    Style *(StyleRegistry::*saveStyle)(Style &, bool);
    // Without a changed flag the pending node is saved at every request.
    bool tracksChanges;
  };

  ~PendingStyleEditor() override { delete pending_; }

  Style *editStyle() {
    if (pending_ == nullptr) {
      XNode *node = nullptr;
      NodeReference *base = nullptr;
      try {
        base = createPendingNode(Style::NODE_INFO, node, active_, kind_.defaultStyle);
      } catch (...) {
        // The node made before the base turned out to be gone stays pending.
        pending_ = static_cast<Style *>(node);
        throw;
      }
      pending_ = static_cast<Style *>(node);
      active_ = base;
      if (base != nullptr) pending_->setBasedon(*base);
    }
    changed_ = true;
    return pending_;
  }

  NodeReference *getActiveStyle() {
    if (isContextTerminating()) return nullptr;
    if (changed_ || !kind_.tracksChanges) {
      save();
      changed_ = false;
    }
    return active_ != nullptr ? active_ : fallback();
  }

  void save() {
    if (pending_ == nullptr) return;
    if (!prepareSave(*pending_)) {
      // Nothing of its own is left: the style the editing started from is
      // in force again, not the last one registered on the way.
      active_ = pending_->getBasedon();
      return;
    }
    Style *saved = (getEnvironment().getStyleRegistry().*kind_.saveStyle)(*pending_, isStyle());
    if (saved != nullptr) active_ = saved->getNodeReference();
  }

  void applyStyle(Style *style) {
    reset();
    if (style != nullptr) active_ = style->getNodeReference();
  }

  void reset() override {
    StylePropertyEditor::reset();
    delete pending_;
    pending_ = nullptr;
    active_ = nullptr;
    changed_ = false;
  }

  bool isStyle() const { return kind_.definitionContext != NO_ID && isDefinitionOpen(kind_.definitionContext); }

  Style *getPendingStyle() const { return pending_; }
  NodeReference *getActiveReference() const { return active_; }
  bool isChanged() const { return changed_; }

 protected:
  PendingStyleEditor(StyleEnvironment &environment, const Kind &kind) : StylePropertyEditor(environment), kind_(kind) {}
  // The copy edits a clone of the pending node.
  PendingStyleEditor(const PendingStyleEditor &other)
      : StylePropertyEditor(other),
        kind_(other.kind_),
        pending_(other.pending_ != nullptr ? static_cast<Style *>(other.pending_->clone()) : nullptr),
        active_(other.active_),
        changed_(other.changed_) {}

  // Runs before the pending node is registered; false registers nothing and
  // leaves the style in force as it is.
  virtual bool prepareSave(Style &pending) { return true; }

  void setActiveReference(NodeReference *reference) { active_ = reference; }

 private:
  PendingStyleEditor &operator=(const PendingStyleEditor &) = delete;

  NodeReference *fallback() {
    return kind_.defaultStyle != nullptr ? (getEnvironment().getStyleRegistry().*kind_.defaultStyle)() : nullptr;
  }

  Kind kind_;
  Style *pending_ = nullptr;
  NodeReference *active_ = nullptr;
  bool changed_ = false;
};
