// Page-life soak: thousands of random pages driven through the engine's
// order of calls, each checked for what it must leave behind.
//
// A page is a random bitmap laid over the one special bank the run keeps
// (as the engine lays each page over the same bank), a tree of random
// blocks, sub-blocks, lines, characters, words and components inside it,
// the components turned by a random skew angle, the rectangles of words,
// sub-blocks and blocks rebuilt from the components, the sub-blocks'
// statistics, candidate lists written and passed through the result
// filters, cuts found in random rectangles of the image, boundary moves
// between neighbouring characters (cutting components against the image
// rows), blanks for spaces and indentation, the merge of the page into one
// block, a copy of it, and the release of copy and tree.  After each page every pool holds as many
// free records as before the first, both tallies stand where they stood
// and no platform block is left over.
//
// Every page has its own seed (the run's seed plus the page number); a
// page that fails prints its seed, which then goes into kept_seeds below
// so that it is replayed on every run.  OCRUTIL_SOAK_SEED and
// OCRUTIL_SOAK_PAGES change the run's seed and length.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codes/hong_kong_table.hpp"
#include "layout/boxes.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "ocrutil/profiles.h"
#include "ocrutil/results.h"
#include "page/page_fixture.hpp"
#include "page/tree.hpp"
#include "support/boxes.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

// Page seeds that once failed, replayed before the run's own pages.
const std::vector<std::uint32_t> kept_seeds = {};

constexpr std::uint32_t default_seed = 19;
constexpr long default_pages = 5000;

