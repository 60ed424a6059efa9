// page_figures.cpp - the figures that are counts of others.
//
//   split_figures::cuts, pair_figures::split, text_figures::in

#include <algorithm>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

// Counted afresh from the boxes on each call; kept_whole() subtracts it from the size of the same
// list.
int page_figures::split_figures::cuts() const {
  return static_cast<int>(
      std::count_if(boxes.begin(), boxes.end(), [](const wide_box &b) { return b.cut; }));
}

int page_figures::pair_figures::split() const {
  // The limit is inclusive: with a tolerance of 3, a cut 3 off counts and one 4 off does not.
  return static_cast<int>(std::count_if(
      pairs.begin(), pairs.end(), [&](const pair &p) { return p.cut && p.off <= tolerance; }));
}

std::string &page_figures::text_figures::in(page_encoding e) {
  switch (e) {
  case page_encoding::big5: return big5;
  case page_encoding::gb: return gb;
  case page_encoding::sjis: return sjis;
  case page_encoding::ksc: return ksc;
  }
  // Reached only by a value outside the four cases, so that a reference is still returned.
  return big5;
}

const std::string &page_figures::text_figures::in(page_encoding e) const {
  // Casting const away is sound because the other overload only picks a member and writes nothing.
  return const_cast<text_figures &>(*this).in(e);
}

} // namespace ocrutil::tool
