// Internal header: not part of the public interface.
//
// profile_sums.hpp - the sums the projection's reference level is found
// with, over a profile's counts.
//
//   largest_count   the largest of n counts
//   sum_at_most     the sum of the counts that do not exceed a level
//   value_tally     the same of counts below tallied_values, by a tally of
//                   the positions of each value

#pragma once

#include <cstdint>

namespace ocrutil {

// counts[0 .. n-1] are each 0 or more; n >= 0.  largest_count gives 0 for
// no counts.
std::int32_t largest_count(const std::int32_t *counts, int n) noexcept;
std::int64_t sum_at_most(const std::int32_t *counts, int n, std::int32_t level) noexcept;

// Values a tally holds: 16 KiB of positions on the stack.
inline constexpr std::int32_t tallied_values = 4096;

// The counts of a rectangle's profile are at most the pixels across it, on
// a word box a few dozen or a few hundred, while the level search sums the
// counts once for every level it tries.  Tallied by value, the counts are
// read once, and the sums up to the rising levels are one walk over the
// values.
class value_tally {
public:
  // counts[0 .. n-1] each 0..bound, bound < tallied_values.
  value_tally(const std::int32_t *counts, int n, std::int32_t bound) noexcept;
  std::int32_t largest() const noexcept { return largest_; }
  std::int64_t total() const noexcept { return total_; }
  // The sum of the counts at most `level`; each level asked for is at
  // least the one before.
  std::int64_t sum_at_most(std::int32_t level) noexcept;

private:
  std::int32_t positions_[tallied_values]; // of each value 0..bound
  std::int32_t largest_ = 0;
  std::int64_t total_ = 0;
  std::int32_t walked_ = -1; // values summed so far: 0..walked_
  std::int64_t sum_ = 0;     // their sum
};

} // namespace ocrutil
