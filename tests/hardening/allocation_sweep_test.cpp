// Allocation-failure sweeps: each scenario runs once to count the
// allocations it makes (N), then once for every k from 1 to N with the kth
// of them failing, then once more with none failing.  Two seams are swept:
// the platform's (every movable block, bank chunks and handle blocks
// included) and the counted memory's (OCR_malloc and OCR_realloc alone).
// Every run checks the documented result and messages of the failure it
// met, the two tallies, and that the platform holds as many live blocks as
// before; the last run must succeed and make the same allocations again.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codes/converter.hpp"
#include "frame/memory_seam.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "ocrutil/platform.h"
#include "ocrutil/profiles.h"
#include "page/page_fixture.hpp"
#include "page/tree.hpp"
#include "support/boxes.hpp"
#include "support/bytes.hpp"
#include "support/scratch_dir.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

struct seam_case {
  const char *name;
  void (*fail)(long nth, bool and_after) noexcept;
  long (*asked)() noexcept;
};

const seam_case platform_seam{"platform", os::testing::fail_allocation,
                              os::testing::allocations_asked};
const seam_case counted_seam{"counted", memory_testing::fail_counted_allocation,
                             memory_testing::counted_allocations_asked};

// One run of a scenario: k is the allocation that fails (0: none).  The
// scenario arms the seam around the calls under test, so that setting up
// and checking do not count.
struct sweep_run {
  const seam_case &seam;
  long k;
  long asked = 0;
  void arm() const { seam.fail(k, false); }
  void disarm() {
    asked = seam.asked();
    seam.fail(0, false);
  }
};

// What the allocations of one call are, in order, as seen by one seam.
enum class role {
  handle_block, // a bank's chunk-handle block (platform only)
  chunk_table,  // a bank's chunk table (OCR_malloc)
  chunk,        // a bank chunk (platform only)
  counted,      // any other OCR_malloc or OCR_realloc
};

// The allocations of mem_create_bank for a bank of `chunks` chunks.
std::vector<role> bank_roles(const seam_case &seam, int chunks) {
  if (&seam == &counted_seam)
    return {role::chunk_table};
  std::vector<role> roles{role::handle_block, role::chunk_table};
  roles.insert(roles.end(), static_cast<std::size_t>(chunks), role::chunk);
  return roles;
}

// The messages of a bank creation that failed at `failed`, and how much the
// failure leaves on the allocation counter.
struct bank_failure {
  std::vector<std::string> messages;
  int allocations_left;
};

bank_failure bank_failure_of(role failed, int chunks) {
  const std::string not_enough = "Not enough memory. (size=" + std::to_string(4 * chunks) + ")";
  const std::string table_size = std::to_string(chunks * static_cast<int>(sizeof(void *)));
  switch (failed) {
  case role::handle_block: return {{not_enough}, 0};
  case role::chunk_table: return {{"OCR_malloc Fail (size=" + table_size + ")", not_enough}, 1};
  default: return {{}, 0};
  }
}

// Chunks of an ordinary bank of `count` records of `size` bytes.
int chunks_of(std::size_t size, int count) {
  const int rounded = static_cast<int>((size + 3) / 4 * 4);
  const int per_chunk = OCR_BANK_CHUNK_BYTES / rounded;
  return (count + per_chunk - 1) / per_chunk;
}

class AllocationSweep : public Pages {
protected:
  void TearDown() override {
    memory_testing::fail_counted_allocation(0);
    Pages::TearDown();
  }

  // Runs the sweep over one seam; returns N.
  long sweep(const seam_case &seam, const std::function<void(sweep_run &)> &scenario) {
    const long live = os::testing::live_blocks();
    sweep_run counting{seam, 0};
    scenario(counting);
    EXPECT_EQ(os::testing::live_blocks(), live) << seam.name << ": the counting run leaked";
    const long n = counting.asked;
    EXPECT_GT(n, 0) << seam.name << ": the scenario allocates nothing";
    for (long k = 1; k <= n && !HasFatalFailure(); ++k) {
      SCOPED_TRACE(std::string(seam.name) + " allocation " + std::to_string(k) + " of " +
                   std::to_string(n) + " fails");
      capture.clear();
      sweep_run run{seam, k};
      scenario(run);
      EXPECT_GE(run.asked, k) << "the run stopped before its failing allocation";
      EXPECT_EQ(os::testing::live_blocks(), live) << "a platform block leaked";
    }
    capture.clear();
    sweep_run again{seam, 0};
    scenario(again);
    EXPECT_EQ(again.asked, n) << seam.name << ": the repeat allocates differently";
    EXPECT_EQ(os::testing::live_blocks(), live) << seam.name << ": the repeat leaked";
    std::printf("[ sweep    ] %s: %s seam, %ld allocations\n",
                ::testing::UnitTest::GetInstance()->current_test_info()->name(), seam.name, n);
    return n;
  }

