// page_worker.hpp - one page of a batch, run in the process that calls it:
// `ocrutil page` with the batch's options, and its result.
//
//   page_job        the page command's arguments and the page of a TIFF
//   run_page_job    runs it here and says what became of it
//   page_workers    runs jobs, each in a process of its own where the
//                   build can (workers_posix.cpp, workers_serial.cpp)
//
// The library's state is process-wide and not re-entrant, so pages never
// share a process: on POSIX each job runs in a child forked from the tool
// (so it sees whatever the program set up, a test's stand-in recogniser
// included) that sends its result back through a pipe; the batch kills a
// child that runs past the page timeout and records a child that dies
// with the signal that ended it.  The Windows build runs the jobs one
// after another in the tool's own process, without a timeout.

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch/page_results.hpp"

namespace ocrutil::tool {

struct page_job {
  std::vector<std::string> args; // "page", the image, its options
  int image_page = 0;            // the page of a multi-page TIFF, from 1
};

// The page's status is ok when `page` succeeded; its message is then
// empty, else the page's one-line refusal.  milliseconds is left to the
// caller.
page_result run_page_job(const page_job &job);

struct worker_settings {
  int workers = 1;
  std::chrono::seconds timeout{120};
};

// Whether jobs run in worker processes (false: one after another here).
bool runs_in_worker_processes();

// Runs every job, at most settings.workers at a time; done(i, result) is
// called for job i as it ends (so in the order they end), its
// milliseconds measured from its start to its end.
void page_workers(const std::vector<page_job> &jobs, const worker_settings &settings,
                  const std::function<void(std::size_t, page_result)> &done);

} // namespace ocrutil::tool
