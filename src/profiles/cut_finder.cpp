// cut_finder.cpp - methods 2 and 3 of binimg_profile: cuts chosen on
// measures of the columns (or rows) of the scratch copy.
//
// Along the direction profiled each position gets its ink and a margin.
// A column's margin is the share, in tenths of the height, that is white
// above its first and below its last ink pixel.  A row's is the white
// before its first and after its last ink pixel less the white of the copy
// around the box, in tenths of the box's height (a row inked across the
// whole box gives -1, and small boxes get negative margins: the cuts are
// tuned on that measure as it stands).  A row whose ink no neighbouring
// row continues, such as a lone horizontal stroke, counts as empty.
//
// Method 2 scores each position by its whiteness times the widest margin
// around it, smooths the score over five positions into a cost, marks the
// cost's peaks and accepts those of high cost or low ink.  Method 3 takes
// the position of least ink, weighted to favour the middle.  Both first
// skip the low-ink positions at either end, at most param / 5 + 1 of them,
// never beyond the box.
//
// Four working arrays, three of 32 bits and one of 16, have hi + 32
// entries each, indexed by position.  An array spent by an earlier phase
// holds a later phase's values, so each phase sees the arrays through a
// view of its own that names what they hold then:
//
//   array    profiles     cost         peaks        choice (2)   weights (3)
//   first    ink          ink                       ink          ink
//   second   continuity   raw score    slope
//   third    white (2)    cost         cost         cost
//   small    margin       margin       peak marks   peak marks   weight
//
// (2) the white above and below each column's ink, of a column profile.
//
//   find_all_cuts, find_best_cut

#include "profiles/cut_finder.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "frame/counted_arrays.hpp"
#include "frame/reciprocal.hpp"
#include "profiles/pixel_counts.hpp"
#include "profiles/row_measures.hpp"

namespace ocrutil {
namespace {

// The working arrays reach this far past the last position.
constexpr int extra_entries = 32;
// Whiteness and margins are measured in tenths.
constexpr int tenths = 10;
// Positions skipped at either end: at most param / margin_divisor + 1.
constexpr int margin_divisor = 5;

// Kinds of cut.
constexpr std::int16_t kind_blank = 32; // no ink at the cut
constexpr std::int16_t kind_inked = 24; // ink at the cut; for method 2, cost / ink above 10
constexpr std::int16_t kind_light = 16; // method 2: cost / ink at most 10, or low ink

// Method 2: a marked peak is accepted for its cost above 8 tenths of the
// best cost, but the bar is never above 100; cost / ink up to 10 is light.
constexpr int limit_tenths = 8;
constexpr std::int64_t limit_cap = 100;
constexpr std::int64_t no_best_limit = 32767;
constexpr std::int32_t light_cost_per_ink = 10;
// A peak is the best cost within this many positions either side.
constexpr int peak_reach = 2;

// Method 3: weights rise from 100 in the middle towards 150 at both ends;
// only weighted ink below 32767 is a candidate.
constexpr std::int16_t weight_middle = 100;
constexpr std::int16_t weight_ends = 150;
constexpr int weight_rise = weight_ends - weight_middle;
constexpr std::int64_t product_bound = 32767;

using wide_array = std::span<std::int32_t>;
using small_array = std::span<std::int16_t>;
using const_wide_array = std::span<const std::int32_t>;
using const_small_array = std::span<const std::int16_t>;

// What each phase reads and writes.
struct profile_view { // made from the scratch copy
  wide_array ink, continuity, white;
  small_array margin;
};
struct cost_view { // whiteness times margin, smoothed
  const_wide_array ink;
  const_small_array margin;
  wide_array raw, cost;
};
struct peak_view { // the best cost around each rise-then-fall of its slope
  const_wide_array cost;
  wide_array slope;
  small_array marks;
};
struct choice_view { // method 2: which marked peaks are cuts
  const_wide_array ink, cost;
  const_small_array marks;
};
struct weight_view { // method 3: ink weighted towards the middle
  const_wide_array ink;
  small_array weight;
};

// The geometry of one search and its working arrays, taken from the
// counted allocator and given back when the search ends.
class finder {
public:
  finder(const scratch_bitmap &scratch, bool columns) noexcept
      : scratch_(scratch), columns_(columns), lo_(columns ? scratch.x0 : 0),
        hi_(columns ? scratch.x1 : scratch.rows - 1),
        span_(columns ? scratch.rows : std::int64_t{scratch.x1} - scratch.x0 + 1) {
    const std::int64_t entries = std::int64_t{hi_} + extra_entries;
    first_ = counted_array<std::int32_t>(entries);
    second_ = counted_array<std::int32_t>(entries);
    third_ = counted_array<std::int32_t>(entries);
    small_ = counted_array<std::int16_t>(entries);
    if (first_ != nullptr && second_ != nullptr && third_ != nullptr && small_ != nullptr)
      n_ = static_cast<std::size_t>(entries);
  }
  ~finder() {
    OCR_free(small_);
    OCR_free(third_);
    OCR_free(second_);
    OCR_free(first_);
  }
  finder(const finder &) = delete;
  finder &operator=(const finder &) = delete;

