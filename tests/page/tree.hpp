// tree.hpp - page trees for the release and duplication tests: a builder
// that fills every byte of every node with its own pattern, a walk that
// lists every node of a tree, and a comparison of two trees' shapes and
// bytes that leaves out only the links.

#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ocrutil/page.h"

namespace ocrutil::test {

// The defaults give 2 sub-blocks, 3 lines, 9 characters and 8 words (3 in each sub-block, 2 on the
// block). Components come to 18 under characters, 3 under lines, 16 under words, 6 on sub-blocks
// and 1+2+3+1+2+3+1 = 13 on the block lists, 56 in all, so with the block itself a default tree
// takes 79 nodes from the pools.
struct tree_shape {
  std::vector<int> lines_per_subblock = {2, 1};
  int chars_per_line = 3;
  int cpnts_per_char = 2;
  int cpnts_per_line = 1;
  int words_per_subblock = 2;  // word_list
  int words2_per_subblock = 1; // word_list2
  int cpnts_per_word = 2;
  int subblock_cpnts = 2;  // cpnt_list
  int subblock_cpnts2 = 1; // cpnt_list2
  int block_words = 2;
  // Components on block list i (0..6): i % 3 + 1.
  int block_list_cpnts(int i) const { return i % 3 + 1; }
};

// Builds trees from the exported allocation functions, every node's bytes
// filled with a pattern of its own before its links are set.
class tree_builder {
public:
  // Each link field written here replaces pattern bytes left by take(), so a link that is not
  // assigned would be a wild pointer rather than null.
  BLOCK_NODE *block(const tree_shape &shape = {}) {
    BLOCK_NODE *b = take(block_alloc());
    b->next = nullptr;
    // The tail points at the slot to fill next: first the head field, then the next field of the
    // newest node. With no sub-blocks it still points at the head, which the final store then sets
    // to null.
    SUBBLOCK_NODE **sb_tail = &b->subblock_list;
    for (int lines : shape.lines_per_subblock) {
      *sb_tail = subblock(shape, lines);
      sb_tail = &(*sb_tail)->next;
    }
    *sb_tail = nullptr;
    b->word_list = words(shape.block_words, shape.cpnts_per_word);
    // Neighbouring lists differ in length, so a copy that mixes up adjacent lists fails the
    // comparison by count as well as by bytes.
    for (int i = 0; i < OCR_BLOCK_CPNT_LISTS; ++i)
      b->block_cpnt_lists[i] = cpnts(shape.block_list_cpnts(i), true);
    return b;
  }

  SUBBLOCK_NODE *subblock(const tree_shape &shape, int lines) {
    SUBBLOCK_NODE *sb = take(subblock_alloc());
    sb->next = nullptr;
    LINE_NODE **tail = &sb->line_list;
    for (int i = 0; i < lines; ++i) {
      *tail = line(shape);
      tail = &(*tail)->next;
    }
    *tail = nullptr;
    sb->word_list = words(shape.words_per_subblock, shape.cpnts_per_word);
    sb->word_list2 = words(shape.words2_per_subblock, shape.cpnts_per_word);
    sb->cpnt_list = cpnts(shape.subblock_cpnts, false);
    sb->cpnt_list2 = cpnts(shape.subblock_cpnts2, false);
    return sb;
  }

  LINE_NODE *line(const tree_shape &shape) {
    LINE_NODE *l = take(line_alloc());
    l->next = nullptr;
    CHAR_NODE **tail = &l->char_list;
    for (int i = 0; i < shape.chars_per_line; ++i) {
      *tail = character(shape.cpnts_per_char);
      tail = &(*tail)->next;
    }
    *tail = nullptr;
    l->cpnt_list = cpnts(shape.cpnts_per_line, false);
    return l;
  }

  CHAR_NODE *character(int cpnt_count) {
    CHAR_NODE *c = take(char_alloc());
    c->next = nullptr;
    c->cpnt_list = cpnts(cpnt_count, false);
    return c;
  }

