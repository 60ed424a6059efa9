// Merging a page into one sub-block: which sub-blocks are taken, the
// direction vote, the attribute words and boxes of the new nodes, what
// goes back to the pools and what the page keeps, and the page left as it
// was when no sub-block can be had.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "layout/merging.hpp"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "page/page_fixture.hpp"
#include "page/tree.hpp"
#include "support/boxes.hpp"

namespace ocrutil::test {
namespace {

using Merging = Pages;

constexpr int h_dir = OCR_DIRECTION_HORIZONTAL;
constexpr int v_dir = OCR_DIRECTION_VERTICAL;

using word = std::array<unsigned char, 8>;

// A word marked merged, holding `direction_mark` as the merged direction
// and, when `flags` is not 0, attribute 0 = `flags`: all a merged node may
// hold.
word merged_word(int direction_mark, int flags) {
  word w{};
  EXPECT_EQ(set_attribute(OCR_ATTRIBUTE_MERGED, w.data(), 1), 1);
  EXPECT_EQ(set_attribute(OCR_ATTRIBUTE_MERGED_DIRECTION, w.data(), direction_mark),
            direction_mark);
  if (flags != 0) {
    EXPECT_EQ(set_attribute(0, w.data(), flags), flags);
  }
  return w;
}

word word_of(const unsigned char *attr) {
  word w;
  std::memcpy(w.data(), attr, w.size());
  return w;
}

// ---- The merge table --------------------------------------------------------

struct line_syntax {
  int direction, length;
};
struct subblock_syntax {
  int direction;
  int flags; // attribute 0, stored as a raw byte (0 leaves it 0)
  BOX layout, image;
  std::vector<line_syntax> lines;
  bool other_attributes = false; // attributes 2, 8 and 9 set as well
};
struct block_syntax {
  int take_all; // attribute 7
  std::vector<subblock_syntax> subblocks;
};

struct merge_case {
  const char *what;
  std::vector<block_syntax> blocks;
  std::vector<int> taken; // lines of the result, numbered in page order
  int direction, direction_mark;
  int subblock_flags, block_flags; // attribute 0 of the new nodes (0: not set)
  BOX layout, image;
};

constexpr BOX box_a{0, 0, 100, 50};
constexpr BOX image_a{1, 1, 101, 51};
constexpr BOX box_b{200, -10, 300, 40};
constexpr BOX image_b{201, -9, 301, 41};
constexpr BOX far_out{-900, -900, 900, 900}; // on sub-blocks that stay out

const merge_case merge_cases[] = {
    // The far corner starts at 0, not -32767: negative x1 and y1 give 0.
    {"one 'v' sub-block without lines",
     {{0, {{v_dir, 0, {10, 20, -5, -6}, {30, 40, -7, -8}, {}}}}},
     {},
     v_dir,
     2,
     0,
     0,
     {10, 20, 0, 0},
     {30, 40, 0, 0}},
    // 20 horizontal against 10 vertical.  Attributes of the old nodes
    // other than 0 do not pass on.
    {"two blocks: 'h' with two lines, 'v' with one",
     {{0, {{h_dir, 0, box_a, image_a, {{h_dir, 10}, {h_dir, 10}}, true}}},
      {0, {{v_dir, 0, box_b, image_b, {{v_dir, 10}}, true}}}},
     {0, 1, 2},
     h_dir,
     1,
     0,
     0,
     {0, -10, 300, 50},
     {1, -9, 301, 51}},
    // The direction-0 sub-block stays out, its lines and box with it, but
    // its attribute 0 joins the OR of the page.
    {"a sub-block neither 'h' nor 'v' stays out",
     {{0,
       {{h_dir, 0, box_a, image_a, {{h_dir, 10}}},
        {0, 3, far_out, far_out, {{h_dir, 50}, {h_dir, 50}}}}}},
     {0},
     h_dir,
     1,
     3,
     3,
     box_a,
     image_a},
    // By the sub-blocks: 'h' 20, others 15 + 6 = 21, so 'v'.  By the lines
    // it would have been 'v' 20 against 'h' 21.
    {"attribute 7 = 1: every sub-block, lines counted by the sub-block",
     {{1,
       {{h_dir, 0, box_a, image_a, {{v_dir, 10}, {v_dir, 10}}},
        {0, 0, box_b, image_b, {{h_dir, 15}}},
        {v_dir, 0, box_a, image_a, {{0, 6}}}}}},
     {0, 1, 2, 3},
     v_dir,
     2,
     0,
     0,
     {0, -10, 300, 50},
     {1, -9, 301, 51}},
    // By the lines: v_dir is vertical (20), 0, h_dir and 7 horizontal (21).
    {"attribute 7 = 0: lines counted by their own direction",
     {{0,
       {{h_dir, 0, box_a, image_a, {{v_dir, 10}, {v_dir, 10}}},
        {v_dir, 0, box_b, image_b, {{0, 15}, {h_dir, 4}, {7, 2}}}}}},
     {0, 1, 2, 3, 4},
     h_dir,
     1,
     0,
     0,
     {0, -10, 300, 50},
     {1, -9, 301, 51}},
    {"equal sums give 'v'",
     {{0, {{h_dir, 0, box_a, image_a, {{h_dir, 10}}}, {v_dir, 0, box_a, image_a, {{v_dir, 10}}}}}},
     {0, 1},
     v_dir,
     2,
     0,
     0,
     box_a,
     image_a},
    // The taken sub-blocks' OR is 7 as is the page's.
    {"attribute 0 is the OR over every sub-block",
     {{0, {{h_dir, 1, box_a, image_a, {{h_dir, 3}}}, {v_dir, 2, box_a, image_a, {}}}},
      {0, {{5, 4, far_out, far_out, {{h_dir, 9}}}}}},
     {0},
     h_dir,
     1,
     7,
     7,
     box_a,
     image_a},
    // The page's OR, 56 | 64 = 120, is refused: the sub-block keeps the
    // OR of the taken ones, 56, the block keeps 0.
    {"an OR of 120 is refused",
     {{0, {{h_dir, 56, box_a, image_a, {{h_dir, 5}}}}}, {0, {{0, 64, far_out, far_out, {}}}}},
     {0},
     h_dir,
     1,
     56,
     0,
     box_a,
     image_a},
    // A raw byte 0xC8 reads -56 (no valid value, but it is what the word
    // holds): its OR with 8 is still -56, refused everywhere.
    {"a negative attribute 0 spoils the OR",
     {{0, {{h_dir, 8, box_a, image_a, {{h_dir, 5}}}, {0, 0xC8, far_out, far_out, {}}}}},
     {0},
     h_dir,
     1,
     8,
     0,
     box_a,
     image_a},
};

struct built_page {
  BLOCK_NODE *head = nullptr;
  std::vector<LINE_NODE *> lines; // in page order
};

built_page build_page(const std::vector<block_syntax> &blocks) {
  built_page page;
  BLOCK_NODE **block_tail = &page.head;
  unsigned char info_byte = 'A';
  for (const block_syntax &bs : blocks) {
    BLOCK_NODE *b = block_alloc();
    EXPECT_NE(b, OCR_ALLOC_FAILED);
    EXPECT_EQ(set_attribute(OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS, b->attr, bs.take_all), bs.take_all);
    EXPECT_EQ(set_attribute(8, b->attr, 99), 99); // never passes on
    std::memset(b->info, info_byte++, sizeof b->info);
    SUBBLOCK_NODE **sb_tail = &b->subblock_list;
    for (const subblock_syntax &ss : bs.subblocks) {
      SUBBLOCK_NODE *sb = subblock_alloc();
      EXPECT_NE(sb, OCR_ALLOC_FAILED);
      sb->direction = ss.direction;
      sb->attr[0] = static_cast<unsigned char>(ss.flags); // attribute 0 is byte 0
      if (ss.other_attributes) {
        EXPECT_EQ(set_attribute(2, sb->attr, 5), 5);
        EXPECT_EQ(set_attribute(8, sb->attr, 200), 200);
        EXPECT_EQ(set_attribute(9, sb->attr, 1), 1);
      }
      sb->layout_box = ss.layout;
      sb->image_box = ss.image;
      std::memset(sb->info, 'z', sizeof sb->info);
      LINE_NODE **line_tail = &sb->line_list;
      for (const line_syntax &ls : ss.lines) {
        LINE_NODE *l = line_alloc();
        EXPECT_NE(l, OCR_ALLOC_FAILED);
        l->direction = ls.direction;
        l->length = ls.length;
        page.lines.push_back(l);
        *line_tail = l;
        line_tail = &l->next;
      }
      *sb_tail = sb;
      sb_tail = &sb->next;
    }
    *block_tail = b;
    block_tail = &b->next;
  }
  return page;
}

std::vector<const void *> lines_of(const SUBBLOCK_NODE *sb) {
  std::vector<const void *> out;
  for (const LINE_NODE *l = sb->line_list; l != nullptr; l = l->next)
    out.push_back(l);
  return out;
}

TEST_F(Merging, CasesOfTheMerge) {
  open_every_pool();
  const auto before = free_counts();
  for (const merge_case &c : merge_cases) {
    SCOPED_TRACE(c.what);
    built_page page = build_page(c.blocks);
    unsigned char first_info[sizeof page.head->info];
    std::memcpy(first_info, page.head->info, sizeof first_info);
    const int free_lines = free_count(node_kind::line);

    ASSERT_EQ(merge_subblocks(&page.head), 1);
    const BLOCK_NODE *block = page.head;
    EXPECT_EQ(block->next, nullptr);
    const SUBBLOCK_NODE *sb = block->subblock_list;
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->next, nullptr);

    std::vector<const void *> want_lines;
    for (int i : c.taken)
      want_lines.push_back(page.lines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(lines_of(sb), want_lines);
    EXPECT_EQ(sb->direction, c.direction);
    EXPECT_EQ(word_of(sb->attr), merged_word(c.direction_mark, c.subblock_flags));
    EXPECT_EQ(word_of(block->attr), merged_word(c.direction_mark, c.block_flags));
    EXPECT_TRUE(same(sb->layout_box, c.layout));
    EXPECT_TRUE(same(sb->image_box, c.image));
    EXPECT_TRUE(same(block->layout_box, c.layout));
    EXPECT_TRUE(same(block->image_box, c.image));
    EXPECT_EQ(std::memcmp(sb->info, first_info, sizeof first_info), 0);
    EXPECT_EQ(std::memcmp(block->info, first_info, sizeof first_info), 0);
    // The lines left out went back with their sub-blocks.
    EXPECT_EQ(free_count(node_kind::line),
              free_lines + static_cast<int>(page.lines.size() - c.taken.size()));
    // One new block and one new sub-block are all the page holds besides.
    auto now = free_counts();
    now[static_cast<std::size_t>(node_kind::line)] += static_cast<int>(c.taken.size());
    ++now[static_cast<std::size_t>(node_kind::block)];
    ++now[static_cast<std::size_t>(node_kind::subblock)];
    EXPECT_EQ(now, before);

    block_free(page.head);
    EXPECT_EQ(free_counts(), before);
  }
  EXPECT_TRUE(capture.traces.empty());
}

// ---- The attribute step ---------------------------------------------------------

TEST_F(Merging, SubblockAttributesJoinByOr) {
  struct Case {
    unsigned char merged, subblock; // raw bytes of attribute 0
    unsigned char want;             // attribute 0 of the merged word after
  };
  const Case cases[] = {
      {0, 0, 0},       // 0 is refused: the word keeps its 0
      {0, 5, 5},       // a fresh accumulated word adds 0
      {5, 0, 5},       // and so does a fresh sub-block
      {3, 4, 7},       //
      {119, 1, 119},   // the largest valid value
      {64, 56, 64},    // 120 is refused
      {0xF0, 1, 0xF0}, // -16 | 1 = -15, refused
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.merged} << " | " << int{c.subblock});
    word merged{};
    merged[0] = c.merged;
    word subblock{};
    subblock[0] = c.subblock;
    EXPECT_EQ(set_attribute(9, subblock.data(), 1), 1); // not carried over
    merge_subblock_attributes(merged.data(), subblock.data());
    word want{};
    want[0] = c.want;
    EXPECT_EQ(set_attribute(OCR_ATTRIBUTE_MERGED, want.data(), 1), 1);
    EXPECT_EQ(merged, want);
  }
}

