// merging.cpp - merging a page into one block with one sub-block.
//
// merge_subblocks gathers the text lines of the page's sub-blocks, in page
// order, onto one chain, votes on the direction with the lines' lengths,
// gives back the old blocks and hangs the chain from a new block and
// sub-block.  The lines move with their characters; of the rest of the old
// page only the first block's component lists 1 and 2 and its info pass
// to the new block.  The steps share one plain struct, merge_state.
//
// The new sub-block is taken before anything is gathered, so the one
// failure the merge reports (no sub-block to be had) leaves the page
// exactly as it was.
//
//   merge_subblock_attributes   ORs a sub-block's attribute 0 into the
//                               accumulated word and marks it merged
//   merge_subblocks             the exported merge

#include <cstdint>
#include <cstring>

#include "layout/merging.hpp"

#include "layout/boxes.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"

namespace ocrutil {
namespace {

// Attribute 0 holds flags, combined by OR over the page; the others the
// merge uses are named in the public header.
constexpr int flags_attribute = 0;

constexpr int merged_mark = 1;
constexpr int horizontal_mark = 1;
constexpr int vertical_mark = 2;
constexpr int take_all_mark = 1;

// Component lists 1 and 2 of the first block (indices 0 and 1) pass to the
// new block.
constexpr int kept_cpnt_lists = 2;

constexpr std::size_t attr_bytes = sizeof(SUBBLOCK_NODE::attr);
constexpr std::size_t info_bytes = sizeof(BLOCK_NODE::info);
static_assert(sizeof(BLOCK_NODE::attr) == attr_bytes && sizeof(SUBBLOCK_NODE::info) == info_bytes);

// The merge accumulates its boxes from its own start, whose far corner is
// 0 rather than the empty box's -32767.
constexpr BOX merge_start_box{empty_box_low, empty_box_low, 0, 0};

struct merge_state {
  LINE_NODE *first_line = nullptr;
  LINE_NODE *last_line = nullptr;
  std::int64_t horizontal_length = 0;
  std::int64_t vertical_length = 0;
  BOX layout_box = merge_start_box;
  BOX image_box = merge_start_box;
  unsigned char attr[attr_bytes] = {};
  int all_flags = 0; // OR of attribute 0 over every sub-block of the page
  unsigned char info[info_bytes] = {};
  CPNT_NODE *kept_cpnts[kept_cpnt_lists] = {};
};

// The value an attribute holds, valid or not.
int attribute_value(int id, const unsigned char *word) noexcept {
  int value = 0;
  get_attribute(id, word, &value);
  return value;
}

int flags_of_page(const BLOCK_NODE *blocks) noexcept {
  int flags = 0;
  for (const BLOCK_NODE *block = blocks; block != nullptr; block = block->next)
    for (const SUBBLOCK_NODE *sb = block->subblock_list; sb != nullptr; sb = sb->next)
      flags |= attribute_value(flags_attribute, sb->attr);
  return flags;
}

// Moves the sub-block's lines to the end of the chain and counts their
// lengths: by the sub-block's direction when the whole block is taken,
// else by each line's own.
void gather_subblock(SUBBLOCK_NODE &sb, bool by_subblock_direction, merge_state &state) noexcept {
  widen_box(state.layout_box, sb.layout_box);
  widen_box(state.image_box, sb.image_box);
  merge_subblock_attributes(state.attr, sb.attr);
  for (LINE_NODE *line = sb.line_list; line != nullptr; line = line->next) {
    const bool vertical = by_subblock_direction ? sb.direction != OCR_DIRECTION_HORIZONTAL
                                                : line->direction == OCR_DIRECTION_VERTICAL;
    (vertical ? state.vertical_length : state.horizontal_length) += line->length;
  }
  if (sb.line_list == nullptr)
    return;
  if (state.last_line == nullptr)
    state.first_line = sb.line_list;
  else
    state.last_line->next = sb.line_list;
  LINE_NODE *last = sb.line_list;
  while (last->next != nullptr)
    last = last->next;
  state.last_line = last;
  sb.line_list = nullptr;
}

void gather_lines(BLOCK_NODE *blocks, merge_state &state) noexcept {
  for (BLOCK_NODE *block = blocks; block != nullptr; block = block->next) {
    const bool take_all =
        attribute_value(OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS, block->attr) == take_all_mark;
    for (SUBBLOCK_NODE *sb = block->subblock_list; sb != nullptr; sb = sb->next)
      if (take_all || sb->direction == OCR_DIRECTION_HORIZONTAL ||
          sb->direction == OCR_DIRECTION_VERTICAL)
        gather_subblock(*sb, take_all, state);
  }
}

bool runs_horizontally(const merge_state &state) noexcept {
  return state.horizontal_length > state.vertical_length;
}

// Attributes 6, 5 and 0 of a merged node; an invalid OR of the flags is
// refused and leaves what the word held.
void mark_merged(unsigned char *attr, const merge_state &state) noexcept {
  set_attribute(OCR_ATTRIBUTE_MERGED, attr, merged_mark);
  set_attribute(OCR_ATTRIBUTE_MERGED_DIRECTION, attr,
                runs_horizontally(state) ? horizontal_mark : vertical_mark);
  set_attribute(flags_attribute, attr, state.all_flags);
}

void fill_subblock(SUBBLOCK_NODE &sb, const merge_state &state) noexcept {
  sb.line_list = state.first_line;
  sb.direction = runs_horizontally(state) ? OCR_DIRECTION_HORIZONTAL : OCR_DIRECTION_VERTICAL;
  sb.layout_box = state.layout_box;
  sb.image_box = state.image_box;
  std::memcpy(sb.info, state.info, info_bytes);
  std::memcpy(sb.attr, state.attr, attr_bytes);
  mark_merged(sb.attr, state);
}

// Gives back every old block with what is left on it: the sub-blocks not
// taken with their lines, the emptied ones, words and components; the
// first block's lists 1 and 2 are set aside first.
void release_old_blocks(BLOCK_NODE *blocks, merge_state &state) noexcept {
  for (int i = 0; i < kept_cpnt_lists; ++i) {
    state.kept_cpnts[i] = blocks->block_cpnt_lists[i];
    blocks->block_cpnt_lists[i] = nullptr;
  }
  while (blocks != nullptr) {
    BLOCK_NODE *following = blocks->next;
    block_free(blocks);
    blocks = following;
  }
}

void fill_block(BLOCK_NODE &block, SUBBLOCK_NODE *sb, const merge_state &state) noexcept {
  block.subblock_list = sb;
  for (int i = 0; i < kept_cpnt_lists; ++i)
    block.block_cpnt_lists[i] = state.kept_cpnts[i];
  block.layout_box = state.layout_box;
  block.image_box = state.image_box;
  std::memcpy(block.info, state.info, info_bytes);
  mark_merged(block.attr, state);
}

} // namespace

void merge_subblock_attributes(unsigned char *merged, const unsigned char *subblock) noexcept {
  const int flags =
      attribute_value(flags_attribute, merged) | attribute_value(flags_attribute, subblock);
  set_attribute(flags_attribute, merged, flags);
  set_attribute(OCR_ATTRIBUTE_MERGED, merged, merged_mark);
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int merge_subblocks(BLOCK_NODE **blocks) noexcept {
  // A head holding what a failed block_alloc returned names no block, as
  // it does for block_free: the list is empty.
  if (blocks == nullptr || *blocks == nullptr || *blocks == OCR_ALLOC_FAILED)
    return -1;
  BLOCK_NODE *page = *blocks;
  SUBBLOCK_NODE *merged = subblock_alloc();
  if (merged == OCR_ALLOC_FAILED) {
    OCR_printf("subblock_alloc() error\n");
    return -1;
  }
  merge_state state;
  state.all_flags = flags_of_page(page);
  std::memcpy(state.info, page->info, info_bytes);
  gather_lines(page, state);
  fill_subblock(*merged, state);
  release_old_blocks(page, state);
  // Cannot fail: release_old_blocks has just given back at least one block
  // record, so the block pool's free list is not empty and no bank needs
  // opening.
  BLOCK_NODE *block = block_alloc();
  fill_block(*block, merged, state);
  *blocks = block;
  return 1;
}
