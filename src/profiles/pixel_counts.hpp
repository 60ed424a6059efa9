// Internal header: not part of the public interface.
//
// pixel_counts.hpp - the byte tables of one-bit bitmaps and the two pixel
// counts both profiles are made of.
//
//   left_edge_mask, right_edge_mask   the pixels of a rectangle's first and
//                                     last byte in a row
//   ink_count, leading_white,         a byte's ink and its white before the
//   trailing_white                    first and after the last ink pixel
//   count_columns                     counted pixels per column of a rectangle
//   count_rows                        counted pixels per row of a rectangle
//
// Eight pixels per byte, the most significant bit leftmost, a set bit ink.

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/popcount.hpp"
#include "ocrutil/types.h"

namespace ocrutil {

inline constexpr int pixels_per_byte = 8;
// Pixel x lies in byte x >> byte_shift of its row.
inline constexpr int byte_shift = 3;
inline constexpr int pixel_in_byte = pixels_per_byte - 1;

// By x0 mod 8: the first byte keeps pixels x0 mod 8 .. 7.
inline constexpr std::array<std::uint8_t, pixels_per_byte> left_edge_mask = [] {
  std::array<std::uint8_t, pixels_per_byte> masks{};
  for (int i = 0; i < pixels_per_byte; ++i)
    masks[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xFFu >> i);
  return masks;
}();
// By x1 mod 8: the last byte keeps pixels 0 .. x1 mod 8.
inline constexpr std::array<std::uint8_t, pixels_per_byte> right_edge_mask = [] {
  std::array<std::uint8_t, pixels_per_byte> masks{};
  for (int i = 0; i < pixels_per_byte; ++i)
    masks[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xFF00u >> (i + 1));
  return masks;
}();
static_assert(left_edge_mask[0] == 0xFF && left_edge_mask[3] == 0x1F && left_edge_mask[7] == 0x01);
static_assert(right_edge_mask == std::array<std::uint8_t, pixels_per_byte>{0x80, 0xC0, 0xE0, 0xF0,
                                                                           0xF8, 0xFC, 0xFE, 0xFF});

inline constexpr int ink_count(std::uint8_t byte) noexcept { return byte_popcount(byte); }
// White pixels before the first ink pixel from the left; 8 for a white byte.
inline constexpr int leading_white(std::uint8_t byte) noexcept { return std::countl_zero(byte); }
// White pixels after the last ink pixel; 8 for a white byte.
inline constexpr int trailing_white(std::uint8_t byte) noexcept { return std::countr_zero(byte); }
static_assert(leading_white(0) == 8 && leading_white(0x10) == 3 && trailing_white(0) == 8 &&
              trailing_white(0x10) == 4 && ink_count(0xA5) == 4);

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
// population-count instruction and with AVX2, when this processor has them.  count_rows
// uses the last; the tests hold them all to the same answers.
using ink_counter = int (*)(const std::uint8_t *bytes, std::ptrdiff_t n) noexcept;
std::span<const ink_counter> ink_counters() noexcept;

// For each row y of the rectangle adds to counts[y] the ink pixels of the
// row within x0..x1, or with invert the white ones.
void count_rows(const bitmap_view &bitmap, const BOX &rect, bool invert,
                std::int32_t *counts) noexcept;

} // namespace ocrutil
