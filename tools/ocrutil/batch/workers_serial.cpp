// workers_serial.cpp - the pages of a batch one after another in the
// tool's own process, for the build without fork (Windows).
//
//   runs_in_worker_processes, page_workers
//
// Each page runs through run_page_job as `ocrutil page` would, inside its
// own set-up and tear-down of the library, so one page leaves nothing to
// the next.  There is no timeout (a page that never ends holds the batch)
// and a page that crashes ends the batch with it.

#include "batch/page_worker.hpp"

namespace ocrutil::tool {

bool runs_in_worker_processes() { return false; }

void page_workers(const std::vector<page_job> &jobs, const worker_settings &,
                  const std::function<void(std::size_t, page_result)> &done) {
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    page_result r = run_page_job(jobs[i]);
    r.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
    done(i, r);
  }
}

} // namespace ocrutil::tool