  bool ready() const noexcept { return n_ != 0; }
  const scratch_bitmap &scratch() const noexcept { return scratch_; }
  bool columns() const noexcept { return columns_; }
  int lo() const noexcept { return lo_; }                 // first position along the direction
  int hi() const noexcept { return hi_; }                 // last position along the direction
  std::int64_t span() const noexcept { return span_; }    // extent across: height for columns
  int n() const noexcept { return static_cast<int>(n_); } // entries of each array: hi + 32

  profile_view profiles() noexcept {
    return {wide(first_), wide(second_), wide(third_), small(small_)};
  }
  cost_view costs() noexcept { return {wide(first_), small(small_), wide(second_), wide(third_)}; }
  peak_view peaks() noexcept { return {wide(third_), wide(second_), small(small_)}; }
  choice_view choices() noexcept { return {wide(first_), wide(third_), small(small_)}; }
  weight_view weights() noexcept { return {wide(first_), small(small_)}; }

private:
  wide_array wide(std::int32_t *array) const noexcept { return {array, n_}; }
  small_array small(std::int16_t *array) const noexcept { return {array, n_}; }

  const scratch_bitmap &scratch_;
  bool columns_;
  int lo_, hi_;
  std::int64_t span_;
  std::size_t n_ = 0; // 0 until every array is had
  std::int32_t *first_ = nullptr;
  std::int32_t *second_ = nullptr;
  std::int32_t *third_ = nullptr;
  std::int16_t *small_ = nullptr;
};

struct range {
  int from, to;
};

// Positions are never negative: a position indexes an array directly.
std::size_t at(int position) noexcept { return static_cast<std::size_t>(position); }

bitmap_view view(const scratch_bitmap &s) noexcept { return {s.bits, s.bytes_per_row}; }
BOX scratch_box(const scratch_bitmap &s) noexcept { return {s.x0, 0, s.x1, s.rows - 1}; }

// Tenths of a whole: min(part, whole) * 10 / whole, truncated.  Where ten
// wholes fit an int (every box of a page), a part that is not negative is
// divided by one multiply with the whole's reciprocal (exact), in place of
// a 64-bit division at every position.
class tenths_of {
public:
  explicit tenths_of(std::int64_t whole) noexcept
      : whole_(whole), exact_(whole <= INT32_MAX / tenths),
        by_whole_(exact_ ? reciprocal::of(static_cast<int>(whole)) : reciprocal{}) {}
  std::int32_t operator()(std::int64_t part) const noexcept {
    part = std::min(part, whole_);
    if (exact_ && part >= 0)
      return by_whole_.divide(static_cast<int>(part * tenths));
    return static_cast<std::int32_t>(part * tenths / whole_);
  }

private:
  std::int64_t whole_;
  bool exact_;
  reciprocal by_whole_;
};

// ---- Profiles -------------------------------------------------------------------

using strip_word = std::uint64_t;
constexpr int strip_bytes = sizeof(strip_word);
constexpr int strip_bits = strip_bytes * pixels_per_byte;

// The `count` bytes (1..8) at p as one word, the first byte's leftmost
// pixel in the word's top bit, whatever the byte order of the machine.
strip_word strip_at(const std::uint8_t *p, int count) noexcept {
  strip_word w = 0;
  if (count == strip_bytes) {
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little)
      w = __builtin_bswap64(w);
    return w;
  }
  for (int i = 0; i < count; ++i)
    w |= strip_word{p[i]} << (strip_bits - pixels_per_byte * (i + 1));
  return w;
}

// White above the first and below the last ink pixel of every column of
// the copy (h, the rows, for a column without ink), capped at h, into
// white[0 .. 8 nb - 1].  The columns are taken 64 at a time: a pass down
// the rows notes each column's first ink and which columns have ink at
// all, and a pass up stops once each of those has met its last.
void column_white(const scratch_bitmap &s, wide_array white) noexcept {
  const bitmap_view bits = view(s);
  const int h = s.rows;
  std::fill(white.begin(), white.begin() + std::ptrdiff_t{pixels_per_byte} * s.bytes_per_row, h);
  for (int first = 0; first < s.bytes_per_row; first += strip_bytes) {
    const int count = std::min(strip_bytes, s.bytes_per_row - first);
    const int x_first = first * pixels_per_byte;
    strip_word seen = 0;
    for (int y = 0; y < h; ++y) {
      const strip_word w = strip_at(bits.row(y) + first, count);
      for (strip_word fresh = w & ~seen; fresh != 0; fresh &= fresh - 1)
        white[at(x_first + strip_bits - 1 - std::countr_zero(fresh))] = y;
      seen |= w;
    }
    const strip_word inked = seen;
    seen = 0;
    for (int y = h - 1; y >= 0 && seen != inked; --y) {
      const strip_word w = strip_at(bits.row(y) + first, count);
      for (strip_word fresh = w & ~seen; fresh != 0; fresh &= fresh - 1) {
        std::int32_t &column = white[at(x_first + strip_bits - 1 - std::countr_zero(fresh))];
        column = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{column} + (h - 1 - y), h));
      }
      seen |= w;
    }
  }
}