  // A count of zero returns null, which callers store as an empty list. Each word gets its own
  // components; none are shared between words.
  WORD_NODE *words(int count, int cpnt_count) {
    WORD_NODE *first = nullptr;
    WORD_NODE **tail = &first;
    for (int i = 0; i < count; ++i) {
      WORD_NODE *w = take(word_alloc());
      w->next = nullptr;
      w->cpnt_list = cpnts(cpnt_count, false);
      *tail = w;
      tail = &w->next;
    }
    return first;
  }

  // A list chained by next; with `both_links`, by next2 as well (a block
  // component list), otherwise next2 holds its pattern bytes.
  CPNT_NODE *cpnts(int count, bool both_links) {
    CPNT_NODE *first = nullptr;
    CPNT_NODE *last = nullptr;
    for (int i = 0; i < count; ++i) {
      CPNT_NODE *c = take(cpnt_alloc());
      c->next = nullptr;
      // Without both_links, next2 is left holding pattern bytes and must not be followed. With it,
      // every new component ends both chains until the next one is appended.
      if (both_links)
        c->next2 = nullptr;
      if (last == nullptr)
        first = c;
      else {
        last->next = c;
        if (both_links)
          last->next2 = c;
      }
      last = c;
    }
    return first;
  }

private:
  // Byte i of a node becomes seed_ + 7 * i, modulo 256: the first node starts 1, 8, 15 and the
  // second 30, 37, 44. The fill covers padding too, so the byte comparisons never read
  // indeterminate values.
  template <typename Node> Node *take(Node *node) {
    EXPECT_NE(static_cast<void *>(node), OCR_ALLOC_FAILED) << "the pools ran dry while building";
    auto *bytes = reinterpret_cast<unsigned char *>(node);
    for (std::size_t i = 0; i < sizeof(Node); ++i)
      bytes[i] = static_cast<unsigned char>(seed_ + i * 7);
    // The step is odd, so the seed runs through all 256 values before one repeats, and two nodes
    // taken close together differ from their first byte on.
    seed_ = static_cast<unsigned char>(seed_ + 29);
    return node;
  }
  // Carried on from tree to tree: a second tree from the same builder starts where the first one's
  // patterns stopped.
  unsigned char seed_ = 1;
};

// Release helpers for lists the release functions do not own.
inline int release_cpnts(CPNT_NODE *c) {
  while (c != nullptr) {
    // The link is read before the release, because a free record's next is reused as the link of
    // the pool's free list.
    CPNT_NODE *following = c->next;
    cpnt_free(c);
    c = following;
  }
  return 1;
}

// Words with their components (word_free alone leaves the components).
inline int release_words(WORD_NODE *w) {
  while (w != nullptr) {
    WORD_NODE *following = w->next;
    // Components go first, while the word still holds the head of their list; clearing the head
    // leaves the word with no pointer to released records.
    release_cpnts(w->cpnt_list);
    w->cpnt_list = nullptr;
    word_free(w);
    w = following;
  }
  return 1;
}

// Every node of a block tree, by kind (block lists walked by next).
struct tree_nodes {
  std::vector<const void *> blocks, subblocks, lines, words, chars, cpnts;

