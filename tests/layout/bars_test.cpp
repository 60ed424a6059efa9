// The two bar tests of vertical lines: widths against the wider neighbour,
// gaps against allowances drawn from the size and the neighbours' grades.

#include <gtest/gtest.h>

#include <optional>

#include "ocrutil/layout.h"

namespace {

CHAR_NODE with_width(int width) {
  CHAR_NODE c{};
  c.image_width = width;
  return c;
}

const CHAR_NODE *address_of(const std::optional<CHAR_NODE> &c) { return c ? &*c : nullptr; }

TEST(ShortBar, BelowEightyPercentOfTheWiderNeighbour) {
  struct Case {
    std::optional<int> previous, bar, next; // nullopt: no character
    int want;
  };
  const Case cases[] = {
      {10, 7, 9, 1}, // 80 * 10 / 100 = 8 and 7 < 8
      {10, 8, 9, 0}, // 8 is not below 8
      {9, 7, 10, 1}, // the wider neighbour may come after the bar
      {9, 7, 9, 0},  // 80 * 9 / 100 = 7 (7.2 truncated): 7 is not below 7
      {9, 6, 9, 1},
      {std::nullopt, std::nullopt, std::nullopt, 0}, // 0 < 80 * 0 / 100 fails
      {10, 7, std::nullopt, 1},
      // A missing bar has width 0: short beside a neighbour of 2 (80 * 2 /
      // 100 = 1), not beside one of 1 (80 / 100 = 0).
      {2, std::nullopt, std::nullopt, 1},
      {1, std::nullopt, std::nullopt, 0},
      {std::nullopt, std::nullopt, 2, 1},
      // 80 * m does not fit in 32 bits here; the threshold is 80000000.
      {100000000, 79999999, 5, 1},
      {100000000, 80000000, 5, 0},
  };
  for (const Case &c : cases) {
    std::optional<CHAR_NODE> previous, bar, next;
    if (c.previous)
      previous = with_width(*c.previous);
    if (c.bar)
      bar = with_width(*c.bar);
    if (c.next)
      next = with_width(*c.next);
    EXPECT_EQ(BeShortBarInVerLine(address_of(previous), address_of(bar), address_of(next)), c.want)
        << c.previous.value_or(-1) << " " << c.bar.value_or(-1) << " " << c.next.value_or(-1);
  }
}

// A neighbour along a vertical line: its grade and the end of its layout
// box that faces the bar.
struct neighbour {
  int grade;
  int facing_y; // y1 of the previous character, y0 of the next
};

constexpr int unwritten = -777; // every output starts here

TEST(IsolatedBar, GapsAgainstAllowances) {
  // Every case has one character size; an output a case does not name
  // stays as it started (touches 0, gaps unwritten).
  constexpr int size = 20;
  struct Case {
    const char *what = "";
    std::optional<neighbour> previous = std::nullopt;
    int bar_y0 = 0, bar_y1 = 0;
    std::optional<neighbour> next = std::nullopt;
    int double_next = 0;
    int want = -1; // never a result: every case names it
    int touch_previous = 0, touch_next = 0;
    int gap_previous = unwritten, gap_next = unwritten;
  };
  const Case cases[] = {
      // Grade 30 gives the divisor 3: the allowance is 20 / 3 = 6.
      {.what = "gap 6 touches",
       .previous = neighbour{30, 100},
       .bar_y0 = 106,
       .bar_y1 = 130,
       .want = 0,
       .touch_previous = 1,
       .gap_previous = 6},
      {.what = "gap 7 stands apart",
       .previous = neighbour{30, 100},
       .bar_y0 = 107,
       .bar_y1 = 130,
       .want = 1,
       .gap_previous = 7},
      // Grades below 16, negative ones and 200 (-56 as a signed byte)
      // included, give the divisor 1: the allowance is 20.  Read unsigned,
      // 200 would give 4 and the allowance 5.
      {.what = "grade -5",
       .previous = neighbour{-5, 100},
       .bar_y0 = 107,
       .bar_y1 = 130,
       .want = 0,
       .touch_previous = 1,
       .gap_previous = 7},
      {.what = "grade 200",
       .previous = neighbour{200, 100},
       .bar_y0 = 107,
       .bar_y1 = 130,
       .want = 0,
       .touch_previous = 1,
       .gap_previous = 7},
      {.what = "grade 15",
       .previous = neighbour{15, 100},
       .bar_y0 = 120,
       .bar_y1 = 130,
       .want = 0,
       .touch_previous = 1,
       .gap_previous = 20},
      {.what = "grade 16",
       .previous = neighbour{16, 100},
       .bar_y0 = 111,
       .bar_y1 = 130,
       .want = 1,
       .gap_previous = 11},
      {.what = "grade 32",
       .previous = neighbour{32, 100},
       .bar_y0 = 105,
       .bar_y1 = 130,
       .want = 0,
       .touch_previous = 1,
       .gap_previous = 5},
      {.what = "grade 32, gap 6",
       .previous = neighbour{32, 100},
       .bar_y0 = 106,
       .bar_y1 = 130,
       .want = 1,
       .gap_previous = 6},
      {.what = "overlap touches",
       .previous = neighbour{30, 100},
       .bar_y0 = 90,
       .bar_y1 = 130,
       .want = 0,
       .touch_previous = 1,
       .gap_previous = -10},
      // The next one's allowance doubles before the division: 2 * 20 / 3 =
      // 13 (not 2 * (20 / 3) = 12), so a gap of 13 touches.
      {.what = "double next",
       .bar_y0 = 100,
       .bar_y1 = 150,
       .next = neighbour{30, 163},
       .double_next = 1,
       .want = 0,
       .touch_next = 1,
       .gap_next = 13},
      {.what = "double next, any non-zero",
       .bar_y0 = 100,
       .bar_y1 = 150,
       .next = neighbour{30, 163},
       .double_next = -3,
       .want = 0,
       .touch_next = 1,
       .gap_next = 13},
      {.what = "single next",
       .bar_y0 = 100,
       .bar_y1 = 150,
       .next = neighbour{30, 163},
       .want = 1,
       .gap_next = 13},
      {.what = "double next, gap 14",
       .bar_y0 = 100,
       .bar_y1 = 150,
       .next = neighbour{30, 164},
       .double_next = 1,
       .want = 1,
       .gap_next = 14},
      {.what = "next touches alone",
       .previous = neighbour{30, 90},
       .bar_y0 = 100,
       .bar_y1 = 150,
       .next = neighbour{30, 155},
       .want = 0,
       .touch_next = 1,
       .gap_previous = 10,
       .gap_next = 5},
      {.what = "both apart",
       .previous = neighbour{30, 90},
       .bar_y0 = 100,
       .bar_y1 = 150,
       .next = neighbour{30, 160},
       .want = 1,
       .gap_previous = 10,
       .gap_next = 10},
      {.what = "no neighbours", .bar_y0 = 100, .bar_y1 = 150, .double_next = 1, .want = 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CHAR_NODE bar{};
    bar.layout_box = BOX{7, c.bar_y0, 9, c.bar_y1};
    bar.grade = 40; // unused: as the previous character's, it would allow only 5
    std::optional<CHAR_NODE> previous, next;
    if (c.previous) {
      previous.emplace();
      previous->grade = static_cast<signed char>(c.previous->grade);
      previous->layout_box = BOX{3, c.previous->facing_y - 20, 8, c.previous->facing_y};
    }
    if (c.next) {
      next.emplace();
      next->grade = static_cast<signed char>(c.next->grade);
      next->layout_box = BOX{3, c.next->facing_y, 8, c.next->facing_y + 20};
    }
    int touch_previous = unwritten, touch_next = unwritten;
    int gap_previous = unwritten, gap_next = unwritten;
    EXPECT_EQ(BeIsolatedBarInVerLine(address_of(previous), &bar, address_of(next), size,
                                     c.double_next, &touch_previous, &touch_next, &gap_previous,
                                     &gap_next),
              c.want);
    EXPECT_EQ(touch_previous, c.touch_previous);
    EXPECT_EQ(touch_next, c.touch_next);
    EXPECT_EQ(gap_previous, c.gap_previous);
    EXPECT_EQ(gap_next, c.gap_next);
  }
}

TEST(IsolatedBar, NoBarWritesNothing) {
  CHAR_NODE previous{}, next{};
  previous.layout_box = BOX{0, 0, 5, 10};
  next.layout_box = BOX{0, 40, 5, 50};
  int touch_previous = unwritten, touch_next = unwritten;
  int gap_previous = unwritten, gap_next = unwritten;
  EXPECT_EQ(BeIsolatedBarInVerLine(&previous, nullptr, &next, 20, 1, &touch_previous, &touch_next,
                                   &gap_previous, &gap_next),
            0);
  EXPECT_EQ(touch_previous, unwritten);
  EXPECT_EQ(touch_next, unwritten);
  EXPECT_EQ(gap_previous, unwritten);
  EXPECT_EQ(gap_next, unwritten);
}

} // namespace