  // Sweeps both seams; `expected`, when not 0, is the number of
  // allocations the scenario must make on each.
  void sweep_both(const std::function<void(sweep_run &)> &scenario, std::size_t expected = 0) {
    for (const seam_case *seam : {&platform_seam, &counted_seam}) {
      const long n = sweep(*seam, scenario);
      if (expected != 0) {
        EXPECT_EQ(n, static_cast<long>(expected)) << seam->name << ": allocations of other roles";
      }
    }
  }
};

TEST_F(AllocationSweep, BankOverSeveralChunks) {
  // 7000 records of 12 bytes: 2730 to a chunk, 3 chunks.
  constexpr int record_size = 10, record_count = 7000, chunks = 3;
  ASSERT_EQ(chunks_of(record_size, record_count), chunks);
  int first_handle = 0;
  sweep_both([&](sweep_run &run) {
    const std::vector<role> roles = bank_roles(run.seam, chunks);
    const tallies before = read_tallies();
    run.arm();
    const int handle = mem_create_bank("sweep", record_size, record_count);
    run.disarm();
    if (run.k == 0) {
      ASSERT_GT(handle, 0);
      if (first_handle == 0)
        first_handle = handle;
      EXPECT_EQ(handle, first_handle) << "a failed creation kept its table entry";
      EXPECT_TRUE(capture.messages.empty());
      // Every record is there, zero-filled, the last one included.
      auto *last = static_cast<unsigned char *>(mem_get_bank(handle, record_count - 1, nullptr, 1));
      ASSERT_NE(last, nullptr);
      EXPECT_TRUE(all_zero(last, 12));
      EXPECT_EQ(mem_free_bank(handle), 1);
      EXPECT_EQ(read_tallies().banks, before.banks);
      EXPECT_EQ(read_tallies().allocations, before.allocations);
      return;
    }
    ASSERT_LE(static_cast<std::size_t>(run.k), roles.size());
    const bank_failure expected =
        bank_failure_of(roles[static_cast<std::size_t>(run.k - 1)], chunks);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(capture.texts(), expected.messages);
    EXPECT_EQ(read_tallies().banks, before.banks + 1);
    EXPECT_EQ(read_tallies().allocations, before.allocations + expected.allocations_left);
  });
}

TEST_F(AllocationSweep, SpecialBankTransfers) {
  // Two buffers laid over one special bank in turn: 100 rows of 100 bytes
  // (327 rows a chunk: a chunk table of 1 entry) and 100 rows of 3000
  // bytes (10 rows a chunk: 11 entries, one more than the whole chunks).
  struct layout {
    std::uint16_t width, rows;
    int table_entries;
  };
  const std::array<layout, 2> layouts{{{100, 100, 1}, {3000, 100, 11}}};
  std::vector<unsigned char> first(100 * 100), second(3000 * 100);
  const std::array<unsigned char *, 2> buffers{first.data(), second.data()};
  sweep_both([&](sweep_run &run) {
    const tallies before = read_tallies();
    int handle = 0;
    std::array<int, 2> results{};
    run.arm();
    for (std::size_t i = 0; i < layouts.size(); ++i)
      results[i] = TransferImageBufferToBank(buffers[i], "sweep page", layouts[i].width,
                                             layouts[i].rows, &handle);
    run.disarm();
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      const bool fails = run.k == static_cast<long>(i) + 1;
      EXPECT_EQ(results[i], fails ? 0 : 1) << "transfer " << i;
      if (fails)
        messages.push_back("OCR_malloc Fail (size=" +
                           std::to_string(layouts[i].table_entries * sizeof(void *)) + ")");
    }
    EXPECT_EQ(capture.texts(), messages);
    ASSERT_EQ(handle, OCR_BANK_RESERVED + 1);
    capture.clear();
    if (run.k == 2) {
      // The failed transfer leaves the bank naming no records.
      EXPECT_EQ(mem_get_bank(handle, 0, nullptr, 1), nullptr);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"Not allocated handle. (hd=65)"});
    } else {
      EXPECT_EQ(mem_get_bank(handle, 50, nullptr, 1), second.data() + 50 * 3000);
    }
    EXPECT_EQ(mem_free_bank(handle), 1);
    // Freeing a special bank lowers the bank tally; a failed OCR_malloc
    // stays on the allocation tally for good.
    EXPECT_EQ(read_tallies().banks, before.banks - 1);
    EXPECT_EQ(read_tallies().allocations, before.allocations + (run.k == 0 ? 0 : 1));
  });
}

