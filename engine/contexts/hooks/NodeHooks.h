// The routines the tree runs at fixed moments of a node's life, whatever
// translation routine made the node: the document skeleton of property and
// resource tables, the placing of special text children and of headers,
// footers and note slots parked until a paragraph exists, the paragraph and
// run attributes taken from the formatting state, and the first cell,
// view and section object rules.
#pragma once
#include <cstdint>

class ChunkerContextStack;
class NodeReference;
class XNode;
class XTree;
struct XNodeInfo;

// What the hooks read of the engine.  The tree hands the hooks its hook data
// (the engine's chunker); the resolver given at installation turns it into
// this view.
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
};

typedef NodeHookEnvironment *(*NodeHookEnvironmentOf)(void *hookData);

// Registers every hook routine below on the tree for its elements.  A hook
// whose data resolves to null does nothing.
void installNodeHooks(XTree &tree, NodeHookEnvironmentOf environmentOf);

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

// Attributes done.
void TxP_NodeAttributesDone(XNode &node, void *data);

// Released.
void TxAnnotationEnd_NodeReleased(XNode &node, void *data);
void TxBookmarkEnd_NodeReleased(XNode &node, void *data);
void TxHyperlinkEnd_NodeReleased(XNode &node, void *data);
void AbstractObject_NodeReleased(XNode &node, void *data);
void TxP_NodeReleased(XNode &node, void *data);

// Shared by several hooks.
void AttachTxSChild(XNode &node, NodeHookEnvironment &env);
void AttachPageProperties(XNode &node, NodeHookEnvironment &env);
