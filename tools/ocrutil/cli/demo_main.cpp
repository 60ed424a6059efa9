// demo_main.cpp - the program behind `make demo`: every sample read by
// `ocrutil page`, with the truth and with Tesseract, and one table of what
// came of them.
//
//   ocrutil_demo SAMPLES_DIR OUT_DIR NAME...
//
// Each SAMPLES_DIR/NAME/page.pbm is read as `ocrutil page` reads it, with
// its page.truth, into OUT_DIR/NAME/, and again with --recognize tesseract
// (the script's default languages) into OUT_DIR/NAME/tesseract/, where the
// build has Tesseract and its data is installed.  The runs are the tool's
// own, in this process, so the table comes from their figures; it is
// printed on standard output and written to OUT_DIR/summary.txt.  Exit 1
// when a run fails for another reason than Tesseract's missing data.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/formatting.hpp"
#include "cli/output_files.hpp"
#include "cli/tool.hpp"
#include "pipeline/page_figures.hpp"
#include "pipeline/recognisers/recogniser.hpp"
#include "report/summary_table.hpp"

namespace {

using namespace ocrutil::tool;

// One run of `ocrutil page`; its figures, or the message it failed with.
struct page_outcome {
  bool ok = false;
  page_figures figures;
  std::string error;
};

page_outcome run_page(const std::vector<std::string> &args) {
  page_outcome outcome;
  page_hooks hooks;
  hooks.done = [&](const page_figures &f) { outcome.figures = f; };
  tool_io io;
  io.page = &hooks;
  outcome.ok = run_tool(args, io) == exit_success;
  outcome.error = io.err;
  return outcome;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fputs("usage: ocrutil_demo SAMPLES_DIR OUT_DIR NAME...\n", stderr);
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string samples = argv[1], out = argv[2];
  std::string why_no_tesseract = tesseract_built() ? "" : "this build has none";
  std::vector<summary_row> rows;
  for (int i = 3; i < argc; ++i) {
    const std::string name = argv[i];
    const std::string page = samples + "/" + name + "/page.pbm";
    const std::string truth = samples + "/" + name + "/page.truth";
    const std::string dir = out + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    const page_outcome with_truth = run_page({"page", page, "--truth", truth, "--out", dir});
    if (!with_truth.ok) {
      std::fputs(with_truth.error.c_str(), stderr);
      return 1;
    }
    std::optional<page_outcome> with_tesseract;
    if (why_no_tesseract.empty()) {
      with_tesseract = run_page({"page", page, "--truth", truth, "--recognize", "tesseract",
                                 "--out", dir + "/tesseract"});
      if (!with_tesseract->ok) {
        if (with_tesseract->error.find("cannot load Tesseract's data") == std::string::npos) {
          std::fputs(with_tesseract->error.c_str(), stderr);
          return 1;
        }
        // Its data is missing: say which, and read the rest without it.
        why_no_tesseract = with_tesseract->error;
        if (!why_no_tesseract.empty() && why_no_tesseract.back() == '\n')
          why_no_tesseract.pop_back();
        with_tesseract.reset();
      }
    }
    rows.push_back(
        summary_of(name, with_truth.figures, with_tesseract ? &with_tesseract->figures : nullptr));
  }
  // A reading with Tesseract on some pages leaves no note.
  const bool some_by_tesseract =
      std::any_of(rows.begin(), rows.end(), [](const summary_row &r) { return r.tesseract; });
  std::string table = summary_table(rows, some_by_tesseract ? "" : why_no_tesseract);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  appendf(table, "%d pages in %.1f s of wall time; each page's outputs in %s/<page>/\n",
          static_cast<int>(rows.size()), seconds, out.c_str());
  try {
    write_file(out + "/summary.txt", table);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "ocrutil_demo: %s\n", e.what());
    return 1;
  }
  std::fputs(table.c_str(), stdout);
  return 0;
}
