// binimg_profile on page images laid over a special bank: the copy's
// masks and offsets, the three methods on small pictures, the margin trim
// at its limits, rows past the bank, and the rectangles it refuses.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ocrutil/profiles.h"
#include "profiles/bitmaps.hpp"
#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

// A vertical profile counts down the columns and gives x cuts; a
// horizontal one along the rows, y cuts.
constexpr int columns = OCR_DIRECTION_VERTICAL;
constexpr int rows = OCR_DIRECTION_HORIZONTAL;

// A bitmap laid over the special bank "page" as its image.
struct page {
  bitmap image;
  IMAGE_INFO info{};

  explicit page(bitmap b, int byte_limit = -1) : image(std::move(b)) {
    int handle = 0;
    EXPECT_EQ(TransferImageBufferToBank(image.bits.data(), "page",
                                        static_cast<std::uint16_t>(image.bytes_per_row),
                                        static_cast<std::uint16_t>(image.height), &handle),
              1);
    info = {handle, byte_limit < 0 ? image.bytes_per_row - 1 : byte_limit};
  }
};

using BinaryProfile = ProfilesTest;

// Two solid glyphs, columns 2..9 and 14..21 of rows 2..13, a blank gap of
// columns 10..13 between them; transposed, the same along rows.
bitmap two_glyphs(bool side_by_side) {
  bitmap b(side_by_side ? 24 : 16, side_by_side ? 16 : 24);
  if (side_by_side) {
    b.fill(2, 2, 9, 13);
    b.fill(14, 2, 21, 13);
  } else {
    b.fill(2, 2, 13, 9);
    b.fill(2, 14, 13, 21);
  }
  return b;
}

// Two blocks of rows 5..11 and 13..19 and between them a horizontal
// stroke across row 12.  Either the blocks take different columns (0..7
// above, 8..15 below) and no column of the stroke is inked above and
// below it, or they share columns 4..11 (0..11 above, 4..15 below) and
// the stroke only covers those.
bitmap stroke_between_blocks(bool over_the_blocks) {
  bitmap b(16, 24);
  if (over_the_blocks) {
    b.fill(0, 5, 11, 11);
    b.fill(4, 13, 15, 19);
    b.fill(4, 12, 11, 12);
  } else {
    b.fill(0, 5, 7, 11);
    b.fill(8, 13, 15, 19);
    b.fill(0, 12, 15, 12);
  }
  return b;
}

struct method_case {
  std::string name;
  bitmap picture;
  BOX box;
  int direction;
  int method;
  int param;
  std::vector<int> positions; // image coordinates
  std::vector<int> kinds;     // methods 2 and 3
};

