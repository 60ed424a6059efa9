// line_reading.hpp - the text lines of the page tree as a line reader is
// given them, and what it read on each.
//
//   line_reading     a line node and the symbols read on it
//   line_box         the box of a line's characters
//   is_vertical      whether a line runs down the page
//   cut_line_image   a line's ink cut out of the page, for the recogniser
//   lost_components  the components of the page no character holds
//   holds_lost_ink   whether a box covers one of them
//
// A line's image is the ink of the line's characters inside the line's
// box widened by an eighth of the line's size on every side, with the
// marks the segmentation left out of every character there (a comma's
// tail, a lost dot), less the ink of other lines' characters that reaches
// into it: what no character holds and no mark is, specks of noise, is
// left out (Tesseract misreads characters beside them: on the corpus,
// Traditional Chinese across 98.31 to 98.57 %).

#pragma once

#include <vector>

#include "image/bitmap.hpp"
#include "image/text_lines.hpp"
#include "ocrutil/types.h"
#include "pipeline/recognisers/recogniser.hpp"

namespace ocrutil::tool {

struct line_reading {
  LINE_NODE *line = nullptr;
  std::vector<rect> lost; // components no character holds, in the line's image
  std::vector<symbol> symbols;
};

// The union of the line's character boxes; x1 < x0 when it has none.
rect line_box(const LINE_NODE *line);
bool is_vertical(const LINE_NODE *line);

// lost: the page's lost components (lost_components), whose ink near the
// line is the line's too.
line_image cut_line_image(const bitmap &page, BLOCK_NODE *tree, const LINE_NODE *line,
                          const std::vector<rect> &lost);

// The components of the layout that no character of it holds (and large
// enough to be a mark: a speck of noise is no character lost).
std::vector<rect> lost_components(const page_layout &layout);
// Whether the box covers at least half of one of the lost components.
bool holds_lost_ink(const std::vector<rect> &lost, const rect &box);

} // namespace ocrutil::tool
