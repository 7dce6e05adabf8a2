// What the source filters of the stand-in share: one filter record whose
// read entry replays a list of calls.  Not exported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/filter.h"

namespace flt {

// A new filter record with no calls yet.
FILTERtag *newRecord();
// The id of a routine the routine table names.
uint16_t routineId(const char *routine);
// Appends a call of the routine with that id.
void addCall(FILTERtag *record, uint16_t id, std::initializer_list<uintptr_t> args);
// The same for a routine of two arguments: the text source adds two such
// calls a line, and the list above costs a frame and a branch on its length.
// False when the call went to the engine at once and its answer ends the
// read (see CallSource::callsAtOnce): the source had best stop there until
// it is asked for more, as its further calls are kept until the next read.
bool addCall(FILTERtag *record, uint16_t id, uintptr_t first, uintptr_t second);
// A line's text and the paragraph break after it, as two addCall would give
// them; answers the break's addCall.
bool addLine(FILTERtag *record, uint16_t stringId, const char *text, uintptr_t length, uint16_t breakId);
// Zeroed bytes that live as long as the call that points to them.
void *keep(FILTERtag *record, size_t bytes);

// Supplies a filter's calls a portion at a time, as the engine reads them,
// so that a large input is never held whole.  Each portion replaces the
// calls replayed before it (and the bytes they pointed to).
class CallSource {
 public:
  virtual ~CallSource() = default;
  // Appends the next portion with addCall and keep; false once the input
  // is used up (a portion may come with that last answer).
  virtual bool more(FILTERtag *record) = 0;
  // Whether the calls of more go to the engine as they are added, where the
  // read would replay them: for a source that can stop amid a portion (its
  // further calls are then kept) and whose calls need nothing after them.
  virtual bool callsAtOnce() const { return false; }
};

// Gives the filter a source, asked whenever its calls run out.
void setSource(FILTERtag *record, std::unique_ptr<CallSource> source);

// A source that cannot go on: the filter answers the status from now on
// (FLTGetStatus, its read entry) and FLTGetError the message.  The source
// then answers false.
void fail(FILTERtag *record, uint32_t status, const std::string &message);

}  // namespace flt
