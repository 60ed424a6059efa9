// projection_model.hpp - the projection profile written plainly, pixel by
// pixel and step by step, to check img_profile's word-wise counts and its
// results against.

#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ocrutil/types.h"
#include "profiles/bitmaps.hpp"

namespace ocrutil::test {

// Counted pixels of each position start..end of the box (index 0 is start).
inline std::vector<std::int64_t> pixel_profile(const bitmap &b, const BOX &box, bool columns,
                                               bool invert) {
  const int start = columns ? box.x0 : box.y0;
  const int end = columns ? box.x1 : box.y1;
  std::vector<std::int64_t> counts(static_cast<std::size_t>(std::max(end - start + 1, 0)));
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x)
      if (b.ink(x, y) != invert)
        ++counts[static_cast<std::size_t>((columns ? x : y) - start)];
  return counts;
}

struct projection_outcome {
  int runs = 0;          // closed runs; 0 leaves the arrays, 1 drops them
  std::vector<int> cuts; // with two runs or more
};

// The steps on given counts (index 0 is position start).
inline projection_outcome project(std::vector<std::int64_t> v, int start, int threshold) {
  projection_outcome out;
  std::int64_t maxv = 0, total = 0;
  for (std::int64_t c : v) {
    maxv = std::max(maxv, c);
    total += c;
  }
  if (total == 0)
    return out;
  std::int64_t level = maxv / 2;
  for (;;) {
    level = (level + maxv + 1) / 2;
    std::int64_t sum = 0;
    for (std::int64_t c : v)
      if (c <= level)
        sum += c;
    volatile float hundredfold = static_cast<float>(sum * 100);
    volatile float whole = static_cast<float>(total);
    volatile float pct = hundredfold / whole;
    if (pct >= 95.0f)
      break;
  }
  for (std::int64_t &c : v)
    c = c * 100 / level;
  std::vector<int> starts, ends;
  bool open = false;
  for (int j = 0; j < static_cast<int>(v.size()); ++j) {
    if (v[static_cast<std::size_t>(j)] >= threshold && !open) {
      starts.push_back(j);
      open = true;
    } else if (v[static_cast<std::size_t>(j)] < threshold && open) {
      ends.push_back(j);
      open = false;
    }
  }
  out.runs = static_cast<int>(ends.size());
  for (int i = 0; i + 1 < out.runs; ++i) {
    int bottom = ends[static_cast<std::size_t>(i)];
    for (int j = bottom; j <= starts[static_cast<std::size_t>(i) + 1]; ++j)
      if (v[static_cast<std::size_t>(j)] < v[static_cast<std::size_t>(bottom)])
        bottom = j;
    out.cuts.push_back(start + bottom);
  }
  return out;
}

inline projection_outcome project(const bitmap &b, const BOX &box, bool columns, bool invert,
                                  int threshold) {
  return project(pixel_profile(b, box, columns, invert), columns ? box.x0 : box.y0, threshold);
}

// Whether the caller's arrays after the call show the outcome.
inline ::testing::AssertionResult shows(const caller_arrays &arrays,
                                        const projection_outcome &expected) {
  if (expected.runs == 0 && (arrays.list.cut_count != 0 || arrays.list.cut_pos != arrays.old_pos ||
                             arrays.list.cut_type != arrays.old_type))
    return ::testing::AssertionFailure() << "no run: arrays or count changed";
  if (expected.runs == 1 && (arrays.list.cut_count != 0 || !arrays.dropped()))
    return ::testing::AssertionFailure()
           << "one run: arrays not dropped or count " << arrays.list.cut_count;
  if (expected.runs >= 2 && arrays.positions() != expected.cuts)
    return ::testing::AssertionFailure()
           << "cuts " << ::testing::PrintToString(arrays.positions()) << ", expected "
           << ::testing::PrintToString(expected.cuts);
  return ::testing::AssertionSuccess();
}

} // namespace ocrutil::test
