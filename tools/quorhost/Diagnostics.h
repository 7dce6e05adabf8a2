// What the host driver says when a conversion fails or loses something:
// each failure in words (the component's own text where it has one, the
// system's reason behind a file that did not open), with the file and, for
// input, the line.
#pragma once
#include <cstdint>
#include <string>

namespace quorhost {

enum class Component { Engine, Writer, Source };

// A status a component answered, in words ("the file or folder does not
// exist (status 25)").
std::string statusText(Component c, uint32_t status);

// Why the platform's last file operation failed, with the path; "" when none did.
std::string lastFileError();

// The writer's failure at "open" or "execute": the file and the system's
// reason where a file operation failed.
std::string writingFailed(const char *step, uint32_t status);

// The engine's text for its last failing status (CcquorGetErrorText); ""
// when it has none.  Asked before the instance is closed.
std::string engineErrorText(void *library, void *instance);

// The first element the XML source read that the vocabulary does not know,
// with its line (VxGetUnknownElement); "" when there is none.
std::string sourceUnknownElement(void *library, void *instance);

// The engine's counts of what it could not translate.
struct EngineCounts {
  bool known = false;
  uint32_t unbuilt = 0;  // calls that reached a routine doing nothing
  uint32_t dropped = 0;  // text units dropped for want of a container
};

// Reads the counts before the instance closes; prints them when asked
// (--stats), and always warns on standard error when either is not 0.
EngineCounts reportStatistics(void *library, void *instance, bool print);

// Why the engine did not complete the document, from what it still lacks.
std::string incompleteDocument(uint32_t documentState, const EngineCounts &counts);

}  // namespace quorhost
