// components.cpp - 8-connected components by runs and union-find.
//
//   label_components   the tool's own labelling
//   find_components    Leptonica's where the build has it
//
// Each row is cut into runs of ink.  A run joins every run of the row above
// that touches it, diagonals included (the rows' intervals overlap once
// each is widened by one pixel).  Union-find with path halving keeps the
// joins near constant time; a component's box is the union of its runs'
// extents, gathered at its root.  Components come out in the order of
// their first run, which is the raster order of their first pixel.

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "image/components.hpp"
#if OCRUTIL_TOOL_LEPTONICA
#include "image/leptonica.hpp"
#endif

namespace ocrutil::tool {
namespace {

struct run {
  int x0, x1, y;
};

std::size_t find_root(std::vector<std::size_t> &parent, std::size_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

void join(std::vector<std::size_t> &parent, std::size_t a, std::size_t b) {
  a = find_root(parent, a);
  b = find_root(parent, b);
  // The earlier run stays the root, so a root is its component's first run.
  if (a < b)
    parent[b] = a;
  else if (b < a)
    parent[a] = b;
}

// The runs of ink of row y, left to right.
void runs_of_row(const bitmap &image, int y, std::vector<run> &runs) {
  int x = 0;
  while (x < image.width) {
    const unsigned char byte = image.row(y)[x >> 3];
    if (byte == 0 && (x & 7) == 0) {
      x += 8; // a white byte at a time
      continue;
    }
    if (!image.ink(x, y)) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < image.width && image.ink(x, y))
      ++x;
    runs.push_back({start, x - 1, y});
  }
}

} // namespace

std::vector<rect> label_components(const bitmap &image) {
  std::vector<run> runs;
  std::vector<std::size_t> parent;
  std::size_t above_first = 0, above_end = 0; // the runs of the row above
  for (int y = 0; y < image.height; ++y) {
    const std::size_t first = runs.size();
    runs_of_row(image, y, runs);
    parent.resize(runs.size());
    std::iota(parent.begin() + static_cast<std::ptrdiff_t>(first), parent.end(), first);
    // Both rows' runs are sorted, so one merge-like walk finds every touch.
    std::size_t a = above_first;
    for (std::size_t r = first; r < runs.size(); ++r) {
      while (a < above_end && runs[a].x1 < runs[r].x0 - 1)
        ++a;
      for (std::size_t b = a; b < above_end && runs[b].x0 <= runs[r].x1 + 1; ++b)
        join(parent, r, b);
    }
    above_first = first;
    above_end = runs.size();
  }

  std::vector<std::size_t> slot(runs.size(), runs.size());
  std::vector<rect> boxes;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::size_t root = find_root(parent, r);
    if (slot[root] == runs.size()) {
      slot[root] = boxes.size();
      boxes.push_back({runs[r].x0, runs[r].y, runs[r].x1, runs[r].y});
    }
    rect &box = boxes[slot[root]];
    box.x0 = std::min(box.x0, runs[r].x0);
    box.x1 = std::max(box.x1, runs[r].x1);
    box.y1 = std::max(box.y1, runs[r].y);
  }
  return boxes;
}

std::vector<rect> find_components(const bitmap &image) {
#if OCRUTIL_TOOL_LEPTONICA
  return leptonica::components(image);
#else
  return label_components(image);
#endif
}

} // namespace ocrutil::tool
