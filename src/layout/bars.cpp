// bars.cpp - two tests the engine applies to a bar-shaped character of a
// vertical line, against the characters before and after it.
//
// A short bar is clearly narrower than the wider of its neighbours; an
// isolated bar keeps a gap to both that exceeds an allowance drawn from the
// line's character size and each neighbour's grade.  A missing neighbour
// has width 0 and never touches.
//
//   BeShortBarInVerLine     1 when the bar is narrower than 80% of the
//                           wider neighbour
//   BeIsolatedBarInVerLine  1 when neither neighbour touches the bar
//
// Products and gaps are computed in 64 bits: engine coordinates far out
// must not overflow into a different answer.

#include <algorithm>
#include <array>
#include <cstdint>

#include "ocrutil/layout.h"

namespace ocrutil {
namespace {

using std::int64_t;

// A bar is short below this share of the wider neighbour's width.
constexpr int64_t short_bar_percent = 80;
constexpr int64_t percent = 100;

// The image_width of a character; a missing one is 0 wide.
int64_t image_width_or_zero(const CHAR_NODE *ch) { return ch != nullptr ? ch->image_width : 0; }

// The divisor of a neighbour's allowance by its grade: a higher grade
// allows a smaller gap.  Rows are taken from the top; below the last lower
// bound the divisor is 1.
struct grade_band {
  int lowest_grade;
  int divisor;
};
constexpr std::array<grade_band, 3> grade_bands = {{{32, 4}, {24, 3}, {16, 2}}};
constexpr int lowest_divisor = 1;

constexpr int divisor_of(signed char grade) {
  for (const grade_band &band : grade_bands)
    if (grade >= band.lowest_grade)
      return band.divisor;
  return lowest_divisor;
}

static_assert(divisor_of(127) == 4 && divisor_of(32) == 4 && divisor_of(31) == 3 &&
              divisor_of(24) == 3 && divisor_of(23) == 2 && divisor_of(16) == 2 &&
              divisor_of(15) == 1 && divisor_of(-5) == 1 && divisor_of(-128) == 1);

// Whether a neighbour at `gap` pixels touches within `allowance`, with the
// gap written to the caller's field (wrapped to 32 bits only for
// coordinates no page has).
bool touches(int64_t gap, int64_t allowance, int *gap_out) {
  *gap_out = static_cast<int>(gap);
  return gap <= allowance;
}

} // namespace
} // namespace ocrutil

extern "C" int BeShortBarInVerLine(const CHAR_NODE *previous, const CHAR_NODE *bar,
                                   const CHAR_NODE *next) noexcept {
  using namespace ocrutil;
  const int64_t widest = std::max(image_width_or_zero(previous), image_width_or_zero(next));
  return image_width_or_zero(bar) < short_bar_percent * widest / percent ? 1 : 0;
}

extern "C" int BeIsolatedBarInVerLine(const CHAR_NODE *previous, const CHAR_NODE *bar,
                                      const CHAR_NODE *next, int size, int double_next,
                                      int *touch_previous, int *touch_next, int *gap_previous,
                                      int *gap_next) noexcept {
  using namespace ocrutil;
  if (bar == nullptr)
    return 0;
  int previous_touches = 0;
  if (previous != nullptr) {
    const int64_t gap = int64_t{bar->layout_box.y0} - previous->layout_box.y1;
    const int64_t allowance = size / divisor_of(previous->grade);
    previous_touches = touches(gap, allowance, gap_previous) ? 1 : 0;
  }
  int next_touches = 0;
  if (next != nullptr) {
    const int divisor = divisor_of(next->grade);
    // Doubled before the division: 2 * 20 / 3 is 13, not 2 * (20 / 3) = 12.
    const int64_t allowance = double_next != 0 ? 2 * int64_t{size} / divisor : size / divisor;
    const int64_t gap = int64_t{next->layout_box.y0} - bar->layout_box.y1;
    next_touches = touches(gap, allowance, gap_next) ? 1 : 0;
  }
  *touch_previous = previous_touches;
  *touch_next = next_touches;
  return previous_touches == 0 && next_touches == 0 ? 1 : 0;
}
