// set_up_step.cpp - the library's set-up for a page, as the engine does
// it: the bank table, the code setting of the page's script, the BIG5/GB
// tables for the Chinese scripts and the Class II filter.
//
//   set_up_step
//
// The tallies are the process's and never reset: the run's own figures
// are the difference from those found here.

#include "image/image_bank.hpp"
#include "ocrutil/frame.h"
#include "pipeline/corrections.hpp"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {
namespace {

void fill_script_figures(page_run &run) {
  script_figures &f = run.figures.script;
  const script_info &s = run.script;
  f.name = s.name;
  f.title = s.title;
  f.encoding = info_of(s.encoding).title;
  f.text_code = f.code_type = number_of(s.encoding);
  f.chinese_tables = s.other_chinese.has_value();
  f.other_chinese = s.other_chinese ? info_of(*s.other_chinese).title : "";
}

} // namespace

void set_up_step(page_run &run) {
  page_figures::set_up_figures &f = run.figures.set_up;
  f.at_start = run.library_call([] { return tallies(); });
  run.dropped_at_start = cut_arrays::dropped_pairs();
  f.mem_init_bank = run.library_call([] { return mem_init_bank(); });
  // The driver set the page's code setting for this step.
  f.set_code_parameter = run.step_code_result;
  fill_script_figures(run);
  // Only the Chinese scripts convert between BIG5 and GB.
  if (run.script.other_chinese) {
    f.tables = run.request.tables;
    run.library_call([&] { run.library.open_converter(f.tables); });
  }
  // The characters the page's script almost never holds (data/class_ii/).
  f.class_ii_codes = load_class_ii_filter(run, f.class_ii_filter);
}

} // namespace ocrutil::tool
