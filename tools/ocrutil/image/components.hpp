// components.hpp - connected components of a bitmap.
//
//   find_components       Leptonica's pixConnComp where the build has it,
//                         else the tool's own labelling
//   label_components      the tool's own: 8-connected runs joined by
//                         union-find, one pass over the rows
//
// Both give one inclusive box per component, in the raster order of each
// component's first pixel (top row first, then leftmost).

#pragma once

#include <vector>

#include "image/bitmap.hpp"

namespace ocrutil::tool {

std::vector<rect> label_components(const bitmap &image);
std::vector<rect> find_components(const bitmap &image);

} // namespace ocrutil::tool
