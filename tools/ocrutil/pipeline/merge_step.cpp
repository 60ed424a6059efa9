// merge_step.cpp - the page merged into one block of one sub-block
// (merge_subblocks), and what the merged sub-block says of itself.
//
//   merge_step

#include "cli/tool_error.hpp"
#include "ocrutil/layout.h"
#include "ocrutil/page.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr int direction_attribute = 5;

} // namespace

void merge_step(page_run &run) {
  page_figures::merge_figures &f = run.figures.merge;
  f.result = run.library_call([&] { return merge_subblocks(&run.block); });
  if (f.result != 1)
    throw tool_error("merge_subblocks refused the page");
  // The old block and sub-block went back to their pools, the new ones
  // came from them; the lines moved over.
  run.figures.taken.blocks += 1;
  run.figures.taken.subblocks += 1;
  for_each_line(run.block, [&](const LINE_NODE *) { ++f.lines; });
  SUBBLOCK_NODE *sub = run.block->subblock_list;
  run.library_call(
      [&] { get_attribute(direction_attribute, sub ? sub->attr : run.block->attr, &f.direction); });
  f.box = run.block->image_box;
}

} // namespace ocrutil::tool
