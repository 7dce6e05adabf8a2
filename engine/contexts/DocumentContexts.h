// The bottom of the context chain and the document kinds above it.  The
// document context declares the document element, its property table, the
// style tables with every resource table, and the content element; since
// every context sees the bottom's declarations, these are reachable from
// anywhere.  One document-kind context at a time says what the content
// element holds.
#pragma once
#include <cstdint>

#include "engine/contexts/ChunkerContext.h"

class DocumentContext : public ChunkerContext {
 public:
  explicit DocumentContext(ChunkerContextStack &stack);
  ~DocumentContext() override;

  // The document context declares only through these.
  void registerUniqueElement(const XNodeInfo &element, uint32_t flags);
  void registerUniqueElement(const XNodeInfo &element, const XNodeInfo &parent, uint32_t flags);

  // Refused: nothing may be declared free in the bottom from outside.
  void registerElement(const XNodeInfo &element, uint32_t flags) override;
  using Context::registerElement;
  void init() override;
  // Refused: there is nothing below to inherit from.
  virtual void inheritElement(const XNodeInfo &element, uint32_t flags);
  using Context::inheritElement;
  virtual uint32_t shouldInheritCounters();
};

// Holds the shared resource elements; a plain subdocument (type 4) holds
// nothing else, so text reaching it produces nothing until a more specific
// context starts.
class SubdocumentContext : public ChunkerContext {
 public:
  SubdocumentContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent);
  ~SubdocumentContext() override;
  void init() override;
};

class ArchiveDocumentContext : public SubdocumentContext {
 public:
  ArchiveDocumentContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~ArchiveDocumentContext() override;
  void init() override;
};

class EaselDocumentContext : public SubdocumentContext {
 public:
  EaselDocumentContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~EaselDocumentContext() override;
  void init() override;
};

class PresentationDocumentContext : public SubdocumentContext {
 public:
  PresentationDocumentContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~PresentationDocumentContext() override;
  void init() override;
};

class WorkbookDocumentContext : public SubdocumentContext {
 public:
  WorkbookDocumentContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~WorkbookDocumentContext() override;
  void init() override;
};

class WPDocumentContext : public SubdocumentContext {
 public:
  WPDocumentContext(ChunkerContextStack &stack, uint32_t id, Context *parent);
  ~WPDocumentContext() override;
  void init() override;
};
