// What the read cycle asks of the document's context machinery: starting
// the document and its document element, the work at a section change and
// after each read, and finishing the document.  The chunker context stack
// takes this place once it exists; until then a plain document builds the
// document element directly under the root.
#pragma once

class QuorChunker;
class XTree;

class EngineDocument {
 public:
  virtual ~EngineDocument() = default;
  // The document context, before the generator comment is written.
  virtual void startDocumentContext() = 0;
  // The document element, after the generator comment.
  virtual void startDocumentElement() = 0;
  // A pending section has been moved to by the filter.
  virtual void sectionStarted() = 0;
  // After every read: the queued embedded objects.
  virtual void processEmbeddings() = 0;
  // The end of the document: ends the last section and the document context.
  virtual void finishDocument() = 0;
};

// The document machinery of a new tree.
EngineDocument *createEngineDocument(QuorChunker &chunker, XTree &tree);
