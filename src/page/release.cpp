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
#include "page/pools.hpp"

namespace ocrutil {
namespace {

bool no_node(const void *node) noexcept { return node == nullptr || node == OCR_ALLOC_FAILED; }

void release_cpnts_by_next(CPNT_NODE *cpnt) noexcept {
  while (cpnt != nullptr) {
    CPNT_NODE *following = cpnt->next;
    cpnt_node_free(cpnt);
    cpnt = following;
  }
}

void release_cpnts_by_next2(CPNT_NODE *cpnt) noexcept {
  while (cpnt != nullptr) {
    CPNT_NODE *following = cpnt->next2;
    cpnt_node_free(cpnt);
    cpnt = following;
  }
}

// A word on a block's or sub-block's list: its components, then the word.
void release_word_with_cpnts(WORD_NODE *word) noexcept {
  release_cpnts_by_next(word->cpnt_list);
  word->cpnt_list = nullptr;
  word_node_free(word);
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int block_free(BLOCK_NODE *block) noexcept {
  if (no_node(block))
    return 1;
  for (SUBBLOCK_NODE *sb = block->subblock_list; sb != nullptr;) {
    SUBBLOCK_NODE *following = sb->next;
    subblock_free(sb);
    sb = following;
  }
  block->subblock_list = nullptr;
  for (WORD_NODE *word = block->word_list; word != nullptr;) {
    WORD_NODE *following = word->next;
    word->next = nullptr;
    release_word_with_cpnts(word);
    word = following;
  }
  block->word_list = nullptr;
  for (CPNT_NODE *&list : block->block_cpnt_lists) {
    release_cpnts_by_next2(list);
    list = nullptr;
  }
  block_node_free(block);
  return 1;
}

extern "C" int subblock_free(SUBBLOCK_NODE *subblock) noexcept {
  if (no_node(subblock))
    return 1;
  for (LINE_NODE *line = subblock->line_list; line != nullptr;) {
    LINE_NODE *following = line->next;
    line_free(line);
    line = following;
  }
  subblock->line_list = nullptr;
  for (WORD_NODE *word = subblock->word_list; word != nullptr;) {
    WORD_NODE *following = word->next;
    release_word_with_cpnts(word);
    word = following;
  }
  subblock->word_list = nullptr;
  for (WORD_NODE *word = subblock->word_list2; word != nullptr;) {
    WORD_NODE *following = word->next;
    word->next = nullptr;
    release_word_with_cpnts(word);
    word = following;
  }
  subblock->word_list2 = nullptr;
  release_cpnts_by_next(subblock->cpnt_list);
  subblock->cpnt_list = nullptr;
  release_cpnts_by_next(subblock->cpnt_list2);
  subblock->cpnt_list2 = nullptr;
  subblock_node_free(subblock);
  return 1;
}

extern "C" int line_free(LINE_NODE *line) noexcept {
  if (no_node(line))
    return 1;
  for (CHAR_NODE *ch = line->char_list; ch != nullptr;) {
    CHAR_NODE *following = ch->next;
    char_free(ch);
    ch = following;
  }
  release_cpnts_by_next(line->cpnt_list);
  // The list heads stay as they were; the next take zero-fills the record.
  line_node_free(line);
  return 1;
}

extern "C" int word_free(WORD_NODE *word) noexcept {
  if (no_node(word))
    return 1;
  word_node_free(word);
  return 1;
}

extern "C" int char_free(CHAR_NODE *ch) noexcept {
  if (no_node(ch))
    return 1;
  release_cpnts_by_next(ch->cpnt_list);
  ch->cpnt_list = nullptr;
  char_node_free(ch);
  return 1;
}

extern "C" int cpnt_free(CPNT_NODE *cpnt) noexcept {
  if (no_node(cpnt))
    return 1;
  cpnt_node_free(cpnt); // clears next2
  return 1;
}

extern "C" int record_free(RECORD_NODE *record) noexcept {
  if (no_node(record))
    return 1;
  record_node_free(record);
  return 1;
}

extern "C" int rtf_record_free(RTF_RECORD_NODE *record) noexcept {
  if (no_node(record))
    return 1;
  rtf_record_node_free(record);
  return 1;
}

extern "C" int sblk_record_free(SBLK_RECORD_NODE *record) noexcept {
  if (no_node(record))
    return 1;
  sblk_record_node_free(record);
  return 1;
}
