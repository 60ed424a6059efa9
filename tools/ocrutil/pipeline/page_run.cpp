// page_run.cpp - the exclusive time sums.
//
//   chosen_script, open_named_recogniser, steady_clock_reading, time_keeper::enter,
//   time_keeper::leave, code_phase
//
// Each open section remembers when it started and how much of its time
// nested sections took; when it closes, its own share (its time less the
// nested) goes to its kind's sum and its whole time to the section around
// it, as nested time.  So every tick is counted once, under the innermost
// kind that was running.

#include "pipeline/page_run.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {

const script_info &chosen_script(const page_request &request) {
  if (!request.script)
    return info_of(request.truth ? request.truth->script : page_script::tc);
  const script_info &asked = info_of(*request.script);
  if (request.truth && request.truth->encoding != asked.encoding)
    throw tool_error("--script " + std::string(asked.name) + " reads " +
                     std::string(info_of(asked.encoding).title) + ", but the truth's codes are " +
                     std::string(info_of(request.truth->encoding).title) + " (script " +
                     std::string(info_of(request.truth->script).name) + ")");
  return asked;
}

std::unique_ptr<recogniser> open_named_recogniser(page_run &run, std::string_view name) {
  recogniser_options options;
  options.truth = run.request.truth ? &*run.request.truth : nullptr;
  options.languages = run.request.languages;
  options.script = run.script.id;
  // The direction is decided by the time the recogniser opens.
  options.vertical = run.vertical;
  // Tesseract is told the page's resolution where the truth gives it.
  if (run.request.truth && run.request.truth->dpi > 0)
    options.dpi = run.request.truth->dpi;
  script_figures &f = run.figures.script;
  f.languages_given = !options.languages.empty();
  f.languages = recogniser_languages(name, options);
  return make_recogniser(name, options);
}

std::chrono::nanoseconds steady_clock_reading() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void time_keeper::enter(timed_work kind) {
  open_.push_back({kind, now_(), std::chrono::nanoseconds{}});
}

void time_keeper::leave() noexcept {
  const open_section s = open_.back();
  open_.pop_back();
  const std::chrono::nanoseconds whole = now_() - s.start;
  const std::chrono::nanoseconds own = whole - s.nested;
  switch (s.kind) {
  case timed_work::library:
    sums_.library += own;
    ++sums_.library_calls;
    break;
  case timed_work::image:
    sums_.image += own;
    ++sums_.image_steps;
    break;
  case timed_work::recogniser:
    sums_.recogniser += own;
    ++sums_.recogniser_calls;
    break;
  }
  if (!open_.empty())
    open_.back().nested += whole;
}

code_phase::code_phase(page_run &run, code_setting wanted) : run_(run) {
  run_.library_call([&] { setting_.emplace(wanted); });
}

code_phase::~code_phase() {
  run_.library_call([&] { setting_.reset(); });
}

} // namespace ocrutil::tool