// ---- What the page keeps ------------------------------------------------------

TEST_F(Merging, EveryOldNodeGoesBackButTheLinesAndTheKeptLists) {
  open_every_pool();
  const auto before = free_counts();
  tree_builder build;
  // Block A takes 'h' and 'v' only: its direction-7 sub-block stays out.
  // Block B (attribute 7 = 1) gives both, the direction-7 one included.
  BLOCK_NODE *a = build.block();
  BLOCK_NODE *b = build.block({{2, 1}});
  a->next = b;
  b->next = nullptr;
  const int directions[2][2] = {{h_dir, 7}, {7, v_dir}};
  int blocks_done = 0;
  for (BLOCK_NODE *block : {a, b}) {
    std::memset(block->attr, 0, sizeof block->attr);
    ASSERT_EQ(set_attribute(OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS, block->attr, blocks_done),
              blocks_done);
    int i = 0;
    for (SUBBLOCK_NODE *sb = block->subblock_list; sb != nullptr; sb = sb->next, ++i) {
      std::memset(sb->attr, 0, sizeof sb->attr);
      sb->direction = directions[blocks_done][i];
      for (LINE_NODE *l = sb->line_list; l != nullptr; l = l->next) {
        l->direction = h_dir;
        l->length = 10;
      }
    }
    ++blocks_done;
  }
  // What is to stay: the moved lines in page order with their characters
  // and components, and A's lists 1 and 2.
  tree_nodes kept;
  for (const SUBBLOCK_NODE *sb : {a->subblock_list, b->subblock_list, b->subblock_list->next})
    for (const LINE_NODE *l = sb->line_list; l != nullptr; l = l->next)
      collect(l, kept);
  CPNT_NODE *const list1 = a->block_cpnt_lists[0];
  CPNT_NODE *const list2 = a->block_cpnt_lists[1];
  collect_cpnts(list1, kept);
  collect_cpnts(list2, kept);
  ASSERT_EQ(kept.lines.size(), 5u);
  ASSERT_EQ(kept.cpnts.size(), 5u * 3 * 2 + 5 + 1 + 2);

  BLOCK_NODE *page = a;
  ASSERT_EQ(merge_subblocks(&page), 1);
  tree_nodes now = collect(page);
  EXPECT_EQ(now.blocks.size(), 1u);
  EXPECT_EQ(now.subblocks.size(), 1u);
  EXPECT_EQ(now.lines, kept.lines);
  EXPECT_EQ(now.chars, kept.chars);
  EXPECT_TRUE(now.words.empty());
  std::sort(now.cpnts.begin(), now.cpnts.end());
  std::sort(kept.cpnts.begin(), kept.cpnts.end());
  EXPECT_EQ(now.cpnts, kept.cpnts);
  EXPECT_EQ(page->block_cpnt_lists[0], list1);
  EXPECT_EQ(page->block_cpnt_lists[1], list2);
  for (int i = 2; i < OCR_BLOCK_CPNT_LISTS; ++i)
    EXPECT_EQ(page->block_cpnt_lists[i], nullptr) << i;
  const SUBBLOCK_NODE *sb = page->subblock_list;
  EXPECT_EQ(sb->word_list, nullptr);
  EXPECT_EQ(sb->word_list2, nullptr);
  EXPECT_EQ(sb->cpnt_list, nullptr);
  EXPECT_EQ(sb->cpnt_list2, nullptr);

  // Per pool, every node is free again except what the page holds now.
  auto want = before;
  want[static_cast<std::size_t>(node_kind::block)] -= 1;
  want[static_cast<std::size_t>(node_kind::subblock)] -= 1;
  want[static_cast<std::size_t>(node_kind::line)] -= 5;
  want[static_cast<std::size_t>(node_kind::character)] -= static_cast<int>(kept.chars.size());
  want[static_cast<std::size_t>(node_kind::cpnt)] -= static_cast<int>(kept.cpnts.size());
  EXPECT_EQ(free_counts(), want);
  EXPECT_TRUE(capture.traces.empty());
  block_free(page);
  EXPECT_EQ(free_counts(), before);
}