// Takes records of one kind until its pool has opened `banks` banks, then
// gives them all back and closes the pool.
void sweep_pool(const kind_case &kind, int banks, sweep_run &run, report_capture &capture) {
  const int chunks = chunks_of(kind.record_size, kind.per_bank);
  std::vector<role> roles;
  for (int b = 0; b < banks; ++b) {
    const std::vector<role> bank = bank_roles(run.seam, chunks);
    roles.insert(roles.end(), bank.begin(), bank.end());
  }
  const std::size_t per_bank_roles = roles.size() / static_cast<std::size_t>(banks);
  const tallies before = read_tallies();
  const int wanted = kind.per_bank * (banks - 1) + 1;
  std::vector<void *> taken;
  void *failed = nullptr;
  run.arm();
  while (static_cast<int>(taken.size()) < wanted) {
    void *node = kind.alloc();
    if (node == OCR_ALLOC_FAILED) {
      failed = node;
      break;
    }
    taken.push_back(node);
  }
  run.disarm();
  const auto opened = static_cast<int>(pool_testing::banks(kind.kind).size());
  if (run.k == 0) {
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(opened, banks);
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_TRUE(capture.traces.empty());
  } else {
    const auto at = static_cast<std::size_t>(run.k - 1);
    const int failing_bank = static_cast<int>(at / per_bank_roles);
    const bank_failure expected = bank_failure_of(roles[at], chunks);
    EXPECT_EQ(failed, OCR_ALLOC_FAILED);
    EXPECT_EQ(static_cast<int>(taken.size()), kind.per_bank * failing_bank);
    EXPECT_EQ(opened, failing_bank);
    EXPECT_EQ(pool_testing::free_records(kind.kind), 0);
    EXPECT_EQ(capture.texts(), expected.messages);
    EXPECT_EQ(capture.traces, (trace_lines{kind.open_line, kind.empty_line, kind.alloc_line}));
    EXPECT_EQ(run.asked, run.k) << "the pool went on opening banks after a failure";
  }
  for (void *node : taken)
    EXPECT_EQ(kind.release(node), 1);
  EXPECT_EQ(pool_testing::free_records(kind.kind), kind.per_bank * opened);
  kind.close();
  // Once the pool is closed, only the failed creation's count is left on
  // the bank tally, and a failed OCR_malloc of a chunk table on the other.
  const int left =
      run.k == 0
          ? 0
          : bank_failure_of(roles[static_cast<std::size_t>(run.k - 1)], chunks).allocations_left;
  EXPECT_EQ(read_tallies().banks, before.banks + (run.k == 0 ? 0 : 1));
  EXPECT_EQ(read_tallies().allocations, before.allocations + left);
}

TEST_F(AllocationSweep, PoolsOpeningAcrossBanks) {
  // Blocks: three banks of one chunk each; components: two banks of many
  // chunks each.
  for (const auto &[kind, banks] :
       {std::pair{node_kind::block, 3}, std::pair{node_kind::cpnt, 2}}) {
    SCOPED_TRACE(kind_of(kind).name);
    sweep_both([&](sweep_run &run) { sweep_pool(kind_of(kind), banks, run, capture); });
  }
}

// Banks the pools have opened since `before` was taken.
int opened_total(const std::array<std::size_t, node_kind_count> &before) {
  int opened = 0;
  for (const kind_case &k : all_kinds())
    opened += static_cast<int>(pool_testing::banks(k.kind).size() -
                               before[static_cast<std::size_t>(k.kind)]);
  return opened;
}

// Takes every free record of every pool, so that the next take of any kind
// opens a bank.
std::vector<std::pair<const kind_case *, void *>> drain_pools() {
  std::vector<std::pair<const kind_case *, void *>> held;
  for (const kind_case &k : all_kinds())
    for (int n = pool_testing::free_records(k.kind); n > 0; --n)
      held.emplace_back(&k, k.take());
  return held;
}

