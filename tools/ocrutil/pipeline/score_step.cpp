// score_step.cpp - how many characters of the truth the page reads right,
// before and after the result filters.
//
//   score_before_filters_step, score_after_filters_step
//
// For each truth character but the blanks, the character node that
// overlaps it most (the tool's own bookkeeping, untimed) is read back with
// Index_to_code under the page's own setting (a library call) and compared
// with the truth's code, which is in the page's encoding.  The other way
// round, each node with a reading (blanks aside) belongs to the truth
// character it overlaps most: a character two nodes read as itself is
// doubled (the two halves of 北 taken for two characters), one no node
// belongs to is lost.  Without a truth nothing is scored.

#include "cli/characters.hpp"
#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/script_codes.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr int blank_type = 9;
// The characters a report names, at most.
constexpr int named_at_most = 40;

// The doubled and the lost characters, as above.
void doubled_and_lost(page_run &run, page_figures::accuracy &a) {
  const std::vector<truth_char> &truth = run.request.truth->chars;
  std::vector<int> read_as_itself(truth.size(), 0), nodes_over(truth.size(), 0);
  for_each_char(run.block, [&](const CHAR_NODE *ch) {
    if (ch->cand_count < 1 || ch->char_type == blank_type)
      return;
    std::size_t best = truth.size();
    std::int64_t best_area = 0;
    for (std::size_t i = 0; i < truth.size(); ++i)
      if (const std::int64_t o = overlap(rect_of(ch), truth[i].box);
          !truth[i].blank && o > best_area)
        best = i, best_area = o;
    if (best == truth.size())
      return;
    ++nodes_over[best];
    const int code = run.library_call([&] { return Index_to_code(ch->cand_code[0]); });
    read_as_itself[best] += code == truth[best].code;
  });
  const page_encoding e = run.script.encoding;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    if (truth[i].blank)
      continue;
    const bool doubled = read_as_itself[i] > 1, lost = nodes_over[i] == 0;
    if (!doubled && !lost)
      continue;
    (doubled ? a.doubled : a.lost) += doubled ? read_as_itself[i] - 1 : 1;
    std::string &names = doubled ? a.doubled_chars : a.lost_chars;
    if (decode_utf8(names).size() < named_at_most)
      put_utf8(names, run.library_call([&] { return unicode_of_code(truth[i].code, e); }));
  }
}

page_figures::accuracy score(page_run &run) {
  page_figures::accuracy a;
  doubled_and_lost(run, a);
  for (const truth_char &t : run.request.truth->chars) {
    if (t.blank)
      continue;
    ++a.total;
    const CHAR_NODE *best = nullptr;
    std::int64_t best_area = 0;
    for_each_char(run.block, [&](const CHAR_NODE *ch) {
      const std::int64_t o = overlap(rect_of(ch), t.box);
      if (o > best_area)
        best = ch, best_area = o;
    });
    if (best == nullptr || best->cand_count < 1)
      continue;
    const int code = run.library_call([&] { return Index_to_code(best->cand_code[0]); });
    a.right += code == t.code;
  }
  return a;
}

} // namespace

void score_before_filters_step(page_run &run) {
  run.figures.scored = run.request.truth.has_value();
  if (run.figures.scored)
    run.figures.before_filters = score(run);
}

void score_after_filters_step(page_run &run) {
  if (run.figures.scored)
    run.figures.after_filters = score(run);
}

} // namespace ocrutil::tool
