// page_figures.cpp - the figures that are counts of others.
//
//   split_figures::cuts, pair_figures::split

#include <algorithm>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

int page_figures::split_figures::cuts() const {
  return static_cast<int>(
      std::count_if(boxes.begin(), boxes.end(), [](const wide_box &b) { return b.cut; }));
}

int page_figures::pair_figures::split() const {
  return static_cast<int>(std::count_if(
      pairs.begin(), pairs.end(), [&](const pair &p) { return p.cut && p.off <= tolerance; }));
}

} // namespace ocrutil::tool
