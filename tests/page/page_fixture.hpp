// page_fixture.hpp - what the page tests share: a fixture that gives every
// test a fresh bank table and empty pools, a table of the nine kinds with
// their figures and texts (written out here, independently of the
// library's own table), and snapshots of the pools' free lists.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ocrutil/frame.h"
#include "ocrutil/page.h"
#include "page/pools.hpp"
#include "platform/os.hpp"
#include "support/capture.hpp"

namespace ocrutil::test {

using trace_lines = std::vector<std::string>;

// One kind, as the engine sees it, with untyped handles on its functions.
struct kind_case {
  node_kind kind;
  const char *name;        // the kind name of the exported functions
  const char *bank_prefix; // bank names are this and one digit
  int per_bank;            // records per bank
  std::size_t record_size; // the record type's size on this build
  std::size_t next_offset; // where the free list's link lies
  const char *open_line;   // written when no bank can be created
  const char *init_line;   // written by init_<kind> when it opens nothing
  const char *empty_line;  // written by a take that gets nothing
  const char *alloc_line;  // written by <kind>_alloc when it gets nothing
  int (*init)();
  int (*close)();
  void *(*alloc)();       // exported allocation: a node or OCR_ALLOC_FAILED
  int (*release)(void *); // exported release
  void *(*take)();        // the pool's own take: a record or null
  int (*give)(void *);    // the pool's own give-back
  int (*open)();

