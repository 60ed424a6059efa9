// duplication.cpp - deep copies of page trees.
//
// A copy is deep for the lists and flat for everything else: every node is
// newly taken from its pool with the allocation functions, every list of
// the copy holds copies of the source's nodes in the source's order, and
// every other field is copied byte for byte.  The copy's own `next` is null.
//
// Each list is copied behind a dummy head of the list's kind: the copies
// are appended to the dummy, the list that follows it is handed to the
// owner, and the dummy goes back to its pool.  Component lists are walked
// by `next` and their copies are chained through both `next` and `next2`,
// so a copied block component list is walked alike by copying and by
// block_free.
//
// A copy that cannot be completed, a component list included, is given up
// whole: everything made for it so far goes back to the pools and the
// function returns null, so a failed copy leaves every pool's free records
// as they were and never passes for a complete one.  A node's byte copy
// still names the source's lists until they are replaced; those heads are
// cleared before anything can fail, so giving up never reaches the source.
//
//   duplicate_block, duplicate_subblock, duplicate_line, duplicate_word,
//   duplicate_char, duplicate_cpnt_list

#include <cstring>

#include "ocrutil/page.h"
#include "page/node_lists.hpp"
#include "page/pools.hpp"

namespace ocrutil {
namespace {

template <typename Node> bool failed(const Node *node) noexcept { return node == OCR_ALLOC_FAILED; }

template <typename Node> void copy_bytes(Node *to, const Node *from) noexcept {
  std::memcpy(static_cast<void *>(to), static_cast<const void *>(from), sizeof(Node));
}

template <typename Node, typename Release>
void release_list(Node *first, Release release) noexcept {
  release_chain<&Node::next>(first, release);
}

// Appends a copy of each node of `source` (by next) behind `dummy`.  If a
// copy fails, the copies made so far are released, the dummy is left
// alone with no list behind it, and the result is false.
template <typename Node, typename Duplicate, typename Release>
bool append_copies(Node *dummy, const Node *source, Duplicate duplicate, Release release) noexcept {
  Node *tail = dummy;
  for (const Node *from = source; from != nullptr; from = from->next) {
    Node *copy = duplicate(from);
    if (copy == nullptr) {
      release_list(dummy->next, release);
      dummy->next = nullptr;
      return false;
    }
    tail->next = copy;
    tail = copy;
  }
  return true;
}

// The list behind a dummy, which is left unlinked.
template <typename Node> Node *detach(Node *dummy) noexcept {
  Node *list = dummy->next;
  dummy->next = nullptr;
  return list;
}

// Copies the component list that starts at `source` into `copy`, chained
// through next and next2.  An empty list needs no dummy and cannot fail.
// On failure `copy` is null, everything taken has gone back, and the
// result is false.
bool copy_cpnt_list(const CPNT_NODE *source, CPNT_NODE *&copy) noexcept {
  copy = nullptr;
  if (source == nullptr)
    return true;
  CPNT_NODE *dummy = cpnt_alloc();
  if (failed(dummy))
    return false;
  CPNT_NODE *tail = dummy;
  for (const CPNT_NODE *from = source; from != nullptr; from = from->next) {
    CPNT_NODE *cpnt = cpnt_alloc();
    if (failed(cpnt)) {
      release_list(dummy->next, cpnt_free);
      dummy->next = dummy->next2 = nullptr;
      cpnt_node_free(dummy);
      return false;
    }
    copy_bytes(cpnt, from);
    cpnt->next = cpnt->next2 = nullptr;
    tail->next = tail->next2 = cpnt;
    tail = cpnt;
  }
  copy = dummy->next;
  dummy->next = dummy->next2 = nullptr;
  cpnt_node_free(dummy);
  return true;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" CPNT_NODE *duplicate_cpnt_list(const CPNT_NODE *first) noexcept {
  if (no_node(first))
    return nullptr;
  CPNT_NODE *copy = nullptr;
  copy_cpnt_list(first, copy);
  return copy;
}

extern "C" CHAR_NODE *duplicate_char(const CHAR_NODE *source) noexcept {
  if (no_node(source))
    return nullptr;
  CHAR_NODE *ch = char_alloc();
  if (failed(ch))
    return nullptr;
  copy_bytes(ch, source);
  ch->next = nullptr;
  if (!copy_cpnt_list(source->cpnt_list, ch->cpnt_list)) {
    char_free(ch);
    return nullptr;
  }
  return ch;
}

extern "C" WORD_NODE *duplicate_word(const WORD_NODE *source) noexcept {
  if (no_node(source))
    return nullptr;
  WORD_NODE *word = word_alloc();
  if (failed(word))
    return nullptr;
  copy_bytes(word, source);
  word->next = nullptr;
  if (!copy_cpnt_list(source->cpnt_list, word->cpnt_list)) {
    word_free(word);
    return nullptr;
  }
  return word;
}

extern "C" LINE_NODE *duplicate_line(const LINE_NODE *source) noexcept {
  if (no_node(source))
    return nullptr;
  CHAR_NODE *dummy = char_alloc();
  if (failed(dummy))
    return nullptr;
  if (!append_copies(dummy, source->char_list, duplicate_char, char_free)) {
    char_node_free(dummy);
    return nullptr;
  }
  CHAR_NODE *chars = detach(dummy);

  LINE_NODE *line = line_alloc();
  if (failed(line)) {
    release_list(chars, char_free);
    char_node_free(dummy);
    return nullptr;
  }
  copy_bytes(line, source);
  line->next = nullptr;
  line->char_list = chars;
  const bool complete = copy_cpnt_list(source->cpnt_list, line->cpnt_list);
  char_node_free(dummy);
  if (!complete) {
    line_free(line);
    return nullptr;
  }
  return line;
}

extern "C" SUBBLOCK_NODE *duplicate_subblock(const SUBBLOCK_NODE *source) noexcept {
  if (no_node(source))
    return nullptr;
  LINE_NODE *dummy_line = line_alloc();
  if (failed(dummy_line))
    return nullptr;
  if (!append_copies(dummy_line, source->line_list, duplicate_line, line_free)) {
    line_node_free(dummy_line);
    return nullptr;
  }
  LINE_NODE *lines = detach(dummy_line);

  SUBBLOCK_NODE *subblock = subblock_alloc();
  if (failed(subblock)) {
    release_list(lines, line_free);
    line_node_free(dummy_line);
    return nullptr;
  }
  copy_bytes(subblock, source);
  subblock->next = nullptr;
  subblock->line_list = lines;
  subblock->word_list = subblock->word_list2 = nullptr;
  subblock->cpnt_list = subblock->cpnt_list2 = nullptr;

  // From here on subblock_free of the copy releases whatever it holds.
  WORD_NODE *dummy_word = word_alloc();
  bool complete = !failed(dummy_word);
  if (complete) {
    complete =
        append_copies(dummy_word, source->word_list, duplicate_word, release_word_with_cpnts);
    subblock->word_list = detach(dummy_word);
  }
  if (complete) {
    complete =
        append_copies(dummy_word, source->word_list2, duplicate_word, release_word_with_cpnts);
    subblock->word_list2 = detach(dummy_word);
  }
  complete = complete && copy_cpnt_list(source->cpnt_list2, subblock->cpnt_list2) &&
             copy_cpnt_list(source->cpnt_list, subblock->cpnt_list);
  line_node_free(dummy_line);
  if (!failed(dummy_word))
    word_node_free(dummy_word);
  if (!complete) {
    subblock_free(subblock);
    return nullptr;
  }
  return subblock;
}

extern "C" BLOCK_NODE *duplicate_block(const BLOCK_NODE *source) noexcept {
  if (no_node(source))
    return nullptr;
  SUBBLOCK_NODE *dummy_subblock = subblock_alloc();
  if (failed(dummy_subblock))
    return nullptr;
  if (!append_copies(dummy_subblock, source->subblock_list, duplicate_subblock, subblock_free)) {
    subblock_node_free(dummy_subblock);
    return nullptr;
  }
  SUBBLOCK_NODE *subblocks = detach(dummy_subblock);

  WORD_NODE *dummy_word = word_alloc();
  if (failed(dummy_word) ||
      !append_copies(dummy_word, source->word_list, duplicate_word, release_word_with_cpnts)) {
    release_list(subblocks, subblock_free);
    subblock_node_free(dummy_subblock);
    word_node_free(dummy_word); // ignores the failed address
    return nullptr;
  }
  WORD_NODE *words = detach(dummy_word);

  BLOCK_NODE *block = block_alloc();
  if (failed(block)) {
    release_list(subblocks, subblock_free);
    release_list(words, release_word_with_cpnts);
    subblock_node_free(dummy_subblock);
    word_node_free(dummy_word);
    return nullptr;
  }
  copy_bytes(block, source);
  block->next = nullptr;
  block->subblock_list = subblocks;
  block->word_list = words;
  for (CPNT_NODE *&list : block->block_cpnt_lists)
    list = nullptr;
  subblock_node_free(dummy_subblock);
  word_node_free(dummy_word);

  for (int i = 0; i < OCR_BLOCK_CPNT_LISTS; ++i) {
    if (!copy_cpnt_list(source->block_cpnt_lists[i], block->block_cpnt_lists[i])) {
      block_free(block);
      return nullptr;
    }
  }
  return block;
}
