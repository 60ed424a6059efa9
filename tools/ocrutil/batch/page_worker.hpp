// page_worker.hpp - one page of a batch, and the worker processes that
// run a batch's pages.
//
//   page_job            the page command's arguments and the page of a TIFF
//   run_page_job        runs it here and says what became of it
//   page_workers        runs jobs, each in a process of its own
//                       (workers_posix.cpp, workers_windows.cpp)
//   page_worker_entry   the hidden entry of a worker started as a program
//
// The library's state is process-wide and not re-entrant, so pages never
// share a process.  On POSIX each job runs in a child forked from the
// tool (so it sees whatever the program set up, a test's stand-in
// recogniser included) that sends its result back through a pipe.  On
// Windows each job runs in a new process of the same program, started
// with a marker only the batch gives (an environment variable and a first
// argument together), which page_worker_entry finds before the program
// does anything else; it sends its result back through a pipe whose
// handle it inherits.  Either way the batch waits for no worker longer
// than its deadline: a worker past the page timeout is killed and
// recorded as timed out, one that dies of a signal or an exception as
// crashed with its name or code, one that ends without a whole result as
// failed.  A Windows batch runs at most 64 workers at a time (the most
// one wait can watch), and keeps them in a job object, so that no worker
// outlives the batch.

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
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
// run_page_job as a worker runs it: an exception that escapes it is a
// failed page, not the worker's end.
page_result run_worker_page(const page_job &job) noexcept;

// What the batch records for a worker it killed at the timeout, one that
// ended without a whole record (its exit status), and one it could not
// start (the system's reason).
page_result timed_out_page(std::chrono::seconds timeout);
page_result page_without_result(long long exit_status);
page_result page_not_started(const std::string &reason);

struct worker_settings {
  int workers = 1;
  std::chrono::seconds timeout{120};
};

// Runs every job, at most settings.workers at a time; done(i, result) is
// called for job i as it ends (so in the order they end), its
// milliseconds measured from its start to its end.
void page_workers(const std::vector<page_job> &jobs, const worker_settings &settings,
                  const std::function<void(std::size_t, page_result)> &done);

// In a process that a batch started as a page's worker: runs the page,
// sends its result to the batch and gives the status the process is to
// exit with.  In any other process, nothing, at once: a program calls it
// first thing in main.
std::optional<int> page_worker_entry();

} // namespace ocrutil::tool
