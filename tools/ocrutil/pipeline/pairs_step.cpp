// pairs_step.cpp - the truth's touching pairs against the cuts the split
// step made: for each pair, the cut of a box over both its characters
// nearest the column (down a column: the row) between its inks, and
// whether it lies within the tolerance.
//
//   pairs_step
//
// The pair's two characters are named in UTF-8 for the report.

#include <cstdlib>

#include "cli/characters.hpp"
#include "pipeline/page_steps.hpp"
#include "pipeline/script_codes.hpp"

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
  const bool rows = run.figures.splits.rows;
  const page_encoding e = run.script.encoding;
  for (std::size_t i = 0; i + 1 < truth.size(); ++i) {
    const truth_char &t = truth[i];
    if (t.boundary < 0)
      continue;
    const truth_char &u = truth[i + 1];
    page_figures::pair_figures::pair pair;
    pair.line = t.line;
    pair.boundary = t.boundary;
    const page_figures::split_figures::wide_box *best = nullptr;
    const int first = rows ? t.box.y0 : t.box.x0, last = rows ? u.box.y1 : u.box.x1;
    pair.overlap = rows ? t.box.y1 - u.box.y0 + 1 : t.box.x1 - u.box.x0 + 1;
    for (const auto &c : run.figures.splits.boxes)
      if (c.cut && overlap(c.before, t.box) > 0 && overlap(c.before, u.box) > 0 && c.at >= first &&
          c.at <= last && (!best || std::abs(c.at - t.boundary) < std::abs(best->at - t.boundary)))
        best = &c;
    if (best != nullptr) {
      pair.cut = true;
      pair.at = best->at;
      pair.off = std::abs(best->at - t.boundary);
    }
    for (const std::uint16_t code : {t.code, u.code})
      put_utf8(pair.names, run.library_call([&] { return unicode_of_code(code, e); }));
    f.pairs.push_back(pair);
  }
}

} // namespace ocrutil::tool
