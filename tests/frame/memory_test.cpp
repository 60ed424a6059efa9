// Counted memory: zero-filled blocks, resizing, and the allocation
// counter's tally rules.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ocrutil/frame.h"
#include "platform/os.hpp"
#include "support/bytes.hpp"
#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

// Exercises OCR_malloc, OCR_realloc and OCR_free through three views: the pointers and bytes they
// return, the allocation tally read here, and the platform's own count of live blocks. Failures
// are provoked with os::testing::fail_allocation, armed just before the call under test, and a
// report_capture collects the boxes that follow. Nothing here resets the tally, so the checks
// compare a reading taken before a call with one taken after it and never rely on an absolute
// value.
int allocation_count() {
  int banks = 0, allocations = 0;
  EXPECT_EQ(get_unfreed_memory_buffer(&banks, &allocations), 1);
  return allocations;
}

class Memory : public ::testing::Test {
protected:
  // Passing 0 disarms the failure seam, so a test that stops early at an ASSERT cannot leave a
  // failure armed for the next one.
  void TearDown() override { os::testing::fail_allocation(0); }
};

TEST_F(Memory, MallocGivesZeroFilledBlocks) {
  for (int size : {1, 100, 4096, 1 << 20}) {
    void *p = OCR_malloc(size);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, static_cast<std::size_t>(size))) << size;
    // Dirties the block before it is freed: if the heap hands the same memory out again, a missing
    // zero fill would show up as 0x5A.
    std::memset(p, 0x5A, static_cast<std::size_t>(size));
    OCR_free(p);
  }
}

TEST_F(Memory, GrowthKeepsContentAndZeroFillsTheRest) {
  auto *p = static_cast<unsigned char *>(OCR_malloc(16));
  std::memset(p, 0xAB, 16);
  p = static_cast<unsigned char *>(OCR_realloc(p, 4096));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(p[i], 0xAB);
  // The first 16 bytes are the old content; the other 4080 are new and must be zero.
  EXPECT_TRUE(all_zero(p + 16, 4096 - 16));
  // Shrinking and growing again must not bring old bytes back.
  std::memset(p, 0xCD, 4096);
  p = static_cast<unsigned char *>(OCR_realloc(p, 8));
  ASSERT_NE(p, nullptr);
  p = static_cast<unsigned char *>(OCR_realloc(p, 64));
  ASSERT_NE(p, nullptr);
  // Byte 7 is the last one the shrink to 8 kept. Bytes 8 to 63 held 0xCD before it, but they count
  // as new after the growth to 64, so all 56 must read zero.
  EXPECT_EQ(p[7], 0xCD);
  EXPECT_TRUE(all_zero(p + 8, 56));
  OCR_free(p);
}

// Each sequence is a list of calls; `delta` is the counter's change after
// the call, `message` the box it shows (empty for none).  Calls marked
// `fails` find the platform out of memory.
enum class op { malloc_, realloc_new, realloc_last, free_last, free_null };
struct call {
  op what;
  // The free operations pass no size on, so their rows hold 0.
  int size;
  int delta;
  const char *message;
  bool fails = false;
};
struct sequence {
  const char *name;
  std::vector<call> calls;
};

