// page_command.cpp - `ocrutil page`: the whole life of one page through the
// library, with page.png (or .ppm) and report.txt in the output folder.
//
//   page_command   the subcommand
//
// The command checks its options, reads the truth, runs the page's life
// (pipeline/page_life.cpp) and writes what report/ renders of its figures:
// the picture first, whose drawing is the tool's image work too, then the
// report, which gives the time sums.  The output folder is made only once
// the page went through, so a refused run leaves nothing behind.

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
#include "pipeline/page_steps.hpp"
#include "report/page_picture.hpp"
#include "report/text_report.hpp"

namespace ocrutil::tool {
namespace {

void run_page(session &s) {
  const std::string method = s.args.value_or("recognize", "truth");
  if (std::find(std::begin(recogniser_names), std::end(recogniser_names), method) ==
      std::end(recogniser_names))
    throw tool_error("bad --recognize " + in_quotes(method) +
                     ": truth, tesseract or tesseract-char");
  if (method != "truth" && !tesseract_built())
    throw tool_error("--recognize " + method +
                     ": this build has no Tesseract (configure with libtesseract-dev installed)");
  const auto truth_path = s.args.value("truth");
  if (!truth_path && method == "truth")
    throw tool_error("--recognize truth needs --truth FILE");

  // Until every script reads: Traditional Chinese only, with Tesseract's
  // languages as --lang gives them.
  if (const auto script = s.args.value("script"); script && *script != "tc")
    throw tool_error("bad --script " + in_quotes(*script) + ": tc");
  const std::optional<std::string> languages = s.args.value("lang");

  page_request request;
  request.image_path = s.args.positionals()[0];
  request.tables = s.args.value_or("tables", default_table_dir());
  if (truth_path)
    request.truth = read_truth(*truth_path);
  if (const auto corrections = s.args.value("corrections"))
    request.corrections = parse_corrections(*corrections);
  page_run run(s.library, std::move(request));
  run.open_recogniser = [&run, method, languages] {
    recogniser_options options;
    options.truth = run.request.truth ? &*run.request.truth : nullptr;
    if (languages)
      options.languages = *languages;
    if (run.request.truth && run.request.truth->dpi > 0)
      options.dpi = run.request.truth->dpi;
    return make_recogniser(method, options);
  };
  run_steps(run, page_life());
  if (s.args.stats)
    s.banks_at_end = run.figures.release.banks;
  else
    s.banks_at_end.emplace();

  const std::string dir = s.args.value_or("out", ".");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir))
    throw tool_error("cannot write into " + in_quotes(dir) + ": not a directory");
  const std::string picture = dir + "/page." + picture_extension();
  run.image_work([&] { write_picture(picture, run.image, page_annotations(run.figures)); });
  write_file(dir + "/report.txt", text_report(run.figures));
  write_file(dir + "/text.txt", run.figures.text.utf8);
  appendf(s.io.out, "wrote %s and %s/report.txt\n", picture.c_str(), dir.c_str());
}

const command_syntax page_syntax{
    "page",
    "IMAGE",
    1,
    1,
    "the whole life of one page through the library, with a picture and a report",
    "Reads a one-bit (or binarised) page, lays it over a special bank, builds the\n"
    "page tree from its components, measures and corrects the skew, fills the\n"
    "candidate lists from the recogniser, runs the result filters, reads the text\n"
    "back as BIG5, UTF-8 and GB, releases everything and checks the tallies.\n"
    "Writes page.png (page.ppm without Leptonica) and report.txt into --out.",
    {
        {"recognize", "WHO",
         "where candidate lists come from: truth (the default), tesseract (whole lines) or "
         "tesseract-char (one character box at a time)"},
        {"truth", "FILE",
         "the ground truth: each character's code and box (needed by truth; with tesseract "
         "the report gives the accuracy against it)"},
        {"out", "DIR", "the folder for page.png, report.txt and text.txt (default: .)"},
        {"script", "S", "the page's script: tc (Traditional Chinese, BIG5)"},
        {"lang", "LANGS", "Tesseract's languages across the page (default chi_tra)"},
        {"tables", "DIR", "the directory of big5gb.tbx and gbbig5.tbx (and the lists)"},
        {"corrections", "LIST",
         "the corrections after recognition: names of lookalike, hongkong, classii, words, "
         "widths joined by commas, all or none (default: those that improve the accuracy "
         "corpus)"},
    }};

} // namespace

const command page_command{&page_syntax, run_page};

} // namespace ocrutil::tool
