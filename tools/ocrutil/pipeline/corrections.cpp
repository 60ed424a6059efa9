// corrections.cpp - the table's driver and its first three corrections:
// look-alike completion, Hong Kong removal and the Class II filter, with
// the filter's list.
//
//   default_corrections, parse_corrections, correction_chosen, score_recognition_step,
//   score_blanks_step, run_correction, load_class_ii_filter, page_class_of,
//   lookalike_completion, hong_kong_removal, class_ii_filter

#include "pipeline/corrections.hpp"

#include <algorithm>

#include "cli/characters.hpp"
#include "cli/input_files.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/results.h"
#include "pipeline/page_text.hpp"
#include "pipeline/script_codes.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

// The largest Class II list read: a character a line, some 6000 lines
// for the largest script (tc), so 1 MiB is ten times any list and bounds
// what a wrong folder can make the tool hold.
constexpr std::size_t max_class_ii_bytes = std::size_t{1} << 20;

void record_stage(page_run &run, std::string name, bool chosen, int changed) {
  correction_figures &f = run.figures.reading.corrections;
  f.scored = run.request.truth.has_value();
  f.stages.push_back(
      {std::move(name), chosen, changed >= 0, std::max(changed, 0), score_text(run)});
}

// Runs f on every character node and counts those whose list (or first
// candidate, with first_only) it changed.
template <class F> int for_each_changed(page_run &run, bool first_only, F &&f) {
  int changed = 0;
  for_each_char(run.block, [&](CHAR_NODE *ch) {
    const int count = ch->cand_count, first = ch->cand_code[0];
    run.library_call([&] { f(ch); });
    changed +=
        ch->cand_count != count || (first_only && ch->cand_count > 0 && ch->cand_code[0] != first);
  });
  return changed;
}

} // namespace

std::vector<std::string> default_corrections() {
  std::vector<std::string> names;
  for (const correction &c : correction_table)
    if (c.by_default)
      names.emplace_back(c.name);
  return names;
}

std::vector<std::string> parse_corrections(const std::string &list) {
  std::vector<std::string> names;
  if (list == "none")
    return names;
  if (list == "all") {
    for (const correction &c : correction_table)
      names.emplace_back(c.name);
    return names;
  }
  std::string rest = list;
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t comma = std::min(rest.find(',', at), rest.size());
    const std::string name = rest.substr(at, comma - at);
    if (std::none_of(std::begin(correction_table), std::end(correction_table),
                     [&](const correction &c) { return c.name == name; })) {
      std::string known;
      for (const correction &c : correction_table)
        known += (known.empty() ? "" : ", ") + std::string(c.name);
      throw tool_error("bad --corrections " + in_quotes(list) + ": " + in_quotes(name) +
                       " is none of all, none, " + known);
    }
    names.push_back(name);
    at = comma + 1;
  }
  return names;
}

void score_recognition_step(page_run &run) { record_stage(run, "recognition", true, 0); }
void score_blanks_step(page_run &run) {
  record_stage(run, "blanks (find_max_tabline_space_num)", true, run.figures.blanks.blanks);
}

bool correction_chosen(const page_run &run, std::string_view name) {
  const std::vector<std::string> chosen =
      run.request.corrections ? *run.request.corrections : default_corrections();
  return std::find(chosen.begin(), chosen.end(), name) != chosen.end();
}

void run_correction(page_run &run, const correction &c) {
  const bool wanted = correction_chosen(run, c.name);
  record_stage(run, std::string(c.title), wanted, wanted ? c.apply(run) : -1);
}

int page_class_of(page_run &run, std::uint32_t unicode, page_encoding e) {
  std::string utf8;
  put_utf8(utf8, unicode);
  const int index = run.library_call([&] { return class_of_utf8(utf8, e); });
  return index > 0 ? index : 0;
}

int load_class_ii_filter(page_run &run, int &result) {
  const page_encoding e = run.script.encoding;
  std::string dir = run.request.tables;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
    dir += '/';
  const std::string path = dir + "class_ii/" + std::string(run.script.name) + ".txt";
  // One character a line, UTF-8; '#' opens a comment line.
  const std::string text = read_input_file(path, max_class_ii_bytes, "Class II list");
  std::string codes;
  int given = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#')
      continue;
    if (decode_utf8(line).size() != 1)
      throw tool_error("bad Class II list " + in_quotes(path) + ": " + in_quotes(line) +
                       " is not one character");
    const int index = run.library_call([&] { return class_of_utf8(line, e); });
    const auto code = static_cast<std::uint32_t>(
        index > 0 ? run.library_call([&] { return Index_to_code(index); }) : 0);
    // Only double-byte characters the page's encoding holds.
    if (code < 0x100)
      continue;
    put_code(codes, code);
    run.class_ii_characters.push_back(line);
    ++given;
  }
  result = run.library_call([&] { return OCR_InitClassIIFilter(codes.c_str()); });
  run.library.filter_loaded();
  return given;
}

int lookalike_completion(page_run &run) {
  return for_each_changed(run, false, [](CHAR_NODE *ch) { OCR_AppendVANTOresult(ch); });
}

int hong_kong_removal(page_run &run) {
  if (run.script.encoding != page_encoding::big5)
    return -1;
  return for_each_changed(run, true, [](CHAR_NODE *ch) { OCR_RemoveHongKongCharacter(ch); });
}

int class_ii_filter(page_run &run) {
  return for_each_changed(run, true, [](CHAR_NODE *ch) { OCR_RemoveClassIICharacter(ch); });
}

} // namespace ocrutil::tool
