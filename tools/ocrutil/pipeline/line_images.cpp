// line_images.cpp - a line's box and direction, and its image cut out of
// the page: the tool's own image work.
//
//   line_box, is_vertical, line_image::to_page, cut_line_image, lost_components,
//   holds_lost_ink

#include <algorithm>
#include <array>

#include "pipeline/line_reading.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr int vertical_direction = OCR_DIRECTION_VERTICAL;
// The paper round a line: an eighth of its size on every side.
constexpr int pad_eighths_inverse = 8;
// Two touching characters are pulled apart by a twelfth of the line's
// size (3 pixels at 10.5 points and 300 dpi), where each is at least three
// fifths of it long: the two halves of a touching pair are nearly a cell
// each, where the pieces of one character cut too small are not (pulled
// apart, a character in pieces reads as another).
constexpr int seam_gap_inverse = 12;
constexpr int seam_part_fifths = 3;
// A lost component is a mark of its own from a box of this many pixels:
// a comma at 10.5 points and 300 dpi fills one of some 40, a speck of
// noise one of one or two.
constexpr int lost_ink_pixels = 6;
// A character as narrow across the line as a Latin letter: between these
// shares of the median character's extent across (CJK punctuation is
// narrower still, a CJK character wider); or, where narrow characters
// are most (kana down a column), short along the line as well, as a
// letter set sideways is (its extent across between these shares of the
// column's width, along at most short_letter_along of it).
constexpr double letter_least = 0.55, letter_most = 0.875;
constexpr double short_letter_least = 0.4, short_letter_along = 0.55;
// The Latin pack reads such a character with letter_margin characters
// either side (on a line's context it reads surer), and a little paper.
constexpr int letter_margin = 2, letter_pad_inverse = 8;

rect clipped(const rect &r, const rect &to) {
  return {std::max(r.x0, to.x0), std::max(r.y0, to.y0), std::min(r.x1, to.x1),
          std::min(r.y1, to.y1)};
}

// Copies the page's pixels of r (inside the cut) into the cut, or paints
// them white.
void copy_into(line_image &cut, const bitmap &page, const rect &r, bool ink) {
  const rect inside =
      clipped(r, {cut.x0, cut.y0, cut.x0 + cut.pixels.width - 1, cut.y0 + cut.pixels.height - 1});
  for (int y = inside.y0; y <= inside.y1; ++y)
    for (int x = inside.x0; x <= inside.x1; ++x) {
      unsigned char &byte = cut.pixels.row(y - cut.y0)[(x - cut.x0) >> 3];
      const auto bit = static_cast<unsigned char>(0x80u >> ((x - cut.x0) & 7));
      if (ink && page.ink(x, y))
        byte = static_cast<unsigned char>(byte | bit);
      else
        byte = static_cast<unsigned char>(byte & ~bit);
    }
}

// Where two neighbouring characters of the line touch: the second's start,
// for each pair whose boxes meet (a pixel apart at most, or sharing one
// column, as a pair the library cut does) side by side, each of them a
// good part of a character long (not the parts of one character, nor a
// mark in its corner).
std::vector<int> seams_of(const LINE_NODE *line, bool vertical, int size) {
  std::vector<int> seams;
  const CHAR_NODE *before = nullptr;
  for (const CHAR_NODE *c = line->char_list; c != nullptr; before = c, c = c->next) {
    if (before == nullptr)
      continue;
    const rect a = rect_of(before), b = rect_of(c);
    const int a_end = vertical ? a.y1 : a.x1, b_start = vertical ? b.y0 : b.x0;
    const int a_long = vertical ? a.y1 - a.y0 + 1 : a.x1 - a.x0 + 1;
    const int b_long = vertical ? b.y1 - b.y0 + 1 : b.x1 - b.x0 + 1;
    const bool side_by_side = vertical ? std::min(a.x1, b.x1) >= std::max(a.x0, b.x0)
                                       : std::min(a.y1, b.y1) >= std::max(a.y0, b.y0);
    if (side_by_side && a_end >= b_start - 1 && a_end <= b_start + 1 &&
        a_long * 5 >= size * seam_part_fifths && b_long * 5 >= size * seam_part_fifths &&
        (seams.empty() || b_start > seams.back()))
      seams.push_back(b_start);
  }
  return seams;
}

} // namespace

