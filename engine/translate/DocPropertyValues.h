// The document-property branch of the cell-value routines: inside a
// document-property tag a data cell only names the number format of the
// value that follows, and the value becomes the property's text.  The
// routines of the cell values call these first and stop when they answer
// true.
#pragma once
#include <cstdint>

class QuorChunker;

// Inside a document property: keeps the format id (when flags mark it
// valid; else none) for the property's value and answers true.
bool DataCellInDocumentProperty(QuorChunker &chunker, uint32_t flags, uint32_t formatId);
// Inside a document property: appends the value's text to the property and
// answers true.
bool NumberInDocumentProperty(QuorChunker &chunker, double value);