// ---- Failure and the pools' edges -------------------------------------------------

// Every byte of every node of a page, in walk order.
std::vector<std::vector<unsigned char>> page_bytes(const BLOCK_NODE *head) {
  std::vector<std::vector<unsigned char>> out;
  const auto add = [&out](const void *node, std::size_t size) {
    const auto *p = static_cast<const unsigned char *>(node);
    out.emplace_back(p, p + size);
  };
  for (const BLOCK_NODE *b = head; b != nullptr; b = b->next) {
    const tree_nodes n = collect(b);
    for (const void *p : n.blocks)
      add(p, sizeof(BLOCK_NODE));
    for (const void *p : n.subblocks)
      add(p, sizeof(SUBBLOCK_NODE));
    for (const void *p : n.lines)
      add(p, sizeof(LINE_NODE));
    for (const void *p : n.words)
      add(p, sizeof(WORD_NODE));
    for (const void *p : n.chars)
      add(p, sizeof(CHAR_NODE));
    for (const void *p : n.cpnts)
      add(p, sizeof(CPNT_NODE));
  }
  return out;
}

std::vector<const void *> page_nodes(const BLOCK_NODE *head) {
  std::vector<const void *> out;
  for (const BLOCK_NODE *b = head; b != nullptr; b = b->next) {
    const std::vector<const void *> all = collect(b).all();
    out.insert(out.end(), all.begin(), all.end());
  }
  return out;
}

