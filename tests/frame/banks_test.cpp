// Memory banks: chunk layout, addressing, special banks over image
// buffers, messages and both tallies, refusals, and every failure path.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/bank_runs.hpp"
#include "ocrutil/frame.h"
#include "platform/os.hpp"
#include "support/capture.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

class Banks : public ::testing::Test {
protected:
  void SetUp() override { mem_init_bank(); }
  void TearDown() override {
    os::testing::fail_allocation(0);
    mem_close_bank();
  }
  report_capture capture;
};

using texts = std::vector<std::string>;

TEST_F(Banks, InitReservesEntry64AndResetsOnlyTheBankCounter) {
  mem_create_bank("a", 4, 1);
  mem_free_bank(999); // the counter tallies calls: +1 -1
  mem_free_bank(999);
  EXPECT_EQ(read_tallies().banks, -1);
  mem_close_bank();
  void *outstanding = OCR_malloc(8);
  const int allocations = read_tallies().allocations;
  mem_init_bank();
  EXPECT_EQ(read_tallies(), (tallies{0, allocations})); // the allocation counter is never reset
  OCR_free(outstanding);
  const BANK_INFO *reserved = mem_bank_info(64);
  ASSERT_NE(reserved, nullptr);
  const BANK_INFO zero{};
  EXPECT_EQ(std::memcmp(reserved, &zero, sizeof zero), 0);
  // Neither range hands out 64.
  EXPECT_EQ(mem_create_bank("first", 4, 1), 1);
  EXPECT_EQ(mem_get_special_bank("image"), 65);
}

TEST_F(Banks, OrdinaryBankLayout) {
  struct layout_case {
    int size, count;
    int record_size, per_chunk, chunks, span;
  } const cases[] = {
      // 10 rounds to 12; 32764 / 12 = 2730 records per chunk; 5000 needs 2.
      {10, 5000, 12, 2730, 2, 32764},
      {1, 1, 4, 8191, 1, 32768},
      {32764, 3, 32764, 1, 3, 32768},
      {32763, 1, 32764, 1, 1, 32768},
      {sizeof(void *) == 4 ? 212 : 256, 10, sizeof(void *) == 4 ? 212 : 256,
       sizeof(void *) == 4 ? 154 : 127, 1, sizeof(void *) == 4 ? 154 * 212 + 4 : 127 * 256 + 4},
      {100, 327 * 3, 100, 327, 3, 32704},
  };
  for (const layout_case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " x " << c.count);
    const tallies before = read_tallies();
    const int h = mem_create_bank("layout", c.size, c.count);
    ASSERT_GE(h, 1);
    const BANK_INFO *info = mem_bank_info(h);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "layout");
    EXPECT_EQ(info->handle, h);
    EXPECT_EQ(info->record_size, c.record_size);
    EXPECT_EQ(info->record_count, c.count);
    EXPECT_NE(info->chunk_handles, nullptr);
    EXPECT_EQ(info->records_per_chunk, c.per_chunk);
    EXPECT_EQ(info->chunk_count, c.chunks);
    EXPECT_EQ(info->chunk_span, c.span);
    // Record i is in chunk i / per_chunk; each chunk starts a new block.
    for (int i : {0, c.per_chunk - 1, c.per_chunk, c.count - 1}) {
      if (i < 0 || i >= c.count)
        continue;
      auto *p = static_cast<unsigned char *>(mem_get_bank(h, i, nullptr, 1));
      EXPECT_EQ(p, info->chunk_table[i / c.per_chunk] + (i % c.per_chunk) * c.record_size) << i;
    }
    // Records start zeroed; the last byte of every record is writable.
    auto *last = static_cast<unsigned char *>(mem_get_bank(h, c.count - 1, nullptr, 1));
    EXPECT_EQ(last[c.record_size - 1], 0);
    last[c.record_size - 1] = 0xFF;
    EXPECT_EQ(read_tallies(), (tallies{before.banks + 1, before.allocations + 1}));
    EXPECT_EQ(mem_free_bank(h), 1);
    EXPECT_EQ(read_tallies(), before);
  }
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Banks, Record2730IsTheFirstOfTheSecondChunk) {
  const int h = mem_create_bank("tenbyte", 10, 5000);
  const BANK_INFO *info = mem_bank_info(h);
  EXPECT_EQ(mem_get_bank(h, 2730, nullptr, 1), info->chunk_table[1]);
  EXPECT_EQ(mem_get_bank(h, 2729, nullptr, 1), info->chunk_table[0] + 2729 * 12);
}

