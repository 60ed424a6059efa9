// Candidate insertion for every pair of positions around the array.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ocrutil/results.h"
#include "results/results_fixture.hpp"

namespace ocrutil::test {
namespace {

using InsertCandidate = ResultsTest;

constexpr int room = OCR_MAX_CANDIDATES;

// The array after inserting the values at first..last, written as a list
// insertion: the values go in at `first`, the list is cut back to ten.
// Calls that insert nothing or more than three values, or reach outside
// the array, leave it as it was.
std::vector<std::int32_t> inserted(const std::vector<std::int32_t> &old, int first, int last,
                                   const std::vector<std::int32_t> &values) {
  const int n = last - first + 1;
  if (first < 0 || last > room - 1 || n < 1 || n > 3)
    return old;
  std::vector<std::int32_t> list = old;
  list.insert(list.begin() + first, values.begin(), values.begin() + n);
  list.resize(room);
  return list;
}

// The array lives on the heap with exactly ten entries, so that ASan
// reports any read or write past entry 9 (or before entry 0).
TEST_F(InsertCandidate, EveryPairOfPositions) {
  const std::vector<std::int32_t> sentinels = {500, 501, 502, 503, 504, 505, 506, 507, 508, 509};
  const std::vector<std::int32_t> values = {-1, -2, -3};
  int changed = 0;
  for (int first = -2; first <= 11; ++first)
    for (int last = -2; last <= 11; ++last) {
      auto list = std::make_unique<std::int32_t[]>(room);
      std::copy(sentinels.begin(), sentinels.end(), list.get());
      OCR_InsertCandidate(list.get(), first, last, values[0], values[1], values[2]);
      const std::vector<std::int32_t> got(list.get(), list.get() + room);
      const std::vector<std::int32_t> want = inserted(sentinels, first, last, values);
      EXPECT_EQ(got, want) << "first " << first << ", last " << last;
      changed += want != sentinels;
    }
  // The pairs that insert: n = 1 at 0..9 (10), n = 2 at 0..8 (9), n = 3 at
  // 0..7 (8).
  EXPECT_EQ(changed, 27);
}

} // namespace
} // namespace ocrutil::test
