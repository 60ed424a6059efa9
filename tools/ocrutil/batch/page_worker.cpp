// page_worker.cpp - one page of a batch run here, its figures as the
// summary gives them, and the results the batch records for a worker
// that gave none.
//
//   run_page_job, run_worker_page,
//   timed_out_page, page_without_result, page_not_started

#include <string_view>

#include "batch/page_worker.hpp"
#include "cli/tool.hpp"
#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {
namespace {

// The page's refusal, as its one line says it after "ocrutil page: ".
std::string refusal_of(const std::string &err) {
  std::string line = err.substr(0, err.find('\n'));
  constexpr std::string_view prefix = "ocrutil page: ";
  if (line.rfind(prefix, 0) == 0)
    line.erase(0, prefix.size());
  return line;
}

// The characters read back, blanks (the space, the full-width space) and
// line ends aside: the UTF-8 sequences counted by their first bytes, so
// that no text, however odd, can make the count fail.
int characters_read(const std::string &utf8) {
  constexpr std::string_view full_width_space = "\xE3\x80\x80";
  int count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if ((b & 0xC0) == 0x80 || b == '\n' || b == ' ')
      continue;
    if (utf8.compare(i, full_width_space.size(), full_width_space) == 0)
      continue;
    ++count;
  }
  return count;
}

void take_figures(page_result &r, const page_figures &f) {
  r.script = f.script.name;
  r.direction = f.script.direction.vertical ? "vertical" : "horizontal";
  r.characters = characters_read(f.text.utf8);
  if (f.scored) {
    r.right = f.after_filters.right;
    r.total = f.after_filters.total;
  }
}

} // namespace

page_result run_page_job(const page_job &job) {
  page_result result;
  page_hooks hooks;
  hooks.image_page = job.image_page;
  hooks.done = [&result](const page_figures &f) { take_figures(result, f); };
  tool_io io;
  io.page = &hooks;
  const int status = run_tool(job.args, io);
  result.status = status == exit_success ? page_status::ok : page_status::failed;
  if (status != exit_success)
    result.message = refusal_of(io.err);
  return result;
}

page_result run_worker_page(const page_job &job) noexcept {
  try {
    return run_page_job(job);
  } catch (...) {
    page_result result;
    result.message = "the page's worker stopped on an error it could not name";
    return result;
  }
}

page_result timed_out_page(std::chrono::seconds timeout) {
  page_result r;
  r.status = page_status::timeout;
  r.message = "it ran past the page timeout of " + std::to_string(timeout.count()) + " s";
  return r;
}

page_result page_without_result(long long exit_status) {
  page_result r;
  r.message = "its worker ended without a result (exit status " + std::to_string(exit_status) + ")";
  return r;
}

page_result page_not_started(const std::string &reason) {
  page_result r;
  r.message = "no worker process could be started: " + reason;
  return r;
}

} // namespace ocrutil::tool
