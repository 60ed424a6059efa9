// corrections.cpp - the table's driver and its first three corrections:
// look-alike completion, Hong Kong removal and the Class II filter, with
// the filter's list.
//
//   default_corrections, parse_corrections, correction_chosen, score_recognition_step,
//   score_blanks_step, run_correction, load_class_ii_filter,
//   lookalike_completion, hong_kong_removal, class_ii_filter

#include "pipeline/corrections.hpp"

#include <algorithm>

#include "cli/characters.hpp"
#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/results.h"
#include "pipeline/page_text.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

// The code types, and the scripts they stand for in data/class_ii/.
constexpr unsigned char big5_type = 0;
constexpr std::string_view script_of_type[] = {"tc", "sc", "ja", "ko"};

unsigned char page_code_type() {
  unsigned char text_code = 0, code_type = 0;
  GetCodeParameter(&text_code, &code_type);
  return code_type;
}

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

int load_class_ii_filter(page_run &run, int &result) {
  const unsigned char type = page_code_type();
  std::string codes;
  int given = 0;
  if (type < std::size(script_of_type)) {
    std::string dir = run.request.tables;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
      dir += '/';
    const std::string path = dir + "class_ii/" + std::string(script_of_type[type]) + ".txt";
    // One character a line, UTF-8; '#' opens a comment line.
    std::string text = read_file(path);
    std::vector<std::uint32_t> units;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.empty() || line[0] == '#')
        continue;
      const std::vector<character> chars = decode_utf8(line);
      if (chars.size() != 1)
        throw tool_error("bad Class II list " + in_quotes(path) + ": " + in_quotes(line) +
                         " is not one character");
      units.push_back(chars[0].value);
    }
    for (const std::uint32_t unit : units) {
      const int index = class_of_unit(run, unit);
      const auto code =
          static_cast<std::uint32_t>(run.library_call([&] { return IndexToCode(index); }));
      // Only double-byte characters the page's encoding holds.
      if (index <= 0 || code < 0x100)
        continue;
      put_code(codes, code);
      put_utf8(run.class_ii_characters.emplace_back(), unit);
      ++given;
    }
  }
  result = run.library_call([&] { return OCR_InitClassIIFilter(codes.c_str()); });
  run.library.filter_loaded();
  return given;
}

int lookalike_completion(page_run &run) {
  return for_each_changed(run, false, [](CHAR_NODE *ch) { OCR_AppendVANTOresult(ch); });
}

int hong_kong_removal(page_run &run) {
  if (page_code_type() != big5_type)
    return -1;
  return for_each_changed(run, true, [](CHAR_NODE *ch) { OCR_RemoveHongKongCharacter(ch); });
}

int class_ii_filter(page_run &run) {
  return for_each_changed(run, true, [](CHAR_NODE *ch) { OCR_RemoveClassIICharacter(ch); });
}

} // namespace ocrutil::tool
