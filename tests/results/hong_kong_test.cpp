// Hong Kong removal: the fixed range under every code setting, and counts
// that the list cannot hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "ocrutil/codes.h"
#include "ocrutil/results.h"
#include "results/results_fixture.hpp"

namespace ocrutil::test {
namespace {

using HongKongRemoval = ResultsTest;

// Each class from 13000 to 14000 behind a kept entry: it goes exactly when
// it lies in 13096..13879, whatever the code setting.
TEST_F(HongKongRemoval, TheRangeIsFixed) {
  for (const auto &[text_code, code_type] :
       {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}, std::pair{4, 255}}) {
    SetCodeParameter(text_code, code_type);
    int removed = 0;
    for (std::int32_t code = 13000; code <= 14000; ++code) {
      list_state before{3, ladder_codes, ladder_scores, 1};
      before.codes[1] = code;
      auto node = make_node(before);
      OCR_RemoveHongKongCharacter(node.get());
      const bool in_range = code >= 13096 && code <= 13879;
      list_state want = before;
      if (in_range) {
        // Entry 2 moves up to 1 and stays behind at 2 as well.
        want.count = 2;
        want.codes[1] = before.codes[2];
        want.scores[1] = before.scores[2];
      }
      EXPECT_TRUE(node_is(*node, want)) << "code " << code;
      removed += node->cand_count == 2;
    }
    // 13879 - 13096 + 1 classes.
    EXPECT_EQ(removed, 784) << "text code " << text_code << ", code type " << code_type;
  }
}

// A count above ten is taken as ten and stored back as at most ten, even
// when nothing goes; a negative count walks nothing and stays.  The node
// lies on the heap and its bytes past the list hold no Hong Kong class, so
// a walk past entry 9 is seen by ASan or by the count.
TEST_F(HongKongRemoval, CountsOutsideTheList) {
  struct count_case {
    const char *name;
    std::int32_t count;
    std::int32_t first_code; // entry 0
    std::int32_t last_code;  // entry 9
    list_state want;
  };
  const count_case cases[] = {
      {"1000, nothing to remove", 1000, 1001, 1010, {10, ladder_codes, ladder_scores, 1}},
      {"INT32_MAX, nothing to remove", INT32_MAX, 1001, 1010, {10, ladder_codes, ladder_scores, 1}},
      {"1000, entry 0 removed",
       1000,
       13096,
       1010,
       {9,
        {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1010},
        {110, 120, 130, 140, 150, 160, 170, 180, 190, 190},
        1}},
      {"11, entry 9 removed",
       11,
       1001,
       13879,
       {9, {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 13879}, ladder_scores, 1}},
      {"-3 stays",
       -3,
       13096,
       1010,
       {-3, {13096, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}, ladder_scores, 1}},
      {"INT32_MIN stays",
       INT32_MIN,
       13096,
       1010,
       {INT32_MIN,
        {13096, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010},
        ladder_scores,
        1}},
  };
  for (const count_case &c : cases) {
    list_state before{c.count, ladder_codes, ladder_scores, 1};
    before.codes[0] = c.first_code;
    before.codes[9] = c.last_code;
    auto node = make_node(before);
    OCR_RemoveHongKongCharacter(node.get());
    EXPECT_TRUE(node_is(*node, c.want)) << c.name;
  }
}

} // namespace
} // namespace ocrutil::test
