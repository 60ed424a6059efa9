// text_lines.cpp - segment_page, baseline_skew.

#include <algorithm>
#include <cmath>

#include "image/text_lines.hpp"

namespace ocrutil::tool {
namespace {

std::vector<rect> line_bands(const bitmap &image) {
  std::vector<rect> bands;
  int start = -1, last_ink = -1;
  for (int y = 0; y < image.height; ++y) {
    const unsigned char *row = image.row(y);
    const bool ink = std::any_of(row, row + image.stride, [](unsigned char b) { return b != 0; });
    if (!ink)
      continue;
    if (start < 0 || y - last_ink > min_line_gap) {
      if (start >= 0)
        bands.push_back({0, start, image.width - 1, last_ink});
      start = y;
    }
    last_ink = y;
  }
  if (start >= 0)
    bands.push_back({0, start, image.width - 1, last_ink});
  return bands;
}

rect unite(rect a, const rect &b) {
  a.x0 = std::min(a.x0, b.x0), a.y0 = std::min(a.y0, b.y0);
  a.x1 = std::max(a.x1, b.x1), a.y1 = std::max(a.y1, b.y1);
  return a;
}

struct group {
  rect box;
  std::vector<rect> parts;
};

int width(const rect &r) { return r.x1 - r.x0 + 1; }
int height(const rect &r) { return r.y1 - r.y0 + 1; }

// Whether groups first..last can form one character of a line h high, and
// the cells it fills: 1 for a square cell, 2 for a touching pair (a group
// wider than a cell, with the parts of its two characters beside it); 0
// when they cannot.
int cells_of(const std::vector<group> &groups, std::size_t first, std::size_t last, int h) {
  rect box = groups[first].box;
  bool wide = false;
  int tallest = 0;
  for (std::size_t g = first; g <= last; ++g) {
    box = unite(box, groups[g].box);
    tallest = std::max(tallest, height(groups[g].box));
    wide = wide || width(groups[g].box) * 20 > h * 21;
    if (g > first && (groups[g].box.x0 - groups[g - 1].box.x1 - 1) * 20 > h * 3)
      return 0; // too wide a gap inside one character
  }
  const int cells = wide ? 2 : 1;
  if (first == last)
    return cells;
  // Square characters stand three quarters of the line high, and so does
  // one of their parts at least; half-width Latin letters and digits do
  // not, even a p beside an i.
  if (height(box) * 4 < h * 3 || tallest * 4 < h * 3 || width(box) * 20 > cells * h * 21)
    return 0;
  return cells;
}

// Characters of a line from its column groups, left to right: the
// partition whose characters fill their cells best (the sum of the squared
// shortfalls of their widths), so that the left part of one character is
// not taken for the right part of the one before.
std::vector<std::vector<std::size_t>> pack_cells(const std::vector<group> &groups, int h) {
  constexpr std::size_t max_groups = 6;
  const std::size_t n = groups.size();
  std::vector<long long> best(n + 1, -1);
  std::vector<std::size_t> from(n + 1, 0);
  best[0] = 0;
  for (std::size_t end = 1; end <= n; ++end)
    for (std::size_t start = end; start-- > 0 && end - start <= max_groups;) {
      if (best[start] < 0)
        continue;
      const int cells = cells_of(groups, start, end - 1, h);
      if (cells == 0)
        continue;
      const long long short_by = cells * h - (groups[end - 1].box.x1 - groups[start].box.x0 + 1);
      const long long cost = best[start] + short_by * short_by;
      if (best[end] < 0 || cost < best[end])
        best[end] = cost, from[end] = start;
    }
  std::vector<std::vector<std::size_t>> cells;
  for (std::size_t end = n; end > 0; end = from[end]) {
    std::vector<std::size_t> cell;
    for (std::size_t g = from[end]; g < end; ++g)
      cell.push_back(g);
    cells.push_back(std::move(cell));
  }
  std::reverse(cells.begin(), cells.end());
  return cells;
}

} // namespace

page_layout segment_page(const bitmap &image, const std::vector<rect> &components) {
  page_layout page;
  page.components = components;
  const std::vector<rect> bands = line_bands(image);
  std::vector<std::vector<rect>> members(bands.size());
  for (const rect &c : components) {
    const int middle = (c.y0 + c.y1) / 2;
    for (std::size_t i = 0; i < bands.size(); ++i)
      if (middle >= bands[i].y0 && middle <= bands[i].y1) {
        members[i].push_back(c);
        break;
      }
  }
  for (std::size_t i = 0; i < bands.size(); ++i) {
    std::vector<rect> &line_components = members[i];
    if (line_components.empty())
      continue;
    std::sort(line_components.begin(), line_components.end(), [](const rect &a, const rect &b) {
      return a.x0 < b.x0 || (a.x0 == b.x0 && a.y0 < b.y0);
    });
    text_line line;
    line.height = bands[i].y1 - bands[i].y0 + 1;
    line.box = line_components.front();
    // Column groups: components whose columns overlap (the strokes of 二,
    // the dot of an i, the two halves of 台).
    std::vector<group> groups;
    for (const rect &c : line_components) {
      line.box = unite(line.box, c);
      if (!groups.empty() && c.x0 <= groups.back().box.x1) {
        groups.back().box = unite(groups.back().box, c);
        groups.back().parts.push_back(c);
      } else {
        groups.push_back({c, {c}});
      }
    }
    for (const std::vector<std::size_t> &cell : pack_cells(groups, line.height)) {
      rect box = groups[cell.front()].box;
      std::vector<rect> parts;
      for (std::size_t g : cell) {
        box = unite(box, groups[g].box);
        parts.insert(parts.end(), groups[g].parts.begin(), groups[g].parts.end());
      }
      line.chars.push_back(box);
      line.char_components.push_back(std::move(parts));
    }
    page.lines.push_back(std::move(line));
  }
  return page;
}

float baseline_skew(const page_layout &layout) {
  double sum_slope = 0;
  int lines = 0;
  for (const text_line &l : layout.lines) {
    if (l.chars.size() < 3)
      continue;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const rect &c : l.chars) {
      const double x = (c.x0 + c.x1) / 2.0, y = c.y1;
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    if (d > 0) {
      sum_slope += (n * sxy - sx * sy) / d;
      ++lines;
    }
  }
  return lines > 0 ? static_cast<float>(std::atan(sum_slope / lines)) : 0.0f;
}

} // namespace ocrutil::tool
