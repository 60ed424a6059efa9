// truth_records.hpp - the truth file of a rendered page (its records are
// described in render_page.cpp).
//
//   truth_facts   what the page was set with
//   truth_text    the records, in order

#pragma once

#include <string>

#include "raster.hpp"
#include "typesetting.hpp"

namespace ocrutil::render {

struct truth_facts {
  const script_info *script = nullptr;
  std::string font; // "uming.ttc, face 2"
  double points = 0;
  int dpi = 0;
  double skew_degrees = 0, noise = 0;
  std::uint64_t seed = 0;
  const std::uint64_t *scan_seed = nullptr;
};

std::string truth_text(const page_layout &page, const page_image &image, const skew_map &skew,
                       const truth_facts &facts);

} // namespace ocrutil::render
