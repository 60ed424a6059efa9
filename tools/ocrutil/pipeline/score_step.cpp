// score_step.cpp - how many characters of the truth the page reads right,
// before and after the result filters.
//
//   score_before_filters_step, score_after_filters_step
//
// For each truth character but the blanks, the character node that
// overlaps it most (the tool's own bookkeeping, untimed) is read back with
// Index_to_code under the page's own setting (a library call) and compared
// with the truth's code, which is in the page's encoding.  Without a truth nothing is scored.

#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

page_figures::accuracy score(page_run &run) {
  page_figures::accuracy a;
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