TEST_F(BinaryProfile, EdgeCases) {
  // Box columns 3..5 of one byte: rows 1 and 3 of the box are inked only
  // outside it (the other byte is inked throughout).
  bitmap narrow(16, 20);
  for (int y = 10; y <= 15; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 3 && x <= 5;
      const bool outside_only = y == 11 || y == 13;
      if (x >= 8 || inside != outside_only)
        narrow.set(x, y);
    }
  // Glyph columns 13..15, 19..21, 25..27 and blank ones after each.
  bitmap spaced(40, 8);
  for (int x : {13, 19, 25})
    spaced.fill(x, 0, x + 2, 7);
  bitmap blank(16, 8);
  bitmap one_column(16, 8);
  one_column.fill(8, 0, 8, 7);
  bitmap solid300(16, 300), solid400(16, 400);
  solid300.fill(0, 0, 15, 299);
  solid400.fill(0, 0, 15, 399);

  const std::vector<method_case> cases = {
      // Box rows 0 3 0 3 3 3 after the masks: runs at 0, 2 and 4.. (open).
      {"x0 3, x1 5: only pixels 3..5 of the byte", narrow, {3, 10, 5, 15}, rows, 1, 50, {11}, {}},
      // Scratch columns 5..22 (b0 = 1): cuts at scratch 8 and 14.
      {"x0 13, method 1: the scratch column plus 8",
       spaced,
       {13, 0, 30, 7},
       columns,
       1,
       50,
       {16, 22},
       {}},
      {"method 3, a box one column long", spaced, {14, 0, 14, 7}, columns, 3, 0, {}, {}},
      {"method 3, a box one row long", spaced, {13, 4, 30, 4}, rows, 3, 0, {}, {}},
      {"method 2, a box one column long", spaced, {14, 0, 14, 7}, columns, 2, 0, {}, {}},
      {"method 2, a box one row long", spaced, {13, 4, 30, 4}, rows, 2, 0, {}, {}},
      {"method 3 cuts at the gap's first column",
       two_glyphs(true),
       {2, 0, 21, 15},
       columns,
       3,
       0,
       {10},
       {32}},
      // A glyph's last row has no ink in the row below: it counts as empty.
      {"method 3 cuts at the glyph's last row",
       two_glyphs(false),
       {0, 2, 15, 21},
       rows,
       3,
       0,
       {9},
       {32}},
      {"a row crossed only by a stroke counts as empty",
       stroke_between_blocks(false),
       {0, 5, 15, 19},
       rows,
       3,
       0,
       {12},
       {32}},
      {"a stroke over the blocks keeps its ink",
       stroke_between_blocks(true),
       {0, 5, 15, 19},
       rows,
       3,
       0,
       {12},
       {24}},
      {"method 3, the middle column of a solid box",
       solid300,
       {0, 0, 15, 299},
       columns,
       3,
       0,
       {7},
       {24}},
      {"method 3, no weighted ink below 32767", solid400, {0, 0, 15, 399}, columns, 3, 0, {}, {}},
      // A blank box: every product is 0, the first of the trimmed range wins.
      {"method 3, param below 0: no trim, lo itself is no cut",
       blank,
       {0, 0, 15, 7},
       columns,
       3,
       -10,
       {},
       {}},
      {"method 3, param 0: one position trimmed", blank, {0, 0, 15, 7}, columns, 3, 0, {1}, {32}},
      {"method 3, param 5: two positions trimmed", blank, {0, 0, 15, 7}, columns, 3, 5, {2}, {32}},
      {"method 3, a huge param trims to nothing",
       blank,
       {0, 0, 15, 7},
       columns,
       3,
       1000000,
       {},
       {}},
      {"method 2, a huge param trims to nothing",
       blank,
       {0, 0, 15, 7},
       columns,
       2,
       1000000,
       {},
       {}},
      {"method 3, a huge param stops at the ink",
       one_column,
       {0, 0, 15, 7},
       columns,
       3,
       1000000,
       {8},
       {24}},
      {"method 3, a huge param along rows", blank, {0, 0, 15, 7}, rows, 3, INT_MAX, {}, {}},
      {"method 0", two_glyphs(true), {2, 0, 21, 15}, columns, 0, 0, {}, {}},
      {"method 4", two_glyphs(true), {2, 0, 21, 15}, columns, 4, 0, {}, {}},
  };
  for (const method_case &c : cases) {
    SCOPED_TRACE(c.name);
    page p(c.picture);
    caller_arrays arrays;
    ASSERT_EQ(binimg_profile(&p.info, c.box, c.direction, c.method, &arrays.list, c.param), 1);
    EXPECT_EQ(arrays.positions(), c.positions);
    if (c.method >= 2 && c.method <= 3) {
      EXPECT_EQ(arrays.kinds(), c.kinds);
    }
    if (c.method == 0 || c.method == 4) {
      EXPECT_EQ(arrays.list.cut_count, 0);
      EXPECT_EQ(arrays.list.cut_pos, arrays.old_pos);
    }
  }
}

