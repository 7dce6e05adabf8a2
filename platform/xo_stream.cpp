// XML object tree (XO): a consumer on a thread of its own that reads the
// document while it is made.
#include "platform/xo_tree.h"

namespace xo {

XoTree::~XoTree() {}

}  // namespace xo