TEST_F(AllocationSweep, DuplicateBlockOfAPageTree) {
  // Every pool is empty when the copy starts, so each kind the copy takes
  // opens a bank on its first take; a failed copy gives back every node it
  // took, leaving the opened banks' records all free.
  sweep_both([&](sweep_run &run) {
    const tallies at_start = read_tallies();
    bool malloc_failed = false;
    tree_builder builder;
    BLOCK_NODE *source = builder.block();
    BLOCK_NODE *reference = duplicate_block(source);
    ASSERT_NE(reference, nullptr);
    const auto held = drain_pools();
    const std::array<int, node_kind_count> free_before = free_counts();
    std::array<std::size_t, node_kind_count> banks_before{};
    for (const kind_case &k : all_kinds())
      banks_before[static_cast<std::size_t>(k.kind)] = pool_testing::banks(k.kind).size();
    const tallies before = read_tallies();
    capture.clear();

    run.arm();
    BLOCK_NODE *copy = duplicate_block(source);
    run.disarm();

    expect_same_block(source, reference); // the source is never touched
    if (run.k == 0) {
      ASSERT_NE(copy, nullptr);
      expect_same_block(source, copy);
      EXPECT_TRUE(capture.messages.empty());
      EXPECT_EQ(read_tallies().banks, before.banks + opened_total(banks_before));
      EXPECT_EQ(block_free(copy), 1);
    } else {
      EXPECT_EQ(copy, nullptr);
      for (const kind_case &k : all_kinds()) {
        const auto i = static_cast<std::size_t>(k.kind);
        const auto opened = static_cast<int>(pool_testing::banks(k.kind).size() - banks_before[i]);
        EXPECT_EQ(free_count(k.kind), free_before[i] + k.per_bank * opened) << k.name;
      }
      // The failing take names its kind on the trace channel; the bank's
      // messages are those of its failing allocation.
      ASSERT_GE(capture.traces.size(), 3u);
      const std::vector<std::string> last(capture.traces.end() - 3, capture.traces.end());
      bool named = false;
      for (const kind_case &k : all_kinds())
        named = named || last == trace_lines{k.open_line, k.empty_line, k.alloc_line};
      EXPECT_TRUE(named) << last[0] << last[1] << last[2];
      const std::vector<std::string> texts = capture.texts();
      malloc_failed = !texts.empty() && texts[0].starts_with("OCR_malloc Fail (size=");
      EXPECT_LE(texts.size(), 2u);
      if (!texts.empty()) {
        EXPECT_TRUE(texts.back().starts_with("Not enough memory. (size=")) << texts.back();
      }
      // Each bank opened stays open; the failed creation counts too.
      EXPECT_EQ(read_tallies().banks, before.banks + opened_total(banks_before) + 1);
    }
    for (const auto &[k, record] : held)
      k->give(record);
    EXPECT_EQ(block_free(reference), 1);
    EXPECT_EQ(block_free(source), 1);
    for (const kind_case &k : all_kinds())
      k.close();
    // With every pool closed, a failure leaves its creation call on the
    // bank tally and a failed chunk table on the allocation tally.
    EXPECT_EQ(read_tallies().banks, at_start.banks + (run.k == 0 ? 0 : 1));
    EXPECT_EQ(read_tallies().allocations, at_start.allocations + (malloc_failed ? 1 : 0));
  });
}

TEST_F(AllocationSweep, InitCodeConverter) {
  // Two small tables: 100 entries of BIG5 to GB (the first, BIG5 0xA140,
  // maps to GB 0xB0A1), 60 of GB to BIG5.
  scratch_dir dir("sweep-tables");
  std::vector<unsigned char> big5(200), gb(120);
  big5[0] = 0xA1;
  big5[1] = 0xB0;
  dir.write("big5gb.tbx", big5);
  dir.write("gbbig5.tbx", gb);
  sweep_both([&](sweep_run &run) {
    const tallies before = read_tallies();
    run.arm();
    const int loaded = init_code_converter(dir.prefix().c_str());
    run.disarm();
    std::uint16_t converted = 0;
    const int found = BIG5_to_GB(0xA140, &converted);
    EXPECT_EQ(converter_reference_count(), 1);
    if (run.k == 0) {
      EXPECT_EQ(loaded, 1);
      EXPECT_TRUE(capture.messages.empty());
    } else {
      EXPECT_EQ(loaded, -1);
      EXPECT_EQ(capture.texts(),
                std::vector<std::string>{
                    "OCR_malloc Fail (size=" + std::string(run.k == 1 ? "200" : "120") + ")"});
    }
    // A table loaded before the failure is kept.
    EXPECT_EQ(found, run.k == 1 ? 0 : 1);
    if (run.k != 1) {
      EXPECT_EQ(converted, 0xB0A1);
    }
    EXPECT_EQ(close_code_converter(), 1);
    EXPECT_EQ(converter_reference_count(), 0);
    EXPECT_EQ(read_tallies().allocations, before.allocations + (run.k == 0 ? 0 : 1));
  });
}

TEST_F(AllocationSweep, FormattedOutput) {
  scratch_dir dir("sweep-fprintf");
  const std::string path = dir.file("out.txt");
  constexpr const char *format = "page %d of %s\n"; // 14 bytes: a scratch buffer of 46
  sweep_both([&](sweep_run &run) {
    const tallies before = read_tallies();
    FILE *stream = OCR_fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    run.arm();
    const int written = OCR_fprintf(stream, format, 3, "ten");
    run.disarm();
    ASSERT_EQ(OCR_fclose(stream), 0);
    const std::vector<unsigned char> text = dir.read("out.txt");
    if (run.k == 0) {
      EXPECT_EQ(written, 1); // what writing the last piece, "\n", gave
      EXPECT_EQ(std::string(text.begin(), text.end()), "page 3 of ten\n");
      EXPECT_EQ(read_tallies().allocations, before.allocations);
    } else {
      EXPECT_EQ(written, -1);
      EXPECT_TRUE(text.empty());
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=46)"});
      EXPECT_EQ(read_tallies().allocations, before.allocations + 1);
    }
  });
}