// The library's runs of records: each record of a run where mem_get_bank
// finds it, a run ending at its chunk's end or the bank's or the count,
// and none outside the bank or for a handle that names no bank.
TEST_F(Banks, RecordRunsAreMemGetBanksRecordsChunkByChunk) {
  const int h = mem_create_bank("tenbyte", 10, 5000); // 2730 records a chunk
  struct run_case {
    int index, count, records;
  };
  for (const run_case &c : {run_case{0, 5000, 2730}, run_case{2700, 10, 10}, run_case{2729, 2, 1},
                            run_case{2730, 5000, 2270}, run_case{4999, 1, 1}, run_case{5000, 1, 0},
                            run_case{-1, 3, 0}, run_case{7, 0, 0}}) {
    SCOPED_TRACE(c.index);
    const ocrutil::record_run run = ocrutil::records_from(h, c.index, c.count);
    ASSERT_EQ(run.records, c.records);
    for (int k = 0; k < run.records; ++k)
      ASSERT_EQ(run.first + run.stride * k, mem_get_bank(h, c.index + k, nullptr, 1)) << k;
  }
  EXPECT_EQ(ocrutil::records_from(h + 1, 0, 1).records, 0);
  EXPECT_EQ(ocrutil::records_from(OCR_BANK_RESERVED, 0, 1).records, 0);
}

TEST_F(Banks, AnExistingNameReturnsItsBankAndStillCounts) {
  const int h = mem_create_bank("same", 8, 100);
  const tallies before = read_tallies();
  EXPECT_EQ(mem_create_bank("same", 400, 9), h);
  EXPECT_EQ(read_tallies(), (tallies{before.banks + 1, before.allocations}));
  EXPECT_EQ(mem_bank_info(h)->record_size, 8); // first size and count kept
  EXPECT_EQ(mem_bank_info(h)->record_count, 100);
  EXPECT_NE(mem_create_bank("Same", 8, 100), h); // names are case-sensitive
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Banks, LongNamesAreKeptTo31CharactersAndFoundAgain) {
  const std::string long_name(40, 'n');
  const int h = mem_create_bank(long_name.c_str(), 4, 1);
  EXPECT_EQ(std::string(mem_bank_info(h)->name), std::string(31, 'n'));
  EXPECT_EQ(mem_create_bank(long_name.c_str(), 4, 1), h);
  const int s = mem_get_special_bank(long_name.c_str());
  EXPECT_EQ(mem_get_special_bank(long_name.c_str()), s);
}

TEST_F(Banks, FullTablesNameTheHandleWhereTheSearchStopped) {
  for (int i = 1; i <= 63; ++i)
    ASSERT_EQ(mem_create_bank(("b" + std::to_string(i)).c_str(), 4, 1), i);
  for (int i = 65; i <= 127; ++i)
    ASSERT_EQ(mem_get_special_bank(("s" + std::to_string(i)).c_str()), i);
  const tallies before = read_tallies();
  EXPECT_EQ(mem_create_bank("one more", 4, 1), -1);
  EXPECT_EQ(mem_get_special_bank("one more"), -1);
  EXPECT_EQ(capture.texts(),
            (texts{"Out of memory handle. (hd=64)", "Out of memory handle. (hd=128)"}));
  EXPECT_EQ(read_tallies(), (tallies{before.banks + 1, before.allocations}));
  EXPECT_EQ(capture.messages[0].caption, "Message");
  // A special bank cannot be had, so nothing is laid over an image.
  unsigned char image[16] = {};
  int handle = 0;
  capture.clear();
  EXPECT_EQ(TransferImageBufferToBank(image, "new image", 4, 4, &handle), 0);
  EXPECT_EQ(capture.texts(), texts{"Out of memory handle. (hd=128)"});
  EXPECT_EQ(handle, 0);
}

