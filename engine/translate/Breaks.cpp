// The break routine.  Only the end of the document is translated so far;
// paragraph, record, row, cell, column and section breaks join with the
// contexts they open and release.
#include "engine/QuorChunker.h"
#include "engine/intake/ChangeItems.h"

namespace {

constexpr uint16_t BREAK_END_OF_DOCUMENT = 2;

}  // namespace

void XlBreak(VChunker &chunker, uint16_t type, uint16_t character) {
  // Any chunker may carry this table; only the engine has a document to end.
  QuorChunker *engine = dynamic_cast<QuorChunker *>(&chunker);
  if (engine == nullptr) return;
  if (type == BREAK_END_OF_DOCUMENT) engine->done();
}
