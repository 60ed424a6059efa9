// corrections.hpp - the library's corrections after recognition, in the
// engine's order, each a step of the page's life that can be switched off,
// each measured.
//
//   correction            one correction: its name on the command line, its
//                         title in the report, whether it runs unless told,
//                         and what it does to the tree
//   correction_table      the corrections, in the engine's order
//   default_corrections   the names of those that run unless told
//   parse_corrections     --corrections LIST checked against the table
//   correction_chosen     whether a correction runs on this run
//   correction_step<k>    the k-th correction as a step: run (when chosen)
//                         and scored
//   score_recognition_step, score_blanks_step
//                         the stages either side: the text as recognised,
//                         and after the blanks (the blanks step is the
//                         layout's)
//   load_class_ii_filter  OCR_InitClassIIFilter with the script's list
//   lookalike_completion, hong_kong_removal, class_ii_filter,
//   word_correction, width_forms, mark_shapes
//                         the corrections themselves
//   mark_ink, ink_of_mark the ink of a mark, which mark_shapes judges by
//   page_class_of         a character's class in the page's encoding
//
// Each correction returns how many characters it changed (look-alike
// completion: the lists it lengthened; the others: the first candidates
// they replaced).  After each, the page's text is scored against the
// truth where there is one (page_text.hpp), so that report.txt gives
// what each correction was worth.  One that made `make accuracy`'s corpus
// worse runs only when asked for.

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/page_run.hpp"

namespace ocrutil::tool {

struct correction {
  std::string_view name;  // as --corrections takes it
  std::string_view title; // as the report gives it
  bool by_default;
  // Runs over the tree; the characters changed, or -1 where the
  // correction does not apply to the page (Hong Kong removal on a page
  // that is not BIG5).
  int (*apply)(page_run &run);
};

int lookalike_completion(page_run &run);
int hong_kong_removal(page_run &run);
int class_ii_filter(page_run &run);
int word_correction(page_run &run);
int width_forms(page_run &run);
int mark_shapes(page_run &run);

// What a mark's ink inside its box is like: the paper it encloses (in
// pixels) and whether it reaches the box's centre (the 3 x 3 pixels
// there): a ring encloses paper round a centre of paper, a comma's stroke
// encloses none and crosses the centre.
struct mark_ink {
  int enclosed = 0;
  bool centre = false;
};
mark_ink ink_of_mark(const bitmap &page, const rect &box);

inline constexpr correction correction_table[] = {
    {"lookalike", "look-alike completion (OCR_AppendVANTOresult)", true, lookalike_completion},
    {"hongkong", "Hong Kong removal (OCR_RemoveHongKongCharacter)", true, hong_kong_removal},
    {"classii", "the Class II filter (OCR_RemoveClassIICharacter)", true, class_ii_filter},
    {"words", "Latin words against the word list (match_wordlist)", true, word_correction},
    {"widths", "full-width and half-width forms by the script's convention", true, width_forms},
    {"marks", "the full stop and the comma told apart by their ink", true, mark_shapes},
};

std::vector<std::string> default_corrections();
// "all", "none", or names of the table joined by commas; throws tool_error
// naming a name it does not know.
std::vector<std::string> parse_corrections(const std::string &list);
// Whether the named correction runs on this page's run.
bool correction_chosen(const page_run &run, std::string_view name);

void score_recognition_step(page_run &run);
void score_blanks_step(page_run &run);

template <std::size_t k> void correction_step(page_run &run);
void run_correction(page_run &run, const correction &c);
template <std::size_t k> void correction_step(page_run &run) {
  static_assert(k < std::size(correction_table));
  run_correction(run, correction_table[k]);
}

// The Class II filter loaded with the characters the page's script almost
// never holds (data/class_ii/<script>.txt), in the page's encoding under
// the page's code setting; the number of characters given, and in result
// what OCR_InitClassIIFilter answered.
int load_class_ii_filter(page_run &run, int &result);

// The class of a Unicode character in encoding e (a library call, timed
// as one), or 0 where the encoding lacks it.
int page_class_of(page_run &run, std::uint32_t unicode, page_encoding e);

} // namespace ocrutil::tool
