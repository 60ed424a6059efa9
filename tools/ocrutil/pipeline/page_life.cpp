// page_life.cpp - the page's life as a table of steps, and its driver.
//
//   page_life, run_steps

#include "pipeline/corrections.hpp"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

const std::vector<page_step> &page_life() {
  // Every step works in the page's own encoding; a step that converts
  // readings or text to Unicode opens that setting for its phase.
  static const std::vector<page_step> steps = {
      {"read image", read_image_step},
      {"set-up", set_up_step},
      {"bank image", bank_image_step},
      {"segment", segment_step},
      {"build tree", build_tree_step},
      {"skew", skew_step},
      {"measure", measure_step},
      {"cells", cells_step},
      {"split", split_step},
      {"recognise", recognise_step},
      {"map symbols", map_symbols_step},
      {"score before filters", score_before_filters_step},
      // The corrections, in the engine's order, each scored after it.
      {"score recognition", score_recognition_step},
      {"look-alike completion", correction_step<0>},
      {"Hong Kong removal", correction_step<1>},
      {"Class II filter", correction_step<2>},
      {"score after filters", score_after_filters_step},
      {"blanks", blanks_step},
      {"score blanks", score_blanks_step},
      {"word correction", correction_step<3>},
      {"width forms", correction_step<4>},
      {"mark shapes", correction_step<5>},
      {"merge", merge_step},
      {"read back", read_back_step},
      {"pairs", pairs_step},
      {"snapshot", snapshot_step},
      {"release", release_step},
  };
  return steps;
}

void run_steps(page_run &run, const std::vector<page_step> &steps) {
  for (const page_step &step : steps) {
    const code_phase codes(run, step.codes.value_or(page_setting(run.script.encoding)));
    run.step_code_result = codes.result();
    step.run(run);
  }
}

} // namespace ocrutil::tool
