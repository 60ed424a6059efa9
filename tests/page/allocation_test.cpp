// Node allocation and release: fresh nodes, the failure value and lines,
// blank and tab characters, and the release of whole trees by exactly the
// lists and links each kind owns.

#include <cstring>
#include <vector>

#include "page_fixture.hpp"
#include "support/bytes.hpp"
#include "tree.hpp"

namespace ocrutil::test {
namespace {

using Allocation = Pages;

TEST_F(Allocation, AFreshNodeIsZeroExceptACharactersType) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    // Dirty a record and give it back, so the next allocation gets it.
    void *dirty = k.take();
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0x5C, k.record_size);
    k.give(dirty);
    void *node = k.alloc();
    ASSERT_EQ(node, dirty);
    if (k.kind == node_kind::character) {
      const auto *ch = static_cast<const CHAR_NODE *>(node);
      EXPECT_EQ(ch->char_type, -1);
      // Every byte but char_type's.
      const auto *bytes = reinterpret_cast<const unsigned char *>(ch);
      constexpr std::size_t type_at = offsetof(CHAR_NODE, char_type);
      constexpr std::size_t after_type = type_at + sizeof ch->char_type;
      EXPECT_TRUE(all_zero(bytes, type_at));
      EXPECT_TRUE(all_zero(bytes + after_type, sizeof *ch - after_type));
    } else {
      EXPECT_TRUE(all_zero(node, k.record_size));
    }
    EXPECT_EQ(k.release(node), 1);
  }
  EXPECT_TRUE(capture.traces.empty());
}

// A character as NewBlankChar or NewTabChar leaves it: zero but for the
// one candidate and the type.
CHAR_NODE ready_char(int code, int type) {
  CHAR_NODE ch;
  std::memset(&ch, 0, sizeof ch);
  ch.cand_count = 1;
  ch.cand_code[0] = code;
  ch.char_type = type;
  return ch;
}

TEST_F(Allocation, BlankAndTabCharacters) {
  for (const kind_case &k : all_kinds())
    k.init(); // and dirty the record the next char take gets
  void *dirty = char_node_alloc();
  std::memset(dirty, 0x3D, sizeof(CHAR_NODE));
  char_node_free(static_cast<CHAR_NODE *>(dirty));

  CHAR_NODE *blank = NewBlankChar();
  ASSERT_EQ(blank, dirty);
  const CHAR_NODE expected_blank = ready_char(-32, OCR_CHAR_TYPE_BLANK);
  EXPECT_EQ(std::memcmp(blank, &expected_blank, sizeof expected_blank), 0);
  CHAR_NODE *tab = NewTabChar();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab, OCR_ALLOC_FAILED);
  const CHAR_NODE expected_tab = ready_char(-94, 18);
  EXPECT_EQ(std::memcmp(tab, &expected_tab, sizeof expected_tab), 0);
  EXPECT_TRUE(capture.traces.empty());
}

TEST_F(Allocation, BlankAndTabOnAnExhaustedCharPool) {
  for (int i = 0; i < 40000; ++i)
    ASSERT_NE(char_node_alloc(), nullptr);
  capture.clear();
  EXPECT_EQ(NewBlankChar(), OCR_ALLOC_FAILED);
  EXPECT_EQ(capture.traces, (trace_lines{"char free list is empty\n", "char_node_alloc err\n"}));
  capture.clear();
  EXPECT_EQ(NewTabChar(), nullptr);
  EXPECT_EQ(capture.traces, (trace_lines{"char free list is empty\n", "char_node_alloc err\n"}));
}

