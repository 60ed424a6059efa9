// line_reading.hpp - the text lines of the page tree as a line reader is
// given them, and what it read on each.
//
//   line_reading     a line node and the symbols read on it
//   line_box         the box of a line's characters
//   is_vertical      whether a line runs down the page
//   cut_line_image   a line's ink cut out of the page, for the recogniser
//
// A line's image is the page inside the line's box widened by a quarter
// of the line's size on every side (so that ink the segmentation left out
// of every character, a comma's tail or a lost dot, is read too), less
// the ink of other lines' characters that reaches into it.

#pragma once

#include <vector>

#include "image/bitmap.hpp"
#include "ocrutil/types.h"
#include "pipeline/recognisers/recogniser.hpp"

namespace ocrutil::tool {

struct line_reading {
  LINE_NODE *line = nullptr;
  line_image image; // as the recogniser was given it
  std::vector<symbol> symbols;
};

// The union of the line's character boxes; x1 < x0 when it has none.
rect line_box(const LINE_NODE *line);
bool is_vertical(const LINE_NODE *line);

line_image cut_line_image(const bitmap &page, BLOCK_NODE *tree, const LINE_NODE *line);

// Whether the box holds ink of the line's image that none of the line's
// character boxes holds: enough to be a mark of its own (a comma, a dot),
// more than a speck of noise.
bool holds_free_ink(const line_image &image, const LINE_NODE *line, const rect &box);

} // namespace ocrutil::tool
