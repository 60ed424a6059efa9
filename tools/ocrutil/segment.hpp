// segment.hpp - the tool's own layout of a page image: text lines from the
// row profile, characters from the components of each line.
//
//   text_line, page_layout
//   segment_page   lines and characters of a one-bit page
//
// Lines: runs of rows with ink, runs closer than min_line_gap rows joined
// (the blank rows inside 二 or between an i and its dot).  A component
// belongs to the line that holds its middle row.  Characters: a line's
// components left to right, each joined to the character before when their
// columns overlap, or when both stand at least 3/4 of the line high, the gap
// is at most 3/20 of the line's height and the two together stay within
// 21/20 of it (a square character cell: the left and right parts of 明
// join, two half-width Latin letters do not).  Two
// characters whose inks touch stay one component, and so one character
// wider than the cell: the library's profile and boundary services split
// those.

#pragma once

#include <vector>

#include "bitmap.hpp"

namespace ocrutil::tool {

struct text_line {
  rect box;
  int height = 0; // the line's height, the cell size of its characters
  std::vector<rect> chars;
  std::vector<std::vector<rect>> char_components; // per character
};

struct page_layout {
  std::vector<rect> components;
  std::vector<text_line> lines;
};

inline constexpr int min_line_gap = 8; // rows; about a fifth of a 12-point line at 300 dpi

page_layout segment_page(const bitmap &image, const std::vector<rect> &components);

} // namespace ocrutil::tool