TEST_F(Allocation, ReleasingNullOrTheFailureValueDoesNothing) {
  open_every_pool();
  const pools_snapshot before = snapshot();
  for (const kind_case &k : all_kinds()) {
    EXPECT_EQ(k.release(nullptr), 1) << k.name;
    EXPECT_EQ(k.release(OCR_ALLOC_FAILED), 1) << k.name;
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(capture.traces.empty());
}

TEST_F(Allocation, BlockFreeReturnsEveryNodeOfAWholeTree) {
  open_every_pool();
  const auto before = free_counts();
  tree_builder build;
  BLOCK_NODE *block = build.block();
  const tree_nodes nodes = collect(block);
  ASSERT_EQ(nodes.subblocks.size(), 2u);
  ASSERT_EQ(nodes.lines.size(), 3u);
  auto taken = free_counts();
  EXPECT_EQ(before[static_cast<std::size_t>(node_kind::cpnt)] -
                taken[static_cast<std::size_t>(node_kind::cpnt)],
            static_cast<int>(nodes.cpnts.size()));
  EXPECT_EQ(block_free(block), 1);
  EXPECT_EQ(free_counts(), before);
  // The block's own heads were cleared before it went back.
  EXPECT_EQ(block->subblock_list, nullptr);
  EXPECT_EQ(block->word_list, nullptr);
  for (CPNT_NODE *list : block->block_cpnt_lists)
    EXPECT_EQ(list, nullptr);
  EXPECT_TRUE(capture.traces.empty());
}

TEST_F(Allocation, EachReleaseFunctionReturnsItsWholeSubtree) {
  open_every_pool();
  const auto before = free_counts();
  tree_builder build;
  const tree_shape shape;
  EXPECT_EQ(subblock_free(build.subblock(shape, 3)), 1);
  EXPECT_EQ(free_counts(), before);
  EXPECT_EQ(line_free(build.line(shape)), 1);
  EXPECT_EQ(free_counts(), before);
  EXPECT_EQ(char_free(build.character(4)), 1);
  EXPECT_EQ(free_counts(), before);
  for (const kind_case &k : all_kinds()) {
    if (k.kind == node_kind::word)
      continue; // below: a word's release leaves its components
    void *node = k.alloc();
    EXPECT_EQ(k.release(node), 1) << k.name;
    EXPECT_EQ(free_counts(), before) << k.name;
  }
}

TEST_F(Allocation, CharFreeClearsItsListLineFreeLeavesItsHeads) {
  open_every_pool();
  tree_builder build;
  const tree_shape shape;
  CHAR_NODE *ch = build.character(2);
  EXPECT_EQ(char_free(ch), 1);
  EXPECT_EQ(ch->cpnt_list, nullptr);
  LINE_NODE *line = build.line(shape);
  CHAR_NODE *chars = line->char_list;
  CPNT_NODE *cpnts = line->cpnt_list;
  EXPECT_EQ(line_free(line), 1);
  EXPECT_EQ(line->char_list, chars);
  EXPECT_EQ(line->cpnt_list, cpnts);
}

TEST_F(Allocation, WordFreeLeavesTheWordsComponentsTaken) {
  open_every_pool();
  const auto before = free_counts();
  tree_builder build;
  WORD_NODE *word = build.words(1, 3);
  CPNT_NODE *cpnts = word->cpnt_list;
  EXPECT_EQ(word_free(word), 1);
  EXPECT_EQ(free_count(node_kind::word), before[static_cast<std::size_t>(node_kind::word)]);
  EXPECT_EQ(free_count(node_kind::cpnt), before[static_cast<std::size_t>(node_kind::cpnt)] - 3);
  // They are still the caller's: it releases them itself.
  for (CPNT_NODE *c = cpnts; c != nullptr;) {
    CPNT_NODE *following = c->next;
    cpnt_free(c);
    c = following;
  }
  EXPECT_EQ(free_counts(), before);
}

// Three components on block list 1, linked by one link only.
struct chain_case {
  const char *name;
  bool by_next, by_next2;
  int released; // by block_free
};

TEST_F(Allocation, BlockListsAreReleasedByNext2Only) {
  const chain_case cases[] = {
      {"next and next2", true, true, 3},
      {"next2 only", false, true, 3},
      {"next only", true, false, 1},
  };
  open_every_pool();
  for (const chain_case &c : cases) {
    SCOPED_TRACE(c.name);
    const int before = free_count(node_kind::cpnt);
    BLOCK_NODE *block = block_alloc();
    CPNT_NODE *cp[3] = {cpnt_alloc(), cpnt_alloc(), cpnt_alloc()};
    for (int i = 0; i < 2; ++i) {
      cp[i]->next = c.by_next ? cp[i + 1] : nullptr;
      cp[i]->next2 = c.by_next2 ? cp[i + 1] : nullptr;
    }
    block->block_cpnt_lists[0] = cp[0];
    EXPECT_EQ(block_free(block), 1);
    EXPECT_EQ(free_count(node_kind::cpnt), before - 3 + c.released);
    for (int i = c.released; i < 3; ++i)
      cpnt_free(cp[i]);
    EXPECT_EQ(free_count(node_kind::cpnt), before);
  }
}

TEST_F(Allocation, OtherComponentListsAreReleasedByNextOnly) {
  open_every_pool();
  const int before = free_count(node_kind::cpnt);
  // A character whose components are chained through next2 alone gives
  // back only the first; the line's list, chained through next, all three.
  CHAR_NODE *ch = char_alloc();
  CPNT_NODE *cp[3] = {cpnt_alloc(), cpnt_alloc(), cpnt_alloc()};
  cp[0]->next2 = cp[1];
  cp[1]->next2 = cp[2];
  ch->cpnt_list = cp[0];
  EXPECT_EQ(char_free(ch), 1);
  EXPECT_EQ(free_count(node_kind::cpnt), before - 2);
  EXPECT_EQ(cp[0]->next2, nullptr); // cleared on its way back
  cpnt_free(cp[1]);
  cpnt_free(cp[2]);

  LINE_NODE *line = line_alloc();
  CPNT_NODE *lc[3] = {cpnt_alloc(), cpnt_alloc(), cpnt_alloc()};
  lc[0]->next = lc[1];
  lc[1]->next = lc[2];
  lc[0]->next2 = lc[2]; // not followed
  line->cpnt_list = lc[0];
  EXPECT_EQ(line_free(line), 1);
  EXPECT_EQ(free_count(node_kind::cpnt), before);
}

} // namespace
} // namespace ocrutil::test