// A column's margin: the white above its first and below its last ink
// pixel, in tenths of the height; only columns in lo..hi get one.
void column_profiles(const finder &f, const profile_view &v) noexcept {
  const scratch_bitmap &s = f.scratch();
  // Columns outside the box are white in the copy: their ink stays 0.
  count_columns(view(s), scratch_box(s), false, v.ink.data());
  column_white(s, v.white);
  const tenths_of of_height(s.rows);
  for (int x = f.lo(); x <= f.hi(); ++x)
    v.margin[at(x)] = static_cast<std::int16_t>(of_height(v.white[at(x)]));
}

// Columns inked in row y and in each of its neighbours that lies in the
// box; the first and last rows have one neighbour, and one outside the
// box (the second row of a one-row box) is white.
std::int32_t row_continuity(const scratch_bitmap &s, shared_ink_counter shared, int y) noexcept {
  const bitmap_view bits = view(s);
  const std::uint8_t *row = bits.row(y);
  const std::uint8_t *above = y > 0 ? bits.row(y - 1) : nullptr;
  const std::uint8_t *below = y + 1 < s.rows ? bits.row(y + 1) : nullptr;
  if (above == nullptr && below == nullptr)
    return 0; // a one-row box: its neighbour lies outside
  return shared(row, above, below, s.bytes_per_row);
}

// White before the first and after the last ink pixel of row y, less the
// copy's white outside the box; as a margin in tenths of the box's height.
std::int16_t row_margin(const scratch_bitmap &s, const tenths_of &of_height, int y) noexcept {
  const std::uint8_t *row = view(s).row(y);
  const int nb = s.bytes_per_row;
  const int first = first_inked_byte(row, nb);
  const int last = last_inked_byte(row, nb);
  std::int64_t lead = std::int64_t{pixels_per_byte} * first;
  std::int64_t trail = std::int64_t{pixels_per_byte} * (nb - 1 - last);
  if (first < nb)
    lead += leading_white(row[first]);
  if (last >= 0)
    trail += trailing_white(row[last]);
  const std::int64_t outside = s.x0 + std::int64_t{pixels_per_byte} * nb - s.x1;
  return static_cast<std::int16_t>(of_height(lead + trail - outside));
}

void row_profiles(const finder &f, const profile_view &v) noexcept {
  const scratch_bitmap &s = f.scratch();
  count_rows(view(s), scratch_box(s), false, v.ink.data());
  const shared_ink_counter shared = shared_ink_counters().back();
  for (int y = 0; y < s.rows; ++y)
    v.continuity[at(y)] = row_continuity(s, shared, y);
  for (int y = f.lo(); y <= f.hi(); ++y)
    if (v.continuity[at(y)] == 0)
      v.ink[at(y)] = 0;
  const tenths_of of_height(s.rows);
  for (int y = 0; y < s.rows; ++y)
    v.margin[at(y)] = row_margin(s, of_height, y);
}

