// Node pools: bank names and figures, free-list order, zero-fill on take,
// give-back, exhaustion and its trace lines, failed bank creation, close
// and reopen, for all nine kinds.

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "page_fixture.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

using Pools = Pages;

void *record_of(int handle, int index) { return mem_get_bank(handle, index, nullptr, 1); }

TEST_F(Pools, TenInitsOpenTenBanksNamedByTheirNumberAndAnEleventhFails) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    const int tally = bank_count();
    for (int n = 0; n < max_pool_banks; ++n) {
      EXPECT_EQ(k.init(), 1);
      EXPECT_EQ(free_count(k.kind), (n + 1) * k.per_bank);
    }
    const auto banks = pool_testing::banks(k.kind);
    ASSERT_EQ(banks.size(), 10u);
    for (int n = 0; n < max_pool_banks; ++n) {
      const BANK_INFO *info = mem_bank_info(banks[static_cast<std::size_t>(n)]);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(std::string(info->name), k.bank_prefix + std::to_string(n));
      EXPECT_EQ(info->record_size, static_cast<int>(k.record_size));
      EXPECT_EQ(info->record_count, k.per_bank);
    }
    EXPECT_EQ(bank_count(), tally + 10);
    EXPECT_TRUE(capture.traces.empty());
    // The eleventh opens nothing: the open is silent, init writes its line.
    EXPECT_EQ(k.init(), -1);
    EXPECT_EQ(capture.traces, trace_lines{k.init_line});
    EXPECT_EQ(k.open(), -1);
    EXPECT_EQ(capture.traces, trace_lines{k.init_line});
    EXPECT_EQ(free_count(k.kind), k.capacity());
    EXPECT_EQ(bank_count(), tally + 10);
    EXPECT_EQ(k.close(), 1);
    EXPECT_EQ(bank_count(), tally);
    EXPECT_TRUE(pool_testing::banks(k.kind).empty());
    EXPECT_EQ(free_count(k.kind), 0);
    capture.clear();
  }
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Pools, AnOpenReturnsTheHandleOfTheBankItThreaded) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    for (int n = 0; n < max_pool_banks; ++n) {
      SCOPED_TRACE(n);
      const int handle = k.open();
      const auto banks = pool_testing::banks(k.kind);
      ASSERT_EQ(banks.size(), static_cast<std::size_t>(n + 1));
      EXPECT_EQ(handle, banks.back());
      const BANK_INFO *info = mem_bank_info(handle);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(std::string(info->name), k.bank_prefix + std::to_string(n));
      // The bank just threaded is handed out first, from its top record.
      EXPECT_EQ(pool_testing::free_list_head(k.kind), record_of(handle, k.per_bank - 1));
      EXPECT_EQ(free_count(k.kind), (n + 1) * k.per_bank);
    }
    EXPECT_TRUE(capture.traces.empty());
    EXPECT_EQ(k.close(), 1);
  }
  EXPECT_TRUE(capture.messages.empty());
}

// A pool's bank keeps the record size exactly (every record size is a
// multiple of 4), so its chunks hold 32764 / size records.  On 32-bit
// builds the records have the engine's sizes and the figures are fixed.
TEST_F(Pools, PoolBanksCutTheirChunksByTheRecordSize) {
  const struct {
    node_kind kind;
    int record_size_32;
    int per_chunk_32;
  } figures[] = {
      {node_kind::block, 212, 154},      {node_kind::subblock, 276, 118},
      {node_kind::line, 96, 341},        {node_kind::word, 60, 546},
      {node_kind::character, 172, 190},  {node_kind::cpnt, 56, 585},
      {node_kind::record, 24, 1365},     {node_kind::rtf_record, 8, 4095},
      {node_kind::sblk_record, 48, 682},
  };
  static_assert(std::size(figures) == node_kind_count);
  for (const auto &f : figures) {
    const kind_case &k = kind_of(f.kind);
    SCOPED_TRACE(k.name);
    ASSERT_EQ(k.init(), 1);
    const BANK_INFO *info = mem_bank_info(pool_testing::banks(k.kind).back());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->record_size, static_cast<int>(k.record_size));
    EXPECT_EQ(info->records_per_chunk, static_cast<int>(32764 / k.record_size));
    if constexpr (sizeof(void *) == 4) {
      EXPECT_EQ(info->record_size, f.record_size_32);
      EXPECT_EQ(info->records_per_chunk, f.per_chunk_32);
    }
  }
}