TEST_F(Merging, NoSubblockLeavesThePageAsItWas) {
  open_every_pool();
  tree_builder build;
  BLOCK_NODE *a = build.block();
  BLOCK_NODE *b = build.block();
  a->next = b;
  b->next = nullptr;
  for (BLOCK_NODE *block : {a, b}) {
    std::memset(block->attr, 0, sizeof block->attr);
    for (SUBBLOCK_NODE *sb = block->subblock_list; sb != nullptr; sb = sb->next)
      sb->direction = h_dir;
  }
  // Every sub-block record of all ten banks is taken.
  std::vector<SUBBLOCK_NODE *> drained;
  for (SUBBLOCK_NODE *sb; (sb = subblock_node_alloc()) != nullptr;)
    drained.push_back(sb);
  ASSERT_EQ(pool_testing::banks(node_kind::subblock).size(), 10u);
  capture.clear();
  const pools_snapshot pools = snapshot();
  const std::vector<const void *> nodes = page_nodes(a);
  const auto bytes = page_bytes(a);

  BLOCK_NODE *page = a;
  EXPECT_EQ(merge_subblocks(&page), -1);
  EXPECT_EQ(capture.traces,
            (trace_lines{"subblock free list is empty\n", "subblock_node_open() error\n",
                         "subblock_alloc() error\n"}));
  EXPECT_EQ(page, a);
  EXPECT_EQ(page_nodes(a), nodes);
  EXPECT_EQ(page_bytes(a), bytes);
  EXPECT_EQ(snapshot(), pools);

  // With one sub-block back the same page merges.
  subblock_node_free(drained.back());
  capture.clear();
  ASSERT_EQ(merge_subblocks(&page), 1);
  EXPECT_EQ(collect(page).lines.size(), 6u);
  EXPECT_TRUE(capture.traces.empty());
}

