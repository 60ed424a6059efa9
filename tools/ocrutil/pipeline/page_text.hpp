// page_text.hpp - the page's characters as Unicode under the page's code
// setting, both ways, and the page's text against the truth's.
//
//   unicode_side    the page's code setting with Unicode text (text code 4)
//   unit_of_class   a class as its UTF-16 unit (0 for none)
//   class_of_unit   a UTF-16 unit as a class of the page (0 for none)
//   tree_text       the first candidates of the tree as text, a line a line:
//                   under a given setting, or as UTF-8
//   truth_text      the truth's characters as UTF-8, a line a line
//   score_text      the tree's text against the truth's: text_score
//
// The steps that call these run under the page's code setting; each
// conversion is a library call under the Unicode side of it, which is
// text code 4 with the page's code type.  The Chinese code types convert
// there; Shift-JIS and KSC classes convert only under their own text code,
// so a Japanese or Korean page goes through the tool's own conversion of
// its codes to and from UTF-8 (which these functions take from
// page_code_conversion once it is there; until then they give 0 for such
// a page and its text scores as empty).

#pragma once

#include <cstdint>
#include <string>

#include "cli/session.hpp"
#include "pipeline/page_run.hpp"
#include "pipeline/reading_figures.hpp"

namespace ocrutil::tool {

// The code setting the running step is under, with text code 4.
code_setting unicode_side();

std::uint32_t unit_of_class(page_run &run, int index);
int class_of_unit(page_run &run, std::uint32_t unit);

std::string tree_text(page_run &run, code_setting setting,
                      void (*put)(std::string &, std::uint32_t));
std::string tree_text(page_run &run);
std::string truth_text(page_run &run);

// Against the truth; zero figures without one.
text_score score_text(page_run &run);

} // namespace ocrutil::tool
