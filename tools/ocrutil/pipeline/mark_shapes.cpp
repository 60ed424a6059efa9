// mark_shapes.cpp - the ideographic full stop told from the comma by its
// ink: a full stop is a ring, a comma a solid stroke.
//
//   mark_shapes, ink_of_mark
//
// A line reader confuses the two on Chinese pages (Tesseract reading
// Traditional Chinese whole lines gives 。 for ， on most pages of the
// corpus, the most frequent misreading there is), where the ink tells them
// apart: a ring encloses paper and has paper at its centre, where a comma
// (or an enumeration comma) encloses none and crosses its box's centre.  A
// node read as 。 whose ink encloses no paper and reaches its centre
// becomes the script's comma (， in Chinese, 、 in Japanese); one read as
// that comma whose ink encloses paper becomes 。 (a ring a scan broke
// encloses nothing, but its centre stays paper, so it keeps its reading).
// Only nodes of a mark's size are looked at.  Only the first candidate
// changes; its score stays.  Korean sets Latin punctuation, which this
// leaves alone, and a form the page's encoding lacks is left as it is.

#include <algorithm>
#include <vector>

#include "cli/characters.hpp"
#include "pipeline/corrections.hpp"
#include "pipeline/script_codes.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr std::uint32_t ideographic_full_stop = 0x3002;
constexpr std::uint32_t ideographic_comma = 0x3001;
constexpr std::uint32_t full_width_comma = 0xFF0C;
// Paper enclosed by ink counts from this many pixels: a stray pixel left
// white inside a thick stroke by the scan is no hole, the smallest ring of
// the corpus (10.5 points at 300 dpi) holds fifty or more.
constexpr int least_hole_pixels = 3;
// A mark is at most half its line's character size either way (a full
// stop at 10.5 points some 12 pixels, its characters some 40), and at
// least a sixth of it (a speck of noise read as a full stop is none).
constexpr int mark_size_inverse = 2;
constexpr int speck_size_inverse = 6;

} // namespace

mark_ink ink_of_mark(const bitmap &page, const rect &box) {
  mark_ink m;
  const rect r{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, page.width - 1),
               std::min(box.y1, page.height - 1)};
  if (r.x1 < r.x0 || r.y1 < r.y0)
    return m;
  // The box with a border of paper; the paper reached from the border
  // through paper (four ways) is outside, the rest of the paper enclosed.
  const int w = r.x1 - r.x0 + 3, h = r.y1 - r.y0 + 3;
  auto at = [w](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
  };
  enum : unsigned char { paper, ink, outside };
  std::vector<unsigned char> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                   paper);
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x)
      if (page.ink(x, y))
        cells[at(x - r.x0 + 1, y - r.y0 + 1)] = ink;
  std::vector<std::pair<int, int>> todo{{0, 0}};
  cells[0] = outside;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto &[u, v] : next)
      if (u >= 0 && v >= 0 && u < w && v < h && cells[at(u, v)] == paper) {
        cells[at(u, v)] = outside;
        todo.push_back({u, v});
      }
  }
  m.enclosed = static_cast<int>(std::count(cells.begin(), cells.end(), paper));
  const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
  for (int y = std::max(cy - 1, r.y0); y <= std::min(cy + 1, r.y1); ++y)
    for (int x = std::max(cx - 1, r.x0); x <= std::min(cx + 1, r.x1); ++x)
      m.centre = m.centre || page.ink(x, y);
  return m;
}

int mark_shapes(page_run &run) {
  if (run.script.id == page_script::ko)
    return -1;
  const page_encoding e = run.script.encoding;
  auto class_of = [&](std::uint32_t unicode) { return page_class_of(run, unicode, e); };
  const int full_stop = class_of(ideographic_full_stop);
  const int comma =
      class_of(run.script.id == page_script::ja ? ideographic_comma : full_width_comma);
  if (full_stop == 0 || comma == 0)
    return 0;
  int changed = 0;
  for_each_line(run.block, [&](LINE_NODE *line) {
    // The line's character size: the median of its nodes' larger sides.
    std::vector<int> sides;
    for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
      const rect r = rect_of(c);
      sides.push_back(std::max(r.x1 - r.x0 + 1, r.y1 - r.y0 + 1));
    }
    if (sides.empty())
      return;
    std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2),
                     sides.end());
    const int size = sides[sides.size() / 2];
    for (CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
      if (c->cand_count < 1 || (c->cand_code[0] != full_stop && c->cand_code[0] != comma))
        continue;
      // A mark is small; a node of a character's size read as one is
      // another misreading, whatever its ink encloses.
      const rect box = rect_of(c);
      const int side = std::max(box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
      if (side * mark_size_inverse > size || side * speck_size_inverse < size)
        continue;
      const mark_ink m = run.image_work([&] { return ink_of_mark(run.image, box); });
      const bool ring = m.enclosed >= least_hole_pixels;
      int to = c->cand_code[0];
      if (to == full_stop && !ring && m.centre)
        to = comma;
      else if (to == comma && ring)
        to = full_stop;
      if (c->cand_code[0] != to) {
        c->cand_code[0] = to;
        ++changed;
      }
    }
  });
  return changed;
}

} // namespace ocrutil::tool