TEST_F(AllocationSweep, GrowingACountedBlock) {
  // A failed resize leaves the old block the caller's, content and all.
  sweep_both([&](sweep_run &run) {
    const tallies before = read_tallies();
    run.arm();
    auto *block = static_cast<unsigned char *>(OCR_malloc(100));
    unsigned char *grown = nullptr;
    if (block != nullptr) {
      std::memset(block, 0x3C, 100);
      grown = static_cast<unsigned char *>(OCR_realloc(block, 5000));
    }
    run.disarm();
    if (run.k == 1) {
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=100)"});
    } else if (run.k == 2) {
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(grown, nullptr);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_realloc Fail (size=5000)"});
      EXPECT_EQ(block[99], 0x3C);
      OCR_free(block);
    } else {
      ASSERT_NE(grown, nullptr);
      EXPECT_EQ(grown[99], 0x3C);
      EXPECT_TRUE(all_zero(grown + 100, 4900));
      OCR_free(grown);
    }
    EXPECT_EQ(read_tallies().allocations, before.allocations + (run.k == 1 ? 1 : 0));
  });
}

// What each allocation of a profile call is for, in the order the call
// makes them: the test names them, and a failure is read from its role.
enum class profile_role {
  scratch_copy,   // binimg_profile's copy of the rectangle
  working_array,  // a profile, run or weight array of the method
  cut_pos_resize, // the caller's cut_pos resized for the cuts
  cut_type_resize // then cut_type
};

struct profile_allocation {
  const char *what;
  profile_role role;
  int bytes;
};

bool is_resize(const profile_allocation &a) {
  return a.role == profile_role::cut_pos_resize || a.role == profile_role::cut_type_resize;
}

// The message the allocator shows when the allocation fails.
std::string failure_message(const profile_allocation &a) {
  return std::string(is_resize(a) ? "OCR_realloc" : "OCR_malloc") +
         " Fail (size=" + std::to_string(a.bytes) + ")";
}

// A failed OCR_malloc stays on the allocation tally; a failed resize does
// not.
int tally_left(const profile_allocation &a) { return is_resize(a) ? 0 : 1; }

// A page of 4 bytes by 4 rows with ink in columns 2-5, 10-13 and 20-23 of
// every row: three runs of columns, two cuts (6 and 14) between them.
const std::vector<unsigned char> &three_runs() {
  static const std::vector<unsigned char> page{0x3C, 0x3C, 0x0F, 0x00, 0x3C, 0x3C, 0x0F, 0x00,
                                               0x3C, 0x3C, 0x0F, 0x00, 0x3C, 0x3C, 0x0F, 0x00};
  return page;
}

TEST_F(AllocationSweep, ProjectionProfileArrays) {
  // The profile holds x1 + 2 = 33 entries; the run arrays room for 16
  // runs each; two cuts grow the caller's arrays from 6 to 8 bytes.
  const std::vector<profile_allocation> allocations{
      {"the profile", profile_role::working_array, 33 * 4},
      {"the run starts", profile_role::working_array, 16 * 4},
      {"the run ends", profile_role::working_array, 16 * 4},
      {"cut_pos", profile_role::cut_pos_resize, 2 * 4},
      {"cut_type", profile_role::cut_type_resize, 2 * 4},
  };
  const BOX box{0, 0, 31, 3};
  const auto scenario = [&](sweep_run &run) {
    const tallies before = read_tallies();
    auto *pos = static_cast<std::int16_t *>(OCR_malloc(6));
    auto *type = static_cast<std::int16_t *>(OCR_malloc(6));
    ASSERT_TRUE(pos != nullptr && type != nullptr);
    pos[0] = 77;
    CUT_LIST result{-5, pos, type};
    run.arm();
    const int made =
        img_profile(three_runs().data(), 4, box, OCR_DIRECTION_VERTICAL, &result, 50, 0);
    run.disarm();
    int left = 0;
    if (run.k == 0) {
      EXPECT_EQ(made, 1);
      ASSERT_EQ(result.cut_count, 2);
      EXPECT_EQ(result.cut_pos[0], 6);
      EXPECT_EQ(result.cut_pos[1], 14);
      EXPECT_TRUE(capture.messages.empty());
    } else {
      ASSERT_LE(static_cast<std::size_t>(run.k), allocations.size());
      const profile_allocation &failed = allocations[static_cast<std::size_t>(run.k - 1)];
      SCOPED_TRACE(failed.what);
      left = tally_left(failed);
      EXPECT_EQ(made, 0);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{failure_message(failed)});
      switch (failed.role) {
      case profile_role::working_array:
        // The result is untouched.
        EXPECT_EQ(result.cut_count, -5);
        EXPECT_EQ(result.cut_pos, pos);
        EXPECT_EQ(result.cut_type, type);
        EXPECT_EQ(pos[0], 77);
        break;
      case profile_role::cut_pos_resize:
        // No cut, both arrays still the caller's blocks, neither moved.
        EXPECT_EQ(result.cut_count, 0);
        EXPECT_EQ(result.cut_pos, pos);
        EXPECT_EQ(result.cut_type, type);
        break;
      case profile_role::cut_type_resize:
        // No cut; cut_pos may have moved with its resize, cut_type not.
        EXPECT_EQ(result.cut_count, 0);
        EXPECT_EQ(result.cut_type, type) << "the failed resize moved cut_type";
        break;
      case profile_role::scratch_copy: ADD_FAILURE() << "img_profile makes no copy"; break;
      }
    }
    ASSERT_NE(result.cut_pos, nullptr);
    ASSERT_NE(result.cut_type, nullptr);
    OCR_free(result.cut_pos);
    OCR_free(result.cut_type);
    EXPECT_EQ(read_tallies().allocations, before.allocations + left);
  };
  sweep_both(scenario, allocations.size());
}

