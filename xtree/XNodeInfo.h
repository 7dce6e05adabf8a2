// The per-class record of every node class: its namespace, tag, element id,
// flags and the vocabulary's parent and child lists.  Each class fills its
// static NODE_INFO once at load time; nothing changes it afterwards.
#pragma once
#include <cstdint>

#include "util/wchar16.h"

class Namespace;

struct XNodeInfo {
  // Flags.
  static constexpr uint32_t DOCUMENT_ROOT = 1;
  // The node can have no children: its child list is closed at creation.
  static constexpr uint32_t EMPTY = 2;
  // The producer keeps the attribute phase open after creating the node.
  static constexpr uint32_t TAKES_ATTRIBUTES = 4;
  // The node gets its reference (and so its ID) at creation.
  static constexpr uint32_t REFERENCEABLE = 8;

  const Namespace *nameSpace;
  const wchar16 *tagName;  // NUL-terminated
  uint32_t elementId;      // 0 for the core nodes
  uint32_t flags;
  const XNodeInfo *const *parents;   // null-terminated, or null
  const XNodeInfo *const *children;  // null-terminated, or null
  uint32_t index;          // the element's place in its vocabulary's table
};