// The new block comes from the records the old ones have just given back:
// a page filling the block pool's one bank merges without a second bank.
TEST_F(Merging, APageFillingTheBlockBankMergesInIt) {
  std::vector<int> taken;
  std::vector<block_syntax> blocks;
  for (int i = 0; i < 10; ++i) {
    blocks.push_back({0, {{h_dir, 0, box_a, image_a, {{h_dir, 1}}}}});
    taken.push_back(i);
  }
  built_page page = build_page(blocks);
  ASSERT_EQ(pool_testing::banks(node_kind::block).size(), 1u);
  ASSERT_EQ(free_count(node_kind::block), 0);
  ASSERT_EQ(merge_subblocks(&page.head), 1);
  EXPECT_EQ(pool_testing::banks(node_kind::block).size(), 1u);
  EXPECT_EQ(free_count(node_kind::block), 9);
  EXPECT_EQ(lines_of(page.head->subblock_list),
            std::vector<const void *>(page.lines.begin(), page.lines.end()));
  EXPECT_TRUE(capture.traces.empty());
  block_free(page.head);
}

TEST_F(Merging, NullHeadOrEmptyListTakesNothing) {
  open_every_pool();
  const pools_snapshot pools = snapshot();
  EXPECT_EQ(merge_subblocks(nullptr), -1);
  BLOCK_NODE *head = nullptr;
  EXPECT_EQ(merge_subblocks(&head), -1);
  EXPECT_EQ(head, nullptr);
  // What a failed block_alloc handed out is no block either.
  head = static_cast<BLOCK_NODE *>(OCR_ALLOC_FAILED);
  EXPECT_EQ(merge_subblocks(&head), -1);
  EXPECT_EQ(head, OCR_ALLOC_FAILED);
  EXPECT_EQ(snapshot(), pools);
  EXPECT_TRUE(capture.traces.empty());
}

} // namespace
} // namespace ocrutil::test