TEST_F(AllocationSweep, CutFinderArrays) {
  // Method 2 over the same page in a special bank.  The box's last scratch
  // position is 31, so every working array and the cut arrays (null on
  // entry, made by the resize) hold 31 + 32 = 63 entries.
  std::vector<unsigned char> pixels = three_runs();
  int handle = 0;
  ASSERT_EQ(TransferImageBufferToBank(pixels.data(), "sweep cuts", 4, 4, &handle), 1);
  const IMAGE_INFO image{handle, 3};
  const BOX box{0, 0, 31, 3};
  constexpr int entries = 63;
  const std::vector<profile_allocation> allocations{
      {"the scratch copy", profile_role::scratch_copy, 4 * 4},
      {"the ink", profile_role::working_array, entries * 4},
      {"the continuity", profile_role::working_array, entries * 4},
      {"the cost", profile_role::working_array, entries * 4},
      {"the margins", profile_role::working_array, entries * 2},
      {"cut_pos", profile_role::cut_pos_resize, entries * 2},
      {"cut_type", profile_role::cut_type_resize, entries * 2},
  };
  std::vector<std::int16_t> found;
  const auto scenario = [&](sweep_run &run) {
    const tallies before = read_tallies();
    CUT_LIST result{-5, nullptr, nullptr};
    run.arm();
    const int made = binimg_profile(&image, box, OCR_DIRECTION_VERTICAL, 2, &result, 0);
    run.disarm();
    int left = 0;
    if (run.k == 0) {
      EXPECT_EQ(made, 1);
      ASSERT_GT(result.cut_count, 0);
      const std::vector<std::int16_t> cuts(result.cut_pos, result.cut_pos + result.cut_count);
      if (found.empty())
        found = cuts;
      EXPECT_EQ(cuts, found) << "the repeat found other cuts";
      EXPECT_TRUE(capture.messages.empty());
    } else {
      ASSERT_LE(static_cast<std::size_t>(run.k), allocations.size());
      const profile_allocation &failed = allocations[static_cast<std::size_t>(run.k - 1)];
      SCOPED_TRACE(failed.what);
      left = tally_left(failed);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{failure_message(failed)});
      if (failed.role == profile_role::scratch_copy) {
        EXPECT_EQ(made, 0); // no copy: the result is untouched
        EXPECT_EQ(result.cut_count, -5);
      } else {
        EXPECT_EQ(made, 1); // a failure inside the method: no cut
        EXPECT_EQ(result.cut_count, 0);
      }
      // Only a failure after cut_pos was made leaves a block.
      EXPECT_EQ(result.cut_pos != nullptr, failed.role == profile_role::cut_type_resize);
      EXPECT_EQ(result.cut_type, nullptr);
    }
    // Arrays made by OCR_realloc were never counted, so each one released
    // takes 1 off the tally.
    int released = 0;
    for (std::int16_t *array : {result.cut_pos, result.cut_type})
      if (array != nullptr) {
        OCR_free(array);
        ++released;
      }
    EXPECT_EQ(read_tallies().allocations, before.allocations + left - released);
  };
  sweep_both(scenario, allocations.size());
  EXPECT_EQ(mem_free_bank(handle), 1);
}

