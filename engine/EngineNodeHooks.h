// The node hooks as the engine runs them: the tree's hook data is the
// chunker, whose context stack, options and text count the hooks read.
#pragma once

class XTree;

void installEngineNodeHooks(XTree &tree);
