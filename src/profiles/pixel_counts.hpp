// Internal header: not part of the public interface.
//
// pixel_counts.hpp - the two pixel counts both profiles are made of.
//
//   bitmap_view                       a bitmap in memory, row by row
//   count_columns                     counted pixels per column of a rectangle
//   ink_counters                      the counters of whole bytes' ink
//   count_rows, row_counters          counted pixels per row of a rectangle
//
// Eight pixels per byte, the most significant bit leftmost, a set bit ink;
// the bit helpers (edge masks, ink and white counts) are frame/bits.hpp's.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/bits.hpp"
#include "ocrutil/types.h"

namespace ocrutil {

// A bitmap in memory: row y starts bytes_per_row * y bytes after data.
struct bitmap_view {
  const std::uint8_t *data;
  std::ptrdiff_t bytes_per_row;

  const std::uint8_t *row(int y) const noexcept { return data + bytes_per_row * y; }
};

// For each column x of the rectangle (x0..x1 of rows y0..y1, not empty,
// inside the bitmap) adds to counts[x] its ink pixels, or with invert its
// white ones.  counts is indexed by the bitmap's own x.
void count_columns(const bitmap_view &bitmap, const BOX &rect, bool invert,
                   std::int32_t *counts) noexcept;

// Counters of the ink of n whole bytes (n >= 0).  Every build has a
// portable one, listed first; x86 builds add those for processors with a
// population-count instruction and with AVX2, when this processor has
// them; the last is the fastest, and count_rows runs its loop inlined.  The
// tests hold them all to the same answers.
using ink_counter = int (*)(const std::uint8_t *bytes, std::ptrdiff_t n) noexcept;
std::span<const ink_counter> ink_counters() noexcept;

// For each row y of the rectangle adds to counts[y] the ink pixels of the
// row within x0..x1, or with invert the white ones.
void count_rows(const bitmap_view &bitmap, const BOX &rect, bool invert,
                std::int32_t *counts) noexcept;
// The forms of count_rows, one on each ink counter, in the same order;
// count_rows uses the last.
using row_counter = void (*)(const bitmap_view &bitmap, const BOX &rect, bool invert,
                             std::int32_t *counts) noexcept;
std::span<const row_counter> row_counters() noexcept;

} // namespace ocrutil
