// set_up_step.cpp - the library's set-up for a page, as the engine does
// it: the bank table, the code setting of the page's script, the BIG5/GB
// tables for the Chinese scripts and the Class II filter.
//
//   set_up_step
//
// The tallies are the process's and never reset: the run's own figures
// are the difference from those found here.

#include <string>

#include "cli/characters.hpp"
#include "image/image_bank.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "ocrutil/results.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/script_codes.hpp"

namespace ocrutil::tool {
namespace {

// Class II characters of the demo's filter: two characters no sample
// holds (乂 and 囗), so that the filter is loaded and consulted.
constexpr const char *class_ii_characters[] = {"\xE4\xB9\x82", "\xE5\x9B\x97"};

// The filter's string: the characters' codes in the page's encoding, two
// bytes each (a character the encoding lacks is left out).
std::string class_ii_codes(page_run &run) {
  std::string codes;
  for (const char *c : class_ii_characters) {
    const int index = run.library_call([&] { return class_of_utf8(c, run.script.encoding); });
    const auto code = static_cast<std::uint32_t>(
        index > 0 ? run.library_call([&] { return Index_to_code(index); }) : 0);
    if (code >= 0x100)
      put_code(codes, code);
  }
  return codes;
}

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
  const std::string codes = class_ii_codes(run);
  f.class_ii_codes = static_cast<int>(codes.size() / 2);
  f.class_ii_filter = run.library_call([&] { return OCR_InitClassIIFilter(codes.c_str()); });
  run.library.filter_loaded();
}

} // namespace ocrutil::tool
