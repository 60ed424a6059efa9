// page_command.cpp - `ocrutil page`: the whole life of one page through the
// library, with its outputs in the output folder (report/page_files.hpp:
// the picture, report.txt, the text in UTF-8 and the page's encodings,
// page.hocr, page.json).
//
//   page_command   the subcommand
//
// The command checks its options, reads the truth, runs the page's life
// (pipeline/page_life.cpp) and writes what report/ renders of its figures
// as one set: the picture first, whose drawing is the tool's image work
// too, then the report, which gives the time sums, and the rest; all of
// them or none appear.  The output folder is made only once the page went
// through, so a refused run leaves nothing behind.  The page's script comes
// from --script, else from the truth's script record, else it is
// Traditional Chinese; Tesseract's languages from --lang, else from the
// script and the direction found.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "cli/formatting.hpp"
#include "cli/output_files.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "image/picture.hpp"
#include "pipeline/corrections.hpp"
#include "pipeline/page_scripts.hpp"
#include "pipeline/page_steps.hpp"
#include "report/page_files.hpp"
#include "report/page_picture.hpp"

namespace ocrutil::tool {
namespace {

constexpr std::string_view direction_names[] = {"auto", "horizontal", "vertical"};
static_assert(std::size(direction_names) == 3 && static_cast<int>(direction_choice::vertical) == 2,
              "the names in the order of direction_choice");

// Tesseract's languages: letters, digits and underscores, joined by '+'
// ("chi_tra+eng"), as its data files are named.
std::string checked_languages(const std::string &text) {
  bool fine = !text.empty() && text.front() != '+' && text.back() != '+' &&
              text.find("++") == std::string::npos;
  for (const char c : text)
    fine = fine && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '+');
  if (!fine)
    throw tool_error("bad --lang " + in_quotes(text) +
                     ": expected Tesseract's language names joined by '+', e.g. chi_tra+eng");
  return text;
}

void run_page(session &s) {
  const std::string method = s.args.value_or("recognize", "truth");
  if (!recogniser_known(method))
    throw tool_error("bad --recognize " + in_quotes(method) +
                     ": truth, tesseract or tesseract-char");
  if ((method == "tesseract" || method == "tesseract-char") && !tesseract_built())
    throw tool_error("--recognize " + method +
                     ": this build has no Tesseract (configure with libtesseract-dev installed)");
  const auto truth_path = s.args.value("truth");
  if (!truth_path && method == "truth")
    throw tool_error("--recognize truth needs --truth FILE");

  page_request request;
  request.image_path = s.args.positionals()[0];
  request.tables = s.args.value_or("tables", default_table_dir());
  if (const auto name = s.args.value("script"))
    request.script = script_named(*name, "--script").id;
  if (const auto d = s.args.value("direction"))
    request.direction = static_cast<direction_choice>(
        parse_choice(*d, "--direction", {std::begin(direction_names), std::end(direction_names)}));
  if (const auto languages = s.args.value("lang"))
    request.languages = checked_languages(*languages);
  if (truth_path)
    request.truth = read_truth(*truth_path);
  if (const auto corrections = s.args.value("corrections"))
    request.corrections = parse_corrections(*corrections);
  if (s.io.page)
    request.image_page = s.io.page->image_page;
  page_run run(s.library, std::move(request));
  run.open_recogniser = [&run, method] { return open_named_recogniser(run, method); };

  run_steps(run, page_life());
  if (s.args.stats)
    s.banks_at_end = run.figures.release.banks;
  else
    s.banks_at_end.emplace();

  const std::string dir = s.args.value_or("out", ".");
  const std::vector<std::string> made = make_output_folder(dir);
  std::vector<std::string> written;
  try {
    written = write_page_outputs(dir, run.figures, [&](const std::string &picture) {
      return run.image_work(
          [&] { return picture_bytes(picture, run.image, page_annotations(run.figures)); });
    });
  } catch (const tool_error &) {
    // The folders made for this page go again, each only when empty.
    std::error_code ec;
    for (const std::string &folder : made)
      std::filesystem::remove(folder, ec);
    throw;
  }
  std::string line = "wrote ";
  for (std::size_t i = 0; i < written.size(); ++i)
    line += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + without_controls(written[i]);
  line += '\n';
  // With --print the text goes to standard output, and the line to
  // standard error.
  if (s.args.has("print")) {
    s.io.out += run.figures.text.utf8;
    s.io.err += line;
  } else {
    s.io.out += line;
  }
  if (s.io.page && s.io.page->done)
    s.io.page->done(run.figures);
}

const command_syntax page_syntax{
    "page",
    "IMAGE",
    1,
    1,
    "the whole life of one page through the library, with a picture and a report",
    "Reads a one-bit (or binarised) page, lays it over a special bank, finds its\n"
    "direction, builds the page tree from its components, measures and corrects\n"
    "the skew, fills the candidate lists from the recogniser, runs the library's\n"
    "corrections, reads the text back in the page's encoding, in the other Chinese\n"
    "encoding (tc, sc) and in UTF-8, releases everything and checks the tallies.\n"
    "Writes into --out, all together or none: page.png (page.ppm without\n"
    "Leptonica), report.txt, text.txt (the text, UTF-8, a line of the page a line),\n"
    "the text in the page's encoding and, for a Chinese page, in the other Chinese\n"
    "one (text.big5, text.gb, text.sjis, text.ksc: a character an encoding cannot\n"
    "hold is written as its mark and named in the report), page.hocr (hOCR) and\n"
    "page.json (the tree and the figures; builds with nlohmann-json).\n"
    "\n"
    "Scripts: tc Traditional Chinese (BIG5), sc Simplified Chinese (GB), ja\n"
    "Japanese (Shift-JIS), ko Korean (KSC); the page is worked in its own\n"
    "encoding.  Tesseract's languages by default: chi_tra, chi_sim, jpn, kor, and\n"
    "for columns read whole chi_tra_vert, chi_sim_vert, jpn_vert, kor_vert.",
    {
        {"recognize", "WHO",
         "where candidate lists come from: truth (the default), tesseract (whole lines) or "
         "tesseract-char (one character box at a time)"},
        {"truth", "FILE",
         "the ground truth: each character's code and box (needed by truth; with tesseract "
         "the report gives the accuracy against it)"},
        {"script", "S", "tc, sc, ja or ko (default: the truth's script record, else tc)"},
        {"direction", "D",
         "auto (the default: from the image's row and column profiles), horizontal or vertical"},
        {"lang", "LANGS", "Tesseract's languages, e.g. chi_tra+eng (default: by script, above)"},
        {"out", "DIR", "the folder for the page's files (default: .)"},
        {"print", "",
         "also print the text on standard output (the line naming the files "
         "then goes to standard error)"},
        {"tables", "DIR",
         "the directory of big5gb.tbx and gbbig5.tbx, the Class II lists and the word list"},
        {"corrections", "LIST",
         "the corrections after recognition: names of lookalike, hongkong, classii, words, "
         "widths, marks joined by commas, all or none (default: every one that makes make "
         "accuracy's "
         "corpus no worse: all)"},
    }};

} // namespace

const command page_command{&page_syntax, run_page};

} // namespace ocrutil::tool
