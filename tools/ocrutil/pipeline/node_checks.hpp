// node_checks.hpp - a node from the library's pools, or a refusal.
//
//   checked_node   the node, or a tool_error naming its kind
//
// A pool that cannot grow gives the address -1 (OCR_ALLOC_FAILED), not
// null; both are turned into the one-line refusal.

#pragma once

#include <string>

#include "cli/tool_error.hpp"
#include "ocrutil/page.h"

namespace ocrutil::tool {

template <class Node> Node *checked_node(Node *node, const char *kind) {
  if (node == nullptr || node == reinterpret_cast<Node *>(OCR_ALLOC_FAILED))
    throw tool_error(std::string("the library has no free ") + kind + " node");
  return node;
}

} // namespace ocrutil::tool
