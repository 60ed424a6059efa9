// page_run.hpp - the state one page's life shares between its steps, and
// the clock that times them.
//
//   page_request     what the page command asks for
//   image_work_set   the image work the steps call
//   clock_reading    the clock the three time sums read (tests inject one)
//   time_keeper      exclusive time sums of library calls, image work and
//                    the recogniser
//   page_run         the page, its tree, the recogniser and the figures
//   open_named_recogniser   a recogniser by name, set for the run
//   code_phase       a code setting for one phase, timed as library calls
//
// Time is kept in three sums that never overlap: a timed section nested in
// another (a library call inside the recogniser's work, say) counts for its
// own kind only and is taken out of the section around it.  Every library
// call of the pipeline goes through run.library_call(), the tool's image work
// through run.image_work() and the recogniser through run.recognition();
// nothing else is timed.

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/session.hpp"
#include "image/bitmap.hpp"
#include "image/components.hpp"
#include "image/direction_decision.hpp"
#include "image/text_lines.hpp"
#include "ocrutil/types.h"
#include "pipeline/line_reading.hpp"
#include "pipeline/page_figures.hpp"
#include "pipeline/page_scripts.hpp"
#include "pipeline/recognisers/recogniser.hpp"
#include "pipeline/truth_file.hpp"

namespace ocrutil::tool {

struct page_request {
  std::string image_path;
  int image_page = 0;              // a page of a multi-page TIFF (from 1; batch), 0 the image
  std::string tables;              // the directory of the conversion tables
  std::optional<page_truth> truth; // the ground truth, when given
  // The page's script: --script, else the truth's, else Traditional Chinese.
  std::optional<page_script> script;
  // Lines across or columns down, or decided from the page (never from the truth).
  direction_choice direction = direction_choice::automatic;
  // The recogniser's languages (--lang); the script's default when empty.
  std::string languages;
  // The corrections to run after recognition; unless given, those that run
  // by default (pipeline/corrections.hpp).
  std::optional<std::vector<std::string>> corrections;
};

// The script a request reads its page in; throws tool_error when --script
// and the truth's encoding disagree.
const script_info &chosen_script(const page_request &request);

// The tool's own image work as the steps reach it: the real functions, or
// stand-ins a test puts in their place.
struct image_work_set {
  bitmap (*read)(const std::string &path) = read_image;
  std::vector<rect> (*components)(const bitmap &image) = find_components;
  direction_decision (*decide)(const bitmap &image, const std::vector<rect> &components,
                               direction_choice asked,
                               const profile_service &profile) = decide_direction;
  page_layout (*segment)(const bitmap &image, const std::vector<rect> &components,
                         const direction_decision &decision) = segment_page;
  float (*skew)(const page_layout &layout) = line_skew;
};

// A reading of a monotonic clock.
using clock_reading = std::chrono::nanoseconds (*)();
std::chrono::nanoseconds steady_clock_reading();

enum class timed_work { library, image, recogniser };

class time_keeper {
public:
  time_keeper(clock_reading now, page_figures::time_figures &sums) : now_(now), sums_(sums) {}

  // Times f as work of the given kind and returns what f returns.
  template <class F> decltype(auto) run(timed_work kind, F &&f) {
    const section s(*this, kind);
    return std::forward<F>(f)();
  }

private:
  struct open_section {
    timed_work kind;
    std::chrono::nanoseconds start, nested;
  };
  class section {
  public:
    section(time_keeper &keeper, timed_work kind) : keeper_(keeper) { keeper_.enter(kind); }
    ~section() { keeper_.leave(); }
    section(const section &) = delete;
    section &operator=(const section &) = delete;

  private:
    time_keeper &keeper_;
  };
  void enter(timed_work kind);
  void leave() noexcept;

  clock_reading now_;
  page_figures::time_figures &sums_;
  std::vector<open_section> open_;
};

struct page_run {
  page_run(library_state &library_, page_request request_, clock_reading now = steady_clock_reading)
      : library(library_), request(std::move(request_)), script(chosen_script(request)),
        times(now, figures.time) {}
  page_run(const page_run &) = delete;
  page_run &operator=(const page_run &) = delete;

  library_state &library;
  page_request request;
  const script_info &script;
  // Opens the recogniser when the recognition step starts (timed as the
  // recogniser's work: Tesseract loads its data then).
  std::function<std::unique_ptr<recogniser>()> open_recogniser;
  image_work_set images;

  page_figures figures;

  // What the steps hand on to one another.
  bitmap image;
  page_layout layout;
  IMAGE_INFO info{};
  bool vertical = false;       // columns read right to left, once decided
  BLOCK_NODE *block = nullptr; // the page tree
  std::unique_ptr<recogniser> reader;
  std::vector<symbol> symbols;             // what a box reader read, for map_symbols
  std::vector<line_reading> line_readings; // what a line reader read, a line each
  // The characters given to the Class II filter, UTF-8: the recogniser is
  // asked for the alternatives of these.
  std::vector<std::string> class_ii_characters;
  int dropped_at_start = 0; // cut_arrays::dropped_pairs() at the set-up
  // SetCodeParameter's answer to the setting the running step asked for.
  int step_code_result = 0;

  template <class F> decltype(auto) library_call(F &&f) {
    return times.run(timed_work::library, std::forward<F>(f));
  }
  template <class F> decltype(auto) image_work(F &&f) {
    return times.run(timed_work::image, std::forward<F>(f));
  }
  template <class F> decltype(auto) recognition(F &&f) {
    return times.run(timed_work::recogniser, std::forward<F>(f));
  }

private:
  time_keeper times;
};

// The named recogniser for the run: the truth's, or Tesseract in the
// request's languages (or its script's default), reading in the direction
// the run decided; the languages chosen go to the figures.
std::unique_ptr<recogniser> open_named_recogniser(page_run &run, std::string_view name);

// A code setting for one phase of a step: set when it starts and given
// back when it ends, both as timed library calls.
class code_phase {
public:
  code_phase(page_run &run, code_setting wanted);
  ~code_phase();
  code_phase(const code_phase &) = delete;
  code_phase &operator=(const code_phase &) = delete;

  // SetCodeParameter's answer.
  int result() const { return setting_->result(); }

private:
  page_run &run_;
  std::optional<scoped_code_setting> setting_;
};

} // namespace ocrutil::tool
