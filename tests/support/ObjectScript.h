// A script that carries one embedded object's bytes and places it in a
// letter, for the tests of what becomes of embedded objects.
#pragma once
#include <string>

namespace roadcheck {

// Change items of the first read count from 0x10000: the section takes
// 0x10000 and 0x10001, so the locator begun next is 0x10002.  Its range
// segment names the object by its key.
inline std::string objectScript(const std::string &hex) {
  return "object 41 hex:" + hex +
         "\n"
         "SOPutSectionInfo 0 0 0\n"
         "SOBeginLocator &\n"
         "SOPutChange 193 8 41 0\n"
         "SOPutChange 194 0 0 0\n"
         "SOPutStringA \"x\" 1\n"
         "SOPutEmbeddedObject EMBEDDEDOBJECT{flags=1 naturalWidth=1440 naturalHeight=1440 pictureLocatorId=0x10002}\n"
         "SOPutBreak 1 0\n"
         "SOPutBreak 2 0\n";
}

}  // namespace roadcheck
