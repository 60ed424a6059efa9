// Internal header: not part of the public interface.
//
// statistics.hpp - the steps shared by the sub-block statistics, open to
// the tests.
//
//   histogram_bins       bins of every histogram of the statistics
//   scale_divisor        pixels per bin of the size histograms
//   size_weight          the weight of one size vote against a reference
//   is_regular_char      the full-size (square, ideographic) character test
//   find_histogram_peak  smoothing, peak and confidence of a histogram
//   refine_char_size     the second look at the size along the line
//
// Arithmetic on coordinates and extents is done in 64 bits: a box may hold
// any 32-bit values, and the sums and products of the method must not
// overflow before a vote is dropped as out of range.

#pragma once

#include <cstdint>
#include <span>

#include "ocrutil/types.h"

namespace ocrutil {

// Bins 0..199; a vote outside them is dropped.
inline constexpr int histogram_bins = 200;

using histogram = std::span<std::int32_t, histogram_bins>;
using const_histogram = std::span<const std::int32_t, histogram_bins>;

// Pixels per bin of the size and kanji histograms: one more for every 64
// pixels of char_size (1 for a char_size below 64 or negative).
int scale_divisor(int char_size) noexcept;

// 1, 2, 3, 4, 2 or 1 as `value` lies below half the reference, below it by
// more than 3, within 3 of it, below one and a half times it, below twice
// it, or beyond: votes just above the reference weigh most.
int size_weight(std::int64_t value, std::int64_t reference) noexcept;

// A character of char_type 1 or 11, or one at least `reference` pixels
// wide or high whose aspect 100 * height / width lies strictly between 66
// and 150.  Null is not regular.
bool is_regular_char(const CHAR_NODE *ch, int reference) noexcept;

struct histogram_peak {
  int peak;       // the first bin of the greatest smoothed count
  int confidence; // 1, 0 or -1
};

// Smooths with the kernel 1 2 2 2 1 (the ends mirrored), takes the first
// greatest bin and rates the share of the five bins around it: above 75
// percent 1, above 50 percent 0, else -1.  All zero gives bin 0, -1.
histogram_peak find_histogram_peak(const_histogram counts) noexcept;

// When the size found is much narrower along the line than across it and
// some character's image is much wider, re-measures the extent along the
// line from the characters and the joined pairs of narrow neighbours, and
// stores it (with its confidence) in place of char_width (vertical:
// char_height).  Reads the sizes already in `param`; `scratch` is cleared
// before use.
void refine_char_size(const SUBBLOCK_NODE &subblock, SUBBLOCK_PARAMETER &param,
                      histogram scratch) noexcept;

} // namespace ocrutil