  // The result is grouped by kind, not in tree order, and nothing is merged: a node reachable by
  // two paths is listed twice.
  std::vector<const void *> all() const {
    std::vector<const void *> out;
    for (const auto *kind : {&blocks, &subblocks, &lines, &words, &chars, &cpnts})
      out.insert(out.end(), kind->begin(), kind->end());
    return out;
  }
};

// Only next is followed, so this also works on lists whose next2 holds pattern bytes.
inline void collect_cpnts(const CPNT_NODE *c, tree_nodes &out) {
  for (; c != nullptr; c = c->next)
    out.cpnts.push_back(c);
}

inline void collect_words(const WORD_NODE *w, tree_nodes &out) {
  for (; w != nullptr; w = w->next) {
    out.words.push_back(w);
    collect_cpnts(w->cpnt_list, out);
  }
}

// Takes one character and not its siblings; the line's loop follows next. The line and sub-block
// overloads divide the work in the same way.
inline void collect(const CHAR_NODE *c, tree_nodes &out) {
  out.chars.push_back(c);
  collect_cpnts(c->cpnt_list, out);
}

inline void collect(const LINE_NODE *l, tree_nodes &out) {
  out.lines.push_back(l);
  for (const CHAR_NODE *c = l->char_list; c != nullptr; c = c->next)
    collect(c, out);
  collect_cpnts(l->cpnt_list, out);
}

inline void collect(const SUBBLOCK_NODE *sb, tree_nodes &out) {
  out.subblocks.push_back(sb);
  for (const LINE_NODE *l = sb->line_list; l != nullptr; l = l->next)
    collect(l, out);
  collect_words(sb->word_list, out);
  collect_words(sb->word_list2, out);
  collect_cpnts(sb->cpnt_list, out);
  collect_cpnts(sb->cpnt_list2, out);
}

// Lists one block, which must not be null; its next is not followed, so a chain of blocks needs
// one call for each.
inline tree_nodes collect(const BLOCK_NODE *b) {
  tree_nodes out;
  out.blocks.push_back(b);
  for (const SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next)
    collect(sb, out);
  collect_words(b->word_list, out);
  for (const CPNT_NODE *list : b->block_cpnt_lists)
    collect_cpnts(list, out);
  return out;
}

// A node's bytes with the named link fields zeroed.
struct link_field {
  std::size_t offset, size;
};
// sizeof measures the whole member, so naming an array such as block_cpnt_lists blanks all of its
// pointers at once.
#define OCRUTIL_LINK(type, field)                                                                  \
  link_field { offsetof(type, field), sizeof(type::field) }

// Works on a copy, so the node keeps its links. Everything not named is compared, padding
// included, so a duplicate has to match its source byte for byte.
template <typename Node>
std::vector<unsigned char> bytes_without(const Node *node,
                                         std::initializer_list<link_field> links) {
  const auto *p = reinterpret_cast<const unsigned char *>(node);
  std::vector<unsigned char> bytes(p, p + sizeof(Node));
  for (const link_field &l : links)
    std::memset(bytes.data() + l.offset, 0, l.size);
  return bytes;
}

// Checks that `copy` has the shape and bytes of `source`, links aside;
// the copy's own next is null and its component lists are chained through
// next and next2 alike.
inline void expect_same_cpnts(const CPNT_NODE *source, const CPNT_NODE *copy) {
  // Both lists advance together, and the null check comes before copy is read. A failed ASSERT
  // leaves only this function; the callers go on with their remaining lists.
  for (; source != nullptr; source = source->next, copy = copy->next) {
    ASSERT_NE(copy, nullptr) << "copied list too short";
    // Checked on the copy alone: the source's next2 may be pattern bytes, which is why it is
    // blanked on both sides below.
    EXPECT_EQ(copy->next2, copy->next);
    EXPECT_EQ(
        bytes_without(source, {OCRUTIL_LINK(CPNT_NODE, next), OCRUTIL_LINK(CPNT_NODE, next2)}),
        bytes_without(copy, {OCRUTIL_LINK(CPNT_NODE, next), OCRUTIL_LINK(CPNT_NODE, next2)}));
  }
  EXPECT_EQ(copy, nullptr) << "copied list too long";
}

// Compares a single word and ignores next on both sides, so the word may sit anywhere in a list.
inline void expect_same_word(const WORD_NODE *source, const WORD_NODE *copy) {
  const auto links = {OCRUTIL_LINK(WORD_NODE, cpnt_list), OCRUTIL_LINK(WORD_NODE, next)};
  EXPECT_EQ(bytes_without(source, links), bytes_without(copy, links));
  expect_same_cpnts(source->cpnt_list, copy->cpnt_list);
}

inline void expect_same_words(const WORD_NODE *source, const WORD_NODE *copy) {
  for (; source != nullptr; source = source->next, copy = copy->next) {
    ASSERT_NE(copy, nullptr) << "copied word list too short";
    expect_same_word(source, copy);
  }
  EXPECT_EQ(copy, nullptr) << "copied word list too long";
}

inline void expect_same_char(const CHAR_NODE *source, const CHAR_NODE *copy) {
  const auto links = {OCRUTIL_LINK(CHAR_NODE, next), OCRUTIL_LINK(CHAR_NODE, cpnt_list)};
  EXPECT_EQ(bytes_without(source, links), bytes_without(copy, links));
  expect_same_cpnts(source->cpnt_list, copy->cpnt_list);
}

inline void expect_same_line(const LINE_NODE *source, const LINE_NODE *copy) {
  const auto links = {OCRUTIL_LINK(LINE_NODE, char_list), OCRUTIL_LINK(LINE_NODE, next),
                      OCRUTIL_LINK(LINE_NODE, cpnt_list)};
  EXPECT_EQ(bytes_without(source, links), bytes_without(copy, links));
  const CHAR_NODE *s = source->char_list;
  const CHAR_NODE *c = copy->char_list;
  for (; s != nullptr; s = s->next, c = c->next) {
    ASSERT_NE(c, nullptr) << "copied character list too short";
    expect_same_char(s, c);
  }
  EXPECT_EQ(c, nullptr) << "copied character list too long";
  expect_same_cpnts(source->cpnt_list, copy->cpnt_list);
}

inline void expect_same_subblock(const SUBBLOCK_NODE *source, const SUBBLOCK_NODE *copy) {
  // Every pointer to a child or sibling has to be named here, since a deep copy holds different
  // addresses. Each child list blanked here is then compared by walking it below.
  const auto links = {
      OCRUTIL_LINK(SUBBLOCK_NODE, line_list),  OCRUTIL_LINK(SUBBLOCK_NODE, next),
      OCRUTIL_LINK(SUBBLOCK_NODE, word_list),  OCRUTIL_LINK(SUBBLOCK_NODE, cpnt_list),
      OCRUTIL_LINK(SUBBLOCK_NODE, word_list2), OCRUTIL_LINK(SUBBLOCK_NODE, cpnt_list2)};
  EXPECT_EQ(bytes_without(source, links), bytes_without(copy, links));
  const LINE_NODE *s = source->line_list;
  const LINE_NODE *c = copy->line_list;
  for (; s != nullptr; s = s->next, c = c->next) {
    ASSERT_NE(c, nullptr) << "copied line list too short";
    expect_same_line(s, c);
  }
  // The loop ends with the source, so anything left in c is an extra line in the copy.
  EXPECT_EQ(c, nullptr) << "copied line list too long";
  expect_same_words(source->word_list, copy->word_list);
  expect_same_words(source->word_list2, copy->word_list2);
  expect_same_cpnts(source->cpnt_list, copy->cpnt_list);
  expect_same_cpnts(source->cpnt_list2, copy->cpnt_list2);
}

inline void expect_same_block(const BLOCK_NODE *source, const BLOCK_NODE *copy) {
  ASSERT_NE(copy, nullptr);
  // The source may be chained to further blocks, but its copy has to stand alone.
  EXPECT_EQ(copy->next, nullptr);
  const auto links = {OCRUTIL_LINK(BLOCK_NODE, subblock_list), OCRUTIL_LINK(BLOCK_NODE, next),
                      OCRUTIL_LINK(BLOCK_NODE, word_list),
                      OCRUTIL_LINK(BLOCK_NODE, block_cpnt_lists)};
  EXPECT_EQ(bytes_without(source, links), bytes_without(copy, links));
  const SUBBLOCK_NODE *s = source->subblock_list;
  const SUBBLOCK_NODE *c = copy->subblock_list;
  for (; s != nullptr; s = s->next, c = c->next) {
    ASSERT_NE(c, nullptr) << "copied sub-block list too short";
    expect_same_subblock(s, c);
  }
  EXPECT_EQ(c, nullptr) << "copied sub-block list too long";
  expect_same_words(source->word_list, copy->word_list);
  for (int i = 0; i < OCR_BLOCK_CPNT_LISTS; ++i) {
    // The label counts from 1, so a failure in block_cpnt_lists[0] is reported under "block list
    // 1".
    SCOPED_TRACE(testing::Message() << "block list " << i + 1);
    expect_same_cpnts(source->block_cpnt_lists[i], copy->block_cpnt_lists[i]);
  }
}

} // namespace ocrutil::test
