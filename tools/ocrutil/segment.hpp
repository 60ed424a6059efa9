// segment.hpp - the tool's own layout of a page image: text lines from the
// row profile, characters from the components of each line.
//
//   text_line, page_layout
//   segment_page   lines and characters of a one-bit page
//
// Lines: runs of rows with ink, runs closer than min_line_gap rows joined
// (the blank rows inside 二 or between an i and its dot).  A component
// belongs to the line that holds its middle row.  Characters: a line's
// components left to right are first joined into column groups where their
// columns overlap; neighbouring groups then join into one character when
// the gaps between them are at most 3/20 of the line's height, they stand
// together at least 3/4 of it high (one of them, too) and fit a square cell of 21/20 of it
// (the left and right parts of 明 join, two half-width Latin letters do
// not).  Of the ways to join, the one whose characters fill their cells
// best wins.  Two characters whose inks touch stay one component; such a
// group, wider than a cell, makes a character of two cells with the parts
// beside it, which the library's profile and boundary services split.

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