TEST_F(BinaryProfile, MethodTwoFindsABlankCutInTheGap) {
  for (bool side_by_side : {true, false}) {
    page p(two_glyphs(side_by_side));
    const BOX box = side_by_side ? BOX{2, 0, 21, 15} : BOX{0, 2, 15, 21};
    caller_arrays arrays;
    ASSERT_EQ(binimg_profile(&p.info, box, side_by_side ? columns : rows, 2, &arrays.list, 0), 1);
    const std::vector<int> at = arrays.positions(), kinds = arrays.kinds();
    bool blank_in_gap = false;
    for (std::size_t i = 0; i < at.size(); ++i) {
      EXPECT_GE(at[i], 2);
      EXPECT_LE(at[i], 21);
      if (i > 0) {
        EXPECT_LT(at[i - 1], at[i]);
      }
      blank_in_gap = blank_in_gap || (kinds[i] == 32 && at[i] >= 10 && at[i] <= 13);
    }
    EXPECT_TRUE(blank_in_gap) << ::testing::PrintToString(at) << ::testing::PrintToString(kinds);
  }
}

// Method 2 always resizes both arrays to hi + 32 entries, also without a
// cut: the blocks then hold that many entries.
TEST_F(BinaryProfile, MethodTwoResizesTheArraysWithoutACut) {
  page p(bitmap(16, 8));
  CUT_LIST list{5, nullptr, nullptr};
  ASSERT_EQ(binimg_profile(&p.info, BOX{3, 0, 12, 7}, columns, 2, &list, 1000000), 1);
  EXPECT_EQ(list.cut_count, 0);
  ASSERT_NE(list.cut_pos, nullptr);
  ASSERT_NE(list.cut_type, nullptr);
  // hi = 12 in the copy: 44 entries, all of them writable.
  for (int i = 0; i < 44; ++i)
    list.cut_pos[i] = list.cut_type[i] = static_cast<std::int16_t>(i);
  OCR_free(list.cut_pos);
  OCR_free(list.cut_type);
}

TEST_F(BinaryProfile, DirectionsOtherThanColumnsAreRows) {
  page p(stroke_between_blocks(true));
  for (int method : {1, 2, 3}) {
    caller_arrays as_rows;
    ASSERT_EQ(binimg_profile(&p.info, BOX{0, 5, 15, 19}, rows, method, &as_rows.list, 30), 1);
    for (int direction : {0, 120, -OCR_DIRECTION_HORIZONTAL, 119}) {
      caller_arrays other;
      ASSERT_EQ(binimg_profile(&p.info, BOX{0, 5, 15, 19}, direction, method, &other.list, 30), 1);
      EXPECT_EQ(other.positions(), as_rows.positions()) << method << " " << direction;
      if (method > 1) {
        EXPECT_EQ(other.kinds(), as_rows.kinds()) << method << " " << direction;
      }
    }
  }
}

TEST_F(BinaryProfile, PositionsWrapIn16Bits) {
  // Box rows 32760..32780: ink on 0..9 and 11..15 of them, a cut at 10.
  bitmap tall(8, 32781);
  tall.fill(0, 32760, 7, 32769);
  tall.fill(0, 32771, 7, 32775);
  page p(std::move(tall));
  caller_arrays arrays;
  ASSERT_EQ(binimg_profile(&p.info, BOX{0, 32760, 7, 32780}, rows, 1, &arrays.list, 50), 1);
  EXPECT_EQ(arrays.positions(), (std::vector<int>{32770 - 65536}));
}

TEST_F(BinaryProfile, RowsPastTheBankReadItsLastRow) {
  bitmap b(8, 8);
  b.fill(0, 6, 7, 7);
  page p(std::move(b));
  report_capture capture;
  caller_arrays arrays;
  // Box rows 0 8 8 8 8: one run that never closes, so the arrays stay.
  ASSERT_EQ(binimg_profile(&p.info, BOX{0, 5, 7, 9}, rows, 1, &arrays.list, 50), 1);
  EXPECT_EQ(arrays.list.cut_count, 0);
  EXPECT_EQ(arrays.list.cut_pos, arrays.old_pos);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Access out of memory range. (offset=9)",
                                                       "Access out of memory range. (offset=10)"}));
}

