// measure_step.cpp - the sub-block's character statistics
// (get_parameter_of_subblock): width, height, pitch and gap.
//
//   measure_step

#include "ocrutil/layout.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void measure_step(page_run &run) {
  SUBBLOCK_NODE *sub = run.block->subblock_list;
  run.library_call([&] { get_parameter_of_subblock(sub, &run.figures.statistics, 0); });
}

} // namespace ocrutil::tool
