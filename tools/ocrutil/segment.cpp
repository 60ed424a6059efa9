// segment.cpp - segment_page.

#include <algorithm>

#include "segment.hpp"

namespace ocrutil::tool {
namespace {

// Bands span the page's full width, and their rows are inclusive. Any nonzero byte in the stride
// counts as ink, padding included.
std::vector<rect> line_bands(const bitmap &image) {
  std::vector<rect> bands;
  int start = -1, last_ink = -1;
  for (int y = 0; y < image.height; ++y) {
    const unsigned char *row = image.row(y);
    const bool ink = std::any_of(row, row + image.stride, [](unsigned char b) { return b != 0; });
    if (!ink)
      continue;
    // With the last ink on row 20, ink on row 28 continues the band and ink on row 29 starts a new
    // one.
    if (start < 0 || y - last_ink > min_line_gap) {
      if (start >= 0)
        bands.push_back({0, start, image.width - 1, last_ink});
      start = y;
    }
    last_ink = y;
  }
  // A band is otherwise closed only by later ink, so the last one is closed here.
  if (start >= 0)
    bands.push_back({0, start, image.width - 1, last_ink});
  return bands;
}

rect unite(rect a, const rect &b) {
  a.x0 = std::min(a.x0, b.x0), a.y0 = std::min(a.y0, b.y0);
  a.x1 = std::max(a.x1, b.x1), a.y1 = std::max(a.y1, b.y1);
  return a;
}

} // namespace

page_layout segment_page(const bitmap &image, const std::vector<rect> &components) {
  page_layout page;
  page.components = components;
  const std::vector<rect> bands = line_bands(image);
  std::vector<std::vector<rect>> members(bands.size());
  for (const rect &c : components) {
    // A component whose middle row lies in no band joins no line, but stays in page.components.
    const int middle = (c.y0 + c.y1) / 2;
    for (std::size_t i = 0; i < bands.size(); ++i)
      if (middle >= bands[i].y0 && middle <= bands[i].y1) {
        members[i].push_back(c);
        break;
      }
  }
  for (std::size_t i = 0; i < bands.size(); ++i) {
    std::vector<rect> &line_components = members[i];
    // front() below needs at least one component.
    if (line_components.empty())
      continue;
    // The gap test below looks only at the last character, so it relies on this left-to-right
    // order.
    std::sort(line_components.begin(), line_components.end(), [](const rect &a, const rect &b) {
      return a.x0 < b.x0 || (a.x0 == b.x0 && a.y0 < b.y0);
    });
    text_line line;
    line.height = bands[i].y1 - bands[i].y0 + 1;
    line.box = line_components.front();
    for (const rect &c : line_components) {
      line.box = unite(line.box, c);
      if (!line.chars.empty()) {
        rect &last = line.chars.back();
        // Touching columns give 0; a negative gap means the columns overlap.
        const int gap = c.x0 - last.x1 - 1;
        const rect joined = unite(last, c);
        const bool overlap = gap < 0;
        // Parts of one square character stand at least three quarters of
        // the line high; half-width Latin letters and digits do not.
        const bool tall = (last.y1 - last.y0 + 1) * 4 >= line.height * 3 &&
                          (c.y1 - c.y0 + 1) * 4 >= line.height * 3;
        const bool same_cell = tall && gap * 20 <= line.height * 3 &&
                               (joined.x1 - joined.x0 + 1) * 20 <= line.height * 21;
        if (overlap || same_cell) {
          last = joined;
          // char_components grows in step with chars, so one index serves both.
          line.char_components.back().push_back(c);
          continue;
        }
      }
      line.chars.push_back(c);
      line.char_components.push_back({c});
    }
    page.lines.push_back(std::move(line));
  }
  return page;
}

} // namespace ocrutil::tool
