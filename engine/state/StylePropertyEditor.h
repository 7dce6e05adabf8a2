// Base of the style editors (character, paragraph, cell, drawing).  An
// editor keeps one pending style node that translation code fills attribute
// by attribute, and turns it into a registered, shared style only when the
// style in force is asked for.  The base holds what a style definition of
// the source carries (its tag, ids and record) and the steps every editor
// shares; each editor adds its pending node, active reference and the
// protocol (editStyle, getActiveStyle, save, applyStyle) on top.
#pragma once
#include <cstdint>

#include "engine/contexts/ContextStack.h"
#include "engine/state/SoFormatRecords.h"
#include "engine/state/StyleEnvironment.h"

class NodeReference;
class XNode;
struct XNodeInfo;

class StylePropertyEditor {
 public:
  static constexpr uint32_t NO_ID = 0xFFFFFFFFu;

  explicit StylePropertyEditor(StyleEnvironment &environment);
  // Copies the ids and the record.
  StylePropertyEditor(const StylePropertyEditor &other);
  virtual ~StylePropertyEditor();

  // Back to no style definition: ids NO_ID, record zeroed.  Editors also
  // drop their pending node and active reference.
  virtual void reset();

  uint32_t getTagId() const { return tagId_; }
  void setTagId(uint32_t id) { tagId_ = id; }
  uint32_t getStyleId() const { return styleId_; }
  void setStyleId(uint32_t id) { styleId_ = id; }
  uint32_t getBasedOnStyleId() const { return basedOnStyleId_; }
  void setBasedOnStyleId(uint32_t id) { basedOnStyleId_ = id; }
  const SOSTYLEINFOtag &getSOStyleInfo() const { return styleInfo_; }
  void setSOStyleInfo(const SOSTYLEINFOtag &info) { styleInfo_ = info; }

  StyleEnvironment &getEnvironment() const { return *environment_; }

 protected:
  // A style asked for in a terminating context is none, and nothing is saved.
  // Inline: every style in force is asked for several times a paragraph.
  bool isContextTerminating() const {
    const Context *current = environment_->getContextStack().getCurrentContext();
    return current != nullptr && current->isTerminatingContext();
  }
  // True while a context of the style-definition type is open on the stack.
  // Inline: every character style saved asks.
  bool isDefinitionOpen(uint32_t contextType) const {
    return environment_->getContextStack().isContextStarted(contextType) != 0;
  }

  // The first steps of every editor's editStyle: a free node of the element
  // with a fresh id, and the style it is based on, which becomes the active
  // reference.  That is the style in force (active), unless a based-on id
  // is set: then the style registered under it when it is one of this
  // element, else none.  With none, the fallback (a default style of the
  // registry) when there is one.  The caller sets the node's basedon to the
  // answer when non-null.  Throws 15 when the based-on style's node has
  // already been released; the new node is then left in pending.
  NodeReference *createPendingNode(const XNodeInfo &element, XNode *&pending, NodeReference *active,
                                   NodeReference *(StyleRegistry::*fallback)());

 private:
  StylePropertyEditor &operator=(const StylePropertyEditor &) = delete;

  StyleEnvironment *environment_;
  uint32_t tagId_ = NO_ID;
  uint32_t styleId_ = NO_ID;
  uint32_t basedOnStyleId_ = NO_ID;
  SOSTYLEINFOtag styleInfo_{};
};
