// projection.cpp - img_profile: cut positions from the projection of a
// rectangle of a one-bit bitmap onto its columns or rows.
//
// The profile holds one 32-bit count per position, indexed by the
// position itself (end + 2 entries, zero-filled), so that positions come
// back in the bitmap's own coordinates.  The counts are normalised against
// a reference level that ignores the few tallest positions: starting from
// half the largest count, the level is raised halfway towards it (rounding
// up) until 95 per cent of all counted pixels lie at or below it.  Runs of
// positions at or above the threshold are then found, and between each two
// neighbouring runs the cut is the first lowest point of the valley.  A
// normalised value reaches the threshold exactly when its count reaches
// one least count, so the runs are found on the counts themselves, and the
// first lowest normalised value of a valley is found from its lowest count:
// no position is normalised.
//
// Positions up to 32767 are accepted, the most a 16-bit cut position can
// hold; the profile's size is computed in a wide type, so any page a bank
// can hold is profiled.  A rectangle in which no pixel counts has no
// reference level: it gives no cut.
//
//   img_profile

#include <algorithm>
#include <cstdint>

#include "frame/counted_arrays.hpp"
#include "frame/counters.hpp"
#include "frame/reciprocal.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/profiles.h"
#include "profiles/pixel_counts.hpp"
#include "profiles/profile_sums.hpp"

