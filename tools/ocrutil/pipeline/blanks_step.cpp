// blanks_step.cpp - blank characters for the spaces and indentation of
// every line (find_max_tabline_space_num), each given the space's
// candidate list (OCR_RecordSpaceInformation).
//
// Across, the size is the measured character width and a line's
// indentation counts from the leftmost line's start; down, the size is the
// measured height, the columns are measured vertically and a column's
// indentation counts from the topmost column's top; on Korean pages the
// size is smaller (below), and under the KSC code type the library learns
// the width of Korean spaces from the gaps of the lines too.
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
// A Korean word space is narrower than a syllable: the step is given
// seven tenths of the measured size on Korean pages.  Measured on the
// corpus, with spaces: 94.5 to 97.0 % (94.8 at six tenths, 96.4 at eight
// and a half); elsewhere a smaller size makes blanks between characters
// set close, a larger one loses the blanks beside Latin words.
constexpr int korean_size_tenths = 7;

} // namespace

void blanks_step(page_run &run) {
  page_figures::blank_figures &f = run.figures.blanks;
  const SUBBLOCK_PARAMETER &p = run.figures.statistics;
  const bool down = run.vertical;
  const int measured = down ? p.char_height : p.char_width;
  const int tenths = run.script.id == page_script::ko ? korean_size_tenths : 10;
  f.size = (measured > 0 ? measured : run.block->subblock_list->char_size) * tenths / 10;
  f.vertical = down;
  f.origin = 32767;
  for_each_line(run.block,
                [&](const LINE_NODE *l) { f.origin = std::min(f.origin, down ? l->y0 : l->x0); });
  for_each_line(run.block, [&](LINE_NODE *l) {
    run.library_call([&] { find_max_tabline_space_num(l, f.size, down ? 1 : 0, f.origin); });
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