TEST_F(Pools, TheFirstTakeOpensBankZeroAndHandsOutItsRecordsFromTheTopDown) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    void *first = k.take();
    ASSERT_NE(first, nullptr);
    const auto banks = pool_testing::banks(k.kind);
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(std::string(mem_bank_info(banks[0])->name), k.bank_prefix + std::string("0"));
    EXPECT_EQ(first, record_of(banks[0], k.per_bank - 1));
    EXPECT_EQ(k.take(), record_of(banks[0], k.per_bank - 2));
    EXPECT_EQ(k.take(), record_of(banks[0], k.per_bank - 3));
    EXPECT_EQ(free_count(k.kind), k.per_bank - 3);
  }
  EXPECT_TRUE(capture.traces.empty());
}

TEST_F(Pools, ANewBankIsHandedOutAheadOfTheRecordsAlreadyFree) {
  const kind_case &k = kind_of(node_kind::block);
  EXPECT_EQ(init_block(), 1);
  EXPECT_EQ(init_block(), 1);
  EXPECT_EQ(init_block(), 1);
  EXPECT_EQ(free_count(k.kind), 30);
  const auto banks = pool_testing::banks(k.kind);
  ASSERT_EQ(banks.size(), 3u);
  // Bank 2 was threaded last, so its records 9..0 come first, then bank
  // 1's, then bank 0's.
  for (int bank = 2; bank >= 0; --bank)
    for (int i = 9; i >= 0; --i)
      EXPECT_EQ(block_node_alloc(), record_of(banks[static_cast<std::size_t>(bank)], i))
          << bank << "/" << i;
  // All 30 are taken; the next take opens bank 3.
  BLOCK_NODE *next = block_node_alloc();
  ASSERT_EQ(pool_testing::banks(k.kind).size(), 4u);
  EXPECT_EQ(std::string(mem_bank_info(pool_testing::banks(k.kind)[3])->name), "BLOCK_LIST3");
  EXPECT_EQ(next, record_of(pool_testing::banks(k.kind)[3], 9));
}

TEST_F(Pools, ATakeZeroFillsTheRecordAGiveBackClearsNothingButNext2) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    void *record = k.take();
    ASSERT_NE(record, nullptr);
    const void *head = pool_testing::free_list_head(k.kind);
    std::memset(record, 0xA7, k.record_size);
    EXPECT_EQ(k.give(record), 1);
    EXPECT_EQ(pool_testing::free_list_head(k.kind), record);
    EXPECT_EQ(link_of(k, record), head);
    // Everything but the link (and a component's next2) keeps the engine's
    // bytes while the record is free.
    const auto *bytes = static_cast<const unsigned char *>(record);
    for (std::size_t i = 0; i < k.record_size; ++i) {
      const bool is_next = i >= k.next_offset && i < k.next_offset + sizeof(void *);
      const bool is_next2 = k.kind == node_kind::cpnt && i >= offsetof(CPNT_NODE, next2) &&
                            i < offsetof(CPNT_NODE, next2) + sizeof(void *);
      if (is_next2) {
        EXPECT_EQ(bytes[i], 0) << i;
      } else if (!is_next) {
        EXPECT_EQ(bytes[i], 0xA7) << i;
      }
    }
    // The same record comes back, zero-filled.
    EXPECT_EQ(k.take(), record);
    for (std::size_t i = 0; i < k.record_size; ++i)
      ASSERT_EQ(bytes[i], 0) << i;
  }
}

TEST_F(Pools, GivingBackNullChangesNothing) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    k.init();
    const void *head = pool_testing::free_list_head(k.kind);
    EXPECT_EQ(k.give(nullptr), -1);
    EXPECT_EQ(k.give(OCR_ALLOC_FAILED), -1);
    EXPECT_EQ(pool_testing::free_list_head(k.kind), head);
    EXPECT_EQ(free_count(k.kind), k.per_bank);
  }
}

