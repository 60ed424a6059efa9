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
// The four working arrays (ink, continuity and cost of 32 bits, margin of
// 16) have hi + 32 entries, indexed by position.  An array spent by an
// earlier step holds a later step's values: the raw score and then the
// slope of the cost live in the continuity array, the peak marks and
// method 3's weights in the margin array.
//
//   find_all_cuts, find_best_cut

#include "profiles/cut_finder.hpp"

#include <algorithm>
#include <array>

#include "profiles/counted_arrays.hpp"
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

struct finder {
  const scratch_bitmap *scratch;
  bool columns;
  int lo, hi;        // first and last position along the direction
  std::int64_t span; // extent across: height for columns, width for rows
  int n = 0;         // entries of each working array: hi + 32
  std::int32_t *ink = nullptr;
  std::int32_t *continuity = nullptr;
  std::int32_t *cost = nullptr;
  std::int16_t *margin = nullptr;
};

struct range {
  int from, to;
};

finder make_finder(const scratch_bitmap &scratch, bool columns) noexcept {
  finder f{};
  f.scratch = &scratch;
  f.columns = columns;
  f.lo = columns ? scratch.x0 : 0;
  f.hi = columns ? scratch.x1 : scratch.rows - 1;
  f.span = columns ? scratch.rows : std::int64_t{scratch.x1} - scratch.x0 + 1;
  return f;
}

bool allocate_arrays(finder &f) noexcept {
  const std::int64_t entries = std::int64_t{f.hi} + extra_entries;
  f.ink = counted_array<std::int32_t>(entries);
  f.continuity = counted_array<std::int32_t>(entries);
  f.cost = counted_array<std::int32_t>(entries);
  f.margin = counted_array<std::int16_t>(entries);
  if (f.ink == nullptr || f.continuity == nullptr || f.cost == nullptr || f.margin == nullptr)
    return false;
  f.n = static_cast<int>(entries);
  return true;
}

void release(finder &f) noexcept {
  OCR_free(f.margin);
  OCR_free(f.cost);
  OCR_free(f.continuity);
  OCR_free(f.ink);
}

bitmap_view view(const scratch_bitmap &s) noexcept { return {s.bits, s.bytes_per_row}; }
BOX scratch_box(const scratch_bitmap &s) noexcept { return {s.x0, 0, s.x1, s.rows - 1}; }

std::int16_t tenths_of(std::int64_t white, std::int64_t whole) noexcept {
  return static_cast<std::int16_t>(std::min(white, whole) * tenths / whole);
}

// White above the first and below the last ink pixel of each column of
// byte b, as margins; only columns in lo..hi get one.
void column_margins(finder &f, int b) noexcept {
  const scratch_bitmap &s = *f.scratch;
  const bitmap_view bits = view(s);
  const int h = s.rows;
  std::uint8_t inside = 0xFF; // the byte's pixels within the box
  if (b == 0)
    inside &= left_edge_mask[static_cast<std::size_t>(s.x0 & pixel_in_byte)];
  if (b == s.bytes_per_row - 1)
    inside &= right_edge_mask[static_cast<std::size_t>(s.x1 & pixel_in_byte)];
  std::array<std::int64_t, pixels_per_byte> top, bottom;
  top.fill(h);
  bottom.fill(h);
  // Each scan stops once every column of the byte has met its ink.
  std::uint8_t seen = 0;
  for (int y = 0; y < h && seen != inside; ++y) {
    const std::uint8_t v = bits.row(y)[b];
    for (std::uint8_t fresh = v & static_cast<std::uint8_t>(~seen); fresh != 0;
         fresh &= static_cast<std::uint8_t>(fresh - 1))
      top[static_cast<std::size_t>(pixel_in_byte - std::countr_zero(fresh))] = y;
    seen |= v;
  }
  seen = 0;
  for (int y = h - 1; y >= 0 && seen != inside; --y) {
    const std::uint8_t v = bits.row(y)[b];
    for (std::uint8_t fresh = v & static_cast<std::uint8_t>(~seen); fresh != 0;
         fresh &= static_cast<std::uint8_t>(fresh - 1))
      bottom[static_cast<std::size_t>(pixel_in_byte - std::countr_zero(fresh))] = h - 1 - y;
    seen |= v;
  }
  for (int p = 0; p < pixels_per_byte; ++p) {
    const int x = b * pixels_per_byte + p;
    if (x >= f.lo && x <= f.hi)
      f.margin[x] =
          tenths_of(top[static_cast<std::size_t>(p)] + bottom[static_cast<std::size_t>(p)], h);
  }
}

void column_profiles(finder &f) noexcept {
  const scratch_bitmap &s = *f.scratch;
  // Columns outside the box are white in the copy: their ink stays 0.
  count_columns(view(s), scratch_box(s), false, f.ink);
  for (int b = 0; b < s.bytes_per_row; ++b)
    column_margins(f, b);
}

