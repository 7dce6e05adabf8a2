// A scope of the conversion (the document, a section, a tag range, a frame,
// a table, a drawing group...).  While it is active it decides, through its
// element trackers, which elements may be produced and under which open node
// each new node goes.  Contexts form a chain from the bottom (the document
// context) to the current one; only the ContextStack starts, finishes and
// deletes them.
#pragma once
#include <cstdint>

#include "engine/contexts/ElementTracker.h"
#include "util/DwordHashMap.h"

class ContextStack;
struct XNodeInfo;

class Context {
 public:
  // Constructor flags (only these bits count).
  static constexpr uint16_t TERMINATING = 0x1000;
  static constexpr uint16_t INLINE = 0x2000;
  static constexpr uint16_t INHERIT_STYLE = 0x4000;
  static constexpr uint16_t INHERIT_ELEMENTS = 0x8000;

  // Declaration flags.
  static constexpr uint32_t UNIQUE = 1;
  static constexpr uint32_t FRAGMENT = 2;

  static constexpr int32_t MAX_TRACKERS = 64;

  enum State : int32_t { CONSTRUCTED = 0, STARTING = 1, INITIALISED = 2, STARTED = 3, FINISHED = 4 };

  // Links the context as its parent's child and takes every tracker of the
  // chain's bottom into its own map, so that the bottom's declarations are
  // visible from everywhere.
  Context(ContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint16_t flags);
  virtual ~Context();

  // Declares an element whose nodes are created free.
  virtual void registerElement(const XNodeInfo &element, uint32_t flags);
  // Declares an element whose nodes go under the open node of parent, whose
  // tracker is searched from this context down the chain.
  virtual void registerElement(const XNodeInfo &element, const XNodeInfo &parent, uint32_t flags);
  // Shares an ancestor's tracker of the element: both act on one open node.
  virtual void inheritElement(const XNodeInfo &element);
  // Overrides call their base first, then declare.
  virtual void init();

  void start();
  // Releases the open nodes of the own trackers and leaves the chain.
  void finish();

  ELEMENTTRACKERtag *getElementTracker(const XNodeInfo &element);
  ELEMENTTRACKERtag *findElementTracker(const XNodeInfo &element);
  // As above, but the search never goes below limit.
  ELEMENTTRACKERtag *findElementTracker(const XNodeInfo &element, Context &limit);
  uint32_t isParentContextStarted(uint32_t type) const;

  Context *parent() const { return parent_; }
  Context *child() const { return child_; }
  Context *root() const { return root_; }
  ContextStack &getContextStack() const { return *stack_; }
  uint32_t getType() const { return type_; }
  uint32_t getId() const { return id_; }
  int32_t getState() const { return state_; }
  bool shouldInheritElements() const { return inheritElements_ != 0; }
  bool shouldInheritStyle() const { return inheritStyle_ != 0; }
  bool isInlineContext() const { return inline_ != 0; }
  bool isTerminatingContext() const { return terminating_ != 0; }

  // The records this context declared, in declaration order.
  int32_t getTrackerCount() const { return trackerCount_; }
  ELEMENTTRACKERtag &getTracker(int32_t i) { return trackers_[i]; }

  // Called by the stack when a context below this one has gone while this
  // one lives on: drops the entries that pointed into its records.
  void forgetContext(const Context &gone);

 private:
  friend class ContextStack;
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;

  ELEMENTTRACKERtag *newTracker(const XNodeInfo &element, uint32_t flags);
  ELEMENTTRACKERtag *findParentTracker(const XNodeInfo &parent);
  ELEMENTTRACKERtag *search(const XNodeInfo &element, const Context *limit);
  void unlink();

  ContextStack *stack_;
  Context *root_ = nullptr;
  Context *parent_;
  Context *child_ = nullptr;
  uint32_t type_;
  uint32_t id_;
  int32_t state_ = CONSTRUCTED;
  DwordHashMap<ELEMENTTRACKERtag *> trackerMap_;
  ELEMENTTRACKERtag trackers_[MAX_TRACKERS];
  int32_t trackerCount_ = 0;
  uint32_t inline_;
  uint32_t inheritElements_;
  uint32_t inheritStyle_;
  uint32_t terminating_;
  // Set while the context is counted by the stack as one of the chain.
  uint32_t inChain_ = 0;
};