namespace ocrutil {
namespace {

// The largest position a 16-bit cut position holds.
constexpr int last_position = INT16_MAX;
// Share of the counted pixels, in per cent, that lie at or below the
// reference level.
constexpr float reference_share = 95.0f;
// Bytes of each result array per cut (4, although the entries take 2).
constexpr int result_bytes_per_cut = 4;
constexpr int percent = 100;

struct projection {
  bitmap_view bitmap;
  BOX rect;
  bool columns;
  bool invert;
  int start, end;                     // positions profiled, inclusive
  std::int32_t *profile = nullptr;    // end + 2 entries
  std::int32_t *run_starts = nullptr; // room for every run the positions allow
  std::int32_t *run_ends = nullptr;   // first position below the threshold
  int runs = 0;                       // closed runs
};

// The rectangle lies where the steps can address it.
bool addressable(const void *bitmap, int bytes_per_row, const BOX &box, bool columns,
                 const CUT_LIST *result) noexcept {
  const int end = columns ? box.x1 : box.y1;
  return bitmap != nullptr && result != nullptr && box.x0 >= 0 && box.y0 >= 0 &&
         bytes_per_row > 0 && box.x1 / pixels_per_byte < bytes_per_row && end <= last_position;
}

bool allocate_profile(projection &p) noexcept {
  p.profile = counted_array<std::int32_t>(std::int64_t{p.end} + 2);
  return p.profile != nullptr;
}

void count_pixels(projection &p) noexcept {
  if (p.columns)
    count_columns(p.bitmap, p.rect, p.invert, p.profile);
  else
    count_rows(p.bitmap, p.rect, p.invert, p.profile);
}

// Whether 100 * sum / total, in single precision, reaches the share.  The
// product is formed in 64 bits (a page counts tens of millions of pixels);
// each value is stored as a float before it is used, so that x87
// arithmetic, which keeps more precision in its registers, decides exactly
// as SSE does.
bool reaches_share(std::int64_t sum, std::int64_t total) noexcept {
  volatile float hundredfold = static_cast<float>(sum * percent);
  volatile float whole = static_cast<float>(total);
  volatile float share = hundredfold / whole;
  return share >= reference_share;
}

// The first level, from half the largest count up halfway towards it
// (rounding up) each time, at or below which the share of the counts lies;
// 0 when no pixel counts.  `sum_at_most(level)` is asked with rising levels.
template <class Sums>
std::int64_t search_level(std::int32_t maxv, std::int64_t total, Sums &&sum_at_most) noexcept {
  if (total == 0)
    return 0;
  // Ends at maxv at the latest, where the share is all of it.
  std::int64_t level = maxv / 2;
  for (;;) {
    level = (level + maxv + 1) / 2;
    if (reaches_share(sum_at_most(static_cast<std::int32_t>(level)), total))
      return level;
  }
}

// The reference level, or 0 when no pixel counts.  No count exceeds the
// pixels across the rectangle, so where they are a quarter of the
// positions or fewer (a word's columns) the counts are tallied by value and
// read once; else each level tried sums them again, four at a time, which
// measured faster where the values are many.
std::int64_t reference_level(const projection &p) noexcept {
  const std::int32_t *values = p.profile + p.start;
  const int n = p.end - p.start + 1;
  const std::int64_t across =
      p.columns ? std::int64_t{p.rect.y1} - p.rect.y0 + 1 : std::int64_t{p.rect.x1} - p.rect.x0 + 1;
  if (across < tallied_values && 4 * across <= n) {
    value_tally tally(values, n, static_cast<std::int32_t>(across));
    return search_level(tally.largest(), tally.total(),
                        [&tally](std::int32_t level) { return tally.sum_at_most(level); });
  }
  const std::int32_t maxv = largest_count(values, n);
  return search_level(maxv, sum_at_most(values, n, maxv),
                      [values, n](std::int32_t level) { return sum_at_most(values, n, level); });
}

// The normalised value of a count: its share of the level in percent,
// truncated.  The level is the largest count at most, so a count times 100
// exceeds 32 bits only on a bitmap over 21 million pixels wide; below that
// the division is one multiply by the level's reciprocal (exact, and some
// ten times faster than a 64-bit division, a library call on 32-bit x86).
class normaliser {
public:
  explicit normaliser(std::int64_t level) noexcept
      : level_(level), by_level_(reciprocal::of(static_cast<int>(level))) {}
  std::int32_t operator()(std::int32_t value) const noexcept {
    constexpr std::int32_t exact_limit = INT32_MAX / percent;
    return value <= exact_limit ? by_level_.divide(value * percent)
                                : static_cast<std::int32_t>(std::int64_t{value} * percent / level_);
  }
  // The largest count whose normalised value is `normalised`: the counts
  // v with v * 100 < (normalised + 1) * level.
  std::int64_t largest_count_of(std::int32_t normalised) const noexcept {
    return ((std::int64_t{normalised} + 1) * level_ + percent - 1) / percent - 1;
  }

private:
  std::int64_t level_;
  reciprocal by_level_;
};

// The least count whose normalised value reaches the threshold.  For a
// count v and a threshold t > 0, the truncated v * 100 / level is at least
// t exactly when v * 100 >= t * level: so the runs are found on the counts
// as they are.
std::int64_t least_run_count(int threshold, std::int64_t level) noexcept {
  if (threshold <= 0)
    return 0;
  return (std::int64_t{threshold} * level + percent - 1) / percent;
}

// A run needs a position at or above the threshold and one below it after
// it, so n positions hold at most n / 2 runs; the arrays have room for the
// round-up.
bool find_runs(projection &p, std::int64_t least) noexcept {
  const std::int64_t room = (std::int64_t{p.end} - p.start + 2) / 2;
  p.run_starts = counted_array<std::int32_t>(room);
  p.run_ends = counted_array<std::int32_t>(room);
  if (p.run_starts == nullptr || p.run_ends == nullptr)
    return false;
  p.runs = 0;
  if (least > INT32_MAX)
    return true; // no count reaches it
  // In locals: a store to the run arrays could otherwise be taken to
  // change the bounds, which would then be read again at every position.
  const std::int32_t *const profile = p.profile;
  const auto at_least = static_cast<std::int32_t>(least);
  const int end = p.end;
  int runs = 0;
  for (int j = p.start;;) {
    while (j <= end && profile[j] < at_least)
      ++j;
    if (j > end)
      break;
    const int start = j;
    while (j <= end && profile[j] >= at_least)
      ++j;
    if (j > end)
      break; // still open at the end: it does not count
    p.run_starts[runs] = start;
    p.run_ends[runs++] = j;
  }
  p.runs = runs;
  return true;
}

// The first position of first..last with the lowest normalised value.
// Normalising keeps the order of the counts, merging some, so the lowest
// normalised value is that of the lowest count, and the first position
// with it is the first whose count is at most the largest count that
// normalises to it: two plain scans, no position normalised.
int valley_bottom(const projection &p, const normaliser &normalised, int first, int last) noexcept {
  const std::int32_t *const profile = p.profile;
  std::int32_t lowest = profile[first];
  for (int j = first + 1; j <= last; ++j)
    lowest = std::min(lowest, profile[j]);
  const std::int64_t top = normalised.largest_count_of(normalised(lowest));
  int bottom = first;
  while (profile[bottom] > top)
    ++bottom;
  return bottom;
}

// Resizes both result arrays and writes the cuts; false when a resize to a
// positive size fails, with cut_count 0 and each array still a valid block.
bool place_cuts(const projection &p, const normaliser &normalised, CUT_LIST &result) noexcept {
  if (p.runs == 0) {
    result.cut_count = 0;
    return true;
  }
  const int cuts = p.runs - 1;
  const int bytes = result_bytes_per_cut * cuts;
  if (cuts == 0) {
    // A resize to 0 bytes gives null, which the caller keeps; the old
    // blocks, which OCR_realloc leaves allocated, would be lost, so they
    // are released here without touching the tally (as a resize never
    // does: the caller still sees it 2 higher for the arrays it held).
    for (std::int16_t **array : {&result.cut_pos, &result.cut_type}) {
      std::int16_t *old = *array;
      *array = static_cast<std::int16_t *>(OCR_realloc(old, 0));
      release_resized_to_nothing(old);
    }
    result.cut_count = 0;
    return true;
  }
  if (!resize_cut_arrays(result, bytes))
    return false;
  for (int i = 0; i < cuts; ++i)
    result.cut_pos[i] =
        static_cast<std::int16_t>(valley_bottom(p, normalised, p.run_ends[i], p.run_starts[i + 1]));
  result.cut_count = static_cast<std::int16_t>(cuts);
  return true;
}

void release(projection &p) noexcept {
  OCR_free(p.run_ends);
  OCR_free(p.run_starts);
  OCR_free(p.profile);
}

int profile_rectangle(projection &p, CUT_LIST &result, int threshold) noexcept {
  if (!allocate_profile(p))
    return 0;
  count_pixels(p);
  const std::int64_t level = reference_level(p);
  int made = 1;
  if (level == 0) {
    result.cut_count = 0;
  } else if (!find_runs(p, least_run_count(threshold, level)) ||
             !place_cuts(p, normaliser(level), result)) {
    made = 0;
  }
  release(p);
  return made;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int img_profile(const void *bitmap, int bytes_per_row, BOX box, int direction,
                           CUT_LIST *result, int threshold, int invert) noexcept {
  const bool columns = direction == OCR_DIRECTION_VERTICAL; // else the rows
  if (!addressable(bitmap, bytes_per_row, box, columns, result))
    return 0;
  if (box.x0 > box.x1 || box.y0 > box.y1) {
    // Nothing to count: no reference level, no cut.
    result->cut_count = 0;
    return 1;
  }
  projection p{};
  p.bitmap = {static_cast<const std::uint8_t *>(bitmap), bytes_per_row};
  p.rect = box;
  p.columns = columns;
  p.invert = invert != 0;
  p.start = columns ? box.x0 : box.y0;
  p.end = columns ? box.x1 : box.y1;
  return profile_rectangle(p, *result, threshold);
}
