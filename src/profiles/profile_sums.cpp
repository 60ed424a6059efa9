// profile_sums.cpp - the largest count of a profile and the sum of its
// counts up to a level, four counts at a time.
//
// The reference level of a projection is found by summing the profile
// once for every level tried, which on a small rectangle costs more than
// counting its pixels did.  Both sums run on vectors of four 32-bit lanes
// (the compiler's vectors: SSE2 on x86, scalar code elsewhere), a count
// kept in a lane only when it is at most the level.  A lane sums at most
// 2^32 / (level + 1) counts before the four lanes are added into the 64-bit
// total, so no lane overflows.
//
// Where the counts are small, the tally of value_tally takes their place:
// one pass to count the positions of each value, then each level's sum
// goes on from the last one's.
//
//   largest_count, sum_at_most, value_tally

#include "profiles/profile_sums.hpp"

#include <algorithm>
#include <cstring>

namespace ocrutil {
namespace {

using lanes = std::int32_t __attribute__((vector_size(16)));
using unsigned_lanes = std::uint32_t __attribute__((vector_size(16)));
constexpr int lane_count = 4;

// By reference: a vector never crosses a call (where the build has no
// vector registers, that would change the calling convention).
[[gnu::always_inline]] inline void load(lanes &v, const std::int32_t *p) noexcept {
  std::memcpy(&v, p, sizeof v);
}

} // namespace

std::int32_t largest_count(const std::int32_t *counts, int n) noexcept {
  lanes largest{};
  int i = 0;
  for (; i + lane_count <= n; i += lane_count) {
    lanes v;
    load(v, counts + i);
    largest = v > largest ? v : largest;
  }
  std::int32_t result = 0;
  for (int k = 0; k < lane_count; ++k)
    result = std::max(result, largest[k]);
  for (; i < n; ++i)
    result = std::max(result, counts[i]);
  return result;
}

std::int64_t sum_at_most(const std::int32_t *counts, int n, std::int32_t level) noexcept {
  const std::int64_t per_lane = UINT32_MAX / (std::int64_t{std::max(level, 0)} + 1);
  const std::int64_t block = std::min<std::int64_t>(per_lane, n / lane_count) * lane_count;
  std::int64_t sum = 0;
  int i = 0;
  while (block > 0 && i + lane_count <= n) {
    const int end = static_cast<int>(std::min<std::int64_t>(i + block, n - n % lane_count));
    unsigned_lanes partial{};
    for (; i < end; i += lane_count) {
      lanes v;
      load(v, counts + i);
      // Kept counts are 0 or more, so they convert to the same bits.
      partial += __builtin_convertvector(v & (v <= level), unsigned_lanes);
    }
    for (int k = 0; k < lane_count; ++k)
      sum += partial[k];
  }
  for (; i < n; ++i)
    sum += counts[i] <= level ? counts[i] : 0;
  return sum;
}

value_tally::value_tally(const std::int32_t *counts, int n, std::int32_t bound) noexcept {
  std::fill(positions_, positions_ + bound + 1, 0);
  for (int i = 0; i < n; ++i) {
    const std::int32_t c = counts[i];
    ++positions_[c];
    largest_ = std::max(largest_, c);
    total_ += c;
  }
}

std::int64_t value_tally::sum_at_most(std::int32_t level) noexcept {
  const std::int32_t last = std::min(level, largest_);
  for (; walked_ < last; ++walked_)
    sum_ += std::int64_t{walked_ + 1} * positions_[walked_ + 1];
  return sum_;
}

} // namespace ocrutil
