// Internal header: not part of the public interface.
//
// profile_sums.hpp - the sums the projection's reference level is found
// with, over a profile's counts.
//
//   largest_count   the largest of n counts
//   sum_at_most     the sum of the counts that do not exceed a level

#pragma once

#include <cstdint>

namespace ocrutil {

// counts[0 .. n-1] are each 0 or more; n >= 0.  largest_count gives 0 for
// no counts.
std::int32_t largest_count(const std::int32_t *counts, int n) noexcept;
std::int64_t sum_at_most(const std::int32_t *counts, int n, std::int32_t level) noexcept;

} // namespace ocrutil
