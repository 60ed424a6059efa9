// text_report.hpp - a page's figures as report.txt.
//
//   text_report   the report, a section a step, from the figures alone
//
// The report holds no figure the record does not: what it says in words
// may change, what it counts may not.  Its section headings ("== set-up",
// "== release", "== time", ...) stay as they are for readers that look
// for them.

#pragma once

#include <string>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

std::string text_report(const page_figures &figures);

} // namespace ocrutil::tool