// Columns inked in row y and in each of its neighbours that lies in the
// box; the first and last rows have one neighbour, and one outside the
// box (the second row of a one-row box) is white.
std::int32_t row_continuity(const scratch_bitmap &s, int y) noexcept {
  const bitmap_view bits = view(s);
  const std::uint8_t *row = bits.row(y);
  const std::uint8_t *above = y > 0 ? bits.row(y - 1) : nullptr;
  const std::uint8_t *below = y + 1 < s.rows ? bits.row(y + 1) : nullptr;
  if (above == nullptr && below == nullptr)
    return 0; // a one-row box: its neighbour lies outside
  return shared_ink(row, above, below, s.bytes_per_row);
}

// White before the first and after the last ink pixel of row y, less the
// copy's white outside the box; as a margin in tenths of the box's height.
std::int16_t row_margin(const scratch_bitmap &s, int y) noexcept {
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
  const std::int64_t white = lead + trail - outside;
  return static_cast<std::int16_t>(std::min<std::int64_t>(white, s.rows) * tenths / s.rows);
}

void row_profiles(finder &f) noexcept {
  const scratch_bitmap &s = *f.scratch;
  count_rows(view(s), scratch_box(s), false, f.ink);
  for (int y = 0; y < s.rows; ++y)
    f.continuity[y] = row_continuity(s, y);
  for (int y = f.lo; y <= f.hi; ++y)
    if (f.continuity[y] == 0)
      f.ink[y] = 0;
  for (int y = 0; y < s.rows; ++y)
    f.margin[y] = row_margin(s, y);
}

bool prepare(finder &f) noexcept {
  if (!allocate_arrays(f))
    return false;
  if (f.columns)
    column_profiles(f);
  else
    row_profiles(f);
  return true;
}

// Whiteness times the widest neighbouring margin, then smoothed with the
// weights 1/4, 1/2, 1, 1/2, 1/4, each term divided on its own.
void cost_profile(finder &f) noexcept {
  std::int32_t *raw = f.continuity;
  std::fill(raw, raw + f.n, 0);
  for (int i = f.lo + 1; i <= f.hi - 1; ++i) {
    const auto white = static_cast<std::int32_t>((f.span - f.ink[i]) * tenths / f.span);
    const std::int32_t widest = std::max({f.margin[i - 1], f.margin[i], f.margin[i + 1]});
    raw[i] = white * widest;
  }
  for (int i = f.lo + 3; i <= f.hi - 3; ++i)
    f.cost[i] = raw[i - 2] / 4 + raw[i - 1] / 2 + raw[i] + raw[i + 1] / 2 + raw[i + 2] / 4;
}

std::int32_t sign_of(std::int32_t v) noexcept { return v > 0 ? 1 : -1; }

// Gives each run of zeros in slope[1 .. n-2] a sign: a run at the start
// that of the first value after it (-1 if none), a run reaching the end
// that of the value before it, any other run the sign before it up to its
// midpoint and the sign after it from there.
void sign_zero_runs(std::int32_t *slope, int n) noexcept {
  int j = 1;
  while (j <= n - 2) {
    if (slope[j] != 0) {
      ++j;
      continue;
    }
    int k = j;
    while (k <= n - 2 && slope[k] == 0)
      ++k;
    // slope[j .. k-1] are zero.
    if (j == 1) {
      std::fill(slope + j, slope + k, k <= n - 2 ? sign_of(slope[k]) : -1);
    } else if (k == n - 1) {
      std::fill(slope + j, slope + k, sign_of(slope[j - 1]));
    } else {
      const int m = (j + k) / 2;
      std::fill(slope + j, slope + m, sign_of(slope[j - 1]));
      std::fill(slope + m, slope + k, sign_of(slope[k]));
    }
    j = k;
  }
}

// Marks, in the margin array, the best cost around each rise-then-fall of
// the cost's slope.
void mark_peaks(finder &f) noexcept {
  const int n = f.n;
  std::int32_t *slope = f.continuity;
  slope[0] = slope[n - 1] = 0;
  for (int i = 1; i <= n - 2; ++i)
    slope[i] = f.cost[i + 1] - f.cost[i - 1];
  sign_zero_runs(slope, n);
  std::int16_t *marks = f.margin;
  std::fill(marks, marks + n, std::int16_t{0});
  int i = 1;
  while (i < n - 1) {
    if (slope[i] >= 0 && slope[i - 1] > 0 && slope[i + 1] < 0) {
      const int first = std::max(i - peak_reach, 0);
      const int last = std::min(i + peak_reach, n - 1);
      int top = first;
      for (int p = first + 1; p <= last; ++p)
        if (f.cost[p] > f.cost[top])
          top = p;
      marks[top] = 1;
      i = last + 1;
    } else {
      ++i;
    }
  }
}

