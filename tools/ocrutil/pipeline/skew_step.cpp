// skew_step.cpp - the page's skew: measured from the baselines (the tool's
// image work), then every component of the tree turned by it
// (get_sin_cos_parameter, rotate_single_component) and the boxes made
// again from the components (update_geometric_information_by_component_list).
//
//   skew_step

#include "ocrutil/layout.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void skew_step(page_run &run) {
  page_figures::skew_figures &f = run.figures.skew;
  float angle = run.image_work([&] { return run.images.skew(run.layout); });
  f.measured = angle;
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
}

} // namespace ocrutil::tool
