// Node pools against the system heap: one character node taken and given
// back (against malloc + memset + free of the same size, and calloc +
// free), and a page-sized
// tree (50 lines of 40 characters of 3 components) released with
// block_free and copied with duplicate_block, against the same tree made
// of malloc'd nodes, copied node by node and freed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "ocrutil/frame.h"
#include "ocrutil/page.h"
#include "page/pools.hpp"

namespace {

// Together these give 50 lines, 2,000 characters and 6,000 components; with one block and one
// subblock, a tree has 8,052 nodes.
constexpr int page_lines = 50;
constexpr int chars_per_line = 40;
constexpr int cpnts_per_char = 3;

// ---- One node --------------------------------------------------------------

void BM_char_alloc_free(benchmark::State &state) {
  // The bank system is opened before the character pool and closed after it; only the take and
  // give between them are timed.
  mem_init_bank();
  init_char();
  for (auto _ : state) {
    CHAR_NODE *ch = char_alloc();
    benchmark::DoNotOptimize(ch);
    char_free(ch);
  }
  close_char();
  mem_close_bank();
}
BENCHMARK(BM_char_alloc_free);

// Same cycle and setup as BM_char_alloc_free, but calling the ocrutil functions directly instead
// of char_alloc and char_free.
void BM_char_node_take_give(benchmark::State &state) {
  mem_init_bank();
  init_char();
  for (auto _ : state) {
    CHAR_NODE *ch = ocrutil::char_node_alloc();
    benchmark::DoNotOptimize(ch);
    ocrutil::char_node_free(ch);
  }
  close_char();
  mem_close_bank();
}
BENCHMARK(BM_char_node_take_give);

void BM_malloc_memset_free(benchmark::State &state) {
  for (auto _ : state) {
    void *p = std::malloc(sizeof(CHAR_NODE));
    // Letting the pointer escape keeps the compiler from dropping the malloc and free pair;
    // ClobberMemory below does the same for the memset, whose bytes are otherwise never read.
    benchmark::DoNotOptimize(p);
    std::memset(p, 0, sizeof(CHAR_NODE));
    benchmark::ClobberMemory();
    std::free(p);
  }
}
BENCHMARK(BM_malloc_memset_free);

// calloc zero-fills with the C library's own memset.
void BM_calloc_free(benchmark::State &state) {
  for (auto _ : state) {
    void *p = std::calloc(1, sizeof(CHAR_NODE));
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    std::free(p);
  }
}
BENCHMARK(BM_calloc_free);

// ---- A page tree -----------------------------------------------------------

// Node sources: the pools, or the heap.
struct pool_nodes {
  static BLOCK_NODE *block() { return block_alloc(); }
  static SUBBLOCK_NODE *subblock() { return subblock_alloc(); }
  static LINE_NODE *line() { return line_alloc(); }
  static CHAR_NODE *character() { return char_alloc(); }
  static CPNT_NODE *cpnt() { return cpnt_alloc(); }
};

struct heap_nodes {
  // build_page sets only some fields and never terminates a list, so it relies on the zero fill
  // for the null link of each last node.
  template <typename Node> static Node *zeroed() {
    return static_cast<Node *>(std::calloc(1, sizeof(Node)));
  }
  static BLOCK_NODE *block() { return zeroed<BLOCK_NODE>(); }
  static SUBBLOCK_NODE *subblock() { return zeroed<SUBBLOCK_NODE>(); }
  static LINE_NODE *line() { return zeroed<LINE_NODE>(); }
  static CHAR_NODE *character() { return zeroed<CHAR_NODE>(); }
  static CPNT_NODE *cpnt() { return zeroed<CPNT_NODE>(); }
};

// Nodes picks the allocator at compile time, so both sources yield the same shape and coordinates.
// The caller owns the tree and must release it by the matching route: block_free for pool_nodes,
// heap_free_page for heap_nodes.
template <typename Nodes> BLOCK_NODE *build_page() {
  BLOCK_NODE *block = Nodes::block();
  SUBBLOCK_NODE *sb = Nodes::subblock();
  block->subblock_list = sb;
  // Each tail holds the address of the link to fill next, at first the list head itself, so
  // appending needs no special case for the first node and keeps the order.
  LINE_NODE **line_tail = &sb->line_list;
  for (int l = 0; l < page_lines; ++l) {
    LINE_NODE *line = Nodes::line();
    line->y0 = l * 40;
    *line_tail = line;
    line_tail = &line->next;
    CHAR_NODE **char_tail = &line->char_list;
    for (int c = 0; c < chars_per_line; ++c) {
      CHAR_NODE *ch = Nodes::character();
      ch->image_box = {c * 30, l * 40, c * 30 + 25, l * 40 + 35};
      *char_tail = ch;
      char_tail = &ch->next;
      CPNT_NODE **cpnt_tail = &ch->cpnt_list;
      for (int k = 0; k < cpnts_per_char; ++k) {
        CPNT_NODE *cp = Nodes::cpnt();
        // The order differs from image_box: both x values come first, then both y values. For l =
        // 2, c = 3, k = 1 this is {91, 96, 80, 115}, while the character's box is {90, 80, 115,
        // 115}.
        cp->image_rect = {c * 30 + k, c * 30 + k + 5, l * 40, l * 40 + 35};
        *cpnt_tail = cp;
        cpnt_tail = &cp->next;
      }
    }
  }
  return block;
}

// The heap baseline: the same deep copy and release, node by node.
template <typename Node> Node *heap_copy(const Node *from) {
  // The byte copy also brings over the source's child pointers. Only next is cleared here; callers
  // must replace the child lists, or the copy would share nodes with its source.
  auto *to = static_cast<Node *>(std::malloc(sizeof(Node)));
  std::memcpy(static_cast<void *>(to), from, sizeof(Node));
  to->next = nullptr;
  return to;
}

// Copies a component list in order and returns null for an empty one. next2 is cleared as well,
// since its copied value would still refer to the source's nodes.
CPNT_NODE *heap_copy_cpnts(const CPNT_NODE *from) {
  CPNT_NODE *first = nullptr;
  CPNT_NODE **tail = &first;
  for (; from != nullptr; from = from->next) {
    *tail = heap_copy(from);
    (*tail)->next2 = nullptr;
    tail = &(*tail)->next;
  }
  return first;
}

BLOCK_NODE *heap_copy_page(const BLOCK_NODE *from) {
  BLOCK_NODE *block = heap_copy(from);
  // Starting the tail at the copy's own list head makes the first append overwrite the pointer
  // inherited from the source. An empty source list leaves the head null, as copied. The line and
  // character levels work the same way.
  SUBBLOCK_NODE **sb_tail = &block->subblock_list;
  for (const SUBBLOCK_NODE *sb = from->subblock_list; sb != nullptr; sb = sb->next) {
    SUBBLOCK_NODE *sb_copy = heap_copy(sb);
    *sb_tail = sb_copy;
    sb_tail = &sb_copy->next;
    LINE_NODE **line_tail = &sb_copy->line_list;
    for (const LINE_NODE *line = sb->line_list; line != nullptr; line = line->next) {
      LINE_NODE *line_copy = heap_copy(line);
      *line_tail = line_copy;
      line_tail = &line_copy->next;
      CHAR_NODE **char_tail = &line_copy->char_list;
      for (const CHAR_NODE *ch = line->char_list; ch != nullptr; ch = ch->next) {
        CHAR_NODE *ch_copy = heap_copy(ch);
        ch_copy->cpnt_list = heap_copy_cpnts(ch->cpnt_list);
        *char_tail = ch_copy;
        char_tail = &ch_copy->next;
      }
    }
  }
  return block;
}

// Frees children before their parent, since the parent holds the only link to them. Siblings of
// the block itself are not followed.
void heap_free_page(BLOCK_NODE *block) {
  for (SUBBLOCK_NODE *sb = block->subblock_list; sb != nullptr;) {
    for (LINE_NODE *line = sb->line_list; line != nullptr;) {
      for (CHAR_NODE *ch = line->char_list; ch != nullptr;) {
        for (CPNT_NODE *cp = ch->cpnt_list; cp != nullptr;) {
          // The link is read before the node is freed, because the node can't be touched
          // afterwards; the outer loops do the same.
          CPNT_NODE *next = cp->next;
          std::free(cp);
          cp = next;
        }
        CHAR_NODE *next = ch->next;
        std::free(ch);
        ch = next;
      }
      LINE_NODE *next = line->next;
      std::free(line);
      line = next;
    }
    SUBBLOCK_NODE *next = sb->next;
    std::free(sb);
    sb = next;
  }
  std::free(block);
}

// Opens a pool for every node type build_page uses, plus the word pool, after the bank system they
// are set up on. close_page_pools undoes each step and closes the banks last.
void open_page_pools() {
  mem_init_bank();
  init_block();
  init_subblock();
  init_line();
  init_char();
  init_cpnt();
  init_word();
}

void close_page_pools() {
  close_block();
  close_subblock();
  close_line();
  close_char();
  close_cpnt();
  close_word();
  mem_close_bank();
}

void BM_block_free_page(benchmark::State &state) {
  open_page_pools();
  BLOCK_NODE *source = build_page<pool_nodes>();
  for (auto _ : state) {
    // Every iteration needs a fresh tree to release, so the copy is made with the clock stopped
    // and only block_free is measured.
    state.PauseTiming();
    BLOCK_NODE *copy = duplicate_block(source);
    state.ResumeTiming();
    block_free(copy);
  }
  // The source outlives the loop as the model for each copy, and goes back while its pools are
  // still open.
  block_free(source);
  close_page_pools();
}
BENCHMARK(BM_block_free_page)->Unit(benchmark::kMicrosecond);

void BM_heap_free_page(benchmark::State &state) {
  BLOCK_NODE *source = build_page<heap_nodes>();
  for (auto _ : state) {
    state.PauseTiming();
    BLOCK_NODE *copy = heap_copy_page(source);
    state.ResumeTiming();
    heap_free_page(copy);
  }
  heap_free_page(source);
}
BENCHMARK(BM_heap_free_page)->Unit(benchmark::kMicrosecond);

void BM_duplicate_block_page(benchmark::State &state) {
  open_page_pools();
  BLOCK_NODE *source = build_page<pool_nodes>();
  for (auto _ : state) {
    BLOCK_NODE *copy = duplicate_block(source);
    benchmark::DoNotOptimize(copy);
    // The reverse split of BM_block_free_page: copying is timed, releasing is not. Freeing in each
    // iteration keeps at most two trees alive, however many iterations run.
    state.PauseTiming();
    block_free(copy);
    state.ResumeTiming();
  }
  block_free(source);
  close_page_pools();
}
BENCHMARK(BM_duplicate_block_page)->Unit(benchmark::kMicrosecond);

void BM_heap_copy_page(benchmark::State &state) {
  // Source and copies both come from the heap here, so no pools are opened.
  BLOCK_NODE *source = build_page<heap_nodes>();
  for (auto _ : state) {
    BLOCK_NODE *copy = heap_copy_page(source);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    heap_free_page(copy);
    state.ResumeTiming();
  }
  heap_free_page(source);
}
BENCHMARK(BM_heap_copy_page)->Unit(benchmark::kMicrosecond);

} // namespace
