// page_picture.hpp - a page's figures as the annotations of page.png.
//
//   page_annotations   the lines, the character boxes and the cuts
//
// Drawn in this order: each text line with its character boxes (the
// tool's layout), then each box too wide: outlined thin with its cut in
// the cut's kind's colour, or outlined thick when it was kept whole.

#pragma once

#include <vector>

#include "image/picture.hpp"
#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

std::vector<annotation> page_annotations(const page_figures &figures);

} // namespace ocrutil::tool
