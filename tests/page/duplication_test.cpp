// Deep copies: same shape and bytes, no shared node, releasable in either
// order; and copies that run out of nodes at every possible point give
// back everything they took.

#include <algorithm>
#include <set>
#include <vector>

#include "page_fixture.hpp"
#include "tree.hpp"

namespace ocrutil::test {
namespace {

using Duplication = Pages;

void expect_disjoint(const tree_nodes &a, const tree_nodes &b) {
  const std::vector<const void *> all_a = a.all();
  const std::set<const void *> set_a(all_a.begin(), all_a.end());
  EXPECT_EQ(set_a.size(), all_a.size()) << "a node appears twice in one tree";
  for (const void *p : b.all())
    EXPECT_EQ(set_a.count(p), 0u) << "shared node " << p;
}

TEST_F(Duplication, ABlockIsCopiedWhole) {
  open_every_pool();
  tree_builder build;
  BLOCK_NODE *source = build.block();
  BLOCK_NODE *other = build.block({{1}, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  source->next = other; // the copy is on no list, whatever the source is on
  BLOCK_NODE *copy = duplicate_block(source);
  ASSERT_NE(copy, nullptr);
  expect_same_block(source, copy);
  const tree_nodes s = collect(source);
  const tree_nodes c = collect(copy);
  EXPECT_EQ(c.subblocks.size(), 2u);
  EXPECT_EQ(c.lines.size(), 3u);
  EXPECT_EQ(c.cpnts.size(), s.cpnts.size());
  expect_disjoint(s, c);
  expect_disjoint(collect(other), c);
  EXPECT_TRUE(capture.traces.empty());
  block_free(copy);
  source->next = nullptr;
  block_free(source);
  block_free(other);
}

TEST_F(Duplication, CopyAndSourceAreReleasedInEitherOrder) {
  open_every_pool();
  for (bool copy_first : {true, false}) {
    SCOPED_TRACE(copy_first ? "copy first" : "source first");
    const auto before = free_counts();
    tree_builder build;
    BLOCK_NODE *source = build.block();
    const auto built = free_counts();
    BLOCK_NODE *copy = duplicate_block(source);
    ASSERT_NE(copy, nullptr);
    // The copy took exactly as many nodes again (its dummies went back).
    for (std::size_t i = 0; i < node_kind_count; ++i)
      EXPECT_EQ(before[i] - built[i], built[i] - free_counts()[i]) << i;
    block_free(copy_first ? copy : source);
    EXPECT_EQ(free_counts(), built);
    block_free(copy_first ? source : copy);
    EXPECT_EQ(free_counts(), before);
  }
}

TEST_F(Duplication, EachKindIsCopiedWithItsLists) {
  open_every_pool();
  const auto before = free_counts();
  tree_builder build;
  const tree_shape shape;

  SUBBLOCK_NODE *sb = build.subblock(shape, 2);
  sb->next = sb; // any value; the copy's next is null
  SUBBLOCK_NODE *sb_copy = duplicate_subblock(sb);
  ASSERT_NE(sb_copy, nullptr);
  EXPECT_EQ(sb_copy->next, nullptr);
  expect_same_subblock(sb, sb_copy);

  LINE_NODE *line = build.line(shape);
  line->next = line;
  LINE_NODE *line_copy = duplicate_line(line);
  ASSERT_NE(line_copy, nullptr);
  EXPECT_EQ(line_copy->next, nullptr);
  expect_same_line(line, line_copy);

  WORD_NODE *word = build.words(1, 3);
  word->next = word;
  WORD_NODE *word_copy = duplicate_word(word);
  ASSERT_NE(word_copy, nullptr);
  EXPECT_EQ(word_copy->next, nullptr);
  expect_same_word(word, word_copy);

  CHAR_NODE *ch = build.character(3);
  ch->next = ch;
  CHAR_NODE *ch_copy = duplicate_char(ch);
  ASSERT_NE(ch_copy, nullptr);
  EXPECT_EQ(ch_copy->next, nullptr);
  expect_same_char(ch, ch_copy);

  CPNT_NODE *list = build.cpnts(4, false);
  CPNT_NODE *list_copy = duplicate_cpnt_list(list);
  expect_same_cpnts(list, list_copy);

  for (SUBBLOCK_NODE *n : {sb, sb_copy}) {
    n->next = nullptr;
    subblock_free(n);
  }
  line->next = nullptr;
  line_free(line);
  line_free(line_copy);
  for (WORD_NODE *w : {word, word_copy}) {
    w->next = nullptr;
    release_words(w);
  }
  char_free(ch);
  char_free(ch_copy);
  release_cpnts(list);
  release_cpnts(list_copy);
  EXPECT_EQ(free_counts(), before);
}

TEST_F(Duplication, EmptyAndNullSources) {
  // An empty component list needs no node at all, not even on a pool that
  // has never been opened.
  EXPECT_EQ(duplicate_cpnt_list(nullptr), nullptr);
  EXPECT_TRUE(pool_testing::banks(node_kind::cpnt).empty());
  open_every_pool();
  const pools_snapshot before = snapshot();
  EXPECT_EQ(duplicate_cpnt_list(nullptr), nullptr);
  EXPECT_EQ(duplicate_block(nullptr), nullptr);
  EXPECT_EQ(duplicate_subblock(nullptr), nullptr);
  EXPECT_EQ(duplicate_line(nullptr), nullptr);
  EXPECT_EQ(duplicate_word(nullptr), nullptr);
  EXPECT_EQ(duplicate_char(nullptr), nullptr);
  EXPECT_EQ(duplicate_char(static_cast<CHAR_NODE *>(OCR_ALLOC_FAILED)), nullptr);
  EXPECT_EQ(snapshot(), before);

  // A fresh block copies into a fresh block.
  BLOCK_NODE *empty = block_alloc();
  BLOCK_NODE *copy = duplicate_block(empty);
  ASSERT_NE(copy, nullptr);
  expect_same_block(empty, copy);
  EXPECT_EQ(copy->subblock_list, nullptr);
  block_free(copy);
  block_free(empty);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Duplication, ComponentsAreCopiedByNextAndChainedThroughBothLinks) {
  open_every_pool();
  // A character whose components are chained through next2 alone is
  // copied with its first component only.
  CHAR_NODE *ch = char_alloc();
  CPNT_NODE *cp[3] = {cpnt_alloc(), cpnt_alloc(), cpnt_alloc()};
  cp[0]->next2 = cp[1];
  cp[1]->next2 = cp[2];
  cp[0]->image_rect = {1, 2, 3, 4};
  ch->cpnt_list = cp[0];
  CHAR_NODE *copy = duplicate_char(ch);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->cpnt_list, nullptr);
  EXPECT_EQ(copy->cpnt_list->next, nullptr);
  EXPECT_EQ(copy->cpnt_list->next2, nullptr);
  EXPECT_EQ(copy->cpnt_list->image_rect.y1, 4);
  char_free(copy);

  // A block list chained through next alone is copied whole, and the copy
  // is chained through next2 too, so block_free returns all of it.
  const int before = free_count(node_kind::cpnt);
  BLOCK_NODE *block = block_alloc();
  CPNT_NODE *bl[3] = {cpnt_alloc(), cpnt_alloc(), cpnt_alloc()};
  bl[0]->next = bl[1];
  bl[1]->next = bl[2];
  block->block_cpnt_lists[6] = bl[0];
  BLOCK_NODE *block_copy = duplicate_block(block);
  ASSERT_NE(block_copy, nullptr);
  int n = 0;
  for (const CPNT_NODE *c = block_copy->block_cpnt_lists[6]; c != nullptr; c = c->next2, ++n)
    EXPECT_EQ(c->next, c->next2);
  EXPECT_EQ(n, 3);
  block_free(block_copy);
  EXPECT_EQ(free_count(node_kind::cpnt), before - 3);
}

// Records of one kind's pool, all taken but `spare`; the rest go back on
// request.  The pool has all ten banks, so it cannot grow.
class starved_pool {
public:
  explicit starved_pool(const kind_case &k) : k_(k) {
    while (pool_testing::banks(k.kind).size() < 10u)
      k.init();
    for (void *r = k.take(); r != nullptr; r = k.take())
      taken_.push_back(r);
  }
  ~starved_pool() {
    while (!taken_.empty())
      give_one();
  }
  starved_pool(const starved_pool &) = delete;
  starved_pool &operator=(const starved_pool &) = delete;
  void give_one() {
    k_.give(taken_.back());
    taken_.pop_back();
  }

private:
  const kind_case &k_;
  std::vector<void *> taken_;
};

// The most records of one kind that a copy holds at once is the number it
// returns (`nodes_of_kind`) plus `extra`: 1 when the last node of that kind
// is taken while a dummy head of the same kind is still held, 0 when the
// kind has no dummy there (the node a function makes for itself).
constexpr int behind_dummy = 1;
constexpr int no_dummy = 0;

// Copies `source` with one pool starved, giving the pool one more record
// after each failure.  With fewer free records than the copy's peak it must
// fail, and each failure must give back exactly what it took, whichever
// node was the one that could not be had; it must succeed at the peak
// exactly, and releasing the copy must then give back all it took.
template <typename Node, typename Duplicate, typename Release>
void fail_at_every_point(const kind_case &k, const Node *source, Duplicate duplicate,
                         Release release, int nodes_of_kind, int extra) {
  SCOPED_TRACE(k.name);
  const int peak = nodes_of_kind + extra;
  starved_pool starved(k);
  for (int spare = 0;; ++spare) {
    SCOPED_TRACE(testing::Message() << spare << " spare records");
    const pools_snapshot before = snapshot();
    Node *copy = duplicate(source);
    if (copy != nullptr) {
      EXPECT_EQ(spare, peak) << "a copy succeeded below its peak";
      release(copy);
      ASSERT_EQ(snapshot(), before);
      return;
    }
    ASSERT_EQ(snapshot(), before);
    ASSERT_LT(spare, peak) << "still failing with room for the whole copy";
    starved.give_one();
  }
}

TEST_F(Duplication, ABlockCopyThatRunsOutOfAnyKindLeavesEveryPoolAsItWas) {
  open_every_pool();
  tree_builder build;
  BLOCK_NODE *source = build.block();
  const tree_nodes nodes = collect(source);
  const struct {
    node_kind kind;
    std::size_t count;
    int extra;
  } needs[] = {
      // The block itself: there is no dummy block.
      {node_kind::block, nodes.blocks.size(), no_dummy},
      // The sub-blocks are appended behind the dummy sub-block, which goes
      // back only once the block is made.
      {node_kind::subblock, nodes.subblocks.size(), behind_dummy},
      // Each sub-block appends its lines behind a dummy line that it holds
      // to its end: the last line is taken beside the last one's dummy.
      {node_kind::line, nodes.lines.size(), behind_dummy},
      // The sub-blocks' dummy words are back before the block's words are
      // copied, last, behind the block's own dummy word.
      {node_kind::word, nodes.words.size(), behind_dummy},
      // Each line appends its characters behind a dummy character that it
      // holds until the line is made: the last character is taken beside
      // the last line's dummy.
      {node_kind::character, nodes.chars.size(), behind_dummy},
      // Every non-empty component list is copied behind a dummy component;
      // the last (block list 7) is copied with all the others held.
      {node_kind::cpnt, nodes.cpnts.size(), behind_dummy},
  };
  for (const auto &need : needs) {
    ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(need.kind), source, duplicate_block,
                                                block_free, static_cast<int>(need.count),
                                                need.extra));
    capture.clear();
  }
  block_free(source);
}

TEST_F(Duplication, SmallerCopiesThatRunOutLeaveEveryPoolAsItWas) {
  open_every_pool();
  tree_builder build;
  const tree_shape shape;
  SUBBLOCK_NODE *sb = build.subblock(shape, 2);
  LINE_NODE *line = build.line(shape);
  WORD_NODE *word = build.words(1, 3);
  CHAR_NODE *ch = build.character(3);
  CPNT_NODE *list = build.cpnts(5, false);

  // Sub-block: 2 lines of 3 characters of 2 components, 1 on each line,
  // 2 + 1 words of 2 components, 2 + 1 on its own lists.  Its components
  // end with cpnt_list, copied behind a dummy with all the others held;
  // its words of both lists go behind one dummy word held to its end, its
  // lines behind a dummy line held likewise; the sub-block is its own.
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::cpnt), sb, duplicate_subblock,
                                              subblock_free, 2 * (3 * 2 + 1) + 3 * 2 + 3,
                                              behind_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::word), sb, duplicate_subblock,
                                              subblock_free, 3, behind_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::line), sb, duplicate_subblock,
                                              subblock_free, 2, behind_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::subblock), sb, duplicate_subblock,
                                              subblock_free, 1, no_dummy));
  // Line: its characters go behind a dummy character, held until the line
  // is made; its own component list is copied last, behind a dummy; the
  // line is its own.
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::character), line, duplicate_line,
                                              line_free, 3, behind_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::cpnt), line, duplicate_line,
                                              line_free, 7, behind_dummy));
  ASSERT_NO_FATAL_FAILURE(
      fail_at_every_point(kind_of(node_kind::line), line, duplicate_line, line_free, 1, no_dummy));
  // Word and character: their components go behind a dummy; the node
  // itself is the function's own.
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::cpnt), word, duplicate_word,
                                              release_words, 3, behind_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::word), word, duplicate_word,
                                              release_words, 1, no_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::cpnt), ch, duplicate_char,
                                              char_free, 3, behind_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::character), ch, duplicate_char,
                                              char_free, 1, no_dummy));
  ASSERT_NO_FATAL_FAILURE(fail_at_every_point(kind_of(node_kind::cpnt), list, duplicate_cpnt_list,
                                              release_cpnts, 5, behind_dummy));
  subblock_free(sb);
  line_free(line);
  release_words(word);
  char_free(ch);
  release_cpnts(list);
}

