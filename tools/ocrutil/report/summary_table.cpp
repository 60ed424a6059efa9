// summary_table.cpp - summary_of, summary_table.

#include <chrono>

#include "cli/formatting.hpp"
#include "report/summary_table.hpp"

namespace ocrutil::tool {
namespace {

std::string share(const page_figures::accuracy &a) {
  std::string s;
  appendf(s, "%d (%.1f %%)", a.right, a.total > 0 ? 100.0 * a.right / a.total : 0.0);
  return s;
}

} // namespace

// tesseract_run may be null. The two optional fields then stay empty, which summary_table shows as
// "-". Script, pairs, spaces and time come from the truth run alone.
summary_row summary_of(const std::string &page, const page_figures &truth_run,
                       const page_figures *tesseract_run) {
  summary_row r;
  r.page = page;
  r.script = truth_run.script.name;
  r.direction = truth_run.script.direction.vertical ? "vertical" : "horizontal";
  r.characters = truth_run.after_filters.total;
  r.truth = truth_run.after_filters;
  if (tesseract_run != nullptr) {
    r.tesseract = tesseract_run->after_filters;
    r.tesseract_languages = tesseract_run->script.languages;
    const correction_figures &c = tesseract_run->reading.corrections;
    // Only the last stage's score is kept, the one that stands after all the corrections. back()
    // on an empty vector is undefined, so the emptiness test has to come first.
    if (c.scored && !c.stages.empty())
      r.tesseract_corrected = c.stages.back().score.strict();
  }
  r.pairs = static_cast<int>(truth_run.pairs.pairs.size());
  r.pairs_split = truth_run.pairs.split();
  r.spaces_truth = truth_run.script.spaces.truth;
  r.spaces_found = truth_run.script.spaces.found;
  r.spaces_both = truth_run.script.spaces.matched;
  // A duration counted in double keeps the fraction of a millisecond that the table prints.
  r.library_ms = std::chrono::duration<double, std::milli>(truth_run.time.library).count();
  return r;
}

std::string summary_table(const std::vector<summary_row> &rows,
                          const std::string &why_no_tesseract) {
  // One format serves the heading and the rows, so the columns cannot drift apart. Each field is a
  // string, which is why the numbers are formatted into strings first. The widths are minimums: a
  // longer value pushes the rest of its row to the right.
  const char *const row_format = "%-14s %-6s %-10s %5s  %-14s %-9s %-22s %-9s %-7s %-13s %s\n";
  std::string out;
  appendf(out, row_format, "page", "script", "direction", "chars", "truth right", "dbl/lost",
          "Tesseract right", "corrected", "pairs", "spaces", "library ms");
  for (const summary_row &r : rows) {
    std::string tesseract = "-";
    if (r.tesseract)
      tesseract = share(*r.tesseract) + " " + r.tesseract_languages;
    std::string corrected = "-";
    if (r.tesseract_corrected) {
      // appendf adds to what is there, so the "-" has to go first or it would read as a minus
      // sign.
      corrected.clear();
      // The score is a fraction: 0.975 prints as "97.5 %".
      appendf(corrected, "%.1f %%", 100 * *r.tesseract_corrected);
    }
    std::string chars, doubled_lost, pairs, spaces, ms;
    appendf(chars, "%d", r.characters);
    appendf(doubled_lost, "%d/%d", r.truth.doubled, r.truth.lost);
    appendf(pairs, "%d of %d", r.pairs_split, r.pairs);
    appendf(spaces, "%d/%d/%d", r.spaces_truth, r.spaces_found, r.spaces_both);
    appendf(ms, "%.1f", r.library_ms);
    appendf(out, row_format, r.page.c_str(), r.script.c_str(), r.direction.c_str(), chars.c_str(),
            share(r.truth).c_str(), doubled_lost.c_str(), tesseract.c_str(), corrected.c_str(),
            pairs.c_str(), spaces.c_str(), ms.c_str());
  }
  out += "\nchars: the truth's characters, blanks aside; truth right, Tesseract right: the first\n"
         "candidates that are the truth's character after the result filters, read with the\n"
         "truth recogniser and with Tesseract (whole lines, in the languages shown); corrected:\n"
         "Tesseract's text after every correction (the widths among them), 1 - edit distance /\n"
         "the truth's length, whitespace aside, as make accuracy scores it; dbl/lost: characters\n"
         "the truth run read twice and not at all (report.txt names them); pairs: touching pairs\n"
         "cut within 3 px of the column (down a column: the row) between their inks; spaces:\n"
         "the places where the truth has a blank / the text read back has one / both; library\n"
         "ms: the truth run's time in library calls.\n";
  if (!why_no_tesseract.empty())
    out += "Tesseract: " + why_no_tesseract + "\n";
  return out;
}

} // namespace ocrutil::tool
