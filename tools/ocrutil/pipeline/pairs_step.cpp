// pairs_step.cpp - the truth's touching pairs against the cuts the split
// step made: for each pair, the cut on its line nearest the column between
// its inks, and whether it lies within the tolerance.
//
//   pairs_step
//
// The pair's two characters are named in UTF-8 for the report: their
// classes under the page's encoding, then their units under Unicode.

#include <cstdlib>

#include "cli/characters.hpp"
#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {
namespace {

// A touching pair counts as split where a cut lies this close to the
// column between the two inks.
constexpr int pair_tolerance = 3;

} // namespace

void pairs_step(page_run &run) {
  if (!run.request.truth)
    return;
  page_figures::pair_figures &f = run.figures.pairs;
  f.tolerance = pair_tolerance;
  const std::vector<truth_char> &truth = run.request.truth->chars;
  std::vector<std::pair<int, int>> classes; // of each pair's two characters
  for (std::size_t i = 0; i + 1 < truth.size(); ++i) {
    const truth_char &t = truth[i];
    if (t.boundary < 0)
      continue;
    const truth_char &u = truth[i + 1];
    page_figures::pair_figures::pair pair;
    pair.line = t.line;
    pair.boundary = t.boundary;
    const page_figures::split_figures::wide_box *best = nullptr;
    for (const auto &c : run.figures.splits.boxes)
      if (c.cut && c.line == t.line && c.at >= t.box.x0 && c.at <= u.box.x1 &&
          (!best || std::abs(c.at - t.boundary) < std::abs(best->at - t.boundary)))
        best = &c;
    if (best != nullptr) {
      pair.cut = true;
      pair.at = best->at;
      pair.off = std::abs(best->at - t.boundary);
    }
    classes.emplace_back(run.library_call([&] { return Code_to_index(t.code); }),
                         run.library_call([&] { return Code_to_index(u.code); }));
    f.pairs.push_back(pair);
  }
  const code_phase unicode(run, code_settings::unicode);
  for (std::size_t i = 0; i < f.pairs.size(); ++i)
    for (const int index : {classes[i].first, classes[i].second})
      put_utf8(f.pairs[i].names,
               static_cast<std::uint32_t>(run.library_call([&] { return Index_to_code(index); })));
}

} // namespace ocrutil::tool