void make_profiles(finder &f) noexcept {
  if (f.columns())
    column_profiles(f, f.profiles());
  else
    row_profiles(f, f.profiles());
}

// ---- Cost and peaks -----------------------------------------------------------

// Whiteness times the widest neighbouring margin, then smoothed with the
// weights 1/4, 1/2, 1, 1/2, 1/4, each term divided on its own.
void cost_profile(const finder &f, const cost_view &v) noexcept {
  std::fill(v.raw.begin(), v.raw.end(), 0);
  std::fill(v.cost.begin(), v.cost.end(), 0);
  const tenths_of of_span(f.span()); // ink never exceeds the span
  for (int i = f.lo() + 1; i <= f.hi() - 1; ++i) {
    const std::int32_t white = of_span(f.span() - v.ink[at(i)]);
    const std::int32_t widest =
        std::max({v.margin[at(i - 1)], v.margin[at(i)], v.margin[at(i + 1)]});
    v.raw[at(i)] = white * widest;
  }
  for (int i = f.lo() + 3; i <= f.hi() - 3; ++i)
    v.cost[at(i)] = v.raw[at(i - 2)] / 4 + v.raw[at(i - 1)] / 2 + v.raw[at(i)] +
                    v.raw[at(i + 1)] / 2 + v.raw[at(i + 2)] / 4;
}

std::int32_t sign_of(std::int32_t v) noexcept { return v > 0 ? 1 : -1; }

// Gives each run of zeros in slope[1 .. n-2] a sign: a run at the start
// that of the first value after it (-1 if none), a run reaching the end
// that of the value before it, any other run the sign before it up to its
// midpoint and the sign after it from there.
void sign_zero_runs(wide_array slope) noexcept {
  const int n = static_cast<int>(slope.size());
  const auto fill = [slope](int from, int to, std::int32_t sign) {
    std::fill(slope.begin() + from, slope.begin() + to, sign);
  };
  int j = 1;
  while (j <= n - 2) {
    if (slope[at(j)] != 0) {
      ++j;
      continue;
    }
    int k = j;
    while (k <= n - 2 && slope[at(k)] == 0)
      ++k;
    // slope[j .. k-1] are zero.
    if (j == 1) {
      fill(j, k, k <= n - 2 ? sign_of(slope[at(k)]) : -1);
    } else if (k == n - 1) {
      fill(j, k, sign_of(slope[at(j - 1)]));
    } else {
      const int m = (j + k) / 2;
      fill(j, m, sign_of(slope[at(j - 1)]));
      fill(m, k, sign_of(slope[at(k)]));
    }
    j = k;
  }
}

// Marks the best cost around each rise-then-fall of the cost's slope.
void mark_peaks(const finder &f, const peak_view &v) noexcept {
  const int n = f.n();
  v.slope[0] = v.slope[at(n - 1)] = 0;
  for (int i = 1; i <= n - 2; ++i)
    v.slope[at(i)] = v.cost[at(i + 1)] - v.cost[at(i - 1)];
  sign_zero_runs(v.slope);
  std::fill(v.marks.begin(), v.marks.end(), std::int16_t{0});
  int i = 1;
  while (i < n - 1) {
    if (v.slope[at(i)] >= 0 && v.slope[at(i - 1)] > 0 && v.slope[at(i + 1)] < 0) {
      const int first = std::max(i - peak_reach, 0);
      const int last = std::min(i + peak_reach, n - 1);
      int top = first;
      for (int p = first + 1; p <= last; ++p)
        if (v.cost[at(p)] > v.cost[at(top)])
          top = p;
      v.marks[at(top)] = 1;
      i = last + 1;
    } else {
      ++i;
    }
  }
}

// ---- Choosing -------------------------------------------------------------------

std::int64_t mean_ink(const finder &f, const_wide_array ink) noexcept {
  std::int64_t sum = 0;
  for (int i = f.lo(); i <= f.hi(); ++i)
    sum += ink[at(i)];
  return sum / (std::int64_t{f.hi()} - f.lo() + 1);
}

