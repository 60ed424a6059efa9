// Internal header: not part of the public interface.
//
// pools.hpp - the per-kind pool steps behind the node allocation, release
// and duplication functions, and a seam through which tests look at a
// pool's free list and banks.
//
// Each kind has four steps:
//   <kind>_node_open   opens one more bank (at most ten) and threads its
//                      records onto the free list; the bank handle, or -1
//   <kind>_node_alloc  pops a record and zero-fills it; null when the list
//                      is empty and no bank can be opened
//   <kind>_node_free   pushes a record back (not cleared; a component's
//                      next2 is); 1, or -1 for null or OCR_ALLOC_FAILED
//   <kind>_node_close  releases every bank of the kind; 1
// The kinds are named as in the exported functions: block, subblock, line,
// word, char, cpnt, record, rtf_record, sblk_record.

#pragma once

#include <cstddef>
#include <span>

#include "ocrutil/types.h"

namespace ocrutil {

// The nine kinds, in the order of the pool table.
enum class node_kind : std::size_t {
  block,
  subblock,
  line,
  word,
  character,
  cpnt,
  record,
  rtf_record,
  sblk_record,
};
inline constexpr std::size_t node_kind_count = 9;
// Banks a pool may open; its capacity is this many times its records per
// bank.
inline constexpr int max_pool_banks = 10;

int block_node_open() noexcept;
BLOCK_NODE *block_node_alloc() noexcept;
int block_node_free(BLOCK_NODE *node) noexcept;
int block_node_close() noexcept;

int subblock_node_open() noexcept;
SUBBLOCK_NODE *subblock_node_alloc() noexcept;
int subblock_node_free(SUBBLOCK_NODE *node) noexcept;
int subblock_node_close() noexcept;

int line_node_open() noexcept;
LINE_NODE *line_node_alloc() noexcept;
int line_node_free(LINE_NODE *node) noexcept;
int line_node_close() noexcept;

int word_node_open() noexcept;
WORD_NODE *word_node_alloc() noexcept;
int word_node_free(WORD_NODE *node) noexcept;
int word_node_close() noexcept;

int char_node_open() noexcept;
CHAR_NODE *char_node_alloc() noexcept;
int char_node_free(CHAR_NODE *node) noexcept;
int char_node_close() noexcept;

int cpnt_node_open() noexcept;
CPNT_NODE *cpnt_node_alloc() noexcept;
int cpnt_node_free(CPNT_NODE *node) noexcept;
int cpnt_node_close() noexcept;

int record_node_open() noexcept;
RECORD_NODE *record_node_alloc() noexcept;
int record_node_free(RECORD_NODE *node) noexcept;
int record_node_close() noexcept;

int rtf_record_node_open() noexcept;
RTF_RECORD_NODE *rtf_record_node_alloc() noexcept;
int rtf_record_node_free(RTF_RECORD_NODE *node) noexcept;
int rtf_record_node_close() noexcept;

int sblk_record_node_open() noexcept;
SBLK_RECORD_NODE *sblk_record_node_alloc() noexcept;
int sblk_record_node_free(SBLK_RECORD_NODE *node) noexcept;
int sblk_record_node_close() noexcept;

// Read-only views of a pool for tests.
namespace pool_testing {
// Records on the free list, counted by walking it; -1 if the walk finds
// more records than the pool's banks hold (a cycle or a foreign record).
int free_records(node_kind kind) noexcept;
// The first free record (the next one a take hands out), or null.
const void *free_list_head(node_kind kind) noexcept;
// Handles of the pool's banks, in the order of opening.
std::span<const int> banks(node_kind kind) noexcept;
} // namespace pool_testing

} // namespace ocrutil
