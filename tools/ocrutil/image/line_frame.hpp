// line_frame.hpp - the frame the layout reads a page in: the page turned
// back by its skew, then laid so that lines run along u and follow one
// another along v, whichever the direction.
//
//   text_direction  horizontal (lines across) or vertical (columns down)
//   frame_box       a box in the frame: u0..u1 along its line, v0..v1 across
//   line_frame      the skew and the direction, and boxes taken into the frame
//   turn_back       a box of the image as the library turns it back for
//                   a skew (rotate_single_component's layout rectangle)
//
// Horizontal: u = x, v = y of the turned-back page, so lines come top to
// bottom and characters left to right.  Vertical: u = y, v = -x, so
// columns come right to left and characters top to bottom.  One layout
// then serves both directions.
//
// The angle is the library's: radians, positive when lines run down to
// the right (a page turned clockwise; render_page's --skew turns it the
// other way for positive degrees).  Turning back takes a point (x, y) to
// (x cos a + y sin a, y cos a - x sin a), as rotate_single_component does
// with the parameters get_sin_cos_parameter makes, and a box keeps the
// size of the upright box whose turned bounding box it is.

#pragma once

#include "image/bitmap.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

enum class text_direction { horizontal, vertical };

// The library's direction codes of a sub-block or a line.
inline constexpr int horizontal_code = OCR_DIRECTION_HORIZONTAL,
                     vertical_code = OCR_DIRECTION_VERTICAL;
inline int direction_code(text_direction d) {
  return d == text_direction::vertical ? vertical_code : horizontal_code;
}

struct frame_box {
  int u0 = 0, u1 = -1, v0 = 0, v1 = -1; // inclusive; empty when u1 < u0
  int along() const { return u1 - u0 + 1; }
  int across() const { return v1 - v0 + 1; }
};

inline frame_box unite(const frame_box &a, const frame_box &b) {
  if (a.u1 < a.u0)
    return b;
  return {a.u0 < b.u0 ? a.u0 : b.u0, a.u1 > b.u1 ? a.u1 : b.u1, a.v0 < b.v0 ? a.v0 : b.v0,
          a.v1 > b.v1 ? a.v1 : b.v1};
}

// A box of the image turned back by angle (radians), in the image's axes.
rect turn_back(const rect &image, double angle);

struct line_frame {
  text_direction direction = text_direction::horizontal;
  double angle = 0; // the skew, radians, the library's sense

  bool vertical() const { return direction == text_direction::vertical; }
  // A box already turned back (a layout rectangle) in the frame.
  frame_box of_layout(const rect &layout) const;
  // A box of the image in the frame.
  frame_box of_image(const rect &image) const { return of_layout(turn_back(image, angle)); }
};

} // namespace ocrutil::tool
