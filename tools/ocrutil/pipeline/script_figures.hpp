// script_figures.hpp - what the page's life records of its script and its
// direction: the part of page_figures the script-aware steps fill.
//
//   script_figures   the script, its code setting and tables, the
//                    recogniser's languages, the direction and how it was
//                    chosen, the blanks read back against the truth's
//
// Kept apart from page_figures.hpp so that the steps of the page's script
// and direction own one record of their own.

#pragma once

#include <string>

namespace ocrutil::tool {

struct script_figures {
  std::string name, title; // tc, Traditional Chinese
  std::string encoding;    // BIG5
  int text_code = 0, code_type = 0;
  bool chinese_tables = false;  // the BIG5/GB tables loaded
  std::string other_chinese;    // the other Chinese encoding read back, or empty
  std::string languages;        // Tesseract's, as chosen (empty for the truth)
  bool languages_given = false; // by --lang rather than the script's default
  std::string blank_rule;       // how the text is compared with the truth
  bool text_equal = false;      // the text read back equals the truth's by that rule

  struct direction_figures {
    std::string asked; // auto, horizontal, vertical
    bool vertical = false;
    // Whether the image decided (segmentation.decision says how).
    bool decided = false;
  } direction;

  // The blanks of the text read back against the truth's: a place is a
  // line and the count of its characters (blanks aside) before it, so a
  // run of blanks is one place.
  struct space_figures {
    bool compared = false;
    int truth = 0;   // places where the truth has a blank
    int found = 0;   // places where the page's text has one
    int matched = 0; // in both
    int missed() const { return truth - matched; }
    int extra() const { return found - matched; }
  } spaces;
};

} // namespace ocrutil::tool