TEST_F(Banks, ABankOfNoRecordsCannotBeMade) {
  for (int count : {0, -3}) {
    capture.clear();
    const tallies before = read_tallies();
    const long live = os::testing::live_blocks();
    EXPECT_EQ(mem_create_bank("empty", 4, count), -1);
    EXPECT_EQ(capture.texts(), texts{"Not enough memory. (size=0)"});
    // The chunk table of 0 bytes is asked of OCR_malloc, which counts it.
    EXPECT_EQ(read_tallies(), (tallies{before.banks + 1, before.allocations + 1}));
    EXPECT_EQ(os::testing::live_blocks(), live);
    EXPECT_EQ(mem_bank_info(1), nullptr); // the entry stays free
  }
}

TEST_F(Banks, RecordSizesOutside1To32764AreRefusedBeforeAnyDivision) {
  for (int size : {0, -1, -4, 32765, 32768, 40000, INT32_MAX, INT32_MIN}) {
    capture.clear();
    const tallies before = read_tallies();
    EXPECT_EQ(mem_create_bank("bad size", size, 10), -1) << size;
    EXPECT_EQ(capture.texts(), texts{"Invalid record size. (size=" + std::to_string(size) + ")"});
    EXPECT_EQ(read_tallies(), (tallies{before.banks + 1, before.allocations}));
  }
  EXPECT_EQ(mem_create_bank("fine", 32764, 1), 1);
}

TEST_F(Banks, GetClampsToTheLastRecordAfterItsMessage) {
  const int h = mem_create_bank("hundred", 4, 100);
  auto *last = mem_get_bank(h, 99, nullptr, 1);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(capture.messages.empty());
  struct {
    int index, count;
    const char *message;
  } const cases[] = {{99, 2, "Access out of memory range. (offset=101)"},
                     {150, 1, "Access out of memory range. (offset=151)"},
                     {0, 101, "Access out of memory range. (offset=101)"}};
  for (const auto &c : cases) {
    capture.clear();
    EXPECT_EQ(mem_get_bank(h, c.index, nullptr, c.count), last);
    EXPECT_EQ(capture.texts(), texts{c.message});
  }
  // The count only serves the check: 0 records at the end are in range.
  capture.clear();
  EXPECT_EQ(mem_get_bank(h, 100, nullptr, 0), static_cast<unsigned char *>(last) + 4);
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Banks, EndAddressOfABankWhoseRecordsFillItsChunks) {
  // 8191 records of 4 bytes fill one chunk exactly; the end address is
  // just past the last record, not a look-up beyond the chunk table.
  const int h = mem_create_bank("exact", 4, 8191);
  auto *first = static_cast<unsigned char *>(mem_get_bank(h, 0, nullptr, 1));
  EXPECT_EQ(mem_get_bank(h, 8191, nullptr, 0), first + 8191 * 4);
}

TEST_F(Banks, NegativeArgumentsNeverReachOutsideTheBank) {
  const int h = mem_create_bank("neg", 4, 10);
  auto *last = mem_get_bank(h, 9, nullptr, 1);
  EXPECT_EQ(mem_get_bank(h, -1, nullptr, 1), nullptr);
  // A request that runs past the end gets the last record, whatever index
  // it starts at.
  EXPECT_EQ(mem_get_bank(h, -1, nullptr, 200), last);
  // A negative count cannot carry an index past the end: it is clamped.
  EXPECT_EQ(mem_get_bank(h, 10000, nullptr, -9995), last);
  EXPECT_EQ(mem_get_bank(h, 3, nullptr, -1), mem_get_bank(h, 3, nullptr, 1));
  int value = 7;
  EXPECT_EQ(mem_store_bank(h, -2, &value, 1), 0);
  EXPECT_EQ(mem_store_bank(h, 3, &value, -1), 0);
  // A null source copies nothing, but is refused for its range first.
  EXPECT_EQ(mem_store_bank(h, 3, nullptr, 1), 0);
  EXPECT_EQ(mem_store_bank(h, 9, nullptr, 5), 0);
  EXPECT_EQ(
      capture.texts(),
      (texts{"Access out of memory range. (offset=0)", "Access out of memory range. (offset=199)",
             "Access out of memory range. (offset=5)", "Access out of memory range. (offset=-1)",
             "Access out of memory range. (offset=2)", "Access out of memory range. (offset=14)"}));
  EXPECT_EQ(*static_cast<int *>(mem_get_bank(h, 3, nullptr, 1)), 0);
}

