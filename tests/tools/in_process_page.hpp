// in_process_page.hpp - the page's life run in the test's own process, so
// its figures can be read, and the tallies a released page must end with.
//
//   run_page_life           the steps of `ocrutil page` over an image
//   read_with_tesseract     the same with a Tesseract recogniser, where the
//                           build and the machine have it
//   samples_dir             where the build rendered the four samples
//   expected_final_tallies  the tallies a released page ends with

#pragma once

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "cli/session.hpp"
#include "cli/tool_error.hpp"
#include "pipeline/page_steps.hpp"

namespace ocrutil::test {

// Runs the steps of `ocrutil page` on an image, recognised by the named
// recogniser; adjust may swap parts of the run (clock, recogniser, image
// work, steps) before it starts.  Refusals come out as tool_errors.
inline tool::page_figures run_page_life(
    const std::string &image, const std::optional<std::string> &truth,
    const std::string &recogniser = "truth",
    const std::function<void(tool::page_run &, std::vector<tool::page_step> &)> &adjust = {},
    tool::clock_reading clock = tool::steady_clock_reading) {
  tool::library_state library;
  tool::page_request request;
  request.image_path = image;
  request.tables = tool::default_table_dir();
  if (truth)
    request.truth = tool::read_truth(*truth);
  tool::page_run run(library, std::move(request), clock);
  run.open_recogniser = [&run, recogniser] { return tool::open_named_recogniser(run, recogniser); };
  std::vector<tool::page_step> steps = tool::page_life();
  if (adjust)
    adjust(run, steps);
  tool::run_steps(run, steps);
  return run.figures;
}

// The page's steps without the cells step, for a test whose stand-in
// layout gives the characters themselves (the cells step would regroup
// them from the sub-block's measured pitch).
inline void without_cells(std::vector<tool::page_step> &steps) {
  std::erase_if(steps, [](const tool::page_step &s) { return s.name == "cells"; });
}

// The figures of a page read by the named Tesseract recogniser, or nullopt
// where the build lacks Tesseract or the machine its data (the test then
// skips); every other refusal is thrown.
inline std::optional<tool::page_figures>
read_with_tesseract(const std::string &image, const std::optional<std::string> &truth,
                    const std::string &recogniser = "tesseract") {
  if (!tool::tesseract_built())
    return std::nullopt;
  try {
    return run_page_life(image, truth, recogniser);
  } catch (const tool::tool_error &e) {
    if (std::string(e.what()).find("cannot load Tesseract's data") == std::string::npos)
      throw;
    return std::nullopt;
  }
}

// The folder of the rendered samples (<name>/page.pbm and page.truth),
// empty where the build renders none (no FreeType, HarfBuzz or fonts).
#ifdef OCRUTIL_SAMPLES_DIR
inline const std::string samples_dir = OCRUTIL_SAMPLES_DIR;
#else
inline const std::string samples_dir;
#endif

// The layout the page's own segmentation and cells steps give (lines and
// their characters, each with its components), from a run that stops after
// the cells step and releases its tree; a stand-in segmentation can hand
// it, changed, to a run without the cells step.
inline tool::page_layout *captured_layout = nullptr;
inline void capture_layout_step(tool::page_run &run) { *captured_layout = run.layout; }
inline tool::page_layout layout_after_cells(const std::string &image,
                                            const std::optional<std::string> &truth) {
  tool::page_layout layout;
  captured_layout = &layout;
  run_page_life(image, truth, "truth", [](tool::page_run &, std::vector<tool::page_step> &steps) {
    const auto cells = std::find_if(steps.begin(), steps.end(),
                                    [](const tool::page_step &s) { return s.name == "cells"; });
    const tool::page_step release = steps.back();
    steps.erase(cells + 1, steps.end());
    steps.push_back({"capture layout", capture_layout_step});
    steps.push_back(release);
  });
  captured_layout = nullptr;
  return layout;
}

// The tallies after the tear-down: those at the start (the process's,
// which earlier tests in this process moved), every allocation of the run
// given back but for 2 for each pair of cut lists a profile resized to
// nothing (released by the library, still counted), and the bank counter
// one lower for the special bank, which no creation counted.
inline tool::memory_tallies expected_final_tallies(const tool::page_figures &f) {
  return {f.set_up.at_start.banks - 1,
          f.set_up.at_start.allocations + 2 * f.release.dropped_cut_pairs};
}

inline std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace ocrutil::test
