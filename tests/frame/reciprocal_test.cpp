// The bank look-up's division by multiplication equals integer division
// for every divisor a bank can have (1 to 32764 records per chunk), at and
// around every multiple near the ends of the index range.

#include <gtest/gtest.h>

#include <cstdint>

#include "frame/reciprocal.hpp"

namespace ocrutil::test {
namespace {

TEST(Reciprocal, ExactForEveryRecordsPerChunk) {
  for (int d = 1; d <= 32764; ++d) {
    const reciprocal r = reciprocal::of(d);
    const int top = INT32_MAX / d * d; // the largest multiple below 2^31
    for (int n : {0, 1, d - 1, d, d + 1, 2 * d - 1, 2 * d, top - 1, top, INT32_MAX}) {
      if (n < 0)
        continue;
      ASSERT_EQ(r.divide(n), n / d) << n << " / " << d;
    }
  }
}

} // namespace
} // namespace ocrutil::test