rect line_box(const LINE_NODE *line) {
  rect box{0, 0, -1, -1};
  bool first = true;
  for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
    const rect r = rect_of(c);
    if (r.x1 < r.x0 || r.y1 < r.y0)
      continue;
    box = first ? r
                : rect{std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
                       std::max(box.y1, r.y1)};
    first = false;
  }
  return box;
}

bool is_vertical(const LINE_NODE *line) { return line->direction == vertical_direction; }

rect line_image::to_page(const rect &r) const {
  auto back = [&](int u, int origin) {
    int k = 0;
    for (std::size_t i = 0; i < seams.size(); ++i)
      if (u >= seams[i] - origin + static_cast<int>(i + 1) * seam_gap)
        k = static_cast<int>(i + 1);
    return u + origin - k * seam_gap;
  };
  if (vertical)
    return {r.x0 + x0, back(r.y0, y0), r.x1 + x0, back(r.y1, y0)};
  return {back(r.x0, x0), r.y0 + y0, back(r.x1, x0), r.y1 + y0};
}

line_image cut_line_image(const bitmap &page, BLOCK_NODE *tree, const LINE_NODE *line,
                          const std::vector<rect> &lost) {
  line_image cut;
  cut.box = line_box(line);
  cut.vertical = is_vertical(line);
  if (cut.box.x1 < cut.box.x0)
    return cut;
  const int size = cut.vertical ? cut.box.x1 - cut.box.x0 + 1 : cut.box.y1 - cut.box.y0 + 1;
  const int pad = std::max(2, size / pad_eighths_inverse);
  const rect wide =
      clipped({cut.box.x0 - pad, cut.box.y0 - pad, cut.box.x1 + pad, cut.box.y1 + pad},
              {0, 0, page.width - 1, page.height - 1});
  // The lost marks inside the box, less other lines' characters, then this
  // line's characters (the boxes of two skewed lines can overlap): the
  // specks of noise between the characters stay out.
  line_image clean;
  clean.x0 = wide.x0, clean.y0 = wide.y0;
  clean.pixels = bitmap(wide.x1 - wide.x0 + 1, wide.y1 - wide.y0 + 1);
  for (const rect &c : lost)
    if (overlap(c, wide) > 0)
      copy_into(clean, page, c, true);
  for_each_line(tree, [&](const LINE_NODE *other) {
    if (other == line)
      return;
    for (const CHAR_NODE *c = other->char_list; c != nullptr; c = c->next)
      if (overlap(rect_of(c), wide) > 0)
        copy_into(clean, page, rect_of(c), false);
  });
  for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next)
    copy_into(clean, page, rect_of(c), true);

  // The line's characters in order along it (blanks aside).
  std::vector<rect> chars;
  for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
    const rect r = rect_of(c);
    if (r.x1 > r.x0 && r.y1 > r.y0)
      chars.push_back(r);
  }
  auto start_of = [&](const rect &r) { return cut.vertical ? r.y0 : r.x0; };
  auto end_of = [&](const rect &r) { return cut.vertical ? r.y1 : r.x1; };
  auto across_of = [&](const rect &r) { return cut.vertical ? r.x1 - r.x0 + 1 : r.y1 - r.y0 + 1; };
  std::stable_sort(chars.begin(), chars.end(),
                   [&](const rect &a, const rect &b) { return start_of(a) < start_of(b); });

  cut.x0 = wide.x0, cut.y0 = wide.y0;
  cut.seams = seams_of(line, cut.vertical, size);
  if (!cut.seams.empty())
    cut.seam_gap = std::max(2, size / seam_gap_inverse);
  auto shift_at = [&](int t) {
    return cut.seam_gap * static_cast<int>(std::upper_bound(cut.seams.begin(), cut.seams.end(), t) -
                                           cut.seams.begin());
  };
  if (!chars.empty()) {
    std::vector<int> sorted;
    for (const rect &r : chars)
      sorted.push_back(across_of(r));
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    cut.char_across = *middle;
    // A column's characters stand centred in it, the column as wide as
    // its widest; a line across can be taller than its characters.
    const int size_across = cut.vertical ? cut.box.x1 - cut.box.x0 + 1 : cut.char_across;
    auto letter = [&](const rect &r) {
      const int a = across_of(r), along = end_of(r) - start_of(r) + 1;
      return (a >= letter_least * cut.char_across && a <= letter_most * cut.char_across) ||
             (a >= short_letter_least * size_across && a <= letter_most * size_across &&
              along <= short_letter_along * size_across);
    };
    const int origin = start_of(wide);
    auto in_image = [&](int t) { return t - origin + shift_at(t); };
    const int last = in_image(end_of(wide));
    const int paper = cut.char_across / letter_pad_inverse;
    const int n = static_cast<int>(chars.size());
    for (int i = 0; i < n; ++i) {
      if (!letter(chars[static_cast<std::size_t>(i)]))
        continue;
      const int first = i - letter_margin, after = i + letter_margin;
      const int from =
          first < 0
              ? 0
              : std::max(0, in_image(start_of(chars[static_cast<std::size_t>(first)])) - paper);
      const int to =
          after >= n
              ? last
              : std::min(last, in_image(end_of(chars[static_cast<std::size_t>(after)])) + paper);
      if (!cut.latin_spans.empty() && from <= cut.latin_spans.back().second + 1)
        cut.latin_spans.back().second = std::max(cut.latin_spans.back().second, to);
      else
        cut.latin_spans.emplace_back(from, to);
    }
  }

  if (cut.seams.empty()) {
    cut.pixels = std::move(clean.pixels);
    return cut;
  }
  // Pulled apart at each seam: everything from the seam on lies seam_gap
  // further along, and the columns (rows) the first character of the pair
  // shares with the second are drawn on its side of the gap too.
  const int grow = static_cast<int>(cut.seams.size()) * cut.seam_gap;
  const int width = clean.pixels.width + (cut.vertical ? 0 : grow);
  const int height = clean.pixels.height + (cut.vertical ? grow : 0);
  cut.pixels = bitmap(width, height);
  auto put = [&](int x, int y, int shift) {
    const int u = x - wide.x0 + (cut.vertical ? 0 : shift);
    const int v = y - wide.y0 + (cut.vertical ? shift : 0);
    cut.pixels.set_ink(u, v);
  };
  for (int y = 0; y < clean.pixels.height; ++y)
    for (int x = 0; x < clean.pixels.width; ++x)
      if (clean.pixels.ink(x, y))
        put(x + wide.x0, y + wide.y0, shift_at(cut.vertical ? y + wide.y0 : x + wide.x0));
  const CHAR_NODE *before = nullptr;
  for (const CHAR_NODE *c = line->char_list; c != nullptr; before = c, c = c->next) {
    if (before == nullptr)
      continue;
    const int start = cut.vertical ? c->image_box.y0 : c->image_box.x0;
    if (!std::binary_search(cut.seams.begin(), cut.seams.end(), start))
      continue;
    // The first of the pair, from the seam to its end, on its own side.
    const rect a = clipped(rect_of(before), wide);
    const int shift = shift_at(start - 1);
    for (int y = cut.vertical ? std::max(a.y0, start) : a.y0; y <= a.y1; ++y)
      for (int x = cut.vertical ? a.x0 : std::max(a.x0, start); x <= a.x1; ++x)
        if (clean.pixels.ink(x - wide.x0, y - wide.y0))
          put(x, y, shift);
  }
  return cut;
}

std::vector<rect> lost_components(const page_layout &layout) {
  auto key = [](const rect &r) { return std::array<int, 4>{r.x0, r.y0, r.x1, r.y1}; };
  std::vector<std::array<int, 4>> held;
  for (const text_line &l : layout.lines)
    for (const std::vector<rect> &parts : l.char_components)
      for (const rect &c : parts)
        held.push_back(key(c));
  std::sort(held.begin(), held.end());
  std::vector<rect> lost;
  for (const rect &c : layout.components)
    if (area(c) >= lost_ink_pixels && !std::binary_search(held.begin(), held.end(), key(c)))
      lost.push_back(c);
  return lost;
}

bool holds_lost_ink(const std::vector<rect> &lost, const rect &box) {
  return std::any_of(lost.begin(), lost.end(),
                     [&](const rect &c) { return overlap(c, box) * 2 >= area(c); });
}

} // namespace ocrutil::tool
