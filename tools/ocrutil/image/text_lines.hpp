// text_lines.hpp - the tool's own layout of a page image: text lines from
// the row profile, characters from the components of each line, and the
// skew of the lines' baselines.
//
//   text_line, page_layout
//   segment_page    lines and characters of a one-bit page
//   baseline_skew   the mean slope of the lines' baselines, in radians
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

#include "image/bitmap.hpp"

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

// The skew from the bottoms of each line's characters: a least-squares
// line through the bottoms of every line of three characters or more, the
// angle of their mean slope (0 when no line has three).
float baseline_skew(const page_layout &layout);

} // namespace ocrutil::tool
