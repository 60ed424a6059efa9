// progress.hpp - how a batch tells its progress: a bar on a terminal, a
// line a page elsewhere, nothing with --quiet.
//
//   progress_bar     the bar: pages done of all, pages a second, time left
//   progress_line    the line of a page that ended
//   clock_text       seconds as m:ss or h:mm:ss
//
// The bar is redrawn in place (a carriage return before it) each time a
// page ends, and closed with a line end when the batch is done; the lines
// suit a log or a pipe.  Both go to standard error, so that standard output
// holds the batch's summary alone.

#pragma once

#include <cstddef>
#include <string>

#include "batch/page_results.hpp"

namespace ocrutil::tool {

// "[#########...............]  12/40 pages  3.1 pages/s  0:09 left"; the
// time left is "--:--" until a page has ended.
std::string progress_bar(std::size_t done, std::size_t total, double seconds);
// "page 3 of 10: scans/b.pbm ok (1234 ms)", or with the status and message
// of a page that did not succeed.
std::string progress_line(std::size_t done, std::size_t total, const std::string &label,
                          const page_result &result);
std::string clock_text(double seconds);

} // namespace ocrutil::tool
