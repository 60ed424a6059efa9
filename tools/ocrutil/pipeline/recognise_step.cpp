// recognise_step.cpp - the recogniser over the page: every character box,
// or every text line for a recogniser that reads lines.
//
//   recognise_step
//
// Only the recogniser's own work is timed as the recogniser's (opening it
// included: Tesseract loads its data then); the symbols wait in the run
// for map_symbols, which puts them on the tree.

#include <algorithm>

#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

rect line_box(const LINE_NODE *line) {
  rect box{0, 0, -1, -1};
  bool first = true;
  for (const CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
    const rect r = rect_of(c);
    if (r.x1 < r.x0 || r.y1 < r.y0)
      continue;
    if (first)
      box = r, first = false;
    box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
           std::max(box.y1, r.y1)};
  }
  return box;
}

} // namespace

void recognise_step(page_run &run) {
  run.reader = run.recognition([&] { return run.open_recogniser(); });
  recogniser &reader = *run.reader;
  page_figures::recognition_figures &f = run.figures.recognition;
  f.recogniser = std::string(reader.name());
  f.description = reader.description();
  auto take = [&](std::vector<symbol> found) {
    ++f.calls;
    f.symbols += static_cast<int>(found.size());
    std::move(found.begin(), found.end(), std::back_inserter(run.symbols));
  };
  if (reader.reads_lines()) {
    for_each_line(run.block, [&](LINE_NODE *line) {
      const rect box = line_box(line);
      take(run.recognition([&] { return reader.read_line(run.image, box, run.vertical); }));
    });
    return;
  }
  for_each_char(run.block, [&](CHAR_NODE *ch) {
    // The box as it stands: widened to its line's height it reads worse
    // (the sample with Tesseract: 76 % against 84 %).
    const rect box = rect_of(ch);
    take(run.recognition([&] { return reader.read_box(run.image, box); }));
  });
}

} // namespace ocrutil::tool
