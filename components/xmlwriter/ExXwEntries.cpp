// The XML writer's exported entries: the frame and open, execute, close.
#include <cstddef>
#include <type_traits>

#include "components/frame/VwExports.h"
#include "components/xmlwriter/XmlWriter.h"

namespace {

xw::Private &privateOf(void *instance) { return static_cast<xw::Instance *>(instance)->priv; }

}  // namespace

QUOR_API uint32_t VwComponentOpen(void *document, void *xo, uint32_t a, const XWFILESPEC *fileSpec, uint32_t c,
                                  void *instance) {
  if (instance == nullptr) return XW_ERR_NOVALUE;
  return xw::open(privateOf(instance), document, xo, fileSpec, c);
}

QUOR_API uint32_t VwComponentExecute(void *xo, uint32_t y, void *instance) {
  if (instance == nullptr) return XW_ERR_NOVALUE;
  return xw::execute(privateOf(instance), xo);
}

QUOR_API uint32_t VwComponentClose(uint32_t x, uint32_t y, void *instance) {
  if (instance == nullptr) return 0;
  return xw::close(privateOf(instance));
}

// The types a host calls these entries through (components/xmlwriter/ExXw.h).
static_assert(std::is_same<decltype(&VwComponentOpen), XWOPENPROC>::value &&
                  std::is_same<decltype(&VwComponentExecute), XWEXECUTEPROC>::value &&
                  std::is_same<decltype(&VwComponentClose), XWCLOSEPROC>::value,
              "open, execute, close");

namespace {

const VwComponent kWriter = {
    &kVwWriterFrame,
    {sizeof(xw::Instance), VW_NO_SO_TABLE, offsetof(xw::Instance, user)},
    {reinterpret_cast<VWPROC>(&VwComponentOpen), reinterpret_cast<VWPROC>(&VwComponentExecute), nullptr, nullptr,
     nullptr, nullptr, reinterpret_cast<VWPROC>(&VwComponentClose), nullptr},
    __DATE__,
    __TIME__,
};

}  // namespace

VW_DEFINE_FRAME_EXPORTS(kWriter, 1, 1, 4, VW_COMMON_ENTRIES_NO_DATA)
