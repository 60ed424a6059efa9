// filter_step.cpp - the result filters on every character: look-alike
// completion (OCR_AppendVANTOresult), then the Hong Kong and Class II
// removals.
//
//   filter_step

#include "ocrutil/results.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {

void filter_step(page_run &run) {
  page_figures::filter_figures &f = run.figures.filters;
  for_each_char(run.block, [&](CHAR_NODE *ch) {
    const int count = ch->cand_count, first = ch->cand_code[0];
    run.library_call([&] {
      OCR_AppendVANTOresult(ch);
      OCR_RemoveHongKongCharacter(ch);
      OCR_RemoveClassIICharacter(ch);
    });
    f.completed += ch->cand_count != count;
    f.demoted += ch->cand_code[0] != first;
  });
}

} // namespace ocrutil::tool
