// summary_table.hpp - one line a page of what `ocrutil page` made of it,
// read with the truth and, where it could be, with Tesseract: the table
// `make demo` prints.
//
//   summary_row     a page's line: its script and direction, its characters,
//                   how many each reading got right, Tesseract's accuracy
//                   after the corrections, the touching pairs split, the
//                   spaces against the truth, the library's time
//   summary_of      the line from the figures of the page's two runs
//   summary_table   the lines as an aligned table, with a legend

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

struct summary_row {
  std::string page, script, direction;
  int characters = 0; // the truth's, blanks aside
  page_figures::accuracy truth;
  std::optional<page_figures::accuracy> tesseract;
  std::string tesseract_languages;
  // Tesseract's text after every correction, scored as make accuracy
  // scores it (strict), where it was scored.
  std::optional<double> tesseract_corrected;
  int pairs = 0, pairs_split = 0;
  int spaces_truth = 0, spaces_found = 0, spaces_both = 0;
  double library_ms = 0; // the truth run's library calls
};

summary_row summary_of(const std::string &page, const page_figures &truth_run,
                       const page_figures *tesseract_run);
// why_no_tesseract: the note under the table when no line has a reading
// by Tesseract (empty when some have).
std::string summary_table(const std::vector<summary_row> &rows,
                          const std::string &why_no_tesseract);

} // namespace ocrutil::tool
