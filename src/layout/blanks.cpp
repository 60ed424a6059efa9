// blanks.cpp - blank characters for the spaces and the indentation of a
// text line.
//
// A line gets blanks (NewBlankChar) between neighbouring characters that
// stand unusually far apart, and at its head as many as its indentation
// from the caller's origin is worth.  All sizes derive from one reference
// size S (the line's own char_size when it is more than twice the caller's
// size, else the caller's): wide = 3S/2, narrow = 3S/4.  A pair counts only
// when it advances more than a minimum (wide, or narrow for horizontal
// Korean text at the caller's size); the space unit depends on whether the
// left character is a single-byte one.  Horizontal lines get one blank at
// most per pair; vertical ones (gap - 1) / unit, one for each multiple of
// the unit that lies below the gap.  For horizontal Korean text (code
// type 3) the unit is learnt from the distribution of gaps over the line
// and the lines after it: the histogram is smoothed with the kernel 1-2-1
// and split by an iterated two-class threshold.
//
// Only the pairs that stood in the line before the call are walked: an
// inserted blank is never the left side of a pair.  When the char pool
// runs dry a horizontal line takes no more inner blanks, a vertical gap no
// more blanks in that gap, and the head goes on trying; the failure value
// is never linked.  A unit of 0 (sizes of one or two pixels) puts no blank
// into a vertical gap or the head, so that neither loop can run forever.
// Sizes are kept in 64 bits so that no product of a size overflows.
//
//   korean_space_unit            the learnt space width (blanks.hpp)
//   find_max_tabline_space_num   the exported entry point

#include "layout/blanks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "ocrutil/codes.h"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"