TEST_F(Banks, StoreCopiesWholeRecordsOrNothing) {
  const int h = mem_create_bank("store", 6, 100); // records of 8 bytes
  unsigned char source[3 * 8];
  for (unsigned i = 0; i < sizeof source; ++i)
    source[i] = static_cast<unsigned char>(i + 1);
  EXPECT_EQ(mem_store_bank(h, 10, source, 3), 1);
  EXPECT_EQ(std::memcmp(mem_get_bank(h, 10, nullptr, 3), source, sizeof source), 0);
  // Out of range: message, 0, and no byte of the bank changes.
  EXPECT_EQ(mem_store_bank(h, 99, source, 2), 0);
  EXPECT_EQ(mem_store_bank(h, 150, source, 1), 0);
  EXPECT_EQ(capture.texts(), (texts{"Access out of memory range. (offset=101)",
                                    "Access out of memory range. (offset=151)"}));
  auto *last = static_cast<unsigned char *>(mem_get_bank(h, 99, nullptr, 1));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(last[i], 0);
  EXPECT_EQ(mem_store_bank(h, 5, source, 0), 1); // nothing to copy
}

TEST_F(Banks, StoreAcrossChunksLandsInEachChunk) {
  // 1000-byte records, 32 per chunk: records 30..33 span two chunks.
  const int h = mem_create_bank("spanning", 1000, 100);
  std::vector<unsigned char> source(4 * 1000);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<unsigned char>(i / 1000 + 1);
  EXPECT_EQ(mem_store_bank(h, 30, source.data(), 4), 1);
  for (int r = 30; r < 34; ++r) {
    auto *p = static_cast<unsigned char *>(mem_get_bank(h, r, nullptr, 1));
    EXPECT_EQ(p[0], r - 29);
    EXPECT_EQ(p[999], r - 29);
  }
  EXPECT_EQ(static_cast<unsigned char *>(mem_get_bank(h, 34, nullptr, 1))[0], 0);
}

TEST_F(Banks, HandlesThatNameNoRecordsAreRefused) {
  mem_get_special_bank("no buffer yet"); // 65, nothing laid over it
  int value = 0;
  for (int h : {-5, 0, 1, 64, 65, 127, 128, 1000}) {
    capture.clear();
    const std::string text = "Not allocated handle. (hd=" + std::to_string(h) + ")";
    EXPECT_EQ(mem_get_bank(h, 0, nullptr, 1), nullptr) << h;
    EXPECT_EQ(mem_store_bank(h, 0, &value, 1), 0) << h;
    EXPECT_EQ(capture.texts(), (texts{text, text}));
  }
}

TEST_F(Banks, FreeAndInfoRefuseUnknownHandlesAndStillCount) {
  mem_get_special_bank("special");
  for (int h : {-1, 0, 1, 63, 66, 127, 128, 4096}) {
    capture.clear();
    const tallies before = read_tallies();
    EXPECT_EQ(mem_bank_info(h), nullptr) << h;
    EXPECT_EQ(mem_free_bank(h), -1) << h;
    const std::string text = "Invalid memory handle. (hd=" + std::to_string(h) + ")";
    EXPECT_EQ(capture.texts(), (texts{text, text}));
    EXPECT_EQ(read_tallies(), (tallies{before.banks - 1, before.allocations}));
  }
  // 64: accepted, nothing happens, the counter stays.
  capture.clear();
  const tallies before = read_tallies();
  EXPECT_EQ(mem_free_bank(64), 1);
  EXPECT_EQ(read_tallies(), before);
  EXPECT_NE(mem_bank_info(64), nullptr);
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Banks, SpecialBankOverAnImage) {
  std::vector<unsigned char> image(100 * 1000);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<unsigned char>(i * 7);
  const std::vector<unsigned char> original = image;
  const tallies before = read_tallies();
  int h = 0;
  ASSERT_EQ(TransferImageBufferToBank(image.data(), "page", 100, 1000, &h), 1);
  EXPECT_GE(h, 65);
  const BANK_INFO *info = mem_bank_info(h);
  EXPECT_STREQ(info->name, "page");
  EXPECT_EQ(info->record_size, 100);
  EXPECT_EQ(info->record_count, 1000);
  EXPECT_EQ(info->records_per_chunk, 327);
  EXPECT_EQ(info->chunk_count, 4); // 1000 / 327 + 1
  EXPECT_EQ(info->chunk_span, 32700);
  EXPECT_EQ(info->chunk_handles, nullptr);
  EXPECT_EQ(mem_get_bank(h, 500, nullptr, 1), image.data() + 50000);
  // The special bank's making is not counted; its chunk table is.
  EXPECT_EQ(read_tallies(), (tallies{before.banks, before.allocations + 1}));
  // Freeing it leaves the image alone and lowers the bank counter anyway.
  EXPECT_EQ(mem_free_bank(h), 1);
  EXPECT_EQ(image, original);
  EXPECT_EQ(read_tallies(), (tallies{before.banks - 1, before.allocations}));
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Banks, ChunkCountIsOneMoreThanTheWholeChunks) {
  std::vector<unsigned char> image(327 * 100 * 3);
  int h = 0;
  // 981 rows are exactly 3 chunks of 327; the count is still 4.
  ASSERT_EQ(TransferImageBufferToBank(image.data(), "exact", 100, 981, &h), 1);
  EXPECT_EQ(mem_bank_info(h)->chunk_count, 4);
  // Every row and the end address stay inside the image.
  EXPECT_EQ(mem_get_bank(h, 980, nullptr, 1), image.data() + 98000);
  EXPECT_EQ(mem_get_bank(h, 981, nullptr, 0), image.data() + 98100);
}