long from_environment(const char *name, long fallback) {
  const char *text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// mt19937 is the same sequence on every standard library; the draws below
// are made from it directly, so a seed names the same page everywhere.
class dice {
public:
  explicit dice(std::uint32_t seed) : engine_(seed) {}
  int below(int n) { return static_cast<int>(raw() % static_cast<std::uint32_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool one_in(int n) { return below(n) == 0; }
  std::uint32_t raw() { return static_cast<std::uint32_t>(engine_()); }

private:
  std::mt19937 engine_;
};

struct page_image {
  int width_bytes = 0, rows = 0;
  std::vector<unsigned char> pixels;
};

SPAN_RECT random_rect(dice &d, const page_image &image) {
  const int width = image.width_bytes * 8;
  SPAN_RECT r;
  r.x0 = d.below(width);
  r.x1 = std::min(width - 1, r.x0 + d.below(40));
  r.y0 = d.below(image.rows);
  r.y1 = std::min(image.rows - 1, r.y0 + d.below(40));
  return r;
}

// A component list of `count` components inside the image; a block's
// lists are chained through next2 as well.
CPNT_NODE *components(dice &d, const page_image &image, int count, bool both_links) {
  CPNT_NODE *first = nullptr, *last = nullptr;
  for (int i = 0; i < count; ++i) {
    CPNT_NODE *c = cpnt_alloc();
    EXPECT_NE(static_cast<void *>(c), OCR_ALLOC_FAILED);
    if (c == OCR_ALLOC_FAILED)
      break;
    c->image_rect = random_rect(d, image);
    c->layout_rect = c->image_rect;
    (last == nullptr ? first : last->next) = c;
    if (both_links && last != nullptr)
      last->next2 = c;
    last = c;
  }
  return first;
}

void random_candidates(dice &d, CHAR_NODE *c) {
  // Double-byte results, Hong Kong classes and Latin look-alikes mixed.
  c->cand_count = d.between(0, OCR_MAX_CANDIDATES);
  c->char_type = std::array{1, 1, -1, 3}[static_cast<std::size_t>(d.below(4))];
  for (int i = 0; i < OCR_MAX_CANDIDATES; ++i) {
    c->cand_score[i] = d.below(1000);
    switch (d.below(4)) {
    case 0: c->cand_code[i] = d.between(13090, 13885); break;
    case 1: c->cand_code[i] = -d.between(32, 126); break;
    default: c->cand_code[i] = d.between(1, 14000);
    }
  }
}

WORD_NODE *words(dice &d, const page_image &image, int count) {
  WORD_NODE *first = nullptr, *last = nullptr;
  for (int i = 0; i < count; ++i) {
    WORD_NODE *w = word_alloc();
    EXPECT_NE(static_cast<void *>(w), OCR_ALLOC_FAILED);
    if (w == OCR_ALLOC_FAILED)
      break;
    w->cpnt_list = components(d, image, d.between(0, 4), false);
    (last == nullptr ? first : last->next) = w;
    last = w;
  }
  return first;
}

LINE_NODE *line(dice &d, const page_image &image) {
  LINE_NODE *l = line_alloc();
  CHAR_NODE **tail = &l->char_list;
  for (int i = d.between(1, 6); i > 0; --i) {
    // Now and then a blank stands among the characters.
    CHAR_NODE *c = d.one_in(8) ? NewBlankChar() : char_alloc();
    EXPECT_NE(static_cast<void *>(c), OCR_ALLOC_FAILED);
    if (c == OCR_ALLOC_FAILED)
      break;
    c->cpnt_list = components(d, image, d.between(0, 4), false);
    *tail = c;
    tail = &c->next;
  }
  l->cpnt_list = components(d, image, d.between(0, 2), false);
  return l;
}

BLOCK_NODE *block(dice &d, const page_image &image) {
  BLOCK_NODE *b = block_alloc();
  init_box(b->image_box);
  init_box(b->layout_box);
  SUBBLOCK_NODE **tail = &b->subblock_list;
  for (int i = d.between(1, 3); i > 0; --i) {
    SUBBLOCK_NODE *sb = subblock_alloc();
    init_box(sb->image_box);
    init_box(sb->layout_box);
    LINE_NODE **lines = &sb->line_list;
    for (int j = d.between(1, 3); j > 0; --j) {
      *lines = line(d, image);
      lines = &(*lines)->next;
    }
    sb->word_list = words(d, image, d.between(0, 3));
    sb->word_list2 = words(d, image, d.between(0, 2));
    sb->cpnt_list = components(d, image, d.between(0, 3), false);
    *tail = sb;
    tail = &sb->next;
  }
  b->word_list = words(d, image, d.between(0, 2));
  for (CPNT_NODE *&list : b->block_cpnt_lists)
    list = components(d, image, d.between(0, 2), true);
  return b;
}

template <typename Visit> void each_char(BLOCK_NODE *b, Visit visit) {
  for (SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next)
    for (LINE_NODE *l = sb->line_list; l != nullptr; l = l->next)
      for (CHAR_NODE *c = l->char_list; c != nullptr; c = c->next)
        visit(c);
}

template <typename Visit> void each_cpnt(BLOCK_NODE *b, Visit visit) {
  const tree_nodes nodes = collect(b);
  for (const void *c : nodes.cpnts)
    visit(static_cast<CPNT_NODE *>(const_cast<void *>(c)));
}

int cpnt_count(const CHAR_NODE *c) {
  int n = 0;
  for (const CPNT_NODE *p = c->cpnt_list; p != nullptr; p = p->next)
    ++n;
  return n;
}

int char_count(const LINE_NODE *l) {
  int n = 0;
  for (const CHAR_NODE *c = l->char_list; c != nullptr; c = c->next)
    ++n;
  return n;
}

SPAN_RECT span_union(const SPAN_RECT &a, const SPAN_RECT &b) {
  return {std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.y0, b.y0), std::max(a.y1, b.y1)};
}

// The rectangles the geometry update must have given each word of each
// sub-block's word_list: the unions of its components'.
void expect_word_rectangles(BLOCK_NODE *b) {
  for (SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next)
    for (WORD_NODE *w = sb->word_list; w != nullptr; w = w->next) {
      if (w->cpnt_list == nullptr)
        continue;
      SPAN_RECT image = w->cpnt_list->image_rect, layout = w->cpnt_list->layout_rect;
      for (CPNT_NODE *c = w->cpnt_list->next; c != nullptr; c = c->next) {
        image = span_union(image, c->image_rect);
        layout = span_union(layout, c->layout_rect);
      }
      EXPECT_TRUE(same(w->image_rect, image));
      EXPECT_TRUE(same(w->layout_rect, layout));
      // The sub-block's box holds the word's rectangle.
      EXPECT_LE(sb->image_box.x0, image.x0);
      EXPECT_GE(sb->image_box.x1, image.x1);
      EXPECT_LE(sb->image_box.y0, image.y0);
      EXPECT_GE(sb->image_box.y1, image.y1);
    }
}

// The bytes of a sub-block's lines and characters, links included, for
// telling whether a reader changed them.
std::vector<unsigned char> bytes_of_lines(const SUBBLOCK_NODE *sb) {
  std::vector<unsigned char> out;
  const auto add = [&out](const void *node, std::size_t size) {
    const std::size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, node, size);
  };
  add(sb, sizeof *sb);
  for (const LINE_NODE *l = sb->line_list; l != nullptr; l = l->next) {
    add(l, sizeof *l);
    for (const CHAR_NODE *c = l->char_list; c != nullptr; c = c->next)
      add(c, sizeof *c);
  }
  return out;
}

// Pairs of cut arrays a profile resized to nothing: each leaves the
// allocation counter 2 higher for good (the blocks are released, but no
// resize touches the counter and OCR_free of null counts nothing).
long dropped_cut_pairs = 0;

// binimg_profile over a random rectangle inside the image: positions
// ascending inside the rectangle, arrays holding cut_count entries, and
// every block given back.
void expect_sound_cuts(dice &d, const IMAGE_INFO &info) {
  const int width = (info.byte_limit + 1) * 8;
  const BANK_INFO *bank = mem_bank_info(info.bank);
  ASSERT_NE(bank, nullptr);
  const int rows = bank->record_count;
  BOX box;
  box.x0 = d.below(width);
  box.x1 = std::min(width - 1, box.x0 + d.below(120));
  box.y0 = d.below(rows);
  box.y1 = std::min(rows - 1, box.y0 + d.below(120));
  const int direction = d.one_in(2) ? OCR_DIRECTION_HORIZONTAL : OCR_DIRECTION_VERTICAL;
  const int method = d.between(1, 3);
  const int param = d.between(0, 100);
  const int before = allocation_count();
  auto *pos = static_cast<std::int16_t *>(OCR_malloc(2));
  auto *type = static_cast<std::int16_t *>(OCR_malloc(2));
  CUT_LIST cuts{0, pos, type};
  EXPECT_EQ(binimg_profile(&info, box, direction, method, &cuts, param), 1);
  const int lo = direction == OCR_DIRECTION_VERTICAL ? box.x0 : box.y0;
  const int hi = direction == OCR_DIRECTION_VERTICAL ? box.x1 : box.y1;
  EXPECT_GE(cuts.cut_count, 0);
  if (method == 3) {
    EXPECT_LE(cuts.cut_count, 1);
  }
  for (int k = 0; k < cuts.cut_count; ++k) {
    EXPECT_GE(cuts.cut_pos[k], lo);
    EXPECT_LE(cuts.cut_pos[k], hi);
    if (k > 0) {
      EXPECT_GT(cuts.cut_pos[k], cuts.cut_pos[k - 1]);
    }
    if (method != 1) {
      EXPECT_TRUE(cuts.cut_type[k] == 16 || cuts.cut_type[k] == 24 || cuts.cut_type[k] == 32);
    }
  }
  // A resize to no entries gives null: the profile has released the
  // caller's blocks, which the counter still counts.
  const bool dropped = cuts.cut_pos == nullptr && cuts.cut_type == nullptr;
  dropped_cut_pairs += dropped ? 1 : 0;
  OCR_free(cuts.cut_pos);
  OCR_free(cuts.cut_type);
  EXPECT_EQ(allocation_count(), before + (dropped ? 2 : 0));
}

// What the merge of a page must give: the lines it gathers, in page
// order, and the direction their lengths vote for.
struct merge_forecast {
  std::vector<const LINE_NODE *> lines;
  int direction = OCR_DIRECTION_VERTICAL;
};

merge_forecast forecast_merge(const BLOCK_NODE *page) {
  merge_forecast f;
  long horizontal = 0, vertical = 0;
  for (const BLOCK_NODE *b = page; b != nullptr; b = b->next) {
    int take_all = 0;
    get_attribute(OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS, b->attr, &take_all);
    for (const SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next) {
      const bool taken = take_all == 1 || sb->direction == OCR_DIRECTION_HORIZONTAL ||
                         sb->direction == OCR_DIRECTION_VERTICAL;
      if (!taken)
        continue;
      for (const LINE_NODE *l = sb->line_list; l != nullptr; l = l->next) {
        f.lines.push_back(l);
        const bool counts_horizontal = take_all == 1 ? sb->direction == OCR_DIRECTION_HORIZONTAL
                                                     : l->direction != OCR_DIRECTION_VERTICAL;
        (counts_horizontal ? horizontal : vertical) += l->length;
      }
    }
  }
  f.direction = horizontal > vertical ? OCR_DIRECTION_HORIZONTAL : OCR_DIRECTION_VERTICAL;
  return f;
}

class PageLifeSoak : public Pages {
protected:
  void SetUp() override {
    Pages::SetUp();
    // One bank in every pool the pages use is room enough for any page,
    // so the pools' free records are the same before and after each.
    for (int (*init)() noexcept :
         {init_block, init_subblock, init_line, init_word, init_char, init_cpnt})
      ASSERT_EQ(init(), 1);
    ASSERT_EQ(OCR_InitClassIIFilter("\xA4\x40\xA4\x41\xB3\x6F"), 1);
  }
  void TearDown() override {
    OCR_TermClassIIFilter();
    if (bank_ > 0)
      mem_free_bank(bank_);
    Pages::TearDown();
  }

  // Drives one page; false when a check failed.
  bool run_page(std::uint32_t seed);

  page_image image_;
  int bank_ = 0;
};

bool PageLifeSoak::run_page(std::uint32_t seed) {
  const bool failed_before = HasFailure();
  dice d(seed);

  // The page image over the run's special bank.
  image_.width_bytes = d.between(1, 64);
  image_.rows = d.between(1, 300);
  image_.pixels.resize(static_cast<std::size_t>(image_.width_bytes * image_.rows));
  for (unsigned char &byte : image_.pixels)
    byte = static_cast<unsigned char>(d.raw());
  int handle = 0;
  EXPECT_EQ(TransferImageBufferToBank(image_.pixels.data(), "soak page",
                                      static_cast<std::uint16_t>(image_.width_bytes),
                                      static_cast<std::uint16_t>(image_.rows), &handle),
            1);
  EXPECT_TRUE(bank_ == 0 || handle == bank_) << "a new page took another special bank";
  bank_ = handle;
  const int row = d.below(image_.rows);
  EXPECT_EQ(mem_get_bank(bank_, row, nullptr, 1),
            image_.pixels.data() + static_cast<std::ptrdiff_t>(row) * image_.width_bytes);

  // The tree.
  std::vector<BLOCK_NODE *> blocks;
  for (int i = d.between(1, 3); i > 0; --i)
    blocks.push_back(block(d, image_));
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
    blocks[i]->next = blocks[i + 1];

  // Skew: every component turned, its image_rect kept.
  float angle = static_cast<float>(d.between(-300, 300)) / 1000.0f;
  float cos_angle, sin_angle, cos_abs, sin_abs, det;
  get_sin_cos_parameter(&angle, &cos_angle, &sin_angle, &cos_abs, &sin_abs, &det);
  for (BLOCK_NODE *b : blocks)
    each_cpnt(b, [&](CPNT_NODE *c) {
      const SPAN_RECT before = c->image_rect;
      rotate_single_component(c, &cos_angle, &sin_angle, &cos_abs, &sin_abs, &det);
      EXPECT_TRUE(same(c->image_rect, before));
      EXPECT_LE(c->layout_rect.x0, c->layout_rect.x1);
      EXPECT_LE(c->layout_rect.y0, c->layout_rect.y1);
    });

  // Rectangles from components.
  EXPECT_EQ(update_geometric_information_by_component_list(blocks.front()), 1);
  for (BLOCK_NODE *b : blocks)
    expect_word_rectangles(b);

  // Statistics of every sub-block, in either direction: the whole record
  // written, the tree only read.
  for (BLOCK_NODE *b : blocks)
    for (SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next) {
      sb->direction = std::array{OCR_DIRECTION_HORIZONTAL, OCR_DIRECTION_VERTICAL,
                                 0}[static_cast<std::size_t>(d.below(3))];
      sb->char_size = d.between(0, 200);
      SUBBLOCK_PARAMETER param;
      std::memset(&param, 0x5A, sizeof param);
      const std::vector<unsigned char> before = bytes_of_lines(sb);
      get_parameter_of_subblock(sb, &param, d.between(0, 3));
      EXPECT_EQ(param.size_valid, 1);
      EXPECT_EQ(param.gap_valid, 1);
      EXPECT_EQ(param.direction, sb->direction);
      for (const std::int32_t confidence :
           {param.width_confidence, param.height_confidence, param.pitch_confidence}) {
        EXPECT_GE(confidence, -1);
        EXPECT_LE(confidence, 1);
      }
      EXPECT_EQ(bytes_of_lines(sb), before) << "the statistics changed the tree";
    }

  // Results and filters.
  for (BLOCK_NODE *b : blocks)
    each_char(b, [&](CHAR_NODE *c) {
      if (c->char_type == OCR_CHAR_TYPE_BLANK)
        return; // a blank keeps its own list
      random_candidates(d, c);
      const int count = c->cand_count;
      OCR_RemoveHongKongCharacter(c);
      EXPECT_LE(c->cand_count, count);
      for (int i = 0; i < c->cand_count; ++i)
        EXPECT_TRUE(c->cand_code[i] < hong_kong_range_first ||
                    c->cand_code[i] > hong_kong_range_last);
      OCR_AppendVANTOresult(c);
      EXPECT_GE(c->cand_count, 0);
      EXPECT_LE(c->cand_count, OCR_MAX_CANDIDATES);
      OCR_RemoveClassIICharacter(c);
    });

  // Cuts in random rectangles of the image, into arrays of the caller's
  // (blocks of OCR_malloc, as the engine hands them in).
  const IMAGE_INFO info{bank_, image_.width_bytes - 1};
  for (int i = d.between(1, 4); i > 0; --i)
    expect_sound_cuts(d, info);

  // Boundary moves between neighbouring characters, cutting components
  // against the image rows; then blanks for spaces and indentation.
  for (BLOCK_NODE *b : blocks)
    for (SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next)
      for (LINE_NODE *l = sb->line_list; l != nullptr; l = l->next) {
        for (CHAR_NODE *c = l->char_list; c != nullptr && c->next != nullptr; c = c->next) {
          if (!d.one_in(3))
            continue;
          const int before = cpnt_count(c) + cpnt_count(c->next);
          const int direction = d.one_in(2) ? OCR_DIRECTION_HORIZONTAL : OCR_DIRECTION_VERTICAL;
          const int boundary = direction == OCR_DIRECTION_HORIZONTAL
                                   ? d.below(image_.width_bytes * 8)
                                   : d.below(image_.rows);
          EXPECT_EQ(UpdateBoundaryBetweenCharacters(&info, c, c->next, boundary, direction), 1);
          const int after = cpnt_count(c) + cpnt_count(c->next);
          EXPECT_GE(after, before);
          EXPECT_LE(after, 2 * before);
        }
        const int vertical = d.one_in(3) ? OCR_DIRECTION_VERTICAL : 0;
        l->direction = vertical;
        l->char_size = d.between(8, 40);
        int at = d.below(200);
        l->x0 = l->y0 = at;
        for (CHAR_NODE *c = l->char_list; c != nullptr; c = c->next) {
          at += d.below(80);
          const int extent = d.between(4, 40);
          c->layout_box = vertical != 0 ? BOX{0, at, 30, at + extent} : BOX{at, 0, at + extent, 30};
          at += extent;
        }
        const int before = char_count(l);
        EXPECT_EQ(find_max_tabline_space_num(l, d.between(8, 40), vertical, d.below(100)), 1);
        EXPECT_GE(char_count(l), before);
      }

  // The page merged into one block with one sub-block.
  for (BLOCK_NODE *b : blocks) {
    set_attribute(OCR_ATTRIBUTE_TAKE_ALL_SUBBLOCKS, b->attr, d.below(2));
    for (SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next)
      for (LINE_NODE *l = sb->line_list; l != nullptr; l = l->next)
        l->length = d.below(100);
  }
  const merge_forecast forecast = forecast_merge(blocks.front());
  BLOCK_NODE *page = blocks.front();
  EXPECT_EQ(merge_subblocks(&page), 1);
  EXPECT_EQ(page->next, nullptr);
  SUBBLOCK_NODE *merged = page->subblock_list;
  EXPECT_NE(merged, nullptr);
  if (merged != nullptr) {
    EXPECT_EQ(merged->next, nullptr);
    EXPECT_EQ(merged->direction, forecast.direction);
    std::vector<const LINE_NODE *> lines;
    for (const LINE_NODE *l = merged->line_list; l != nullptr; l = l->next)
      lines.push_back(l);
    EXPECT_EQ(lines, forecast.lines) << "the merge lost, added or reordered lines";
  }
  blocks.assign(1, page);

  // A copy of the page, then the release of everything.
  BLOCK_NODE *source = blocks.front();
  BLOCK_NODE *copy = duplicate_block(source);
  EXPECT_NE(copy, nullptr);
  if (copy != nullptr) {
    expect_same_block(source, copy);
    EXPECT_EQ(block_free(copy), 1);
  }
  for (BLOCK_NODE *b : blocks)
    EXPECT_EQ(block_free(b), 1);
  return HasFailure() == failed_before;
}

TEST_F(PageLifeSoak, RandomPagesLeaveNothingBehind) {
  const auto seed = static_cast<std::uint32_t>(from_environment("OCRUTIL_SOAK_SEED", default_seed));
  const long pages = from_environment("OCRUTIL_SOAK_PAGES", default_pages);
  std::vector<std::uint32_t> seeds = kept_seeds;
  for (long page = 0; page < pages; ++page)
    seeds.push_back(seed + static_cast<std::uint32_t>(page));

  // The first page sets up what every later page must leave: the special
  // bank's chunk table is made on the first page and remade on each.
  ASSERT_TRUE(run_page(seeds.front()));
  const std::array<int, node_kind_count> free_records = free_counts();
  const tallies at_start = read_tallies();
  const long live = os::testing::live_blocks();
  const long dropped_at_start = dropped_cut_pairs;

  long ran = 1;
  for (std::size_t i = 1; i < seeds.size(); ++i) {
    ++ran;
    SCOPED_TRACE("page seed " + std::to_string(seeds[i]));
    bool sound = run_page(seeds[i]);
    tallies now = read_tallies();
    now.allocations -= static_cast<int>(2 * (dropped_cut_pairs - dropped_at_start));
    EXPECT_EQ(free_counts(), free_records) << "a pool lost or gained free records";
    EXPECT_EQ(now, at_start);
    EXPECT_EQ(os::testing::live_blocks(), live) << "a platform block leaked";
    sound = sound && free_counts() == free_records && now == at_start &&
            os::testing::live_blocks() == live;
    if (!sound) {
      std::printf("[ soak     ] page seed %u failed: keep it in kept_seeds\n", seeds[i]);
      break;
    }
  }
  EXPECT_TRUE(capture.messages.empty());
  std::printf("[ soak     ] %ld pages from seed %u\n", ran, seed);
}

} // namespace
} // namespace ocrutil::test
