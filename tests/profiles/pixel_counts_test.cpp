// The word-wise column and row counts against the pixels themselves: bit
// order, edge bytes, every column counter's strips (with the last one
// overlapping), rounds of sixteen rows, bands and passes, and ink just
// outside the rectangle; the measures of rows and profiles the cut finder
// and the projection use, against plain loops.

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "profiles/bitmaps.hpp"
#include "profiles/column_counts.hpp"
#include "profiles/pixel_counts.hpp"
#include "profiles/profile_sums.hpp"
#include "profiles/projection_model.hpp"
#include "profiles/row_measures.hpp"

namespace ocrutil::test {
namespace {

// The counts of both functions, indexed by position (end + 2 entries), with
// the entries outside start..end, which must stay 0, checked too; by the
// given counter.
template <class Counter>
std::vector<std::int32_t> word_counts(const bitmap &b, const BOX &box, bool columns, bool invert,
                                      Counter counter) {
  const int end = columns ? box.x1 : box.y1;
  std::vector<std::int32_t> counts(static_cast<std::size_t>(end) + 2);
  const bitmap_view view{b.bits.data(), b.bytes_per_row};
  counter(view, box, invert, counts.data());
  return counts;
}

// By count_columns or count_rows.
std::vector<std::int32_t> word_counts(const bitmap &b, const BOX &box, bool columns, bool invert) {
  return columns ? word_counts(b, box, columns, invert, count_columns)
                 : word_counts(b, box, columns, invert, count_rows);
}

// Every row or column counter of this processor.
void expect_pixel_counts(const bitmap &b, const BOX &box, bool columns, bool invert) {
  const std::vector<std::int64_t> pixels = pixel_profile(b, box, columns, invert);
  const int start = columns ? box.x0 : box.y0;
  const auto counters = column_counters();
  const auto rows = row_counters();
  for (std::size_t c = 0; c < (columns ? counters.size() : rows.size()); ++c) {
    const std::vector<std::int32_t> counts = columns
                                                 ? word_counts(b, box, columns, invert, counters[c])
                                                 : word_counts(b, box, columns, invert, rows[c]);
    for (int p = 0; p < static_cast<int>(counts.size()); ++p) {
      const int i = p - start;
      const std::int64_t expected =
          i >= 0 && i < static_cast<int>(pixels.size()) ? pixels[static_cast<std::size_t>(i)] : 0;
      ASSERT_EQ(counts[static_cast<std::size_t>(p)], expected)
          << "position " << p << (columns ? " columns" : " rows") << ", counter " << c
          << (invert ? " inverted" : "") << " box " << box.x0 << "," << box.y0 << " " << box.x1
          << "," << box.y1;
    }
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

// Boxes across the counters' boundaries, with every row and column full
// (each plane at its most) and on noise: narrow boxes are counted in bands
// of 255 rows; wider ones in strips of 8, 16 or 32 bytes, the last ending
// at the box's last byte over the one before (a width of 9 bytes overlaps
// by 7, of 40 by 24), in chunks of 512 bytes, in rounds of 16 rows with
// the rest added one by one.
TEST(PixelCounts, BandsAndStripsAddUp) {
  bitmap full(520 * 8, 600);
  for (auto &byte : full.bits)
    byte = 0xFF;
  std::mt19937 random(5);
  bitmap noise(520 * 8, 600);
  for (auto &byte : noise.bits)
    byte = static_cast<std::uint8_t>(random() & random());
  for (const BOX &box :
       {BOX{0, 0, 559, 599}, BOX{5, 254, 521, 510}, BOX{511, 1, 520, 256}, BOX{3, 0, 4, 254},
        BOX{7, 0, 8, 255}, BOX{0, 0, 63, 15}, BOX{1, 3, 64, 18}, BOX{9, 5, 72, 37},
        BOX{0, 0, 255, 16}, BOX{6, 7, 263, 40}, BOX{4, 2, 318, 599}, BOX{0, 0, 4159, 47},
        BOX{13, 1, 4150, 33}, BOX{4090, 0, 4105, 1}}) {
    for (const bitmap *b : {&full, &noise})
      for (bool invert : {false, true}) {
        expect_pixel_counts(*b, box, true, invert);
        expect_pixel_counts(*b, box, false, invert);
      }
  }
}

// Every width from one byte to past two AVX2 strips at every first pixel of
// a byte, on heights around a round of 16 rows.  The bitmap ends with the
// box's last byte, so a counter that read past it (a last strip not
// moved back over the one before) is caught by the sanitizers.
TEST(PixelCounts, EveryStripWidthMatchesThePixels) {
  std::mt19937 random(27);
  for (int bytes = 1; bytes <= 72; ++bytes)
    for (int rows : {1, 15, 16, 17, 33}) {
      bitmap b(bytes * 8, 2 + rows);
      for (auto &byte : b.bits)
        byte = static_cast<std::uint8_t>(random());
      for (int x0 : {0, 3, 7}) {
        const int last_pixel = bytes == 1 ? 7 : (x0 + bytes) % 8;
        const BOX box{x0, 2, 8 * (bytes - 1) + last_pixel, 2 + rows - 1};
        for (bool invert : {false, true})
          expect_pixel_counts(b, box, true, invert);
      }
    }
}

// A column counts past 65535 rows, the most one pass of sixteen planes
// holds: the passes add up, inverted too.
TEST(PixelCounts, ColumnsOfMoreRowsThanOnePassHolds) {
  bitmap tall(40 * 8, 65536 + 40);
  for (auto &byte : tall.bits)
    byte = 0xFF;
  tall.set(5, 100, false); // one white pixel in column 5
  for (const BOX &box : {BOX{0, 0, 319, 65535 + 40}, BOX{2, 3, 70, 65535 + 3}}) {
    for (column_counter counter : column_counters())
      for (bool invert : {false, true}) {
        const std::vector<std::int32_t> counts = word_counts(tall, box, true, invert, counter);
        const int rows = box.y1 - box.y0 + 1;
        EXPECT_EQ(counts[5], invert ? 1 : rows - 1);
        EXPECT_EQ(counts[static_cast<std::size_t>(box.x1)], invert ? 0 : rows);
        EXPECT_EQ(counts[static_cast<std::size_t>(box.x1) + 1], 0);
      }
  }
}

} // namespace
} // namespace ocrutil::test

// Each counter this processor can run agrees with a byte-by-byte count on
// every length around the portable counter's word and block boundaries, at
// every alignment, on random bytes and on all-ink ones (each byte lane of
// the portable counter at its most before the block is summed).
TEST(PixelCounts, EveryInkCounterAgrees) {
  std::mt19937 random(14);
  std::vector<std::uint8_t> random_bytes(8 * 31 * 3 + 16);
  for (auto &byte : random_bytes)
    byte = static_cast<std::uint8_t>(random());
  const std::vector<std::uint8_t> full_bytes(random_bytes.size(), 0xFF);
  const auto counters = ocrutil::ink_counters();
  ASSERT_GE(counters.size(), 1u);
  for (const std::vector<std::uint8_t> *bytes :
       std::initializer_list<const std::vector<std::uint8_t> *>{&random_bytes, &full_bytes})
    for (std::size_t start = 0; start < 8; ++start)
      for (std::size_t n = 0; start + n <= bytes->size(); ++n) {
        int expected = 0;
        for (std::size_t i = 0; i < n; ++i)
          expected += std::popcount((*bytes)[start + i]);
        for (std::size_t c = 0; c < counters.size(); ++c)
          ASSERT_EQ(counters[c](bytes->data() + start, static_cast<std::ptrdiff_t>(n)), expected)
              << "counter " << c << ", start " << start << ", " << n << " bytes"
              << (bytes == &full_bytes ? ", all ink" : "");
      }
}

namespace ocrutil::test {
namespace {

// The rows' measures on random rows of every length up to a few probes, at
// every alignment, with ink thinned so that whole words and probes are
// white: against byte-by-byte loops.
TEST(RowMeasures, MatchByteByByteLoops) {
  std::mt19937 random(31);
  std::vector<std::uint8_t> rows[3];
  for (auto &row : rows) {
    row.resize(700);
    for (auto &byte : row)
      byte = random() % 23 == 0 ? static_cast<std::uint8_t>(random()) : 0;
  }
  for (int start = 0; start < 8; ++start)
    for (int n = 0; start + n <= 700; n += n < 80 ? 1 : 37) {
      const std::uint8_t *row = rows[0].data() + start;
      const std::uint8_t *above = rows[1].data() + start;
      const std::uint8_t *below = rows[2].data() + start;
      int both = 0, one = 0, first = n, last = -1;
      for (int i = 0; i < n; ++i) {
        both += std::popcount(static_cast<unsigned>(row[i] & above[i] & below[i]));
        one += std::popcount(static_cast<unsigned>(row[i] & below[i]));
        if (row[i] != 0) {
          first = std::min(first, i);
          last = i;
        }
      }
      for (shared_ink_counter shared : shared_ink_counters()) {
        ASSERT_EQ(shared(row, above, below, n), both) << start << " " << n;
        ASSERT_EQ(shared(row, nullptr, below, n), one) << start << " " << n;
        ASSERT_EQ(shared(row, below, nullptr, n), one) << start << " " << n;
      }
      ASSERT_EQ(first_inked_byte(row, n), first) << start << " " << n;
      ASSERT_EQ(last_inked_byte(row, n), last) << start << " " << n;
    }
}

// The projection's sums against plain loops, on small counts and on
// counts so large that four of them overflow a 32-bit lane.
TEST(ProfileSums, MatchPlainLoops) {
  std::mt19937 random(33);
  for (std::int32_t top : {1, 40, 3508, tallied_values - 1, INT32_MAX}) {
    std::vector<std::int32_t> counts(203);
    for (auto &c : counts)
      c = static_cast<std::int32_t>(random() % (static_cast<std::uint32_t>(top) + 1));
    for (int n = 0; n <= 203; n += n < 12 ? 1 : 19) {
      std::int32_t largest = 0;
      for (int i = 0; i < n; ++i)
        largest = std::max(largest, counts[static_cast<std::size_t>(i)]);
      ASSERT_EQ(largest_count(counts.data(), n), largest) << top << " " << n;
      for (std::int32_t level : {std::int32_t{0}, largest / 2, largest}) {
        std::int64_t sum = 0;
        for (int i = 0; i < n; ++i)
          if (counts[static_cast<std::size_t>(i)] <= level)
            sum += counts[static_cast<std::size_t>(i)];
        ASSERT_EQ(sum_at_most(counts.data(), n, level), sum) << top << " " << n << " " << level;
      }
      if (top >= tallied_values)
        continue;
      // The tally, bounded by the top (which no count need reach), asked
      // with rising levels, some repeated, some beyond its largest.
      value_tally tally(counts.data(), n, top);
      ASSERT_EQ(tally.largest(), largest) << top << " " << n;
      for (std::int32_t level : {0, largest / 3, largest / 3, largest - 1, largest, top, top + 5}) {
        std::int64_t sum = 0;
        for (int i = 0; i < n; ++i)
          if (counts[static_cast<std::size_t>(i)] <= level)
            sum += counts[static_cast<std::size_t>(i)];
        if (level == top) {
          ASSERT_EQ(tally.total(), sum) << top << " " << n;
        }
        ASSERT_EQ(tally.sum_at_most(level), sum) << top << " " << n << " " << level;
      }
    }
  }
}

} // namespace
} // namespace ocrutil::test
