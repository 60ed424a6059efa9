// Every allocation both profiles make, failed in turn: what the call gives
// back, that no block is lost, and where the allocation counter stands once
// the caller has freed its arrays (each failed OCR_malloc stays counted; a
// call that drops the caller's arrays by a resize to 0 bytes releases them
// but leaves them counted, since a resize never touches the counter and
// OCR_free of null counts nothing).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ocrutil/profiles.h"
#include "profiles/bitmaps.hpp"
#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

using Allocation = ProfilesTest;

int messages_starting(const report_capture &capture, const std::string &start) {
  int n = 0;
  for (const std::string &text : capture.texts())
    n += text.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

struct sweep_case {
  std::string name;
  std::function<int(CUT_LIST &)> call;
  bool img;          // img_profile (else binimg_profile)
  bool drops_arrays; // a complete call resizes them to 0 bytes
};

void sweep(const sweep_case &c) {
  SCOPED_TRACE(c.name);
  std::vector<int> complete_positions, complete_kinds;
  {
    caller_arrays arrays;
    ASSERT_EQ(c.call(arrays.list), 1);
    ASSERT_EQ(arrays.dropped(), c.drops_arrays);
    complete_positions = arrays.positions();
    complete_kinds = arrays.kinds();
    if (!c.drops_arrays) {
      ASSERT_FALSE(complete_positions.empty());
    }
  }
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
    report_capture capture;
    const int start = allocation_count();
    const long live = os::testing::live_blocks();
    bool complete = false;
    bool dropped = false;
    {
      caller_arrays arrays;
      os::testing::fail_allocation(nth);
      const int made = c.call(arrays.list);
      os::testing::fail_allocation(0);
      const int failed_mallocs = messages_starting(capture, "OCR_malloc Fail (size=");
      const int failed_reallocs = messages_starting(capture, "OCR_realloc Fail (size=");
      EXPECT_EQ(failed_mallocs + failed_reallocs, static_cast<int>(capture.messages.size()));
      complete = capture.messages.empty();
      if (complete) {
        EXPECT_EQ(made, 1);
        EXPECT_EQ(arrays.positions(), complete_positions);
        EXPECT_EQ(arrays.dropped(), c.drops_arrays);
        if (!c.img) {
          EXPECT_EQ(arrays.kinds(), complete_kinds);
        }
      } else if (failed_reallocs > 0) {
        // Both arrays stay the caller's valid blocks (freed below).
        EXPECT_EQ(made, c.img ? 0 : 1);
        EXPECT_EQ(arrays.list.cut_count, 0);
        EXPECT_NE(arrays.list.cut_pos, nullptr);
        EXPECT_NE(arrays.list.cut_type, nullptr);
      } else if (c.img || nth == 1) {
        // A working block of img_profile, or binimg_profile's copy.
        EXPECT_EQ(made, 0);
        EXPECT_TRUE(arrays.untouched());
      } else {
        // Inside a method of binimg_profile.
        EXPECT_EQ(made, 1);
        EXPECT_EQ(arrays.list.cut_count, 0);
        EXPECT_EQ(arrays.list.cut_pos, arrays.old_pos);
      }
      dropped = arrays.dropped();
      arrays.free_arrays();
      EXPECT_EQ(allocation_count(), start + failed_mallocs + (dropped ? 2 : 0));
    }
    // The dropped arrays stay counted but are released: no block outlives
    // the call and the caller's clean-up.
    EXPECT_EQ(allocation_count(),
              start + messages_starting(capture, "OCR_malloc Fail (size=") + (dropped ? 2 : 0));
    EXPECT_EQ(os::testing::live_blocks(), live);
    if (complete)
      break;
    ASSERT_LT(nth, 20);
  }
}

TEST_F(Allocation, EveryFailureOfImgProfile) {
  const bitmap cuts = with_profile({9, 0, 0, 9, 0, 9, 0}, false);
  const bitmap one_run = with_profile({0, 5, 5, 0, 0}, true);
  sweep({"rows with two cuts",
         [&](CUT_LIST &list) {
           return img_profile(cuts.data(), cuts.bytes_per_row, BOX{0, 0, 8, 6},
                              OCR_DIRECTION_HORIZONTAL, &list, 50, 0);
         },
         true, false});
  sweep({"columns with one run",
         [&](CUT_LIST &list) {
           return img_profile(one_run.data(), one_run.bytes_per_row, BOX{0, 0, 4, 4},
                              OCR_DIRECTION_VERTICAL, &list, 50, 0);
         },
         true, true});
}

TEST_F(Allocation, EveryFailureOfBinimgProfile) {
  bitmap glyphs(24, 16);
  // Four blocks, two by two, blank rows and columns between and around.
  for (int x : {2, 14})
    for (int y : {1, 9})
      glyphs.fill(x, y, x + 7, y + 5);
  int handle = 0;
  ASSERT_EQ(TransferImageBufferToBank(glyphs.bits.data(), "page", 3, 16, &handle), 1);
  const IMAGE_INFO image{handle, 2};
  for (int method : {1, 2, 3})
    for (int direction : {OCR_DIRECTION_VERTICAL, OCR_DIRECTION_HORIZONTAL}) {
      sweep({"method " + std::to_string(method) + " direction " + std::to_string(direction),
             [&](CUT_LIST &list) {
               return binimg_profile(&image, BOX{2, 0, 23, 15}, direction, method, &list,
                                     method == 1 ? 30 : 0);
             },
             false, false});
    }
  // Columns 9..13: one run, the blocks' last column.
  sweep({"method 1 with one run",
         [&](CUT_LIST &list) {
           return binimg_profile(&image, BOX{9, 0, 13, 15}, OCR_DIRECTION_VERTICAL, 1, &list, 50);
         },
         false, true});
}

} // namespace
} // namespace ocrutil::test