// An empty component list is copied without a dummy, so nodes without
// components copy even when not one component can be had: no trace line,
// nothing taken from the starved pool.
TEST_F(Duplication, NodesWithoutComponentsNeedNoComponentRecord) {
  open_every_pool();
  tree_builder build;
  tree_shape bare;
  bare.cpnts_per_char = bare.cpnts_per_line = bare.cpnts_per_word = 0;
  bare.subblock_cpnts = bare.subblock_cpnts2 = 0;
  CHAR_NODE *ch = build.character(0);
  WORD_NODE *word = build.words(1, 0);
  LINE_NODE *line = build.line(bare);
  SUBBLOCK_NODE *sb = build.subblock(bare, 2);
  // A block whose seven component lists are empty too.
  BLOCK_NODE *block = block_alloc();
  ASSERT_NE(static_cast<void *>(block), OCR_ALLOC_FAILED);
  block->subblock_list = build.subblock(bare, 1);
  block->word_list = build.words(2, 0);

  starved_pool starved(kind_of(node_kind::cpnt));
  ASSERT_EQ(free_count(node_kind::cpnt), 0);
  capture.clear();
  const pools_snapshot before = snapshot();

  EXPECT_EQ(duplicate_cpnt_list(nullptr), nullptr);
  // Each copy is whole, and giving it back leaves every pool as it was.
  auto copy_and_release = [&](const auto *source, auto duplicate, auto expect_same, auto release) {
    auto *copy = duplicate(source);
    ASSERT_NE(copy, nullptr);
    expect_same(source, copy);
    release(copy);
    EXPECT_EQ(snapshot(), before);
  };
  copy_and_release(ch, duplicate_char, expect_same_char, char_free);
  copy_and_release(word, duplicate_word, expect_same_word, release_words);
  copy_and_release(line, duplicate_line, expect_same_line, line_free);
  copy_and_release(sb, duplicate_subblock, expect_same_subblock, subblock_free);
  copy_and_release(block, duplicate_block, expect_same_block, block_free);

  EXPECT_TRUE(capture.traces.empty());
  EXPECT_TRUE(capture.messages.empty());
  char_free(ch);
  release_words(word);
  line_free(line);
  subblock_free(sb);
  block_free(block);
}

} // namespace
} // namespace ocrutil::test
