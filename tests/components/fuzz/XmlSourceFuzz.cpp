// libFuzzer target: any bytes as the main file of the XML source, read with
// breaks and, now and then, a restart from a saved position in a copy of
// the tree.  Nothing may crash, hang or trip a sanitizer.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "components/xmlsource/XmlSource.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/xo.h"
#include "tests/support/FuzzScratch.h"

namespace {

std::string g_dir;
// Binding the registry loads libraries: one tree keeps it for every run.
void *g_registryTree = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // Modules are found in the library directory beside bin/.
  std::string exe = (*argv)[0];
  std::string bin = exe.rfind('/') == std::string::npos ? "." : exe.substr(0, exe.rfind('/'));
  const char *lib = getenv("QUOR_LIB_DIR");
  UTSetExePath(((lib != nullptr ? std::string(lib) : bin + "/../lib") + "/").c_str());
  g_dir = fuzzscratch::makeFolder("quor-source-fuzz");
  // An entity file that documents may name.
  const char entity[] = "<wp.header><tx.p>head</tx.p></wp.header>\n";
  fuzzscratch::writeFile(g_dir + "/e.xml", reinterpret_cast<const uint8_t *>(entity), sizeof entity - 1);
  g_registryTree = XOCreateTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  uint8_t breaks = data[0];
  uint8_t restartAt = data[1];
  std::string path = g_dir + "/main.xml";
  fuzzscratch::writeFile(path, data + 2, size - 2);

  void *fresh = XOCreateTree();
  void *xo = g_registryTree;
  void *copy = nullptr;
  HIOFILE file = nullptr;
  if (IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ) != 0) abort();
  {
    vxquor::SaveData save;
    std::memset(&save, 0, sizeof save);
    vxquor::XmlSource source(&xo, &save);
    bool ready = source.open(file, 1) == 0 && source.section() == 0;
    xo = fresh;
    if (ready) {
      if (breaks != 0) XOSetBreakSchedule(xo, breaks % 16 + 1, breaks / 16 + 1);
      vxquor::SaveData saved;
      bool haveSaved = false;
      for (int i = 0; i < 4096 && XOGetDocumentState(xo) != 2; ++i) {
        if (source.read() != 0) break;
        if (restartAt != 0 && i == restartAt % 32 && source.tell() == 0) {
          saved = save;
          copy = XOCopyTree(xo);
          haveSaved = true;
        }
      }
      if (haveSaved) {
        save = saved;
        std::swap(xo, copy);  // both trees are freed below
        if (source.seek() == 0) {
          for (int i = 0; i < 4096 && XOGetDocumentState(xo) != 2; ++i)
            if (source.read() != 0) break;
        }
      }
    }
  }
  file->close(file);
  if (copy != nullptr) XODestroyTree(copy);
  XODestroyTree(xo);
  return 0;
}
