// Internal header: not part of the public interface.
//
// node_lists.hpp - walks over the node lists shared by tree release and
// duplication.
//
//   no_node             null or OCR_ALLOC_FAILED: names no node
//   release_chain       gives back each node of a list, reading each link
//                       before its node goes back to the pool
//   release_word_with_cpnts  a word's components, then the word

#pragma once

#include "ocrutil/types.h"
#include "page/pools.hpp"

namespace ocrutil {

inline bool no_node(const void *node) noexcept {
  return node == nullptr || node == OCR_ALLOC_FAILED;
}

// Gives back every node of the list that starts at `first`, following the
// member `Link` (next, or a component's next2), with `release`.
template <auto Link, typename Node, typename Release>
void release_chain(Node *first, Release release) noexcept {
  while (first != nullptr) {
    Node *following = first->*Link;
    release(first);
    first = following;
  }
}

// A word on a list of a tree: its components (by next), then the word,
// which word_free alone would give back without them.
inline void release_word_with_cpnts(WORD_NODE *word) noexcept {
  release_chain<&CPNT_NODE::next>(word->cpnt_list, cpnt_node_free);
  word->cpnt_list = nullptr;
  word_node_free(word);
}

} // namespace ocrutil