TEST_F(BinaryProfile, ABankWithoutRowsGivesZeroAndReleasesTheCopy) {
  report_capture capture;
  const int start = allocation_count();
  const long live = os::testing::live_blocks();
  const IMAGE_INFO nothing{7, 10};
  for (int method : {1, 2, 3}) {
    caller_arrays arrays;
    EXPECT_EQ(binimg_profile(&nothing, BOX{0, 0, 15, 3}, columns, method, &arrays.list, 0), 0);
    EXPECT_TRUE(arrays.untouched());
  }
  EXPECT_EQ(allocation_count(), start);
  EXPECT_EQ(os::testing::live_blocks(), live);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>(3, "Not allocated handle. (hd=7)")));
}

TEST_F(BinaryProfile, RectanglesOutsideTheStepsAreRefused) {
  page p(two_glyphs(true)); // 3 bytes per row, 16 rows
  const IMAGE_INFO huge{p.info.bank, 1 << 20};
  struct refusal {
    std::string name;
    const IMAGE_INFO *image;
    BOX box;
  };
  const std::vector<refusal> refusals = {
      {"first byte below 0", &p.info, {-1, 0, 10, 3}},
      {"first byte well below 0", &p.info, {-20, 0, 10, 3}},
      {"last byte past byte_limit", &p.info, {0, 0, 24, 3}},
      {"x0 above x1", &p.info, {9, 0, 8, 3}},
      {"y0 above y1", &p.info, {0, 4, 8, 3}},
      {"y0 below 0", &p.info, {0, -1, 8, 3}},
      {"a copy larger than an int counts", &huge, {0, 0, 8 * (1 << 20) - 1, 4096}},
      {"more rows than an int counts", &p.info, {0, 0, 8, INT_MAX}},
      {"no image", nullptr, {0, 0, 8, 3}},
  };
  for (const refusal &r : refusals)
    for (int method : {1, 2, 3}) {
      SCOPED_TRACE(r.name + ", method " + std::to_string(method));
      report_capture capture;
      const int start = allocation_count();
      const long live = os::testing::live_blocks();
      caller_arrays arrays;
      EXPECT_EQ(binimg_profile(r.image, r.box, columns, method, &arrays.list, 0), 0);
      EXPECT_TRUE(arrays.untouched());
      arrays.free_arrays();
      EXPECT_EQ(allocation_count(), start);
      EXPECT_EQ(os::testing::live_blocks(), live);
      EXPECT_TRUE(capture.messages.empty());
    }
  EXPECT_EQ(binimg_profile(&p.info, BOX{0, 0, 8, 3}, columns, 1, nullptr, 0), 0);
}

TEST_F(BinaryProfile, TheLastByteAtByteLimitIsAccepted) {
  bitmap b(32, 8);
  b.fill(8, 0, 10, 7);
  b.fill(14, 0, 16, 7);
  b.fill(20, 0, 22, 7);
  for (int limit : {2, 3}) {
    page p(b, limit);
    caller_arrays arrays;
    ASSERT_EQ(binimg_profile(&p.info, BOX{8, 0, 23, 7}, columns, 1, &arrays.list, 50), 1) << limit;
    EXPECT_EQ(arrays.positions(), (std::vector<int>{11, 17})) << limit;
  }
  page p(b, 1);
  caller_arrays arrays;
  EXPECT_EQ(binimg_profile(&p.info, BOX{8, 0, 23, 7}, columns, 1, &arrays.list, 50), 0);
  EXPECT_TRUE(arrays.untouched());
}

} // namespace
} // namespace ocrutil::test
