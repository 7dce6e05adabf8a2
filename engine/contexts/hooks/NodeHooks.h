// The routines the tree runs at fixed moments of a node's life, whatever
// translation routine made the node: the document skeleton of property and
// resource tables, the placing of special text children and of headers,
// footers and note slots parked until a paragraph exists, the paragraph and
// run attributes taken from the formatting state, and the first cell,
// view and section object rules.
#pragma once
#include <cstdint>

class ChunkerContextStack;
class ChunkerStateTracker;
class ELanguage;
class NodeReference;
class XNode;
class XTree;
struct XNodeInfo;

// What the hooks read of the engine.  Each engine has its own, and the tree
// hands it to the hooks as their data, so that two conversions in one
// process never see each other's state.
class NodeHookEnvironment {
 public:
  virtual ~NodeHookEnvironment() = default;
  virtual ChunkerContextStack &getContextStack() = 0;
  virtual bool shouldRemoveFontGroups() = 0;
  virtual bool shouldIncludeTextOffsets() = 0;
  // Text characters delivered so far.
  virtual uint32_t getTextCharacterCount() = 0;
  // The character and paragraph styles in force; null when there is none.
  virtual NodeReference *getActiveCharacterStyle() = 0;
  virtual NodeReference *getActiveParagraphStyle() = 0;
  // The document's default drawing style; null when it cannot be had.
  virtual NodeReference *getDefaultDrawStyle() = 0;
  // Lets the note slots made for the last paragraph go to the writer.
  virtual void releaseNoteSlots() = 0;
  // The formatting state in force; null when there is none.
  virtual ChunkerStateTracker *getStateTracker() = 0;
  // The language in force; null when none.
  virtual const ELanguage *getActiveLanguage() = 0;
  // The character set of section names that name none.
  virtual uint32_t getDefaultCharset() = 0;
  // The id of a new section object of the section: the one reserved for the
  // section when it is the section's first object (which the locators then
  // know), else 0xFFFFFFFF, letting the tree allocate one.
  virtual uint32_t claimSectionObjectId(int32_t section) = 0;
};

// Registers every hook routine below on the tree for its elements and makes
// the environment the tree's hook data.  A hook whose data is null does
// nothing.
void installNodeHooks(XTree &tree, NodeHookEnvironment &environment);

// Before node created; each answers the new node's id, 0xFFFFFFFF letting
// the tree allocate one.
uint32_t TxSChild_BeforeNodeCreated(const XNodeInfo &info, void *data);
uint32_t SsCell_BeforeNodeCreated(const XNodeInfo &info, void *data);
uint32_t Section_BeforeNodeCreated(const XNodeInfo &info, void *data);

// Node created.
void Quorlandoc_NodeCreated(XNode &node, void *data);
void AbstractObject_NodeCreated(XNode &node, void *data);
void SsWorksheet_NodeCreated(XNode &node, void *data);
void SsColMajorWorksheet_NodeCreated(XNode &node, void *data);
void TxSChild_NodeCreated(XNode &node, void *data);
void TxNonContentSChild_NodeCreated(XNode &node, void *data);
void TxP_NodeCreated(XNode &node, void *data);
void TxR_NodeCreated(XNode &node, void *data);
void TxFieldRun_NodeCreated(XNode &node, void *data);
void TxTable_NodeCreated(XNode &node, void *data);
void WpSection_NodeCreated(XNode &node, void *data);
void TxCell_NodeCreated(XNode &node, void *data);
void SsFormatRun_NodeCreated(XNode &node, void *data);
void SsView_NodeCreated(XNode &node, void *data);
void DrCanvas_NodeCreated(XNode &node, void *data);
void SsCell_NodeCreated(XNode &node, void *data);
void DrAbstractStyledPrimitive_NodeCreated(XNode &node, void *data);
void ChartNode_NodeCreated(XNode &node, void *data);

// Attributes done.
void TxP_NodeAttributesDone(XNode &node, void *data);
void TxRow_NodeAttributesDone(XNode &node, void *data);
void SsView_NodeAttributesDone(XNode &node, void *data);
void DrRaster_NodeAttributesDone(XNode &node, void *data);

// Released.
void TxAnnotationEnd_NodeReleased(XNode &node, void *data);
void TxBookmarkEnd_NodeReleased(XNode &node, void *data);
void TxHyperlinkEnd_NodeReleased(XNode &node, void *data);
void AbstractObject_NodeReleased(XNode &node, void *data);
void TxP_NodeReleased(XNode &node, void *data);
void DrPath_NodeReleased(XNode &node, void *data);
void ChGraph_NodeReleased(XNode &node, void *data);

// Shared by several hooks.
void AttachTxSChild(XNode &node, NodeHookEnvironment &env);
void AttachPageProperties(XNode &node, NodeHookEnvironment &env);