TEST_F(Pools, AnExhaustedPoolWritesItsLineAndReturnsNull) {
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    std::vector<void *> taken;
    for (int i = 0; i < k.capacity(); ++i) {
      void *r = k.take();
      ASSERT_NE(r, nullptr) << i;
      taken.push_back(r);
    }
    EXPECT_EQ(pool_testing::banks(k.kind).size(), 10u);
    EXPECT_TRUE(capture.traces.empty());
    // Ten banks and an empty list: the open is silent, the take reports.
    EXPECT_EQ(k.take(), nullptr);
    EXPECT_EQ(capture.traces, trace_lines{k.empty_line});
    capture.clear();
    EXPECT_EQ(k.alloc(), OCR_ALLOC_FAILED);
    EXPECT_EQ(capture.traces, (trace_lines{k.empty_line, k.alloc_line}));
    capture.clear();
    EXPECT_EQ(k.init(), -1);
    EXPECT_EQ(capture.traces, trace_lines{k.init_line});
    capture.clear();
    // One given back is the next one out.
    EXPECT_EQ(k.give(taken[5]), 1);
    EXPECT_EQ(k.take(), taken[5]);
    EXPECT_EQ(k.close(), 1);
  }
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Pools, TheBlockPoolHoldsOneHundredRecords) {
  for (int i = 0; i < 100; ++i)
    ASSERT_NE(block_node_alloc(), nullptr) << i;
  EXPECT_TRUE(capture.traces.empty());
  EXPECT_EQ(block_node_alloc(), nullptr);
  EXPECT_EQ(capture.traces, trace_lines{"block free list is empty\n"});
  capture.clear();
  EXPECT_EQ(init_block(), -1);
  EXPECT_EQ(capture.traces, trace_lines{"block_node_open() error\n"});
}

TEST_F(Pools, ABankThatCannotBeCreatedIsReportedByOpenTakeAndInit) {
  // Every ordinary handle taken by the engine's own banks.
  for (int i = 1; i <= 63; ++i)
    ASSERT_EQ(mem_create_bank(("engine" + std::to_string(i)).c_str(), 4, 1), i);
  for (const kind_case &k : all_kinds()) {
    SCOPED_TRACE(k.name);
    capture.clear();
    EXPECT_EQ(k.take(), nullptr);
    EXPECT_EQ(capture.traces, (trace_lines{k.open_line, k.empty_line}));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Out of memory handle. (hd=64)"});
    capture.clear();
    EXPECT_EQ(k.alloc(), OCR_ALLOC_FAILED);
    EXPECT_EQ(capture.traces, (trace_lines{k.open_line, k.empty_line, k.alloc_line}));
    capture.clear();
    EXPECT_EQ(k.init(), -1);
    EXPECT_EQ(capture.traces, (trace_lines{k.open_line, k.init_line}));
    EXPECT_TRUE(pool_testing::banks(k.kind).empty());
  }
}

TEST_F(Pools, NoMemoryForABankIsReportedLikeNoHandle) {
  // The bank's first platform block (its chunk handles) cannot be had.
  os::testing::fail_allocation(1);
  EXPECT_EQ(line_node_alloc(), nullptr);
  EXPECT_EQ(capture.traces, (trace_lines{"line_node_open() error\n", "line free list is empty\n"}));
  EXPECT_EQ(capture.messages.size(), 1u);
  // The pool is still empty and opens normally once memory is back.
  EXPECT_TRUE(pool_testing::banks(node_kind::line).empty());
  EXPECT_NE(line_node_alloc(), nullptr);
  EXPECT_EQ(std::string(mem_bank_info(pool_testing::banks(node_kind::line)[0])->name),
            "LINE_LIST0");
}

