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
// through, so a refused run leaves nothing behind.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "cli/formatting.hpp"
#include "cli/output_files.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "image/picture.hpp"
#include "pipeline/page_steps.hpp"
#include "report/page_files.hpp"
#include "report/page_picture.hpp"

namespace ocrutil::tool {
namespace {

void run_page(session &s) {
  const std::string method = s.args.value_or("recognize", "truth");
  if (std::find(std::begin(recogniser_names), std::end(recogniser_names), method) ==
      std::end(recogniser_names))
    throw tool_error("bad --recognize " + in_quotes(method) + ": truth or tesseract");
  if (method == "tesseract" && !tesseract_built())
    throw tool_error("--recognize tesseract: this build has no Tesseract (configure with "
                     "libtesseract-dev installed)");
  const auto truth_path = s.args.value("truth");
  if (!truth_path && method == "truth")
    throw tool_error("--recognize truth needs --truth FILE");

  page_request request;
  request.image_path = s.args.positionals()[0];
  request.tables = s.args.value_or("tables", default_table_dir());
  if (truth_path)
    request.truth = read_truth(*truth_path);
  page_run run(s.library, std::move(request));
  run.open_recogniser = [&run, method] {
    recogniser_options options;
    options.truth = run.request.truth ? &*run.request.truth : nullptr;
    return make_recogniser(method, options);
  };
  run_steps(run, page_life());
  if (s.args.stats)
    s.banks_at_end = run.figures.release.banks;
  else
    s.banks_at_end.emplace();

  const std::string dir = s.args.value_or("out", ".");
  std::error_code ec;
  const bool made = std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir))
    throw tool_error("cannot write into " + in_quotes(dir) + ": not a directory");
  std::vector<std::string> written;
  try {
    written = write_page_outputs(dir, run.figures, [&](const std::string &picture) {
      return run.image_work(
          [&] { return picture_bytes(picture, run.image, page_annotations(run.figures)); });
    });
  } catch (const tool_error &) {
    // A folder made for this page goes again when nothing went into it.
    if (made)
      std::filesystem::remove(dir, ec);
    throw;
  }
  std::string line = "wrote ";
  for (std::size_t i = 0; i < written.size(); ++i)
    line += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + written[i];
  line += '\n';
  // With --print the text goes to standard output, and the line to
  // standard error.
  if (s.args.has("print")) {
    s.io.out += run.figures.text.utf8;
    s.io.err += line;
  } else {
    s.io.out += line;
  }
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
    "Writes into --out, all together or none: page.png (page.ppm without\n"
    "Leptonica), report.txt, text.txt (the text, UTF-8, a line of the page a line),\n"
    "the text in the page's encoding and, for a Chinese page, in the other Chinese\n"
    "one (text.big5, text.gb, text.sjis, text.ksc: a character an encoding cannot\n"
    "hold is written as its mark and named in the report), page.hocr (hOCR) and\n"
    "page.json (the tree and the figures; builds with nlohmann-json).",
    {
        {"recognize", "WHO", "where candidate lists come from: truth (the default) or tesseract"},
        {"truth", "FILE",
         "the ground truth: each character's code and box (needed by truth; with tesseract "
         "the report gives the accuracy against it)"},
        {"out", "DIR", "the folder for the page's files (default: .)"},
        {"print", "",
         "also print the text on standard output (the line naming the files "
         "then goes to standard error)"},
        {"tables", "DIR", "the directory of big5gb.tbx and gbbig5.tbx"},
    }};

} // namespace

const command page_command{&page_syntax, run_page};

} // namespace ocrutil::tool