TEST_F(AllocationSweep, BoundaryProjection) {
  // Row 3 of a page of 4 bytes by 8 rows has ink in columns 4-18.  One
  // component over columns 2-20, rows 0-7, is cut at column 10; each piece
  // shrinks to its ink with a projection of its 2 bytes of columns.  A
  // piece whose projection cannot be had keeps its columns (its rows are
  // already found).
  std::vector<unsigned char> pixels(32);
  pixels[12] = 0x0F;
  pixels[13] = 0xFF;
  pixels[14] = 0xE0;
  int handle = 0;
  ASSERT_EQ(TransferImageBufferToBank(pixels.data(), "sweep boundary", 4, 8, &handle), 1);
  const IMAGE_INFO image{handle, 3};
  open_every_pool();
  // The pieces are tightened first's, then second's; each takes one
  // projection.
  enum class piece { first, second };
  const std::array<piece, 2> projections{piece::first, piece::second};
  const auto scenario = [&](sweep_run &run) {
    const tallies before = read_tallies();
    const auto failed = [&](piece p) {
      return run.k != 0 && projections[static_cast<std::size_t>(run.k - 1)] == p;
    };
    CHAR_NODE *first = char_alloc();
    CHAR_NODE *second = char_alloc();
    CPNT_NODE *c = cpnt_alloc();
    ASSERT_TRUE(first != OCR_ALLOC_FAILED && second != OCR_ALLOC_FAILED && c != OCR_ALLOC_FAILED);
    c->image_rect = c->layout_rect = SPAN_RECT{2, 20, 0, 7};
    first->cpnt_list = c;
    run.arm();
    const int moved =
        UpdateBoundaryBetweenCharacters(&image, first, second, 10, OCR_DIRECTION_HORIZONTAL);
    run.disarm();
    EXPECT_EQ(moved, 1);
    ASSERT_NE(first->cpnt_list, nullptr);
    ASSERT_NE(second->cpnt_list, nullptr);
    const SPAN_RECT left = first->cpnt_list->image_rect;
    const SPAN_RECT right = second->cpnt_list->image_rect;
    ASSERT_LE(run.k, static_cast<long>(projections.size()));
    const SPAN_RECT left_expected =
        failed(piece::first) ? SPAN_RECT{2, 10, 3, 3} : SPAN_RECT{4, 10, 3, 3};
    const SPAN_RECT right_expected =
        failed(piece::second) ? SPAN_RECT{10, 20, 3, 3} : SPAN_RECT{10, 18, 3, 3};
    EXPECT_TRUE(same(left, left_expected));
    EXPECT_TRUE(same(right, right_expected));
    // The characters' boxes follow their pieces.
    EXPECT_EQ(first->image_box.x0, left_expected.x0);
    EXPECT_EQ(second->image_box.x1, right_expected.x1);
    EXPECT_EQ(capture.texts(), run.k == 0 ? std::vector<std::string>{}
                                          : std::vector<std::string>{"OCR_malloc Fail (size=2)"});
    EXPECT_EQ(char_free(first), 1);
    EXPECT_EQ(char_free(second), 1);
    EXPECT_EQ(read_tallies().allocations, before.allocations + (run.k == 0 ? 0 : 1));
  };
  sweep_both(scenario, projections.size());
  EXPECT_EQ(mem_free_bank(handle), 1);
}

// Takes every free record of one pool, so that its next take opens a bank.
std::vector<void *> drain(const kind_case &k) {
  std::vector<void *> held;
  for (int n = pool_testing::free_records(k.kind); n > 0; --n)
    held.push_back(k.take());
  return held;
}

TEST_F(AllocationSweep, MergeTakingItsSubBlock) {
  // The merge takes its new sub-block first, from a drained pool that must
  // open a bank; when that fails the page stays exactly as it was.
  const kind_case &subblocks = kind_of(node_kind::subblock);
  const int chunks = chunks_of(subblocks.record_size, subblocks.per_bank);
  sweep_both([&](sweep_run &run) {
    const tallies at_start = read_tallies();
    tree_builder builder;
    BLOCK_NODE *page = builder.block();
    page->next = builder.block();
    page->next->next = nullptr;
    BLOCK_NODE *reference[2] = {duplicate_block(page), duplicate_block(page->next)};
    ASSERT_TRUE(reference[0] != nullptr && reference[1] != nullptr);
    const std::vector<void *> held = drain(subblocks);
    const tallies before = read_tallies();
    capture.clear();
    BLOCK_NODE *list = page;
    run.arm();
    const int merged = merge_subblocks(&list);
    run.disarm();
    if (run.k == 0) {
      EXPECT_EQ(merged, 1);
      ASSERT_NE(list, nullptr);
      EXPECT_NE(list->subblock_list, nullptr);
      EXPECT_EQ(list->next, nullptr);
      EXPECT_TRUE(capture.messages.empty());
      EXPECT_EQ(block_free(list), 1);
    } else {
      const std::vector<role> roles = bank_roles(run.seam, chunks);
      ASSERT_LE(static_cast<std::size_t>(run.k), roles.size());
      const bank_failure expected =
          bank_failure_of(roles[static_cast<std::size_t>(run.k - 1)], chunks);
      EXPECT_EQ(merged, -1);
      EXPECT_EQ(list, page);
      expect_same_block(page, reference[0]);
      expect_same_block(page->next, reference[1]);
      EXPECT_EQ(capture.texts(), expected.messages);
      EXPECT_EQ(capture.traces, (trace_lines{subblocks.open_line, subblocks.empty_line,
                                             subblocks.alloc_line, "subblock_alloc() error\n"}));
      EXPECT_EQ(read_tallies().banks, before.banks + 1);
      EXPECT_EQ(block_free(page->next), 1);
      EXPECT_EQ(block_free(page), 1);
    }
    for (void *record : held)
      subblocks.give(record);
    EXPECT_EQ(block_free(reference[0]), 1);
    EXPECT_EQ(block_free(reference[1]), 1);
    for (const kind_case &k : all_kinds())
      k.close();
    const int left =
        run.k == 0 ? 0
                   : bank_failure_of(
                         bank_roles(run.seam, chunks)[static_cast<std::size_t>(run.k - 1)], chunks)
                         .allocations_left;
    EXPECT_EQ(read_tallies().banks, at_start.banks + (run.k == 0 ? 0 : 1));
    EXPECT_EQ(read_tallies().allocations, at_start.allocations + left);
  });
}

