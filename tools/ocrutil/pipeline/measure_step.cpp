// measure_step.cpp - the sub-block's character statistics
// (get_parameter_of_subblock): width, height, pitch and gap, measured on
// the characters as they stand.
//
//   measure_step
//
// The statistics count a character as full size when its box reaches the
// sub-block's char_size, the nominal size the engine gives it: the layout's
// (a little under a full-size character's extent), so that the characters
// the statistics should weigh most do count.  They are taken along the
// layout's direction.

#include "ocrutil/layout.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void measure_step(page_run &run) {
  SUBBLOCK_NODE *sub = run.block->subblock_list;
  if (run.layout.nominal_size > 0)
    sub->char_size = run.layout.nominal_size;
  sub->direction = direction_code(run.layout.direction);
  run.figures.segmentation.nominal_size = sub->char_size;
  run.library_call([&] { get_parameter_of_subblock(sub, &run.figures.statistics, 0); });
}

} // namespace ocrutil::tool