TEST_F(Banks, LayingASecondBufferReusesTheBank) {
  std::vector<unsigned char> first(64 * 10), second(32 * 20);
  int h1 = 0, h2 = 0;
  ASSERT_EQ(TransferImageBufferToBank(first.data(), "page", 64, 10, &h1), 1);
  const tallies before = read_tallies();
  const long live = os::testing::live_blocks();
  ASSERT_EQ(TransferImageBufferToBank(second.data(), "page", 32, 20, &h2), 1);
  EXPECT_EQ(h2, h1);
  // The old chunk table went back (-1) and a new one came (+1).
  EXPECT_EQ(read_tallies(), before);
  EXPECT_EQ(os::testing::live_blocks(), live);
  EXPECT_EQ(mem_get_bank(h1, 19, nullptr, 1), second.data() + 19 * 32);
  EXPECT_EQ(mem_bank_info(h1)->record_count, 20);
}

TEST_F(Banks, TransferRefusesSilently) {
  unsigned char image[64] = {};
  int h = -7;
  EXPECT_EQ(TransferImageBufferToBank(nullptr, "page", 8, 8, &h), 0);
  EXPECT_EQ(TransferImageBufferToBank(image, "page", 0, 8, &h), 0);
  EXPECT_EQ(TransferImageBufferToBank(image, "page", 8, 0, &h), 0);
  // Wider than a chunk: no record fits, refused before any division.
  EXPECT_EQ(TransferImageBufferToBank(image, "page", 32765, 1, &h), 0);
  EXPECT_EQ(h, -7);
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(mem_bank_info(65), nullptr); // no special bank was made
  capture.clear();
}

TEST_F(Banks, TransferWithoutAChunkTableReturns0AndNamesNoRecords) {
  std::vector<unsigned char> image(100 * 10);
  int h = 0;
  ASSERT_EQ(TransferImageBufferToBank(image.data(), "page", 100, 10, &h), 1);
  const long live = os::testing::live_blocks();
  os::testing::fail_allocation(1);
  EXPECT_EQ(TransferImageBufferToBank(image.data(), "page", 100, 10, &h), 0);
  // 10 rows of 100 bytes make one chunk: a table of one address.
  EXPECT_EQ(capture.texts(),
            texts{"OCR_malloc Fail (size=" + std::to_string(sizeof(void *)) + ")"});
  EXPECT_EQ(os::testing::live_blocks(), live - 1); // the old table was released
  capture.clear();
  EXPECT_EQ(mem_get_bank(h, 0, nullptr, 1), nullptr);
  EXPECT_EQ(capture.texts(), texts{"Not allocated handle. (hd=" + std::to_string(h) + ")"});
  // The bank stays in use under its name, with no buffer laid over it,
  // and the next transfer lays one again.
  const BANK_INFO *info = mem_bank_info(h);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name, "page");
  EXPECT_EQ(info->chunk_table, nullptr);
  EXPECT_EQ(info->record_count, 0);
  EXPECT_EQ(TransferImageBufferToBank(image.data(), "page", 100, 10, &h), 1);
  EXPECT_EQ(mem_get_bank(h, 3, nullptr, 1), image.data() + 300);
}

