// XO calls of readers of XML text: IDs by name, the DOCTYPE, and the host's
// copy of a tree.
#include <new>

#include "platform/xo_tree.h"

namespace xo {

uint32_t XoTree::numberOfIdName(const uint16_t *name, uint32_t length) {
  if (length > 2 && length <= 12 && name[0] == 'i' && name[1] == 'd' && name[2] >= '1' && name[2] <= '9') {
    uint64_t v = 0;
    uint32_t i = 2;
    for (; i < length && name[i] >= '0' && name[i] <= '9'; ++i) v = v * 10 + (name[i] - '0');
    if (i == length && v < 0x80000000ull) return static_cast<uint32_t>(v);
  }
  return numberOfOtherIdName(name, length);
}

uint32_t XoTree::numberOfOtherIdName(const uint16_t *name, uint32_t length) {
  std::u16string key(reinterpret_cast<const char16_t *>(name), length);
  auto it = idNames_.find(key);
  if (it != idNames_.end()) return it->second;
  if (nextNamedId_ == NONE) return NONE;
  uint32_t n = nextNamedId_++;
  idNames_.emplace(std::move(key), n);
  return n;
}

}  // namespace xo

using xo::XoTree;

namespace {

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

bool validText(const XOSIZEDSTRINGtag *s) { return s != nullptr && (s->length == 0 || s->text != nullptr); }

uint32_t numberOf(void *xo, const XOSIZEDSTRINGtag *name, uint32_t *n) {
  if (xo == nullptr || !validText(name) || name->length == 0) return xo::BAD_ARGUMENT;
  *n = tree(xo)->numberOfIdName(name->text, name->length);
  return *n == xo::NONE ? xo::BAD_STATE : xo::OK;
}

}  // namespace

PLAT_API uint32_t XOAddIdAttrAsNameAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                             const XOSIZEDSTRINGtag *name) {
  uint32_t n = 0;
  uint32_t st = numberOf(xo, name, &n);
  return st != xo::OK ? st : tree(xo)->addId(element, attributeId, n);
}

PLAT_API uint32_t XOAddIdRefAttrAsNameAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                                const XOSIZEDSTRINGtag *name) {
  uint32_t n = 0;
  uint32_t st = numberOf(xo, name, &n);
  return st != xo::OK ? st : tree(xo)->addIdRef(element, attributeId, n);
}

PLAT_API uint32_t XOAddDTD(void *xo, const XOSIZEDSTRINGtag *name, const XOSIZEDSTRINGtag *publicId,
                           const XOSIZEDSTRINGtag *systemId, const XOSIZEDSTRINGtag *internalSubset) {
  if (xo == nullptr || !validText(name) || !validText(publicId) || !validText(systemId) ||
      !validText(internalSubset))
    return xo::BAD_ARGUMENT;
  std::vector<std::u16string> &d = tree(xo)->doctype;
  d.clear();
  for (const XOSIZEDSTRINGtag *s : {name, publicId, systemId, internalSubset})
    d.emplace_back(reinterpret_cast<const char16_t *>(s->text), s->length);
  return xo::OK;
}

PLAT_API void *XOCopyTree(void *xo) {
  if (xo == nullptr) return nullptr;
  // A tree that a consumer reads while it is made lets go of what it has read.
  if (tree(xo)->stream() != nullptr) return nullptr;
  XoTree *copy = new (std::nothrow) XoTree();
  if (copy == nullptr) return nullptr;
  try {
    // The reading side's cursor and registry binding belong to the original.
    copy->copyFrom(*tree(xo));
  } catch (const std::bad_alloc &) {
    delete copy;
    return nullptr;
  }
  return copy;
}

PLAT_API uint32_t XOGetDocumentState(void *xo) {
  if (xo == nullptr) return 0;
  return tree(xo)->ended() ? 2 : tree(xo)->started() ? 1 : 0;
}
