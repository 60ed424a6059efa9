// page_skew.hpp - the page's skew from its components, before any line is
// known, and the specks that take no part in the layout.
//
//   is_speck          a component of one or two pixels (salt noise)
//   drop_specks       the components without their specks
//   estimate_skew     the angle at which the components line up best
//   max_skew_degrees  the largest skew looked for
//
// A page's lines, turned back by the right angle, stack their components'
// boxes into sharp bands: the profile of the boxes across the lines (each
// box adds its length along the line to every position it covers) is then
// most concentrated, and the sum of its squares greatest (the projection
// method of Postl and of Baird, on boxes rather than pixels, which keeps it
// to a few thousand boxes an angle).  The angle is found coarse to fine:
// steps of 1/4 degree over the range, then 1/40 and 1/200 degree round the
// best.  The text lines refine it afterwards (text_lines.hpp).

#pragma once

#include <vector>

#include "image/bitmap.hpp"
#include "image/line_frame.hpp"

namespace ocrutil::tool {

// The skew looked for, either way: beyond what a page laid crooked on a
// scanner shows (render_page draws up to 5).
inline constexpr double max_skew_degrees = 6.0;

// At most this many pixels of ink, within a box of at most 2 by 2: no mark
// of print is that small at the sizes the layout reads (a full stop of 8
// points at 150 dpi is 2 by 2, four pixels), noise is.
inline constexpr int speck_pixels = 2;

bool is_speck(const bitmap &image, const rect &component);
// The components that are not specks, in their order; counts those that are.
std::vector<rect> drop_specks(const bitmap &image, const std::vector<rect> &components,
                              int &specks);

// The angle (radians, the library's sense) at which the boxes line up best
// into lines of the direction; 0 for fewer than two boxes.
double estimate_skew(const std::vector<rect> &components, text_direction direction);

} // namespace ocrutil::tool