  int capacity() const { return per_bank * max_pool_banks; }
};

#define OCRUTIL_KIND_OPS(kind, Node)                                                               \
  +[]() { return init_##kind(); }, +[]() { return close_##kind(); },                               \
      +[]() -> void * { return kind##_alloc(); },                                                  \
      +[](void *p) { return kind##_free(static_cast<Node *>(p)); },                                \
      +[]() -> void * { return kind##_node_alloc(); },                                             \
      +[](void *p) { return kind##_node_free(static_cast<Node *>(p)); },                           \
      +[]() { return kind##_node_open(); }

inline const std::array<kind_case, node_kind_count> &all_kinds() {
  static const std::array<kind_case, node_kind_count> kinds = {{
      {node_kind::block, "block", "BLOCK_LIST", 10, sizeof(BLOCK_NODE), offsetof(BLOCK_NODE, next),
       "block_node_open() error\n", "block_node_open() error\n", "block free list is empty\n",
       "block_node_alloc err\n", OCRUTIL_KIND_OPS(block, BLOCK_NODE)},
      {node_kind::subblock, "subblock", "SUBBLOCK_LIST", 1000, sizeof(SUBBLOCK_NODE),
       offsetof(SUBBLOCK_NODE, next), "subblock_node_open() error\n",
       "subblock_node_open() error\n", "subblock free list is empty\n",
       // the one kind whose allocation reports with its open line
       "subblock_node_open() error\n", OCRUTIL_KIND_OPS(subblock, SUBBLOCK_NODE)},
      {node_kind::line, "line", "LINE_LIST", 1000, sizeof(LINE_NODE), offsetof(LINE_NODE, next),
       "line_node_open() error\n", "line_node_open() error\n", "line free list is empty\n",
       "line_node_alloc err\n", OCRUTIL_KIND_OPS(line, LINE_NODE)},
      {node_kind::word, "word", "WORD_LIST", 2000, sizeof(WORD_NODE), offsetof(WORD_NODE, next),
       "word_node_open() error\n", "word_node_open() error\n", "word free list is empty\n",
       "word_node_alloc err\n", OCRUTIL_KIND_OPS(word, WORD_NODE)},
      {node_kind::character, "char", "CHAR_LIST", 4000, sizeof(CHAR_NODE),
       offsetof(CHAR_NODE, next), "char_node_open() error\n", "char_node_open() error\n",
       "char free list is empty\n", "char_node_alloc err\n", OCRUTIL_KIND_OPS(char, CHAR_NODE)},
      {node_kind::cpnt, "cpnt", "CPNT_LIST", 10000, sizeof(CPNT_NODE), offsetof(CPNT_NODE, next),
       "cpnt_node_open() error\n", "cpnt_node_open() error\n", "cpnt free list is empty\n",
       "cpnt_node_alloc err\n", OCRUTIL_KIND_OPS(cpnt, CPNT_NODE)},
      {node_kind::record, "record", "RECORD_LIST", 400, sizeof(RECORD_NODE),
       offsetof(RECORD_NODE, next), "record_node_open() error\n", "record_node_open() error\n",
       "record free list is empty\n", "record_node_alloc err\n",
       OCRUTIL_KIND_OPS(record, RECORD_NODE)},
      {node_kind::rtf_record, "rtf_record", "RTF_RECORD_LIST", 400, sizeof(RTF_RECORD_NODE),
       offsetof(RTF_RECORD_NODE, next), "rtf_record_node_open() error\n",
       // a blank, not an underscore, after "rtf" in this one line
       "rtf record_node_open() error\n", "rtf record free list is empty\n",
       "rtf_record_node_alloc err\n", OCRUTIL_KIND_OPS(rtf_record, RTF_RECORD_NODE)},
      {node_kind::sblk_record, "sblk_record", "SBLK_RECORD_LIST", 400, sizeof(SBLK_RECORD_NODE),
       offsetof(SBLK_RECORD_NODE, next), "sblk_record_node_open() error\n",
       "sblk_record_node_open() error\n", "sblk record free list is empty\n",
       "sblk_record_node_alloc err\n", OCRUTIL_KIND_OPS(sblk_record, SBLK_RECORD_NODE)},
  }};
  return kinds;
}

#undef OCRUTIL_KIND_OPS

inline const kind_case &kind_of(node_kind kind) {
  return all_kinds()[static_cast<std::size_t>(kind)];
}

// The link a free record holds, read without knowing its type.
inline const void *link_of(const kind_case &k, const void *record) {
  const void *link;
  std::memcpy(&link, static_cast<const unsigned char *>(record) + k.next_offset, sizeof link);
  return link;
}

// The records on a pool's free list, sorted: equal snapshots mean the same
// records are free, whatever their order.
inline std::vector<const void *> free_set(const kind_case &k) {
  std::vector<const void *> out;
  for (const void *r = pool_testing::free_list_head(k.kind); r != nullptr; r = link_of(k, r)) {
    out.push_back(r);
    if (out.size() > static_cast<std::size_t>(k.capacity()))
      break; // a cycle; the comparison that follows fails
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Free records and banks of all nine pools.
struct pools_snapshot {
  std::array<std::vector<const void *>, node_kind_count> free;
  std::array<std::size_t, node_kind_count> banks{};
  bool operator==(const pools_snapshot &) const = default;
};

inline pools_snapshot snapshot() {
  pools_snapshot s;
  for (const kind_case &k : all_kinds()) {
    s.free[static_cast<std::size_t>(k.kind)] = free_set(k);
    s.banks[static_cast<std::size_t>(k.kind)] = pool_testing::banks(k.kind).size();
  }
  return s;
}

inline std::array<int, node_kind_count> free_counts() {
  std::array<int, node_kind_count> out{};
  for (const kind_case &k : all_kinds())
    out[static_cast<std::size_t>(k.kind)] = pool_testing::free_records(k.kind);
  return out;
}

inline int free_count(node_kind kind) { return pool_testing::free_records(kind); }

// A fresh bank table and empty pools for every test; everything the test
// left is closed afterwards, pools before banks.
class Pages : public ::testing::Test {
protected:
  void SetUp() override {
    mem_init_bank();
    for (const kind_case &k : all_kinds())
      k.close(); // forget any state an earlier suite left behind
    capture.clear();
  }
  void TearDown() override {
    os::testing::fail_allocation(0);
    for (const kind_case &k : all_kinds())
      k.close();
    mem_close_bank();
  }
  // Opens one bank in every pool, so that counts of free records are
  // defined and no later take opens a bank.
  void open_every_pool() {
    for (const kind_case &k : all_kinds())
      ASSERT_EQ(k.init(), 1) << k.name;
    capture.clear();
  }
  report_capture capture;
};

} // namespace ocrutil::test