// lo..hi less the positions at either end whose ink does not exceed the
// level, at most param / 5 + 1 from each end and never past the other end.
range trim_margins(const finder &f, const_wide_array ink, std::int64_t level, int param) noexcept {
  const int lo = f.lo(), hi = f.hi();
  const std::int64_t m = param / margin_divisor;
  const auto from_limit = static_cast<int>(std::clamp<std::int64_t>(lo + m + 1, lo, hi));
  const auto to_limit = static_cast<int>(std::clamp<std::int64_t>(hi - m - 1, lo, hi));
  range r{lo, hi};
  while (r.from < from_limit && ink[at(r.from)] <= level)
    ++r.from;
  while (r.to > to_limit && ink[at(r.to)] <= level)
    --r.to;
  return r;
}

// Method 2's choice among the marked peaks of the search range.
void choose_all_cuts(const finder &f, const choice_view &v, int param, CUT_LIST &result) noexcept {
  const std::int64_t mean = mean_ink(f, v.ink);
  const range r = trim_margins(f, v.ink, mean, param);
  int best = 0; // stays 0 when the range is empty
  for (int x = r.from; x <= r.to; ++x)
    if (x == r.from || v.cost[at(x)] > v.cost[at(best)])
      best = x;
  std::int64_t limit =
      best > 0 ? std::int64_t{v.cost[at(best)]} * limit_tenths / tenths : no_best_limit;
  limit = std::min(limit, limit_cap);
  if (!resize_cut_arrays(result,
                         std::int64_t{f.n()} * static_cast<std::int64_t>(sizeof(std::int16_t))))
    return;
  int count = 0;
  for (int x = r.from; x <= r.to; ++x) {
    if (v.marks[at(x)] == 0)
      continue;
    const std::int32_t cost = v.cost[at(x)];
    const std::int32_t ink = v.ink[at(x)];
    std::int16_t kind;
    if (cost > limit)
      kind = ink == 0 ? kind_blank : cost / ink <= light_cost_per_ink ? kind_light : kind_inked;
    else if (ink <= mean / 2)
      kind = kind_light;
    else
      continue;
    result.cut_pos[count] = static_cast<std::int16_t>(x - f.lo());
    result.cut_type[count] = kind;
    ++count;
  }
  result.cut_count = static_cast<std::int16_t>(count);
}

// Weights over lo..hi: 100 in the middle, rising by 50 / half per
// position outwards, 150 at both ends.
void middle_weights(const finder &f, small_array weight) noexcept {
  const int lo = f.lo(), hi = f.hi();
  const int mid = (lo + hi) / 2;
  const int half = (hi - lo + 1) / 2;
  const int step = weight_rise / half;
  for (int i = 1; i <= half - 1; ++i)
    weight[at(mid + i)] = weight[at(mid - i)] = static_cast<std::int16_t>(weight_middle + i * step);
  weight[at(mid)] = weight_middle;
  weight[at(lo)] = weight[at(hi)] = weight_ends;
}

// Method 3's choice: the least weighted ink of the search range, strictly
// inside the box.
void choose_best_cut(const finder &f, const weight_view &v, int param, CUT_LIST &result) noexcept {
  middle_weights(f, v.weight);
  const range r = trim_margins(f, v.ink, mean_ink(f, v.ink) / 2, param);
  int best = -1;
  std::int64_t least = product_bound;
  for (int x = r.from; x <= r.to; ++x) {
    const std::int64_t product = std::int64_t{v.ink[at(x)]} * v.weight[at(x)];
    if (product < least) {
      least = product;
      best = x;
    }
  }
  if (best <= f.lo() || best >= f.hi())
    return;
  if (!resize_cut_arrays(result, sizeof(std::int16_t)))
    return;
  result.cut_pos[0] = static_cast<std::int16_t>(best - f.lo());
  result.cut_type[0] = v.ink[at(best)] == 0 ? kind_blank : kind_inked;
  result.cut_count = 1;
}

} // namespace

void find_all_cuts(const scratch_bitmap &scratch, bool columns, int param,
                   CUT_LIST &result) noexcept {
  finder f(scratch, columns);
  result.cut_count = 0;
  if (!f.ready())
    return;
  make_profiles(f);
  cost_profile(f, f.costs());
  mark_peaks(f, f.peaks());
  choose_all_cuts(f, f.choices(), param, result);
}

void find_best_cut(const scratch_bitmap &scratch, bool columns, int param,
                   CUT_LIST &result) noexcept {
  finder f(scratch, columns);
  result.cut_count = 0;
  if (!f.ready())
    return;
  make_profiles(f);
  if (f.hi() > f.lo())
    choose_best_cut(f, f.weights(), param, result);
}

} // namespace ocrutil
