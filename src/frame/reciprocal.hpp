// Internal header: not part of the public interface.
//
// reciprocal.hpp - exact division of non-negative ints by a fixed divisor
// through one multiply and one shift, for the bank record look-up, which
// divides every index by the bank's records per chunk.
//
// For 0 <= n < 2^31 and 1 <= d <= 2^31, with l the bit width of d - 1 and
// m = ceil(2^(31+l) / d): m d - 2^(31+l) < d <= 2^l, which makes
// floor(n m / 2^(31+l)) equal n / d for every such n; and n m < 2^63, so
// the product fits 64 bits on every target.

#pragma once

#include <bit>
#include <cstdint>

namespace ocrutil {

struct reciprocal {
  std::uint64_t multiplier = 0;
  int shift = 0;

  static constexpr reciprocal of(int d) noexcept {
    const int l = static_cast<int>(std::bit_width(static_cast<unsigned>(d - 1)));
    const int s = 31 + l;
    const auto d64 = static_cast<std::uint64_t>(d);
    return {((std::uint64_t{1} << s) + d64 - 1) / d64, s};
  }

  constexpr int divide(int n) const noexcept {
    return static_cast<int>((static_cast<std::uint64_t>(n) * multiplier) >> shift);
  }
};

static_assert(reciprocal::of(1).divide(INT32_MAX) == INT32_MAX);
static_assert(reciprocal::of(2730).divide(5459) == 1 && reciprocal::of(2730).divide(5460) == 2);
static_assert(reciprocal::of(32764).divide(INT32_MAX) == INT32_MAX / 32764);

} // namespace ocrutil