namespace ocrutil {
namespace {

using size_value = std::int64_t;

constexpr int code_type_ksc = 3;
// A line holding 0 as its direction is horizontal, as one holding
// OCR_DIRECTION_HORIZONTAL.
constexpr int direction_unset = 0;
// First candidates at or below this are single-byte characters (the space
// -32 included), blanks and tabs among them.
constexpr int single_byte_code_limit = -32;

// Gaps of 0 to 99 pixels go into the Korean histogram; wider ones are
// breaks, not spaces.
constexpr int korean_gap_bins = 100;
constexpr int korean_first_threshold = 5; // pixels
using gap_histogram = std::array<std::int32_t, korean_gap_bins>;

// A horizontal gap takes a blank when it exceeds 13/10 of the unit.  The
// comparison is made exactly, as 10 * gap > 13 * unit: the same as in real
// arithmetic for every integer gap and unit, and the same on every target.
constexpr size_value wide_gap_numerator = 13;
constexpr size_value wide_gap_denominator = 10;

// A share of a size, taken as size * numerator / denominator (truncated).
struct size_share {
  size_value numerator, denominator;
};
constexpr size_value share_of(size_value size, size_share share) noexcept {
  return size * share.numerator / share.denominator;
}

// The line's own char_size is the reference when it exceeds this many
// times the caller's size.
constexpr size_value own_size_factor = 2;
// wide: the advance a pair must exceed to take a blank, a character and a
// half.  narrow: three quarters of a character, the advance of Korean
// text at the caller's size, and the base of a single-byte space.
constexpr size_share wide_of_size{3, 2};
constexpr size_share narrow_of_size{3, 4};
// The space unit after a single-byte character (a blank or a tab
// included): four fifths of narrow.
constexpr size_share single_byte_space{4, 5};
// The space unit after any other character: five eighths of wide.
constexpr size_share wide_space{5, 8};
// One step of indentation at the head of a line: five eighths of wide.
constexpr size_share indent_step{5, 8};
// A horizontal line counts in half units, inside the line and at its head.
constexpr size_share horizontal_unit{1, 2};

// Counts the gaps n.x0 - c.x1 of neighbouring characters of the lines
// that hold horizontal text, from `line` to the end of its list.
void count_gaps(const LINE_NODE *line, gap_histogram &counts) noexcept {
  for (; line != nullptr; line = line->next) {
    if (line->char_list == nullptr ||
        (line->direction != direction_unset && line->direction != OCR_DIRECTION_HORIZONTAL))
      continue;
    for (const CHAR_NODE *c = line->char_list; c->next != nullptr; c = c->next) {
      const size_value gap = size_value{c->next->layout_box.x0} - c->layout_box.x1;
      if (gap >= 0 && gap < korean_gap_bins)
        ++counts[static_cast<std::size_t>(gap)];
    }
  }
}

// T[i] = H[i-1] + 2 H[i] + H[i+1]; the two end bins stay 0.
gap_histogram smooth(const gap_histogram &counts) noexcept {
  gap_histogram smoothed{};
  for (std::size_t i = 1; i + 1 < counts.size(); ++i)
    smoothed[i] = counts[i - 1] + 2 * counts[i] + counts[i + 1];
  return smoothed;
}

// The integer mean gap of the bins from..to-1, 0 when they are empty.
int mean_gap(const gap_histogram &bins, int from, int to) noexcept {
  std::int64_t weighted = 0;
  std::int64_t total = 0;
  for (int i = std::max(from, 0); i < std::min(to, korean_gap_bins); ++i) {
    weighted += std::int64_t{i} * bins[static_cast<std::size_t>(i)];
    total += bins[static_cast<std::size_t>(i)];
  }
  return total == 0 ? 0 : static_cast<int>(weighted / total);
}

// Two-class threshold: from 5, t becomes the mean of the means below and
// from t, for as long as it grows.  The pass in which it stops growing has
// the last word, even when it gives a lower value.  Each pass that goes on
// raises t, and t stays below the bin count, so the loop ends.
int two_class_threshold(const gap_histogram &bins) noexcept {
  int t = korean_first_threshold;
  for (;;) {
    const int next = (mean_gap(bins, 0, t) + mean_gap(bins, t, korean_gap_bins)) / 2;
    const bool grew = next > t;
    t = next;
    if (!grew)
      return t;
  }
}

// What one call works with.
struct blank_plan {
  bool vertical = false;
  bool korean = false; // horizontal text under code type 3
  size_value wide = 0;
  size_value narrow = 0;
  size_value min_advance = 0;
  size_value start = 0;       // where the line starts: x0, or y0 when vertical
  size_value korean_unit = 0; // the learnt space width when `korean`
};

blank_plan plan_blanks(const LINE_NODE &line, int size, bool vertical) noexcept {
  unsigned char code_type = 0;
  GetCodeParameter(nullptr, &code_type);
  const bool callers_size = !(size_value{line.char_size} > own_size_factor * size_value{size});
  const size_value s = callers_size ? size : line.char_size;
  blank_plan plan;
  plan.vertical = vertical;
  plan.korean = !vertical && code_type == code_type_ksc;
  plan.wide = share_of(s, wide_of_size);
  plan.narrow = share_of(s, narrow_of_size);
  plan.min_advance = plan.korean && callers_size ? plan.narrow : plan.wide;
  plan.start = vertical ? line.y0 : line.x0;
  if (plan.korean)
    plan.korean_unit = korean_space_unit(line);
  return plan;
}

// The space unit after character p.
size_value space_unit_after(const CHAR_NODE &p, const blank_plan &plan) noexcept {
  if (p.cand_code[0] <= single_byte_code_limit)
    return share_of(plan.narrow, single_byte_space);
  return share_of(plan.wide, wide_space);
}

bool is_blank(const CHAR_NODE &c) noexcept { return c.char_type == OCR_CHAR_TYPE_BLANK; }

// The gap that may hold blanks: none after a blank or before a character
// without components.
size_value blank_gap(const CHAR_NODE &p, const CHAR_NODE &c, bool vertical) noexcept {
  if (is_blank(p) || c.cpnt_list == nullptr)
    return 0;
  return vertical ? size_value{c.layout_box.y0} - p.layout_box.y1
                  : size_value{c.layout_box.x0} - p.layout_box.x1;
}

size_value advance(const CHAR_NODE &p, const CHAR_NODE &c, bool vertical) noexcept {
  return vertical ? size_value{c.layout_box.y0} - p.layout_box.y0
                  : size_value{c.layout_box.x0} - p.layout_box.x0;
}

CHAR_NODE *new_blank() noexcept {
  CHAR_NODE *blank = NewBlankChar();
  return static_cast<void *>(blank) == OCR_ALLOC_FAILED ? nullptr : blank;
}

void link_after(CHAR_NODE &before, CHAR_NODE &blank) noexcept {
  blank.next = before.next;
  before.next = &blank;
}

// At most one blank per pair; the first failed blank ends the inner
// blanks of the line.
void insert_horizontal_blanks(LINE_NODE &line, const blank_plan &plan) noexcept {
  CHAR_NODE *p = line.char_list;
  while (p != nullptr && p->next != nullptr) {
    CHAR_NODE *c = p->next;
    const size_value gap = blank_gap(*p, *c, false);
    const size_value unit =
        plan.korean ? plan.korean_unit : share_of(space_unit_after(*p, plan), horizontal_unit);
    if (advance(*p, *c, false) > plan.min_advance &&
        wide_gap_denominator * gap > wide_gap_numerator * unit) {
      CHAR_NODE *blank = new_blank();
      if (blank == nullptr)
        return;
      link_after(*p, *blank);
    }
    p = c;
  }
}

// One blank for each unit by which the rest of the gap still exceeds a
// unit; a failed blank ends this gap only.
void insert_vertical_blanks(LINE_NODE &line, const blank_plan &plan) noexcept {
  CHAR_NODE *p = line.char_list;
  while (p != nullptr && p->next != nullptr) {
    CHAR_NODE *c = p->next;
    const size_value unit = space_unit_after(*p, plan);
    if (unit > 0 && advance(*p, *c, true) > plan.min_advance) {
      CHAR_NODE *before = p;
      for (size_value gap = blank_gap(*p, *c, true); gap > unit; gap -= unit) {
        CHAR_NODE *blank = new_blank();
        if (blank == nullptr)
          break;
        link_after(*before, *blank);
        before = blank;
      }
    }
    p = c;
  }
}

// (start - origin) / unit blanks at the head of the line; a failed blank
// is skipped and the count goes on.
void insert_leading_blanks(LINE_NODE &line, const blank_plan &plan, int origin) noexcept {
  size_value unit = share_of(plan.wide, indent_step);
  if (!plan.vertical)
    unit = share_of(unit, horizontal_unit);
  if (unit <= 0)
    return; // a zero unit would never use up r
  for (size_value r = plan.start - origin; r >= unit; r -= unit) {
    CHAR_NODE *blank = new_blank();
    if (blank == nullptr)
      continue;
    blank->next = line.char_list;
    line.char_list = blank;
  }
}

} // namespace

int korean_space_unit(const LINE_NODE &line) noexcept {
  gap_histogram counts{};
  count_gaps(&line, counts);
  const gap_histogram smoothed = smooth(counts);
  return std::min(two_class_threshold(smoothed), mean_gap(smoothed, 0, korean_gap_bins));
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int find_max_tabline_space_num(LINE_NODE *line, int size, int vertical,
                                          int origin) noexcept {
  if (line->char_size <= 0 || size <= 0)
    return 1;
  const blank_plan plan = plan_blanks(*line, size, vertical != 0);
  if (plan.vertical)
    insert_vertical_blanks(*line, plan);
  else
    insert_horizontal_blanks(*line, plan);
  insert_leading_blanks(*line, plan, origin);
  return 1;
}