// Runs each row of the table through one loop, checking every call's counter change, result and
// message, then the platform's block count at the end of the sequence.
TEST_F(Memory, CounterTalliesCallsNotBlocks) {
  const sequence sequences[] = {
      {"malloc and free balance", {{op::malloc_, 100, +1, ""}, {op::free_last, 0, -1, ""}}},
      {"size 0 counts but gives nothing", {{op::malloc_, 0, +1, ""}}},
      {"negative size counts silently", {{op::malloc_, -5, +1, ""}}},
      {"free of null leaves the counter", {{op::free_null, 0, 0, ""}}},
      {"realloc never counts",
       {{op::realloc_new, 32, 0, ""}, {op::realloc_last, 64, 0, ""}, {op::free_last, 0, -1, ""}}},
      {"n mallocs, m frees",
       {{op::malloc_, 8, +1, ""},
        {op::malloc_, 8, +1, ""},
        {op::malloc_, 8, +1, ""},
        {op::free_last, 0, -1, ""},
        {op::free_null, 0, 0, ""}}},
      {"resize to 0 keeps the block",
       {{op::malloc_, 10, +1, ""}, {op::realloc_last, 0, 0, ""}, {op::free_last, 0, -1, ""}}},
      {"realloc of null to 0 makes nothing", {{op::realloc_new, 0, 0, ""}}},
      {"a failed malloc counts for good",
       {{op::malloc_, 100, +1, "OCR_malloc Fail (size=100)", true}}},
      {"a failed realloc keeps the block",
       {{op::malloc_, 8, +1, ""},
        {op::realloc_last, 1000, 0, "OCR_realloc Fail (size=1000)", true},
        {op::free_last, 0, -1, ""}}},
      {"a failed realloc of null", {{op::realloc_new, 24, 0, "OCR_realloc Fail (size=24)", true}}},
  };
  for (const sequence &s : sequences) {
    SCOPED_TRACE(s.name);
    report_capture capture;
    std::vector<void *> live;
    // Taken per sequence, so blocks that other code holds do not matter to the comparison at the
    // end.
    const long live_before = os::testing::live_blocks();
    for (const call &c : s.calls) {
      const int before = allocation_count();
      capture.clear();
      // Armed after the counter is read and the capture cleared, right before the call it is meant
      // for. 0 also clears anything still armed from the call before.
      os::testing::fail_allocation(c.fails ? 1 : 0);
      // Null comes back exactly for failures and sizes of 0 or less.
      const bool null_expected = c.fails || c.size <= 0;
      switch (c.what) {
      case op::malloc_:
        if (void *p = OCR_malloc(c.size)) {
          EXPECT_FALSE(null_expected);
          live.push_back(p);
        } else {
          EXPECT_TRUE(null_expected);
        }
        break;
      // Resizing null makes a block without raising the counter, yet freeing that block lowers it:
      // the "realloc never counts" row ends 1 below where it began.
      case op::realloc_new:
        if (void *p = OCR_realloc(nullptr, c.size)) {
          EXPECT_FALSE(null_expected);
          live.push_back(p);
        } else {
          EXPECT_TRUE(null_expected);
        }
        break;
      case op::realloc_last: {
        void *p = OCR_realloc(live.back(), c.size);
        if (p != nullptr) {
          EXPECT_FALSE(null_expected);
          // A resize may move the block, so the stored address must be replaced before a later
          // resize or free uses it.
          live.back() = p;
        } else {
          EXPECT_TRUE(null_expected); // refused: the old block stays live
        }
        break;
      }
      case op::free_last:
        EXPECT_EQ(OCR_free(live.back()), nullptr);
        live.pop_back();
        break;
      case op::free_null: EXPECT_EQ(OCR_free(nullptr), nullptr); break;
      }
      // A malloc that returned null still has to show +1 here, whether it was refused for its size
      // or failed.
      EXPECT_EQ(allocation_count() - before, c.delta);
      if (*c.message == '\0')
        EXPECT_TRUE(capture.messages.empty());
      else
        EXPECT_EQ(capture.texts(), std::vector<std::string>{c.message});
    }
    // Compares blocks, not calls: three mallocs and one free leave 2 live, while the size 0 row
    // leaves none although the counter rose by 1.
    EXPECT_EQ(os::testing::live_blocks() - live_before, static_cast<long>(live.size()));
    // These frees lower the counter too, which does no harm because the next call takes its own
    // reading first.
    for (void *p : live)
      OCR_free(p);
  }
}

TEST_F(Memory, FailureMessagesComeInTheMessageBox) {
  report_capture capture;
  os::testing::fail_allocation(1);
  EXPECT_EQ(OCR_malloc(100), nullptr);
  // ASSERT, because the lines below index messages[0].
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].caption, "Message");
  EXPECT_EQ(capture.messages[0].icon, os::box_icon::information);
}

TEST_F(Memory, FailedReallocKeepsTheOldBlockAndItsContent) {
  report_capture capture;
  auto *p = static_cast<unsigned char *>(OCR_malloc(8));
  // Seven letters and the terminator fill the 8 bytes exactly.
  std::memcpy(p, "content", 8);
  // Fails one allocation only, so the second resize to 1000 succeeds without disarming.
  os::testing::fail_allocation(1);
  // The null result is not assigned to p, which would lose the only address of the old block.
  EXPECT_EQ(OCR_realloc(p, 1000), nullptr);
  EXPECT_STREQ(reinterpret_cast<char *>(p), "content");
  // Still the caller's: it can grow later and be freed.
  p = static_cast<unsigned char *>(OCR_realloc(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(reinterpret_cast<char *>(p), "content");
  OCR_free(p);
}

TEST_F(Memory, ResizeToZeroLeavesNothingAFreeCouldBreak) {
  report_capture capture;
  auto *p = static_cast<char *>(OCR_malloc(10));
  std::strcpy(p, "kept");
  // Read after the malloc, so the count includes the block and must stay equal across the resize
  // to 0.
  const long live = os::testing::live_blocks();
  void *result = OCR_realloc(p, 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(os::testing::live_blocks(), live); // the old block still lives
  EXPECT_STREQ(p, "kept");
  const int before = allocation_count();
  OCR_free(result); // a caller that kept the null result
  EXPECT_EQ(allocation_count(), before);
  OCR_free(p); // a caller that kept the old address
  EXPECT_EQ(allocation_count(), before - 1);
  EXPECT_EQ(os::testing::live_blocks(), live - 1);
}

TEST_F(Memory, UnfreedReportSkipsNullPointers) {
  // -99 marks an output not yet written; one that a call with a null partner failed to fill would
  // differ from the full reading.
  int banks = -99, allocations = -99;
  ASSERT_EQ(get_unfreed_memory_buffer(&banks, &allocations), 1);
  int only_banks = -99, only_allocations = -99;
  EXPECT_EQ(get_unfreed_memory_buffer(&only_banks, nullptr), 1);
  EXPECT_EQ(get_unfreed_memory_buffer(nullptr, &only_allocations), 1);
  EXPECT_EQ(only_banks, banks);
  EXPECT_EQ(only_allocations, allocations);
  EXPECT_EQ(get_unfreed_memory_buffer(nullptr, nullptr), 1);
}

} // namespace
} // namespace ocrutil::test