// Every platform allocation of a bank's creation in turn fails: the call
// returns -1, leaves the table and every block as they were, and moves the
// tallies by exactly what its calls did.
TEST_F(Banks, EveryFailedAllocationReleasesWhatWasMade) {
  // Records of 1000 bytes, 32 per chunk: 100 records need 4 chunks.  The
  // allocations are: chunk-handle block, chunk table, chunks 1 to 4.
  struct failure {
    int nth;
    const char *message;
    int allocation_delta;
  } const failures[] = {
      {1, "Not enough memory. (size=?)", 0},
      {2, "Not enough memory. (size=?)", +1},
      {3, "", 0},
      {4, "", 0},
      {6, "", 0},
  };
  // The messages give the engine's figure, 4 bytes a chunk; the chunk table
  // really asks OCR_malloc for one address a chunk.
  const std::string reported_size = "16";
  const std::string table_size = std::to_string(4 * sizeof(void *));
  for (const failure &f : failures) {
    SCOPED_TRACE(f.nth);
    capture.clear();
    const tallies before = read_tallies();
    const long live = os::testing::live_blocks();
    os::testing::fail_allocation(f.nth);
    EXPECT_EQ(mem_create_bank("chunky", 1000, 100), -1);
    os::testing::fail_allocation(0);
    EXPECT_EQ(os::testing::live_blocks(), live);
    EXPECT_EQ(read_tallies(), (tallies{before.banks + 1, before.allocations + f.allocation_delta}));
    std::string expected = f.message;
    if (auto q = expected.find('?'); q != std::string::npos)
      expected.replace(q, 1, reported_size);
    if (f.nth == 2)
      EXPECT_EQ(capture.texts(), (texts{"OCR_malloc Fail (size=" + table_size + ")", expected}));
    else if (expected.empty())
      EXPECT_TRUE(capture.messages.empty());
    else
      EXPECT_EQ(capture.texts(), texts{expected});
    EXPECT_EQ(mem_bank_info(1), nullptr);
  }
  // With no failure the same bank is made, and closing releases it all.
  const long live = os::testing::live_blocks();
  EXPECT_EQ(mem_create_bank("chunky", 1000, 100), 1);
  EXPECT_EQ(os::testing::live_blocks(), live + 6);
  mem_close_bank();
  EXPECT_EQ(os::testing::live_blocks(), live);
}

TEST_F(Banks, CloseFreesEveryBankThroughFree) {
  std::vector<unsigned char> image(16);
  int h = 0;
  mem_create_bank("one", 4, 10);
  mem_create_bank("two", 4, 10);
  TransferImageBufferToBank(image.data(), "img", 4, 4, &h);
  mem_get_special_bank("bare");
  const tallies before = read_tallies();
  EXPECT_EQ(mem_close_bank(), 1);
  // Four frees: bank counter -4; three chunk tables back.
  EXPECT_EQ(read_tallies(), (tallies{before.banks - 4, before.allocations - 3}));
  for (int handle : {1, 2, 65, 66})
    EXPECT_EQ(mem_bank_info(handle), nullptr);
  EXPECT_NE(mem_bank_info(64), nullptr);
  EXPECT_EQ(capture.texts(),
            (texts{"Invalid memory handle. (hd=1)", "Invalid memory handle. (hd=2)",
                   "Invalid memory handle. (hd=65)", "Invalid memory handle. (hd=66)"}));
}

TEST_F(Banks, AddressesStayValidWhileOtherBanksComeAndGo) {
  const int h = mem_create_bank("stable", 16, 50);
  auto *p = static_cast<unsigned char *>(mem_get_bank(h, 42, nullptr, 1));
  std::memcpy(p, "fixed place", 12);
  for (int i = 0; i < 20; ++i) {
    const int other = mem_create_bank(("other" + std::to_string(i)).c_str(), 500, 200);
    mem_free_bank(other);
  }
  EXPECT_EQ(mem_get_bank(h, 42, nullptr, 1), p);
  EXPECT_STREQ(reinterpret_cast<char *>(p), "fixed place");
}

} // namespace
} // namespace ocrutil::test
