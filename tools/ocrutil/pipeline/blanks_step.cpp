// blanks_step.cpp - blank characters for the spaces and indentation of
// every line (find_max_tabline_space_num), each given the space's
// candidate list (OCR_RecordSpaceInformation).
//
//   blanks_step

#include <algorithm>

#include "ocrutil/layout.h"
#include "ocrutil/results.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr int blank_type = 9;

} // namespace

void blanks_step(page_run &run) {
  page_figures::blank_figures &f = run.figures.blanks;
  const SUBBLOCK_PARAMETER &p = run.figures.statistics;
  f.size = p.char_width > 0 ? p.char_width : run.block->subblock_list->char_size;
  f.origin = 32767;
  for_each_line(run.block, [&](const LINE_NODE *l) { f.origin = std::min(f.origin, l->x0); });
  for_each_line(run.block, [&](LINE_NODE *l) {
    run.library_call([&] { find_max_tabline_space_num(l, f.size, 0, f.origin); });
    for (CHAR_NODE *c = l->char_list; c != nullptr; c = c->next)
      if (c->char_type == blank_type) {
        run.library_call([&] { OCR_RecordSpaceInformation(c); });
        ++f.blanks;
      }
  });
  // Each blank is a node from the character pool.
  run.figures.taken.chars += f.blanks;
}

} // namespace ocrutil::tool
