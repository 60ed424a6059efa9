// release.cpp - giving nodes back to their pools, whole trees at a time.
//
// Releasing a block, sub-block, line or character also releases everything
// on its lists, so one block_free returns a whole block tree.  Every list is
// walked by `next`, except the seven component lists of a block, which are
// walked by `next2`; in every walk a node's link is read before the node is
// given back (its `next` then threads the pool's free list).  word_free
// gives back the word alone: the tree walks release a word's components
// before they call it.  No release function unlinks its node from a list.
//
//   block_free, subblock_free, line_free, word_free, char_free,
//   cpnt_free, record_free, rtf_record_free, sblk_record_free
//
// Null and OCR_ALLOC_FAILED (what a failed allocation returned) name no
// node: each function ignores them and returns 1, as it does for a node.

#include "ocrutil/page.h"
#include "page/node_lists.hpp"
#include "page/pools.hpp"

namespace ocrutil {
namespace {

// A node that owns no list: given back alone.
template <class Node> int release_one(Node *node, int (*give_back)(Node *) noexcept) noexcept {
  if (!no_node(node))
    give_back(node);
  return 1;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int block_free(BLOCK_NODE *block) noexcept {
  if (no_node(block))
    return 1;
  release_chain<&SUBBLOCK_NODE::next>(block->subblock_list, subblock_free);
  block->subblock_list = nullptr;
  // (A word's own next needs no clearing: giving it back rewrites it.)
  release_chain<&WORD_NODE::next>(block->word_list, release_word_with_cpnts);
  block->word_list = nullptr;
  for (CPNT_NODE *&list : block->block_cpnt_lists) {
    release_chain<&CPNT_NODE::next2>(list, cpnt_node_free);
    list = nullptr;
  }
  block_node_free(block);
  return 1;
}

extern "C" int subblock_free(SUBBLOCK_NODE *subblock) noexcept {
  if (no_node(subblock))
    return 1;
  release_chain<&LINE_NODE::next>(subblock->line_list, line_free);
  subblock->line_list = nullptr;
  release_chain<&WORD_NODE::next>(subblock->word_list, release_word_with_cpnts);
  subblock->word_list = nullptr;
  release_chain<&WORD_NODE::next>(subblock->word_list2, release_word_with_cpnts);
  subblock->word_list2 = nullptr;
  release_chain<&CPNT_NODE::next>(subblock->cpnt_list, cpnt_node_free);
  subblock->cpnt_list = nullptr;
  release_chain<&CPNT_NODE::next>(subblock->cpnt_list2, cpnt_node_free);
  subblock->cpnt_list2 = nullptr;
  subblock_node_free(subblock);
  return 1;
}

extern "C" int line_free(LINE_NODE *line) noexcept {
  if (no_node(line))
    return 1;
  release_chain<&CHAR_NODE::next>(line->char_list, char_free);
  release_chain<&CPNT_NODE::next>(line->cpnt_list, cpnt_node_free);
  // The list heads stay as they were; the next take zero-fills the record.
  line_node_free(line);
  return 1;
}

extern "C" int word_free(WORD_NODE *word) noexcept { return release_one(word, word_node_free); }

extern "C" int char_free(CHAR_NODE *ch) noexcept {
  if (no_node(ch))
    return 1;
  release_chain<&CPNT_NODE::next>(ch->cpnt_list, cpnt_node_free);
  ch->cpnt_list = nullptr;
  char_node_free(ch);
  return 1;
}

// cpnt_node_free also clears next2.
extern "C" int cpnt_free(CPNT_NODE *cpnt) noexcept { return release_one(cpnt, cpnt_node_free); }

extern "C" int record_free(RECORD_NODE *record) noexcept {
  return release_one(record, record_node_free);
}

extern "C" int rtf_record_free(RTF_RECORD_NODE *record) noexcept {
  return release_one(record, rtf_record_node_free);
}

extern "C" int sblk_record_free(SBLK_RECORD_NODE *record) noexcept {
  return release_one(record, sblk_record_node_free);
}
