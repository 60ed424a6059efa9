// split_step.cpp - characters too wide for the measured width (in a
// column: too tall for the measured height), cut as the engine cuts
// touching characters.
//
//   split_step
//
// Three jobs, one function each: choose_cut asks binimg_profile for the
// cuts of the box (the valleys of the projection, method 1, or failing
// them the one best cut near the middle, method 3) and takes the one
// nearest where the box's first character should end (halfway between
// one measured character from the box's start and the box shared out
// among its characters); split_at takes a
// second node from char_alloc and moves the boundary there
// (UpdateBoundaryBetweenCharacters); the step records each box, cut or
// kept whole, in the figures, from which the picture and the report draw.
// Across, the profile runs along the columns (direction 118, cuts at x)
// and the boundary is a column (104); down a column, the profile runs
// along the rows (104, cuts at y) and the boundary is a row (118).

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "image/image_bank.hpp"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "ocrutil/profiles.h"
#include "pipeline/node_checks.hpp"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

// A character this much wider than the measured character width (in
// twentieths) holds more than one character.
constexpr int wide_char_twentieths = 26;
// The run threshold of the projection that cuts a too-wide box, in per
// cent of the profile's reference level.
constexpr int valley_threshold = 40;
constexpr int projection_runs = 1, best_middle_cut = 3;
constexpr int horizontal = OCR_DIRECTION_HORIZONTAL, vertical = OCR_DIRECTION_VERTICAL;

// The way a line runs: what its characters' extent along it is, which
// profile cuts them and which boundary parts them.
struct line_axis {
  bool down = false;
  int start(const BOX &b) const { return down ? b.y0 : b.x0; }
  int end(const BOX &b) const { return down ? b.y1 : b.x1; }
  int extent(const CHAR_NODE *c) const { return end(c->image_box) - start(c->image_box) + 1; }
  int profile() const { return down ? horizontal : vertical; }  // binimg_profile
  int boundary() const { return down ? vertical : horizontal; } // UpdateBoundary...
};

struct cut_choice {
  int at = 0, method = 0, kind = 0;
};

std::optional<cut_choice> choose_cut(page_run &run, const line_axis &axis, const BOX &box,
                                     int cell) {
  const int first = axis.start(box), last = axis.end(box);
  // Where the first character should end: halfway between one measured
  // character from the box's start and the box shared out among the
  // characters it holds (at least two).  The box starts with the first
  // character's ink and ends with the last's, and characters set close
  // enough to touch lose the bearings between them: shared out, the cut
  // falls short wherever the later character is the smaller (a kanji and a
  // kana, 餌を); one measured character on, it falls long wherever the
  // first is narrower than the line's characters (떡볶 in a Hangul font).
  const int extent = last - first + 1;
  const int count = std::max(2, (extent + cell / 2) / cell);
  const int expected = first + (cell + extent / count) / 2 - 1;
  // The valleys of the projection (method 1), the nearest to where the
  // cut should be; failing them the one best cut near the middle (method
  // 3, a fifth of a cell of margin trimmed at each end).
  std::optional<cut_choice> best;
  for (const int method : {projection_runs, best_middle_cut}) {
    cut_arrays cuts;
    const int param = method == projection_runs ? valley_threshold : cell;
    const int ok = run.library_call(
        [&] { return binimg_profile(&run.info, box, axis.profile(), method, &cuts.list, param); });
    for (int k = 0; ok == 1 && k < cuts.list.cut_count; ++k) {
      const int at = cuts.list.cut_pos[k];
      if (at > first && at < last &&
          (!best || std::abs(at - expected) < std::abs(best->at - expected)))
        best = cut_choice{at, method, method == projection_runs ? 0 : cuts.list.cut_type[k]};
    }
    if (best)
      break;
  }
  return best;
}

// The node after ch that takes what lies right of the cut.
CHAR_NODE *split_at(page_run &run, const line_axis &axis, CHAR_NODE *ch, int cut) {
  CHAR_NODE *second = checked_node(run.library_call([] { return char_alloc(); }), "character");
  ++run.figures.taken.chars;
  second->next = ch->next;
  ch->next = second;
  run.library_call(
      [&] { UpdateBoundaryBetweenCharacters(&run.info, ch, second, cut, axis.boundary()); });
  return second;
}

} // namespace

void split_step(page_run &run) {
  page_figures::split_figures &f = run.figures.splits;
  const SUBBLOCK_PARAMETER &p = run.figures.statistics;
  const line_axis axis{run.vertical};
  f.rows = axis.down;
  const int measured = axis.down ? p.char_height : p.char_width;
  f.cell = measured > 0 ? measured : run.block->subblock_list->char_size;
  int line = 0;
  for_each_line(run.block, [&](LINE_NODE *l) {
    ++line;
    for (CHAR_NODE *ch = l->char_list; ch != nullptr; ch = ch->next) {
      while (axis.extent(ch) * 20 > f.cell * wide_char_twentieths) {
        page_figures::split_figures::wide_box wide;
        wide.line = line;
        wide.before = rect_of(ch);
        const int before = axis.extent(ch);
        const std::optional<cut_choice> cut = choose_cut(run, axis, ch->image_box, f.cell);
        if (!cut) {
          f.boxes.push_back(wide);
          break;
        }
        const CHAR_NODE *second = split_at(run, axis, ch, cut->at);
        wide.cut = true;
        wide.at = cut->at, wide.method = cut->method, wide.kind = cut->kind;
        wide.first = rect_of(ch);
        wide.second = rect_of(second);
        f.boxes.push_back(wide);
        if (axis.extent(ch) >= before)
          break; // nothing moved: do not ask again
      }
    }
  });
}

} // namespace ocrutil::tool
