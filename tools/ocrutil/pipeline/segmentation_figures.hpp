// segmentation_figures.hpp - what the layout decided and measured: the
// direction and why, the lines' repairs, what was left off every line, the
// cells and the characters whose making was a guess.
//
//   segmentation_figures   the segment, skew, measure and cells steps' part
//                          of page_figures
//
// Boxes are image pixels.  A character listed under `guesses` is one a
// reader should check: pieces joined by the grid alone though they are
// smaller than a full-size character (a kana of two strokes, or two
// letters that happen to fill a cell), or one of two upright characters
// parted in a column.  Marks set aside lie on no line; specks are noise of
// one or two pixels.  Nothing else is left out of the layout.

#pragma once

#include <vector>

#include "image/bitmap.hpp"
#include "image/direction_decision.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

struct segmentation_figures {
  direction_decision decision; // the direction, the skew it was found at, and why
  int specks = 0;              // one- or two-pixel components left out
  std::vector<rect> set_aside; // marks on no line
  int joined_bands = 0;        // bands that made one line together
  int split_bands = 0;         // bands split as two lines
  int line_thickness = 0;      // the typical line's, pixels
  int pieces = 0;              // characters of the layout before the cells step
  int nominal_size = 0;        // the sub-block's char_size given to the statistics

  double skew_degrees = 0; // the measured skew, degrees counter-clockwise (as --skew)

  struct cell_figures {
    bool run = false;
    SUBBLOCK_PARAMETER pieces_measured{}; // get_parameter_of_subblock over the pieces
    double pitch = 0;                     // the cells' pitch: the measured pitch refined (pixels)
    int full_along = 0, full_across = 0;
    int characters = 0; // after the step
    int joined_full = 0, joined_pitch = 0, wide = 0, upright = 0;
    int lines_regrouped = 0; // lines whose characters changed
    std::vector<rect> guesses;
  } cells;
};

} // namespace ocrutil::tool
