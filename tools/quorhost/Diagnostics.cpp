#include "tools/quorhost/Diagnostics.h"

#include <stdio.h>

#include "components/xmlwriter/ExXw.h"
#include "platform/io.h"
#include "platform/ut.h"

namespace quorhost {

namespace {

struct Words {
  uint32_t status;
  const char *text;
};

// The platform's statuses, as every component passes them on.
const Words PLATFORM[] = {
    {IO_STATUS_BADPARAM, "a bad argument or request"},
    {IO_STATUS_NOFILE, "the file or folder does not exist"},
    {IO_STATUS_DISKFULL, "the disk is full"},
    {IO_STATUS_IOFAIL, "reading or writing the file failed"},
    {IO_STATUS_DENIED, "not permitted"},
    {46, "a buffer too small"},
};

const Words ENGINE[] = {
    {15, "a request the document does not allow here"},
    {18, "a request in the wrong state"},
    {25, "no mapping between the character sets"},
    {977, "a failure inside the engine"},
};

const Words WRITER[] = {
    {XW_ERR_NOVALUE, "a node without a value, or a name too long"},
    {XW_ERR_NODETYPE, "a node the writer cannot place there"},
    {XW_ERR_NOTREE, "no XML object tree"},
    {XW_ERR_NOFILESPEC, "no file to write"},
};

template <size_t N>
const char *find(const Words (&table)[N], uint32_t status) {
  for (const Words &w : table)
    if (w.status == status) return w.text;
  return nullptr;
}

bool isFileStatus(uint32_t status) {
  return status == IO_STATUS_NOFILE || status == IO_STATUS_DISKFULL || status == IO_STATUS_IOFAIL ||
         status == IO_STATUS_DENIED;
}

// A component's text entry (instance, buffer, size) answered as a string.
std::string entryText(void *library, const char *entry, void *instance) {
  auto text = reinterpret_cast<uint32_t (*)(void *, char *, uint32_t)>(UTGetEntryFunctionPointer(library, entry));
  if (text == nullptr || instance == nullptr) return "";
  char buffer[1024] = "";
  text(instance, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

std::string statusText(Component c, uint32_t status) {
  const char *words = c == Component::Engine   ? find(ENGINE, status)
                      : c == Component::Writer ? find(WRITER, status)
                                               : nullptr;
  // The engine's 15 and the writer's 15 are their own; 25 from the
  // engine is a character set, from the others a file.
  if (words == nullptr) words = find(PLATFORM, status);
  std::string number = "status " + std::to_string(status);
  return words != nullptr ? std::string(words) + " (" + number + ")" : number;
}

std::string lastFileError() {
  char buffer[IO_PATH_MAX + 256] = "";
  IOGetLastError(buffer, sizeof buffer);
  return buffer;
}

std::string writingFailed(const char *step, uint32_t status) {
  std::string why = isFileStatus(status) ? lastFileError() : "";
  std::string words = statusText(Component::Writer, status);
  return std::string("writing failed at ") + step + ": " +
         (why.empty() ? words : why + " (status " + std::to_string(status) + ")");
}

std::string engineErrorText(void *library, void *instance) {
  return entryText(library, "CcquorGetErrorText", instance);
}

std::string sourceUnknownElement(void *library, void *instance) {
  return entryText(library, "VxGetUnknownElement", instance);
}

EngineCounts reportStatistics(void *library, void *instance, bool print) {
  using Stats = uint32_t (*)(void *, uint32_t *, uint32_t *);
  auto stats = reinterpret_cast<Stats>(UTGetEntryFunctionPointer(library, "CcquorGetStatistics"));
  EngineCounts counts;
  counts.known = stats != nullptr && stats(instance, &counts.unbuilt, &counts.dropped) == 0;
  if (!counts.known) {
    fprintf(stderr, "quorhost: the engine keeps no statistics\n");
    return counts;
  }
  if (print) {
    printf("quorhost: calls that reached a routine doing nothing: %u\n", counts.unbuilt);
    printf("quorhost: text units dropped for want of a container: %u\n", counts.dropped);
  }
  if (counts.dropped != 0) {
    fprintf(stderr,
            "quorhost: warning: the engine dropped %u text units for want of a container (text needs a section "
            "first: a script starts one with SOPutSectionInfo)%s\n",
            counts.dropped, print ? "" : "; --stats prints the engine's counts");
  }
  if (counts.unbuilt != 0) {
    fprintf(stderr, "quorhost: warning: %u %s a routine of the engine that does nothing with %s%s\n", counts.unbuilt,
            counts.unbuilt == 1 ? "call reached" : "calls reached", counts.unbuilt == 1 ? "it" : "them",
            print ? "" : "; --stats prints the engine's counts");
  }
  return counts;
}

std::string incompleteDocument(uint32_t documentState, const EngineCounts &counts) {
  std::string why = "the engine did not complete the document: ";
  if (documentState == 0 || counts.dropped != 0) {
    why +=
        "it holds no section for its text (a script starts one with SOPutSectionInfo, such as "
        "\"SOPutSectionInfo 0 0 0\" for word processing) and ";
  }
  return why +
         "it was never ended (a script ends with \"SOPutBreak 2 0\"); platform/filter.h and "
         "samples/README.md show complete scripts";
}

}  // namespace quorhost
