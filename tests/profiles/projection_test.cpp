// img_profile: the reference level, runs and valleys on profiles drawn to
// order, the whole operation against the plain pixel-by-pixel model, large
// positions, and the rectangles it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "ocrutil/profiles.h"
#include "profiles/bitmaps.hpp"
#include "profiles/projection_model.hpp"
#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

// A vertical profile counts down the columns; any other direction along
// the rows.
constexpr int columns = OCR_DIRECTION_VERTICAL;
constexpr int rows = OCR_DIRECTION_HORIZONTAL;

using Projection = ProfilesTest;

std::vector<int> repeated(int n, int value) {
  return std::vector<int>(static_cast<std::size_t>(n), value);
}

// 101 positions with 2060 pixels in all. The reference level starts at 60 / 2 = 30 and first rises
// to (30 + 60 + 1) / 2 = 45; the twenties then hold 2000 of 2060 pixels, 97 percent, which passes
// the 95 percent mark, so the search stops well below the maximum of 60.
std::vector<int> twenties_and_sixty() {
  std::vector<int> v = repeated(50, 20);
  v.push_back(60);
  const std::vector<int> rest = repeated(50, 20);
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

struct profile_case {
  std::string name;
  std::vector<int> counts; // ink per position from position 0
  // Counts before this position stay outside the box, yet cuts are still given in bitmap
  // positions. With first 3, the box sees 9 0 0 9 1 0 9 0, whose valleys at indexes 1 and 5 become
  // cuts 4 and 8.
  int first;               // the box starts here
  int threshold;
  projection_outcome expected;
};

// Each case holds in both directions: the counts are drawn along columns
// for the vertical direction and along rows for the horizontal one.
TEST_F(Projection, EdgeCases) {
  // The expected pair is closed runs, then cuts. A run closes only when a later position falls
  // below the threshold, so one that reaches the box end is not counted and the valley before it
  // gets no cut: in the second case position 6 is a valley, but only 2 is cut.
  const std::vector<profile_case> cases = {
      {"exactly one closed run", {0, 5, 5, 0, 0}, 0, 50, {1, {}}},
      // ref 9: 100 44 22 22 55 100 22 100; runs 0..1, 4..6, 7.. (open).
      {"three runs, the last open: one cut, the first lowest",
       {9, 4, 2, 2, 5, 9, 2, 9},
       0,
       50,
       {2, {2}}},
      {"a run closes at the first position below the threshold", {9, 0, 0, 9, 0}, 0, 50, {2, {1}}},
      {"threshold 0: one run that never closes", {0, 5, 0, 5, 0}, 0, 0, {0, {}}},
      {"threshold below 0", {0, 5, 0, 5, 0}, 0, -3, {0, {}}},
      // Levels 75, 88, 94, 97, 99, 100: ref 100, so 100 stays 100.
      {"10 10 10 100: 100 reaches threshold 100", {100, 10, 10, 10}, 0, 100, {1, {}}},
      {"10 10 10 100: nothing reaches 101", {100, 10, 10, 10}, 0, 101, {0, {}}},
      {"10 10 10 100: the tens stay 10", {100, 10, 10, 10}, 0, 11, {1, {}}},
      {"10 10 10 100: all at 10", {100, 10, 10, 10}, 0, 10, {0, {}}},
      // ref 45: the twenties normalise to 44, the sixty to 133.
      {"twenties and sixty: 44 is a run", twenties_and_sixty(), 0, 44, {0, {}}},
      {"twenties and sixty: 44 is below 45", twenties_and_sixty(), 0, 45, {1, {}}},
      {"twenties and sixty: 133 reaches 133", twenties_and_sixty(), 0, 133, {1, {}}},
      {"twenties and sixty: 133 is below 134", twenties_and_sixty(), 0, 134, {0, {}}},
      {"positions are the bitmap's own", {9, 9, 9, 9, 0, 0, 9, 1, 0, 9, 0}, 3, 50, {3, {4, 8}}},
      {"nothing counted", {0, 0, 0}, 0, 50, {0, {}}},
  };
  for (const profile_case &c : cases)
    for (int direction : {columns, rows}) {
      SCOPED_TRACE(c.name + (direction == columns ? " (columns)" : " (rows)"));
      const bitmap b = with_profile(c.counts, direction == columns);
      const int last = static_cast<int>(c.counts.size()) - 1;
      // The box spans the whole other axis. For rows that is every bit of the row's bytes, so any
      // padding bits are counted as well and must be white for the drawn counts to hold.
      const int across = (direction == columns ? b.height : b.bytes_per_row * 8) - 1;
      const BOX box =
          direction == columns ? BOX{c.first, 0, last, across} : BOX{0, c.first, across, last};
      caller_arrays arrays;
      EXPECT_EQ(
          img_profile(b.data(), b.bytes_per_row, box, direction, &arrays.list, c.threshold, 0), 1);
      // The outcome worked out by hand is checked first, then the model's. Both must agree with
      // the same call, which ties the model to known figures before the random tests rely on it.
      EXPECT_TRUE(shows(arrays, c.expected));
      EXPECT_TRUE(shows(arrays, project(b, box, direction == columns, false, c.threshold)));
    }
}

TEST_F(Projection, DirectionsOtherThanColumnsProfileRows) {
  const bitmap b = with_profile({9, 0, 0, 9, 0, 9, 0}, false);
  for (int direction : {rows, 0, 120, -columns, 119}) {
    caller_arrays arrays;
    EXPECT_EQ(
        img_profile(b.data(), b.bytes_per_row, BOX{0, 0, 8, 6}, direction, &arrays.list, 50, 0), 1);
    EXPECT_EQ(arrays.positions(), (std::vector<int>{1, 4})) << direction;
  }
}

TEST_F(Projection, InvertCountsOnlyTheBoxsWhitePixels) {
  // Box columns 3..12: the rows alternate between a box part all ink (the
  // pixels around it white) and all white (the pixels around it ink).
  const bitmap b = bitmap::drawn({
      "...##########...",
      "###..........###",
      "...##########...",
      "###..........###",
      "...##########...",
  });
  // If white pixels outside the box were counted, the rows would hold 6 10 6 10 6. All of these
  // reach 50 percent of the reference 10, so the single run would never close and the cut would
  // vanish.
  caller_arrays arrays;
  ASSERT_EQ(img_profile(b.data(), b.bytes_per_row, BOX{3, 0, 12, 4}, rows, &arrays.list, 50, 1), 1);
  // White counts 0 10 0 10 0: runs at rows 1 and 3, the cut at 2.
  EXPECT_EQ(arrays.positions(), (std::vector<int>{2}));
  // Columns: every box column counts 2 whites of 5, one run that never
  // closes; pixels beyond x1 in the last byte count for nothing.
  caller_arrays across;
  ASSERT_EQ(img_profile(b.data(), b.bytes_per_row, BOX{3, 0, 12, 4}, columns, &across.list, 50, 1),
            1);
  EXPECT_EQ(across.list.cut_count, 0);
  EXPECT_EQ(across.list.cut_pos, across.old_pos);
}

// Text-like random ink: bands of lines and columns of glyphs, with noise.
bitmap random_page(std::mt19937 &random, int width, int height) {
  bitmap b(width, height);
  std::vector<bool> line(static_cast<std::size_t>(height)), glyph(static_cast<std::size_t>(width));
  // The state carries over from the lines to the glyphs, so the first glyph column starts as the
  // last line ended.
  bool on = false;
  for (auto &&l : line) {
    // Plain remainders of the generator are used because the standard fixes the output of mt19937
    // but not that of its distributions; a seed thus gives the same picture with every library.
    if (random() % 5 == 0)
      on = !on;
    l = on;
  }
  for (auto &&g : glyph) {
    if (random() % 4 == 0)
      on = !on;
    g = on;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool text = line[static_cast<std::size_t>(y)] && glyph[static_cast<std::size_t>(x)];
      // Noise of 4 percent outside the text keeps many valleys above zero, and 70 percent inside
      // leaves white pixels to count when inverted.
      if (random() % 100 < (text ? 70u : 4u))
        b.set(x, y);
    }
  return b;
}

TEST_F(Projection, MatchesThePixelModelAtEveryEdgeOffset) {
  std::mt19937 random(1414);
  for (int picture = 0; picture < 4; ++picture) {
    // Seven bytes wide and 48 rows high, so 55 and 47 below are the last column and row.
    const bitmap b = random_page(random, 7 * 8, 48);
    // a and z are the bit offsets of the left and right edges within their bytes; the two loops
    // cover all 64 pairs.
    for (int a = 0; a < 8; ++a)
      for (int z = 0; z < 8; ++z) {
        const int x0 = 8 * static_cast<int>(random() % 2) + a;
        // The left edge lies in 0..15 and the right in 16..55, so the box is never empty and its
        // edges never share a byte.
        const int x1 = 8 * (2 + static_cast<int>(random() % 5)) + z;
        const int y0 = static_cast<int>(random() % 8);
        const int y1 = 40 + static_cast<int>(random() % 8);
        // Ink just outside the box on all four sides.
        bitmap inked = b;
        // An edge mask one pixel too wide would pick up this ink, or miss white when inverted. The
        // guards keep the writes inside the picture where the box touches its border.
        for (int y = 0; y < inked.height; ++y) {
          if (x0 > 0)
            inked.set(x0 - 1, y);
          if (x1 < 55)
            inked.set(x1 + 1, y);
        }
        for (int x = 0; x < 56; ++x) {
          if (y0 > 0)
            inked.set(x, y0 - 1);
          if (y1 < 47)
            inked.set(x, y1 + 1);
        }
        const BOX box{x0, y0, x1, y1};
        for (int direction : {columns, rows})
          for (int invert : {0, 1})
            for (int threshold : {25, 60, 95}) {
              caller_arrays arrays;
              // Fatal assertions end the test at the first mismatch, instead of repeating one
              // fault over up to 3072 calls.
              ASSERT_EQ(img_profile(inked.data(), inked.bytes_per_row, box, direction, &arrays.list,
                                    threshold, invert),
                        1);
              ASSERT_TRUE(
                  shows(arrays, project(inked, box, direction == columns, invert != 0, threshold)))
                  << "box " << x0 << "," << y0 << " " << x1 << "," << y1 << " direction "
                  << direction << " invert " << invert << " threshold " << threshold;
            }
      }
  }
}

// Runs and valleys of random counts up to `top`, each segment's counts
// close together, so that where the level exceeds 100 neighbouring counts
// normalise to one value and a valley's first lowest normalised value
// need not be its lowest count.  One position reaches `top`.
std::vector<int> banded_counts(std::mt19937 &random, int n, int top) {
  std::vector<int> v;
  while (static_cast<int>(v.size()) < n) {
    const int base = static_cast<int>(random() % static_cast<unsigned>(top + 1));
    const int spread = static_cast<int>(random() % static_cast<unsigned>(top / 40 + 2));
    for (int k = 1 + static_cast<int>(random() % 8); k > 0 && static_cast<int>(v.size()) < n; --k)
      v.push_back(
          std::min(top, base + static_cast<int>(random() % static_cast<unsigned>(spread + 1))));
  }
  v[random() % v.size()] = top;
  return v;
}

// Levels from 1 to over a thousand, few positions and (levels tallied by
// value) four times the rows or more, every kind of threshold: the runs,
// the cuts and the kept arrays are the plain model's.
TEST_F(Projection, BandedCountsMatchThePixelModelAtEveryLevelAndThreshold) {
  std::mt19937 random(5152);
  int cuts_seen = 0;
  for (int top : {1, 2, 3, 7, 99, 100, 101, 150, 257, 1000})
    for (int n : {37, 4 * top + 13}) {
      if (n > 1200)
        continue;
      for (int picture = 0; picture < 3; ++picture)
        for (int direction : {columns, rows}) {
          const bool along_columns = direction == columns;
          const bitmap b = with_profile(banded_counts(random, n, top), along_columns);
          const int first = static_cast<int>(random() % 4);
          const int across = (along_columns ? b.height : top) - 1;
          const BOX box =
              along_columns ? BOX{first, 0, n - 1, across} : BOX{0, first, across, n - 1};
          for (int invert : {0, 1}) {
            const std::vector<std::int64_t> counts =
                pixel_profile(b, box, along_columns, invert != 0);
            for (int threshold :
                 {INT32_MIN, -7, 0, 1, 30, 50, 77, 99, 100, 101, 140, 250, INT32_MAX}) {
              caller_arrays arrays;
              ASSERT_EQ(img_profile(b.data(), b.bytes_per_row, box, direction, &arrays.list,
                                    threshold, invert),
                        1);
              const projection_outcome expected = project(counts, first, threshold);
              cuts_seen += static_cast<int>(expected.cuts.size());
              ASSERT_TRUE(shows(arrays, expected))
                  << "top " << top << " n " << n << " direction " << direction << " invert "
                  << invert << " threshold " << threshold;
            }
          }
        }
    }
  EXPECT_GT(cuts_seen, 1000);
}

// A profile whose size no longer fits 16 bits (end 8190 and beyond) is
// profiled as any other, up to the last position a 16-bit cut can hold.
TEST_F(Projection, LargePositionsMatchThePixelModel) {
  std::mt19937 random(8190);
  const bitmap tall = random_page(random, 16, 32768);
  const bitmap wide = random_page(random, 8400, 6);
  // Rows wider than the counts a tally holds: their level is summed pass
  // by pass; the columns of `wide` are tallied.
  const bitmap broad = random_page(random, 4200, 300);
  struct large_case {
    const bitmap *b;
    BOX box;
    int direction;
  };
  for (const large_case &c : {large_case{&tall, BOX{0, 0, 15, 8190}, rows},
                              large_case{&tall, BOX{3, 100, 12, 9000}, rows},
                              large_case{&tall, BOX{0, 20000, 15, 32767}, rows},
                              large_case{&wide, BOX{5, 0, 8399, 5}, columns},
                              large_case{&wide, BOX{13, 2, 2100, 3}, columns},
                              large_case{&broad, BOX{3, 0, 4199, 299}, rows}}) {
    caller_arrays arrays;
    ASSERT_EQ(img_profile(c.b->data(), c.b->bytes_per_row, c.box, c.direction, &arrays.list, 50, 0),
              1);
    const projection_outcome expected = project(*c.b, c.box, c.direction == columns, false, 50);
    EXPECT_GT(expected.runs, 10);
    EXPECT_TRUE(shows(arrays, expected)) << c.box.y1;
  }
}

// An empty box counts nothing, like a blank one: no cut, 1, arrays kept.
TEST_F(Projection, EmptyAndBlankBoxesGiveNoCut) {
  const bitmap blank(32, 10);
  // Drawn with 10 ink pixels in each of 32 columns, so a box wrongly taken as non-empty would find
  // something to count. Inverted, the full box has no white pixel.
  const bitmap inked = with_profile(repeated(32, 10), true);
  const int start = allocation_count();
  // The ends lie one before the start or below zero. A negative end is accepted here because the
  // box is empty, while a negative start is refused in the next test.
  for (const BOX &box : {BOX{5, 0, 4, 9}, BOX{0, 6, 31, 5}, BOX{0, 0, -1, 9}, BOX{0, 3, 31, -2}})
    for (int direction : {columns, rows}) {
      caller_arrays arrays;
      EXPECT_EQ(img_profile(inked.data(), inked.bytes_per_row, box, direction, &arrays.list, 50, 0),
                1);
      EXPECT_EQ(arrays.list.cut_count, 0);
      EXPECT_EQ(arrays.list.cut_pos, arrays.old_pos);
      EXPECT_EQ(arrays.list.cut_type, arrays.old_type);
    }
  for (int direction : {columns, rows})
    for (int invert : {0, 1}) {
      caller_arrays arrays;
      const bitmap &b = invert ? inked : blank;
      EXPECT_EQ(img_profile(b.data(), b.bytes_per_row, BOX{0, 0, 31, 9}, direction, &arrays.list,
                            50, invert),
                1);
      EXPECT_EQ(arrays.list.cut_count, 0);
      EXPECT_EQ(arrays.list.cut_pos, arrays.old_pos);
    }
  EXPECT_EQ(allocation_count(), start);
}

TEST_F(Projection, UnaddressableBoxesAreRefusedWithNothingAllocated) {
  // Its rows really hold 40000 pixels, so x1 = 32768 lies inside the row and only the position
  // limit can refuse it. The tall bitmap likewise has a row 32768.
  const bitmap b(8 * 5000, 2);
  const bitmap tall(32, 32769);
  struct refusal {
    std::string name;
    const void *data;
    int bytes_per_row;
    BOX box;
    int direction;
  };
  // A row of 4 bytes ends at x = 31, so 32 is the first position past it. The start of -8 is a
  // whole byte before the row, which a check on the bit offset alone would miss.
  const std::vector<refusal> refusals = {
      {"x0 below 0", b.data(), 4, {-1, 0, 20, 1}, columns},
      {"x0 below 0, rows", b.data(), 4, {-8, 0, 20, 1}, rows},
      {"y0 below 0", b.data(), 4, {0, -1, 20, 1}, rows},
      {"y0 below 0, columns", b.data(), 4, {0, -1, 20, 1}, columns},
      {"no bytes per row", b.data(), 0, {0, 0, 7, 1}, columns},
      {"bytes per row below 0", b.data(), -4, {0, 0, 7, 1}, rows},
      {"x1 in the byte after the row", b.data(), 4, {0, 0, 32, 1}, rows},
      {"columns end above 32767", b.data(), 5000, {0, 0, 32768, 1}, columns},
      {"rows end above 32767", tall.data(), 4, {0, 0, 31, 32768}, rows},
      {"no bitmap", nullptr, 4, {0, 0, 7, 1}, rows},
  };
  for (const refusal &r : refusals) {
    SCOPED_TRACE(r.name);
    report_capture capture;
    const int start = allocation_count();
    const long live = os::testing::live_blocks();
    caller_arrays arrays;
    EXPECT_EQ(img_profile(r.data, r.bytes_per_row, r.box, r.direction, &arrays.list, 50, 0), 0);
    EXPECT_TRUE(arrays.untouched());
    // The arrays were made after the live count was read, so they are freed before it is compared.
    // The untouched check has to come first, while they still exist.
    arrays.free_arrays();
    EXPECT_EQ(allocation_count(), start);
    EXPECT_EQ(os::testing::live_blocks(), live);
    EXPECT_TRUE(capture.messages.empty());
  }
  // The box and bitmap are valid here, so the null list alone causes the refusal.
  EXPECT_EQ(img_profile(b.data(), 4, BOX{0, 0, 7, 1}, rows, nullptr, 50, 0), 0);
  // The largest end is accepted.
  caller_arrays arrays;
  EXPECT_EQ(img_profile(tall.data(), 4, BOX{0, 0, 31, 32767}, rows, &arrays.list, 50, 0), 1);
}

} // namespace
} // namespace ocrutil::test
