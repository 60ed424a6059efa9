// read_back_step.cpp - the first candidate of every character back as
// text (Index_to_code), a line a line: BIG5, UTF-8 (text code 4) and GB
// (text code 1), one phase under each setting; then compared with the
// truth, where there is one.
//
//   read_back_step
//
// The truth and the page can differ in their blanks without either being
// wrong (one wide gap, one blank or two), so the texts are compared twice:
// with the blanks left aside, and with each run of blanks as one space.

#include "cli/characters.hpp"
#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/page_text.hpp"

namespace ocrutil::tool {
namespace {

// A text with each run of blanks (the space, the full-width space) made
// one space, for comparing where blanks stand rather than how many.
std::string blank_runs_as_one(const std::string &big5) {
  std::string out;
  bool blank = false;
  for (const character &c : decode_double_byte(big5, double_byte::big5)) {
    if (is_blank_code(c.value)) {
      if (!blank)
        out += ' ';
      blank = true;
      continue;
    }
    blank = false;
    put_code(out, c.value);
  }
  return out;
}

std::string without_blanks(const std::string &big5) {
  std::string out;
  for (const character &c : decode_double_byte(big5, double_byte::big5))
    if (!is_blank_code(c.value))
      put_code(out, c.value);
  return out;
}

// The truth's text, a line a line, as the read-back gives the page's.
std::string truth_text(const page_truth &truth) {
  std::string expected;
  int line = 0;
  for (const truth_char &t : truth.chars) {
    for (; line < t.line; ++line)
      if (line > 0)
        expected += '\n';
    put_code(expected, t.code);
  }
  return expected + '\n';
}

} // namespace

void read_back_step(page_run &run) {
  page_figures::text_figures &f = run.figures.text;
  f.big5 = tree_text(run, code_settings::big5, put_code);
  f.utf8 = tree_text(run, code_settings::unicode, put_utf8);
  f.gb = tree_text(run, code_settings::gb, put_code);
  if (!run.request.truth)
    return;
  const std::string expected = truth_text(*run.request.truth);
  f.compared = true;
  f.equal_blanks_aside = without_blanks(expected) == without_blanks(f.big5);
  f.equal_blank_runs_as_one = blank_runs_as_one(expected) == blank_runs_as_one(f.big5);
}

} // namespace ocrutil::tool
