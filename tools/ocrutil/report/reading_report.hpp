// reading_report.hpp - the report's sections on how the page was read:
// the symbols against the nodes, and the corrections with their worth.
//
//   mapping_section       the five meetings of symbols and nodes, counted
//   corrections_section   each correction: ran or not, what it changed, the
//                         accuracy after it; the words it corrected

#pragma once

#include <string>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

void mapping_section(std::string &out, const page_figures &f);
void corrections_section(std::string &out, const page_figures &f);

} // namespace ocrutil::tool
