// text_lines.hpp - the tool's own layout of a page image: text lines (rows
// across, or columns down read right to left) in the page turned back by
// its skew, and in each line its pieces, the groups of components that
// stand over one another along the line.
//
//   text_line, page_layout
//   segment_page   lines and pieces of a one-bit page, for a direction and skew
//   line_skew      the skew refined by the slope of the lines' pieces
//
// Lines: the components' boxes in the line frame (line_frame.hpp), their
// profile across the lines, and the bands where it holds ink.  Bands are
// mended against the typical line's thickness (the median band, weighted
// by its components): neighbours whose union is no thicker than a line and
// one of which is much thinner are one line (the strokes of a line of 二
// and 一 alone); a band far thicker than a line is split at its thinnest
// place (two lines whose descenders meet).  A component belongs to the
// band that holds its middle.  A band of nothing but marks much smaller
// than a line, itself thin, is set aside and counted (dirt between lines).
//
// Pieces: the line's components along the line, those that stand over one
// another joined (the strokes of 二, the dot of an i, the parts of 한; in a
// column, the sides of 八 or 川).  Each piece is a character of the
// layout until the cells step (cells.hpp) joins the parts of characters
// made of several pieces, with the sub-block's measured pitch.  Touching
// characters are one component, so one piece, wider than a cell: the
// library's profile and boundary services cut them.

#pragma once

#include <vector>

#include "image/bitmap.hpp"
#include "image/direction_decision.hpp"
#include "image/line_frame.hpp"

namespace ocrutil::tool {

struct text_line {
  rect box;                // the image box of its components
  int height = 0;          // its thickness across the line, pixels (a column's width)
  std::vector<rect> chars; // in reading order
  std::vector<std::vector<rect>> char_components; // per character
};

struct page_layout {
  text_direction direction = text_direction::horizontal;
  double skew = 0; // radians, the library's sense: the frame the lines were found in
  std::vector<rect> components;
  std::vector<text_line> lines; // in reading order
  int specks = 0;               // components of one or two pixels, left out
  std::vector<rect> set_aside;  // marks on no line
  int joined_bands = 0, split_bands = 0;
  int line_thickness = 0; // the typical line's, pixels
  // A character size for the sub-block's statistics: a little less than a
  // full-size character's extent, so that those count as full size.
  int nominal_size = 0;

  line_frame frame() const { return {direction, skew}; }
};

// Pieces overlapping along the line by at least this share of the shorter
// (or one holding the other's middle) stand over one another.
inline constexpr double piece_overlap_share = 0.5;
// A band this much thicker than the typical line holds two lines.
inline constexpr double split_line_thickness = 1.75;
// Two bands whose union is at most this many lines thick, one of them
// under three quarters of a line, are one line.
inline constexpr double joined_line_thickness = 1.25;

page_layout segment_page(const bitmap &image, const std::vector<rect> &components,
                         const direction_decision &decision);

// The layout's skew corrected by the pooled slope of its lines: the middles
// of each line's full-size pieces fitted by least squares, across every
// line of three such pieces or more (radians, the library's sense).  With
// fewer than least_fitted_pieces in all the fit is noisier than the
// estimate, which stands.
inline constexpr int least_fitted_pieces = 60;
float line_skew(const page_layout &layout);

} // namespace ocrutil::tool
