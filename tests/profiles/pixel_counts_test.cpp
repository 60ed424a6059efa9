// The word-wise column and row counts against the pixels themselves: bit
// order, edge bytes, the 255-row bands and 64-byte strips of the column
// count, and ink just outside the rectangle.

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "profiles/bitmaps.hpp"
#include "profiles/pixel_counts.hpp"
#include "profiles/projection_model.hpp"

namespace ocrutil::test {
namespace {

// The counts of both functions, indexed by position (end + 2 entries), with
// the entries outside start..end, which must stay 0, checked too.
std::vector<std::int32_t> word_counts(const bitmap &b, const BOX &box, bool columns, bool invert) {
  const int end = columns ? box.x1 : box.y1;
  std::vector<std::int32_t> counts(static_cast<std::size_t>(end) + 2);
  const bitmap_view view{b.bits.data(), b.bytes_per_row};
  if (columns)
    count_columns(view, box, invert, counts.data());
  else
    count_rows(view, box, invert, counts.data());
  return counts;
}

void expect_pixel_counts(const bitmap &b, const BOX &box, bool columns, bool invert) {
  const std::vector<std::int32_t> counts = word_counts(b, box, columns, invert);
  const std::vector<std::int64_t> pixels = pixel_profile(b, box, columns, invert);
  const int start = columns ? box.x0 : box.y0;
  for (int p = 0; p < static_cast<int>(counts.size()); ++p) {
    const int i = p - start;
    const std::int64_t expected =
        i >= 0 && i < static_cast<int>(pixels.size()) ? pixels[static_cast<std::size_t>(i)] : 0;
    ASSERT_EQ(counts[static_cast<std::size_t>(p)], expected)
        << "position " << p << (columns ? " columns" : " rows") << (invert ? " inverted" : "")
        << " box " << box.x0 << "," << box.y0 << " " << box.x1 << "," << box.y1;
  }
}

TEST(PixelCounts, AnLShowsTheBitOrderInBothDirections) {
  const bitmap l = bitmap::drawn({
      "..........",
      ".#........",
      ".#........",
      ".#........",
      ".#........",
      ".####.....",
      "..........",
  });
  const BOX box{0, 0, 9, 6};
  EXPECT_EQ(word_counts(l, box, true, false),
            (std::vector<std::int32_t>{0, 5, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(word_counts(l, box, false, false), (std::vector<std::int32_t>{0, 1, 1, 1, 1, 4, 0, 0}));
  // Inverted, white pixels within the box: 7 rows less the ink, 10 columns
  // less the ink.
  EXPECT_EQ(word_counts(l, box, true, true),
            (std::vector<std::int32_t>{7, 2, 6, 6, 6, 7, 7, 7, 7, 7, 0}));
  EXPECT_EQ(word_counts(l, box, false, true),
            (std::vector<std::int32_t>{10, 9, 9, 9, 9, 6, 10, 0}));
}

// Every first and last pixel within a byte, on random ink with the pixels
// just outside the box inked, in both directions, with and without invert.
TEST(PixelCounts, EveryEdgeOffsetMatchesThePixels) {
  std::mt19937 random(14);
  bitmap b(5 * 8, 23);
  for (auto &byte : b.bits)
    byte = static_cast<std::uint8_t>(random());
  for (int x0 = 0; x0 < 16; ++x0)
    for (int x1 = x0; x1 < 40; ++x1) {
      const BOX box{x0, 3, x1, 19};
      bitmap inked = b;
      for (int y = 0; y < inked.height; ++y) {
        if (x0 > 0)
          inked.set(x0 - 1, y);
        if (x1 + 1 < 40)
          inked.set(x1 + 1, y);
      }
      for (int x = 0; x < 40; ++x) {
        inked.set(x, 2);
        inked.set(x, 20);
      }
      for (bool columns : {true, false})
        for (bool invert : {false, true})
          expect_pixel_counts(inked, box, columns, invert);
    }
}

// Columns are counted in bands of 255 rows and strips of 64 bytes: boxes
// across both boundaries, with every row and column full (the lanes' most).
TEST(PixelCounts, BandsAndStripsAddUp) {
  bitmap full(70 * 8, 600);
  for (auto &byte : full.bits)
    byte = 0xFF;
  std::mt19937 random(5);
  bitmap noise(70 * 8, 600);
  for (auto &byte : noise.bits)
    byte = static_cast<std::uint8_t>(random() & random());
  for (const BOX &box : {BOX{0, 0, 559, 599}, BOX{5, 254, 521, 510}, BOX{511, 1, 520, 256},
                         BOX{3, 0, 4, 254}, BOX{7, 0, 8, 255}}) {
    for (const bitmap *b : {&full, &noise})
      for (bool invert : {false, true}) {
        expect_pixel_counts(*b, box, true, invert);
        expect_pixel_counts(*b, box, false, invert);
      }
  }
}

} // namespace
} // namespace ocrutil::test

// Each counter this processor can run agrees with a byte-by-byte count on
// every length around the portable counter's word and block boundaries, at
// every alignment.
TEST(PixelCounts, EveryInkCounterAgrees) {
  std::mt19937 random(14);
  std::vector<std::uint8_t> bytes(8 * 31 * 3 + 16);
  for (auto &byte : bytes)
    byte = static_cast<std::uint8_t>(random());
  const auto counters = ocrutil::ink_counters();
  ASSERT_GE(counters.size(), 1u);
  for (std::size_t start = 0; start < 8; ++start)
    for (std::size_t n = 0; start + n <= bytes.size(); ++n) {
      int expected = 0;
      for (std::size_t i = 0; i < n; ++i)
        expected += std::popcount(bytes[start + i]);
      for (std::size_t c = 0; c < counters.size(); ++c)
        ASSERT_EQ(counters[c](bytes.data() + start, static_cast<std::ptrdiff_t>(n)), expected)
            << "counter " << c << ", start " << start << ", " << n << " bytes";
    }
}