TEST_F(Pools, CloseReleasesTheBanksAndTheNextTakeStartsAgainAtZero) {
  const int tally = bank_count();
  const long blocks = os::testing::live_blocks();
  for (int i = 0; i < 25; ++i)
    ASSERT_NE(block_node_alloc(), nullptr);
  ASSERT_EQ(pool_testing::banks(node_kind::block).size(), 3u);
  EXPECT_EQ(bank_count(), tally + 3);
  EXPECT_EQ(close_block(), 1);
  EXPECT_EQ(bank_count(), tally);
  EXPECT_EQ(os::testing::live_blocks(), blocks);
  EXPECT_EQ(pool_testing::free_list_head(node_kind::block), nullptr);
  // A second close has nothing to release.
  EXPECT_EQ(close_block(), 1);
  EXPECT_TRUE(capture.messages.empty());

  BLOCK_NODE *b = block_node_alloc();
  ASSERT_EQ(pool_testing::banks(node_kind::block).size(), 1u);
  const int h = pool_testing::banks(node_kind::block)[0];
  EXPECT_EQ(std::string(mem_bank_info(h)->name), "BLOCK_LIST0");
  EXPECT_EQ(b, record_of(h, 9));
  EXPECT_EQ(free_count(node_kind::block), 9);
}

TEST_F(Pools, ClosingOnePoolLeavesTheOthers) {
  CHAR_NODE *ch = char_node_alloc();
  CPNT_NODE *cp = cpnt_node_alloc();
  ASSERT_NE(ch, nullptr);
  ASSERT_NE(cp, nullptr);
  close_char();
  EXPECT_EQ(free_count(node_kind::cpnt), 9999);
  EXPECT_EQ(pool_testing::banks(node_kind::cpnt).size(), 1u);
  EXPECT_EQ(cpnt_node_free(cp), 1);
  EXPECT_EQ(free_count(node_kind::cpnt), 10000);
}

TEST_F(Pools, ClosingAfterTheBankTableWasClosedOnlyShowsMessages) {
  init_word();
  init_word();
  const auto banks = pool_testing::banks(node_kind::word);
  const std::vector<int> handles(banks.begin(), banks.end());
  mem_close_bank();
  capture.clear();
  EXPECT_EQ(close_word(), 1);
  std::vector<std::string> expected;
  for (int h : handles)
    expected.push_back("Invalid memory handle. (hd=" + std::to_string(h) + ")");
  EXPECT_EQ(capture.texts(), expected);
  EXPECT_TRUE(pool_testing::banks(node_kind::word).empty());
}

TEST_F(Pools, ABankOfThePoolsNameThatIsTooSmallIsNotThreaded) {
  // The engine made a bank under the block pool's first name, with records
  // far smaller than a block: threading it would write past its records.
  const int engine = mem_create_bank("BLOCK_LIST0", 8, 2);
  ASSERT_GT(engine, 0);
  // The engine's own bytes, which a pool that used the bank would hand out
  // and zero-fill (a whole block's worth, far past the bank's 16 bytes).
  auto *bytes = static_cast<unsigned char *>(record_of(engine, 0));
  ASSERT_EQ(static_cast<unsigned char *>(record_of(engine, 1)), bytes + 8);
  std::memset(bytes, 0xA5, 16);
  capture.clear();
  EXPECT_EQ(block_node_alloc(), nullptr);
  EXPECT_EQ(capture.traces,
            (trace_lines{"block_node_open() error\n", "block free list is empty\n"}));
  // Refused quietly: mem_create_bank handed back the existing bank, so no
  // message box was shown.
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_TRUE(pool_testing::banks(node_kind::block).empty());
  EXPECT_EQ(pool_testing::free_list_head(node_kind::block), nullptr);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(bytes[i], 0xA5) << i;
  // The engine's bank is still the engine's.
  EXPECT_NE(mem_bank_info(engine), nullptr);
  EXPECT_STREQ(mem_bank_info(engine)->name, "BLOCK_LIST0");
}

TEST_F(Pools, ABankOfThePoolsNameThatIsLargeEnoughIsUsed) {
  const int engine = mem_create_bank("CPNT_LIST0", static_cast<int>(sizeof(CPNT_NODE)), 10000 + 50);
  ASSERT_GT(engine, 0);
  CPNT_NODE *c = cpnt_node_alloc();
  EXPECT_EQ(c, record_of(engine, 9999));
  ASSERT_EQ(pool_testing::banks(node_kind::cpnt).size(), 1u);
  EXPECT_EQ(pool_testing::banks(node_kind::cpnt)[0], engine);
  EXPECT_EQ(free_count(node_kind::cpnt), 9999);
}

} // namespace
} // namespace ocrutil::test