int char_types(const LINE_NODE *line, std::vector<int> &types) {
  types.clear();
  for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next)
    types.push_back(c->char_type);
  return static_cast<int>(types.size());
}

TEST_F(AllocationSweep, BlanksFromADrainedPool) {
  // A horizontal line of two characters far apart, indented from the
  // origin: one blank in the gap, more at the head.  The character pool is
  // drained, so the gap's blank opens a bank; when that fails the line
  // gets no blank between its characters, and the head, trying again,
  // opens the bank and gets all of its blanks.
  const kind_case &chars = kind_of(node_kind::character);
  const int chunks = chunks_of(chars.record_size, chars.per_bank);
  std::vector<int> complete;
  sweep_both([&](sweep_run &run) {
    const tallies at_start = read_tallies();
    LINE_NODE *line = line_alloc();
    ASSERT_NE(line, OCR_ALLOC_FAILED);
    CHAR_NODE **tail = &line->char_list;
    for (const int x : {100, 200}) {
      CHAR_NODE *c = char_alloc();
      ASSERT_NE(c, OCR_ALLOC_FAILED);
      c->char_type = 1;
      c->cand_count = 1;
      c->cand_code[0] = 500;
      c->layout_box = BOX{x, 0, x + 19, 19};
      c->cpnt_list = cpnt_alloc();
      *tail = c;
      tail = &c->next;
    }
    line->direction = OCR_DIRECTION_HORIZONTAL;
    line->char_size = 20;
    line->x0 = 100;
    const std::vector<void *> held = drain(chars);
    const tallies before = read_tallies();
    capture.clear();
    run.arm();
    const int done = find_max_tabline_space_num(line, 20, 0, 0);
    run.disarm();
    EXPECT_EQ(done, 1);
    std::vector<int> types;
    char_types(line, types);
    if (run.k == 0) {
      // Blanks at the head, the first character, one blank, the second.
      ASSERT_GE(types.size(), 5u);
      EXPECT_EQ(std::vector<int>(types.end() - 3, types.end()),
                (std::vector<int>{1, OCR_CHAR_TYPE_BLANK, 1}));
      complete = types;
      EXPECT_TRUE(capture.messages.empty());
      EXPECT_EQ(read_tallies().banks, before.banks + 1);
    } else {
      std::vector<int> expected = complete;
      expected.erase(expected.end() - 2); // the gap's blank
      EXPECT_EQ(types, expected);
      const std::vector<role> roles = bank_roles(run.seam, chunks);
      ASSERT_LE(static_cast<std::size_t>(run.k), roles.size());
      EXPECT_EQ(capture.texts(),
                bank_failure_of(roles[static_cast<std::size_t>(run.k - 1)], chunks).messages);
      ASSERT_GE(capture.traces.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(capture.traces.begin(), capture.traces.begin() + 3),
                (trace_lines{chars.open_line, chars.empty_line, chars.alloc_line}));
      // The failed creation, and the bank the head opened.
      EXPECT_EQ(read_tallies().banks, before.banks + 2);
    }
    EXPECT_EQ(line_free(line), 1);
    for (void *record : held)
      chars.give(record);
    for (const kind_case &k : all_kinds())
      k.close();
    const int left =
        run.k == 0 ? 0
                   : bank_failure_of(
                         bank_roles(run.seam, chunks)[static_cast<std::size_t>(run.k - 1)], chunks)
                         .allocations_left;
    EXPECT_EQ(read_tallies().banks, at_start.banks + (run.k == 0 ? 0 : 1));
    EXPECT_EQ(read_tallies().allocations, at_start.allocations + left);
  });
}

} // namespace
} // namespace ocrutil::test
