#include "engine/state/StylePropertyEditor.h"

#include "engine/contexts/ContextStack.h"
#include "engine/state/registry/StyleRegistry.h"
#include "util/Exception.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

StylePropertyEditor::StylePropertyEditor(StyleEnvironment &environment) : environment_(&environment) {}

StylePropertyEditor::StylePropertyEditor(const StylePropertyEditor &other)
    : environment_(other.environment_),
      tagId_(other.tagId_),
      styleId_(other.styleId_),
      basedOnStyleId_(other.basedOnStyleId_),
      styleInfo_(other.styleInfo_) {}

StylePropertyEditor::~StylePropertyEditor() {}

void StylePropertyEditor::reset() {
  tagId_ = NO_ID;
  styleId_ = NO_ID;
  basedOnStyleId_ = NO_ID;
  styleInfo_ = SOSTYLEINFOtag{};
}

NodeReference *StylePropertyEditor::createPendingNode(const XNodeInfo &element, XNode *&pending,
                                                      NodeReference *active,
                                                      NodeReference *(StyleRegistry::*fallback)()) {
  pending = environment_->getContextStack().createXNode(element, NO_ID);
  StyleRegistry &registry = environment_->getStyleRegistry();
  if (basedOnStyleId_ != NO_ID) {
    active = registry.getStyleById(basedOnStyleId_);
    if (active != nullptr) {
      XNode *base = active->getNode();
      if (base == nullptr) throw QelErrException(15, "Style node released before all references complete");
      if (&base->getNodeInfo() != &element) active = nullptr;
    }
  }
  if (active == nullptr && fallback != nullptr) active = (registry.*fallback)();
  return active;
}
