// Internal header: not part of the public interface.
//
// bits.hpp - the bit helpers of one-bit bitmaps: the page image a special
// bank holds row by row, and the copies the layout and profile services
// make of its rectangles.
//
//   pixels_per_byte, byte_shift,      where pixel x lies: bit
//   pixel_in_byte, byte_of            128 >> (x & pixel_in_byte) of byte
//                                     byte_of(x) of its row
//   left_edge_mask, right_edge_mask   by x0 mod 8 and x1 mod 8: the pixels
//   first_byte_mask, last_byte_mask   of a span's first and last byte
//   ink_count                         a byte's ink pixels
//   leading_white, trailing_white     its white before the first and after
//                                     the last ink pixel
//
// Eight pixels per byte, the most significant bit leftmost, a set bit ink.
// Pixel coordinates are not negative.  The byte tables are built by their
// rule and pinned by static_asserts; the ink count is popcount.hpp's (never
// a library call), the white runs those of <bit>.

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "frame/popcount.hpp"

namespace ocrutil {

// ---- Where a pixel lies ---------------------------------------------------

inline constexpr int pixels_per_byte = 8;
// Pixel x lies in byte x >> byte_shift of its row...
inline constexpr int byte_shift = 3;
// ...at place x & pixel_in_byte from the left.
inline constexpr int pixel_in_byte = pixels_per_byte - 1;

constexpr int byte_of(int x) noexcept { return x >> byte_shift; }
static_assert(byte_of(0) == 0 && byte_of(7) == 0 && byte_of(8) == 1 && byte_of(23) == 2);

// ---- Edge masks -------------------------------------------------------------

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

// The mask of the byte that holds a span's first pixel x0, and of the one
// that holds its last pixel x1 (both on one byte when the span is short).
constexpr std::uint8_t first_byte_mask(int x0) noexcept {
  return left_edge_mask[static_cast<std::size_t>(x0 & pixel_in_byte)];
}
constexpr std::uint8_t last_byte_mask(int x1) noexcept {
  return right_edge_mask[static_cast<std::size_t>(x1 & pixel_in_byte)];
}
static_assert(first_byte_mask(0) == 0xFF && first_byte_mask(3) == 0x1F && first_byte_mask(15) == 1);
static_assert(last_byte_mask(0) == 0x80 && last_byte_mask(3) == 0xF0 && last_byte_mask(15) == 0xFF);

// ---- Counts -------------------------------------------------------------------

constexpr int ink_count(std::uint8_t byte) noexcept { return byte_popcount(byte); }
// White pixels before the first ink pixel from the left; 8 for a white byte.
constexpr int leading_white(std::uint8_t byte) noexcept { return std::countl_zero(byte); }
// White pixels after the last ink pixel; 8 for a white byte.
constexpr int trailing_white(std::uint8_t byte) noexcept { return std::countr_zero(byte); }
static_assert(ink_count(0) == 0 && ink_count(0xA5) == 4 && ink_count(0xFF) == 8);
static_assert(leading_white(0) == 8 && leading_white(0x80) == 0 && leading_white(0x10) == 3 &&
              leading_white(0x01) == 7);
static_assert(trailing_white(0) == 8 && trailing_white(0x80) == 7 && trailing_white(0x10) == 4 &&
              trailing_white(0x01) == 0);

} // namespace ocrutil
