// page_text.hpp - the page's text, a line a line, as the tree's first
// candidates and as the truth holds it, and the one against the other.
//
//   line_codes    the codes of one line
//   page_lines    the first candidates' codes under the setting in force
//   truth_lines   the truth's codes, blanks as the space
//   text_of       lines as text, each code put as the caller says
//   page_utf8     the page's text as UTF-8 (text.txt)
//   truth_utf8    the truth's text as UTF-8
//   score_text    the page's text against the truth's: text_score
//
// The read-back step and the scoring of each correction build their texts
// here, so that report.txt's accuracies are those of the text written.
// The Chinese scripts' UTF-8 comes from the library under text code 4;
// Japanese and Korean codes go through the tool's own conversion
// (script_codes.hpp), since their code types convert under their own text
// code alone.  The functions run under the page's own code setting.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/page_run.hpp"
#include "pipeline/reading_figures.hpp"

namespace ocrutil::tool {

using line_codes = std::vector<std::uint32_t>;

// Index_to_code of every first candidate, under the code setting in
// force; a line with none is an empty line.
std::vector<line_codes> page_lines(page_run &run);
std::vector<line_codes> truth_lines(const page_truth &truth);
// A newline ends each line.
std::string text_of(const std::vector<line_codes> &lines,
                    void (*put)(std::string &, std::uint32_t));

// page: page_lines under the page's own setting.
std::string page_utf8(page_run &run, const std::vector<line_codes> &page);
std::string truth_utf8(page_run &run);

// Against the truth; zero figures without one.
text_score score_text(page_run &run);

} // namespace ocrutil::tool
