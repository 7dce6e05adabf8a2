// Headers, footers and notes of a word-processing document.  The source
// defines slots (where a header or footer sits on the page), delivers each
// subdocument's text between a begin and an end, and says elsewhere which
// subdocument a slot shows or where a note is referenced; these arrive in
// any order.  A text is built in a tx.s of its own; once its container
// exists too, the text's children move into the container and the tx.s is
// thrown away.
#pragma once
#include <cstdint>

#include "engine/state/SoFormatRecords.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "types/Offsets.h"
#include "util/DwordHashMap.h"
#include "xtree/NodeReference.h"

class ContextStack;
class NodeReference;
class TxS;
class XNode;

// What the registry takes from the conversion around it.  The engine
// answers from its context stack and counter map; tests with stand-ins.
class SubdocServices {
 public:
  virtual ~SubdocServices() = default;
  virtual ContextStack &getContextStack() = 0;
  // The counter style the document uses for that kind of counter, or null.
  virtual NodeReference *getCounterStyle(const ECounterType &type) = 0;
};

struct SubdocRegistrySlotPosition {
  const EHorizontalOrigin *horizontalOrigin;  // null when not given
  PhysicalLength horizontalOffset;
  const EVerticalOrigin *verticalOrigin;  // null when not given
  PhysicalLength verticalOffset;
};

struct SubdocRegistrySlotInfo {
  uint32_t slotId;
  uint32_t slotFlags;
  Margin margin;
  // Null until a subdocument is installed, and again once the installed one
  // went, unwritten, with a text thrown away.
  NodeReference *installedSubdoc;
  SubdocRegistrySlotPosition first;
  SubdocRegistrySlotPosition second;
};

class SubdocRegistry {
 public:
  // Slot flags.
  static constexpr uint32_t SLOT_FIRST_PAGE = 1;
  static constexpr uint32_t SLOT_EVEN_PAGES = 2;
  static constexpr uint32_t SLOT_ODD_PAGES = 4;
  static constexpr uint32_t SLOT_HEADER = 8;  // else a footer
  static constexpr uint32_t SLOT_OTHER = 16;  // placed like a header
  // Position flags: the parts of the two positions left out.
  static constexpr uint32_t POSITION_NO_HORIZONTAL = 1;
  static constexpr uint32_t POSITION_HEADER_NO_SECOND_VERTICAL = 2;
  static constexpr uint32_t POSITION_NO_FIRST_VERTICAL = 4;
  static constexpr uint32_t POSITION_NO_SECOND_VERTICAL = 8;
  static constexpr uint32_t NOTE_SLOT_COUNT = 6;

  explicit SubdocRegistry(SubdocServices &services);
  // Deletes the slot infos and the texts still parked; the nodes placed in
  // the tree are the tree's.  Runs before the tree is deleted.
  virtual ~SubdocRegistry();

  // Header and footer slots.
  void registerSlot(uint32_t slotId, uint32_t slotFlags, const Margin &margin, const SOPAGEPOSITIONtag &first,
                    const SOPAGEPOSITIONtag &second, uint32_t positionFlags);
  SubdocRegistrySlotInfo *getSlotById(uint32_t slotId) const;
  void installSubdoc(uint32_t subdocId, uint32_t slotId);
  void disableSlot(uint32_t slotId);
  void pageSuppressSlot(uint32_t slotId);
  // A header or footer reference to what the slot shows; nothing when the
  // slot is unknown or shows nothing.
  void putSubdocReference(uint32_t slotId, const EHeaderFooterMode &mode);

  // Subdocument texts and their containers.
  TxS *beginSubdoc(uint32_t subdocId);
  void endSubdoc(uint32_t subdocId);
  void registerSubdocContainer(XNode &container, uint32_t subdocId);

  // Notes.  The context type is one of the two note-reference types.
  TxS *beginNoteReference(uint32_t contextType, uint32_t noteId);
  void endNoteReference(uint32_t contextType, uint32_t noteId);
  // The new wp.note's reference; null for a slot index above 5.
  NodeReferenceAnswer createNoteNode(uint32_t noteSlotIndex, uint32_t noteId);
  // The note slot's reference, held by the registry until the next slot of
  // the index is made: for an IDREF to take, or to be handed out.
  NodeReference *getNoteSlotNode(uint32_t index);
  NodeReference *createNoteSlotNode(uint32_t index);
  // Gives up every live note slot; a later use of the index makes a new one.
  // Inline: every paragraph's release asks, and most documents have none.
  void releaseNoteSlots() {
    if (anyNoteSlot_) releaseLiveNoteSlots();
  }

  // End of the document.
  void done();

 private:
  // releaseNoteSlots once some note slot may be live.
  void releaseLiveNoteSlots();
  SubdocRegistry(const SubdocRegistry &) = delete;
  SubdocRegistry &operator=(const SubdocRegistry &) = delete;

  ContextStack &stack() const { return services_.getContextStack(); }
  // Suspends and answers the tx.s of the text context, or null.
  TxS *suspendText(uint32_t contextType, uint32_t id);
  // Moves the text's children to the end of the target and drops the text.
  // A text that cannot go there (the target lies in it) or whose move
  // throws waits in `waiting` under the id instead, as one nothing named.
  static void moveText(TxS &text, XNode &target, DwordHashMap<TxS *> &waiting, uint32_t id);
  static void discardText(TxS *text);
  // A waiting node that will get no more children: released when it is in
  // the tree, else left complete for whoever holds it.
  static void settle(XNode &node);

  SubdocServices &services_;
  DwordHashMap<SubdocRegistrySlotInfo *> slots_;
  NodeReferenceSlot noteSlots_[NOTE_SLOT_COUNT];
  // Every paragraph's end asks for the slots to be given up; in the common
  // document without notes none was ever made, and the scan is skipped.
  bool anyNoteSlot_ = false;
  DwordHashMap<TxS *> waitingTexts_;
  // A waiting container or note reference may stand in a text that is
  // thrown away before it is complete (a text never ended, or never placed,
  // or parked and replaced), which frees it with the text: each is kept
  // through its node's watch, which then resolves to null.  The maps own
  // the slots that hold the watches.
  DwordHashMap<NodeReferenceSlot *> waitingContainers_;
  DwordHashMap<NodeReferenceSlot *> waitingNoteRefs_;
  DwordHashMap<TxS *> waitingNoteTexts_;
};
