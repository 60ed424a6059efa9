// read_back_step.cpp - the first candidate of every character back as
// text (Index_to_code), a line a line: in the page's encoding (the step's
// own setting), for the Chinese scripts in the other Chinese encoding too
// (text code 1 of the BIG5 classes, or 0 of the GB ones) and in UTF-8;
// then compared with the truth, where there is one.
//
//   read_back_step
//
// UTF-8 comes from the library under text code 4 for the Chinese scripts;
// a Japanese or Korean page's Shift-JIS and KSC codes are turned into
// Unicode by the tool, since those code types convert under their own
// text code alone.
//
// The truth and the page can differ in their blanks without either being
// wrong (one wide gap, one blank or two), so the texts are compared twice,
// with the blanks left aside and with each run of blanks as one space, and
// the blanks place by place (script_figures::space_figures); the script's
// blank rule (page_scripts.hpp) says what the page must meet.  Lines with
// nothing but blanks are left out of all three.

#include <algorithm>
#include <set>

#include "cli/characters.hpp"
#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/page_text.hpp"

namespace ocrutil::tool {
namespace {

// The text of the page under another setting, put with put.
std::string text_under(page_run &run, code_setting setting,
                       void (*put)(std::string &, std::uint32_t)) {
  const code_phase phase(run, setting);
  return text_of(page_lines(run), put);
}

// The lines as compared: blanks dropped, or each run made one space; a
// line of blanks alone is no line.
std::vector<line_codes> compared(const std::vector<line_codes> &lines, page_encoding e,
                                 bool keep_blank_runs) {
  std::vector<line_codes> out;
  for (const line_codes &l : lines) {
    line_codes kept;
    bool blank = false, ink = false;
    for (const std::uint32_t c : l) {
      if (is_blank_code(c, e)) {
        if (keep_blank_runs && !blank)
          kept.push_back(' ');
        blank = true;
        continue;
      }
      blank = false;
      ink = true;
      kept.push_back(c);
    }
    if (ink)
      out.push_back(std::move(kept));
  }
  return out;
}

// Where the blanks of each line stand: a run of blanks is the count of
// characters before it.
std::vector<std::set<std::size_t>> blank_places(const std::vector<line_codes> &lines,
                                                page_encoding e) {
  std::vector<std::set<std::size_t>> places;
  for (const line_codes &l : compared(lines, e, true)) {
    std::set<std::size_t> line;
    std::size_t before = 0;
    for (const std::uint32_t c : l) {
      if (c == ' ')
        line.insert(before);
      else
        ++before;
    }
    places.push_back(std::move(line));
  }
  return places;
}

script_figures::space_figures compare_spaces(const std::vector<line_codes> &truth,
                                             const std::vector<line_codes> &page, page_encoding e) {
  script_figures::space_figures s;
  s.compared = true;
  const auto want = blank_places(truth, e), got = blank_places(page, e);
  for (const auto &l : want)
    s.truth += static_cast<int>(l.size());
  for (const auto &l : got)
    s.found += static_cast<int>(l.size());
  for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
    s.matched += static_cast<int>(std::count_if(want[i].begin(), want[i].end(),
                                                [&](std::size_t p) { return got[i].count(p); }));
  return s;
}

} // namespace

void read_back_step(page_run &run) {
  page_figures::text_figures &f = run.figures.text;
  const script_info &script = run.script;
  const page_encoding e = script.encoding;
  const std::vector<line_codes> page = page_lines(run);
  f.in(e) = text_of(page, put_code);
  if (const std::optional<code_setting> other = other_chinese_setting(script))
    f.in(*script.other_chinese) = text_under(run, *other, put_code);
  f.utf8 = page_utf8(run, page);
  if (!run.request.truth)
    return;
  const std::vector<line_codes> expected = truth_lines(*run.request.truth);
  f.compared = true;
  f.equal_blanks_aside = compared(expected, e, false) == compared(page, e, false);
  f.equal_blank_runs_as_one = compared(expected, e, true) == compared(page, e, true);
  script_figures &s = run.figures.script;
  s.spaces = compare_spaces(expected, page, e);
  const blank_rule rule =
      blank_rule_of(script, run.vertical ? text_direction::vertical : text_direction::horizontal);
  s.blank_rule = blank_rule_text(rule);
  s.text_equal = f.equal_blanks_aside &&
                 (rule == blank_rule::blanks_aside || s.spaces.matched == s.spaces.truth);
}

} // namespace ocrutil::tool