std::int64_t mean_ink(const finder &f) noexcept {
  std::int64_t sum = 0;
  for (int i = f.lo; i <= f.hi; ++i)
    sum += f.ink[i];
  return sum / (std::int64_t{f.hi} - f.lo + 1);
}

// lo..hi less the positions at either end whose ink does not exceed the
// level, at most param / 5 + 1 from each end and never past the other end.
range trim_margins(const finder &f, std::int64_t level, int param) noexcept {
  const std::int64_t m = param / margin_divisor;
  const auto from_limit = static_cast<int>(std::clamp<std::int64_t>(f.lo + m + 1, f.lo, f.hi));
  const auto to_limit = static_cast<int>(std::clamp<std::int64_t>(f.hi - m - 1, f.lo, f.hi));
  range r{f.lo, f.hi};
  while (r.from < from_limit && f.ink[r.from] <= level)
    ++r.from;
  while (r.to > to_limit && f.ink[r.to] <= level)
    --r.to;
  return r;
}

void all_cuts(finder &f, int param, CUT_LIST &result) noexcept {
  cost_profile(f);
  mark_peaks(f);
  const std::int16_t *marks = f.margin;
  const std::int64_t mean = mean_ink(f);
  const range r = trim_margins(f, mean, param);
  int best = 0; // stays 0 when the range is empty
  for (int x = r.from; x <= r.to; ++x)
    if (x == r.from || f.cost[x] > f.cost[best])
      best = x;
  std::int64_t limit =
      best > 0 ? std::int64_t{f.cost[best]} * limit_tenths / tenths : no_best_limit;
  limit = std::min(limit, limit_cap);
  if (!resize_cut_arrays(result,
                         std::int64_t{f.n} * static_cast<std::int64_t>(sizeof(std::int16_t))))
    return;
  int count = 0;
  for (int x = r.from; x <= r.to; ++x) {
    if (marks[x] == 0)
      continue;
    std::int16_t kind;
    if (f.cost[x] > limit)
      kind = f.ink[x] == 0                                ? kind_blank
             : f.cost[x] / f.ink[x] <= light_cost_per_ink ? kind_light
                                                          : kind_inked;
    else if (f.ink[x] <= mean / 2)
      kind = kind_light;
    else
      continue;
    result.cut_pos[count] = static_cast<std::int16_t>(x - f.lo);
    result.cut_type[count] = kind;
    ++count;
  }
  result.cut_count = static_cast<std::int16_t>(count);
}

// Weights over lo..hi (in the margin array): 100 in the middle, rising by
// 50 / half per position outwards, 150 at both ends.
void middle_weights(finder &f) noexcept {
  std::int16_t *weight = f.margin;
  const int mid = (f.lo + f.hi) / 2;
  const int half = (f.hi - f.lo + 1) / 2;
  const int step = weight_rise / half;
  for (int i = 1; i <= half - 1; ++i)
    weight[mid + i] = weight[mid - i] = static_cast<std::int16_t>(weight_middle + i * step);
  weight[mid] = weight_middle;
  weight[f.lo] = weight[f.hi] = weight_ends;
}

void best_cut(finder &f, int param, CUT_LIST &result) noexcept {
  result.cut_count = 0;
  if (f.hi <= f.lo)
    return;
  middle_weights(f);
  const std::int16_t *weight = f.margin;
  const range r = trim_margins(f, mean_ink(f) / 2, param);
  int best = -1;
  std::int64_t least = product_bound;
  for (int x = r.from; x <= r.to; ++x) {
    const std::int64_t product = std::int64_t{f.ink[x]} * weight[x];
    if (product < least) {
      least = product;
      best = x;
    }
  }
  if (best <= f.lo || best >= f.hi)
    return;
  if (!resize_cut_arrays(result, sizeof(std::int16_t)))
    return;
  result.cut_pos[0] = static_cast<std::int16_t>(best - f.lo);
  result.cut_type[0] = f.ink[best] == 0 ? kind_blank : kind_inked;
  result.cut_count = 1;
}

} // namespace

void find_all_cuts(const scratch_bitmap &scratch, bool columns, int param,
                   CUT_LIST &result) noexcept {
  finder f = make_finder(scratch, columns);
  if (prepare(f))
    all_cuts(f, param, result);
  else
    result.cut_count = 0;
  release(f);
}

void find_best_cut(const scratch_bitmap &scratch, bool columns, int param,
                   CUT_LIST &result) noexcept {
  finder f = make_finder(scratch, columns);
  if (prepare(f))
    best_cut(f, param, result);
  else
    result.cut_count = 0;
  release(f);
}

} // namespace ocrutil
