// cut_model.hpp - the cost-based cut methods of binimg_profile written
// plainly, pixel by pixel and step by step, on the image itself, to check
// the word-wise implementation against.

#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ocrutil/types.h"
#include "profiles/bitmaps.hpp"

namespace ocrutil::test {

// Parallel lists: entry i of kinds belongs to entry i of positions, in ascending position order.
// Both stay empty when no cut is accepted or the method is neither 2 nor 3.
struct cut_outcome {
  std::vector<int> positions; // image coordinates, wrapped to 16 bits
  std::vector<int> kinds;
};

// Methods 2 (every good cut) and 3 (the best middle cut) on the box of the
// image, columns or rows.
inline cut_outcome model_cuts(const bitmap &image, const BOX &box, bool columns, int method,
                              int param) {
  using i64 = std::int64_t;
  // Work happens in coordinates local to the first byte the box touches. For x0 = 13 and x1 = 30
  // the copy is bytes 1 to 3, 24 pixels wide, and the box spans local columns 5 to 22.
  const int b0 = box.x0 >> 3, b1 = box.x1 >> 3;
  const int nb = b1 - b0 + 1;
  const int width = 8 * nb, h = box.y1 - box.y0 + 1;
  // The copy: whole bytes, every pixel outside the box white.
  auto pixel = [&](int x, int y) {
    const int ix = x + 8 * b0;
    return ix >= box.x0 && ix <= box.x1 && image.ink(ix, y + box.y0);
  };
  const int x0 = box.x0 % 8, x1 = x0 + (box.x1 - box.x0);
  const int lo = columns ? x0 : 0, hi = columns ? x1 : h - 1;
  const i64 span = columns ? h : box.x1 - box.x0 + 1;
  // The slack past hi holds the padding columns of the last byte and keeps zero costs after the
  // box, so the slope and peak loops can read their neighbours without bounds checks.
  const int n = hi + 32;
  std::vector<i64> ink(static_cast<std::size_t>(n)), margin(static_cast<std::size_t>(n)),
      raw(static_cast<std::size_t>(n)), cost(static_cast<std::size_t>(n));
  auto at = [](std::vector<i64> &v, int i) -> i64 & { return v[static_cast<std::size_t>(i)]; };

  if (columns) {
    for (int x = 0; x < width; ++x) {
      int top = -1, bottom = -1;
      for (int y = 0; y < h; ++y)
        if (pixel(x, y)) {
          ++at(ink, x);
          if (top < 0)
            top = y;
          bottom = h - 1 - y;
        }
      // A blank column gets h twice; the cap at h then makes its margin the full 10. With h = 20
      // and ink in rows 5 to 14, top and bottom are both 5 and the margin is 5.
      if (top < 0)
        top = bottom = h;
      if (x >= lo && x <= hi)
        at(margin, x) = std::min<i64>(top + bottom, h) * 10 / h;
    }
  } else {
    for (int y = 0; y < h; ++y) {
      i64 count = 0, shared = 0;
      for (int x = 0; x < width; ++x) {
        if (!pixel(x, y))
          continue;
        ++count;
        // Neighbours outside the box are white; the first and last rows
        // look at their one neighbour inside it.
        const bool up = y == 0 ? true : pixel(x, y - 1);
        const bool down = y == h - 1 ? true : pixel(x, y + 1);
        if (h > 1 && up && down)
          ++shared;
      }
      // A row counts as inked only if some ink pixel has ink both above and below it, so a stroke
      // one row thick inside the box reads as 0.
      at(ink, y) = shared == 0 ? 0 : count;
      int lead = 0, trail = 0;
      while (lead < width && !pixel(lead, y))
        ++lead;
      while (trail < width && !pixel(width - 1 - trail, y))
        ++trail;
      const i64 s = lead + trail - (x0 + width - x1);
      at(margin, y) = std::min<i64>(s, h) * 10 / h;
    }
  }

  for (int i = lo + 1; i <= hi - 1; ++i) {
    const i64 white = (span - at(ink, i)) * 10 / span;
    at(raw, i) = white * std::max({at(margin, i - 1), at(margin, i), at(margin, i + 1)});
  }
  // Raw values exist only from lo + 1 to hi - 1, so the five-point window fits from lo + 3 to hi -
  // 3; costs nearer the ends stay 0. Each term is divided separately, and that truncation is part
  // of the result.
  for (int i = lo + 3; i <= hi - 3; ++i)
    at(cost, i) = at(raw, i - 2) / 4 + at(raw, i - 1) / 2 + at(raw, i) + at(raw, i + 1) / 2 +
                  at(raw, i + 2) / 4;

  i64 sum = 0;
  for (int i = lo; i <= hi; ++i)
    sum += at(ink, i);
  const i64 mean = sum / (hi - lo + 1);
  // Moves both ends inwards over positions with ink at or below level, by at most param / 5 + 1
  // each: param 7 allows 2, param 30 allows 7. A quotient below zero leaves the range whole. The
  // ends may cross, so callers must cope with from > to.
  auto trim = [&](i64 level, int &from, int &to) {
    const int m = param / 5;
    from = lo;
    to = hi;
    if (m < 0)
      return;
    const i64 from_limit = std::clamp<i64>(i64{lo} + m + 1, lo, hi);
    const i64 to_limit = std::clamp<i64>(i64{hi} - m - 1, lo, hi);
    while (from < from_limit && at(ink, from) <= level)
      ++from;
    while (to > to_limit && at(ink, to) <= level)
      --to;
  };
  const int offset = columns ? box.x0 : box.y0;
  cut_outcome out;
  auto accept = [&](int x, int kind) {
    out.positions.push_back(static_cast<std::int16_t>(x - lo + offset));
    out.kinds.push_back(kind);
  };

  if (method == 2) {
    std::vector<i64> slope(static_cast<std::size_t>(n));
    for (int i = 1; i <= n - 2; ++i)
      at(slope, i) = at(cost, i + 1) - at(cost, i - 1);
    // Zero runs are filled from this untouched copy, so a sign already written never feeds into a
    // later run.
    const std::vector<i64> plain = slope;
    auto sign = [](i64 v) -> i64 { return v > 0 ? 1 : -1; };
    for (int j = 1; j <= n - 2;) {
      if (plain[static_cast<std::size_t>(j)] != 0) {
        ++j;
        continue;
      }
      int k = j;
      while (k <= n - 2 && plain[static_cast<std::size_t>(k)] == 0)
        ++k;
      // A flat run inside the data splits between its neighbours' signs: slopes 5, 0, 0, 0, -3 at
      // 10 to 14 give j = 11, k = 14 and the middle 12, so 11 becomes 1 and 12 and 13 become -1. A
      // run at the start takes the sign after it, one at the end the sign before it.
      for (int i = j; i < k; ++i) {
        if (j == 1)
          at(slope, i) = k <= n - 2 ? sign(plain[static_cast<std::size_t>(k)]) : -1;
        else if (k == n - 1)
          at(slope, i) = sign(plain[static_cast<std::size_t>(j - 1)]);
        else
          at(slope, i) = sign(plain[static_cast<std::size_t>(i < (j + k) / 2 ? j - 1 : k)]);
      }
      j = k;
    }
    std::vector<bool> marked(static_cast<std::size_t>(n));
    for (int i = 1; i < n - 1;) {
      if (at(slope, i) >= 0 && at(slope, i - 1) > 0 && at(slope, i + 1) < 0) {
        // The sign change can sit beside the real top, so the highest cost within two positions is
        // marked, the leftmost on a tie. The scan resumes after that window.
        const int first = std::max(i - 2, 0), last = std::min(i + 2, n - 1);
        int top = first;
        for (int p = first; p <= last; ++p)
          if (at(cost, p) > at(cost, top))
            top = p;
        marked[static_cast<std::size_t>(top)] = true;
        i = last + 1;
      } else {
        ++i;
      }
    }
    int from = 0, to = 0;
    trim(mean, from, to);
    int best = from;
    for (int x = from; x <= to; ++x)
      if (at(cost, x) > at(cost, best))
        best = x;
    if (from > to)
      best = 0;
    // The limit is 80 percent of the best cost, at most 100: a best of 90 gives 72, one of 200
    // gives 100.
    i64 lim = best > 0 ? at(cost, best) * 8 / 10 : 32767;
    lim = std::min<i64>(lim, 100);
    for (int x = from; x <= to; ++x) {
      if (!marked[static_cast<std::size_t>(x)])
        continue;
      // Testing for zero ink first also protects the division. Cost 120 over ink 11 truncates to
      // 10 and gives 16; over ink 10 it is 12 and gives 24.
      if (at(cost, x) > lim)
        accept(x, at(ink, x) == 0 ? 32 : at(cost, x) / at(ink, x) <= 10 ? 16 : 24);
      else if (at(ink, x) <= mean / 2)
        accept(x, 16);
    }
  } else if (method == 3 && hi > lo) {
    std::vector<i64> weight(static_cast<std::size_t>(n));
    // The guard hi > lo keeps half at 1 or more, so the division is defined. For lo = 0 and hi =
    // 20 the weights rise by 5 from 100 at position 10; once half exceeds 50 the step is 0.
    const int mid = (lo + hi) / 2, half = (hi - lo + 1) / 2, step = 50 / half;
    for (int i = 1; i <= half - 1; ++i)
      at(weight, mid + i) = at(weight, mid - i) = 100 + i * step;
    at(weight, mid) = 100;
    // Set last, because in a two-position box mid equals lo and the end weight must win.
    at(weight, lo) = at(weight, hi) = 150;
    int from = 0, to = 0;
    trim(mean / 2, from, to);
    int best = -1;
    i64 least = 0;
    for (int x = from; x <= to; ++x) {
      const i64 product = at(ink, x) * at(weight, x);
      if (product < 32767 && (best < 0 || product < least)) {
        best = x;
        least = product;
      }
    }
    // A minimum on either end of the box yields no cut at all, not the next best one.
    if (best > lo && best < hi)
      accept(best, at(ink, best) == 0 ? 32 : 24);
  }
  return out;
}

} // namespace ocrutil::test
