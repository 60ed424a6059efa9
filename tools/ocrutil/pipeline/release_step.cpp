// release_step.cpp - the page given back: the banks in use noted, the tree
// back to the pools (block_free), then every close of the tear-down, with
// the tallies before and after.
//
//   release_step

#include "image/image_bank.hpp"
#include "ocrutil/page.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void release_step(page_run &run) {
  page_figures::release_figures &f = run.figures.release;
  f.banks = run.library_call([] { return banks_in_use(); });
  run.library_call([&] { block_free(run.block); });
  run.block = nullptr;
  f.nodes = run.figures.taken.total() - run.figures.reading.mapping.nodes_freed;
  f.before_close = run.library_call([] { return tallies(); });
  run.library_call([&] { run.library.close_all(); });
  f.after_close = run.library_call([] { return tallies(); });
  f.dropped_cut_pairs = cut_arrays::dropped_pairs() - run.dropped_at_start;
}

} // namespace ocrutil::tool
