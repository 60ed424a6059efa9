// skew_step.cpp - the page's skew: the layout's estimate refined by the
// slope of its lines (the tool's image work), then every component of the
// tree turned back by it (get_sin_cos_parameter, rotate_single_component),
// the boxes of words, the sub-block and the block made again from the
// components (update_geometric_information_by_component_list), and each
// character's layout box made from its components' layout rectangles as
// the engine keeps it.
//
//   skew_step

#include <algorithm>
#include <numbers>

#include "ocrutil/layout.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {

void skew_step(page_run &run) {
  page_figures::skew_figures &f = run.figures.skew;
  float angle = run.image_work([&] { return run.images.skew(run.layout); });
  f.measured = angle;
  run.figures.segmentation.skew_degrees = -static_cast<double>(angle) * 180 / std::numbers::pi;
  float cos_a = 0, sin_a = 0, cos_abs = 0, sin_abs = 0, det = 0;
  run.library_call(
      [&] { get_sin_cos_parameter(&angle, &cos_a, &sin_a, &cos_abs, &sin_abs, &det); });
  f.det = det;
  auto turn = [&](CPNT_NODE *list) {
    for (CPNT_NODE *p = list; p != nullptr; p = p->next, ++f.rotated)
      run.library_call(
          [&] { rotate_single_component(p, &cos_a, &sin_a, &cos_abs, &sin_abs, &det); });
  };
  for (SUBBLOCK_NODE *sub = run.block->subblock_list; sub != nullptr; sub = sub->next) {
    for (LINE_NODE *l = sub->line_list; l != nullptr; l = l->next)
      for (CHAR_NODE *c = l->char_list; c != nullptr; c = c->next)
        turn(c->cpnt_list);
    for (WORD_NODE *w = sub->word_list; w != nullptr; w = w->next)
      turn(w->cpnt_list);
  }
  run.library_call([&] { update_geometric_information_by_component_list(run.block); });
  f.block_box = run.block->image_box;
  for_each_char(run.block, [](CHAR_NODE *c) {
    if (c->cpnt_list == nullptr)
      return;
    const SPAN_RECT &first = c->cpnt_list->layout_rect;
    BOX b{first.x0, first.y0, first.x1, first.y1};
    for (const CPNT_NODE *p = c->cpnt_list->next; p != nullptr; p = p->next) {
      b.x0 = std::min(b.x0, p->layout_rect.x0), b.y0 = std::min(b.y0, p->layout_rect.y0);
      b.x1 = std::max(b.x1, p->layout_rect.x1), b.y1 = std::max(b.y1, p->layout_rect.y1);
    }
    c->layout_box = b;
  });
}

} // namespace ocrutil::tool
