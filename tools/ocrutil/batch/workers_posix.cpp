// workers_posix.cpp - the pages of a batch in worker processes: fork,
// a pipe for the result, poll, and kill at the timeout.
//
//   page_workers, page_worker_entry (none: a worker is a fork)
//
// Each job runs in a child forked from the tool, which runs the page in
// its own copy of the process (the library's state with it), sends its
// result record through a pipe and ends with _exit, so that nothing of
// the parent's (its streams' buffers, a test program's exit handlers) runs
// twice.  The child's standard streams go to the null device: a page says
// what it has to say in its record.  The parent waits on the pipes with
// poll, never longer than until the next deadline; a child past its
// deadline is killed (SIGKILL, which no page can ignore), one that dies of
// a signal is recorded as crashed with the signal's name, and one that
// ends without a whole record as failed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "batch/page_worker.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {
namespace {

using steady = std::chrono::steady_clock;

// A record is a few short lines; a child that sends more is not believed
// beyond this.
constexpr std::size_t max_record_bytes = 64 * 1024;

struct worker {
  pid_t pid = -1;
  int fd = -1;
  std::size_t job = 0;
  steady::time_point start;
  std::string record;
};

long long milliseconds_since(steady::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count();
}

void write_whole(int fd, const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    done += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void run_child(const page_job &job, int fd) {
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO)
      close(null);
  }
  write_whole(fd, result_record(run_worker_page(job)));
  close(fd);
  _exit(0);
}

std::string signal_words(int signal_number) {
  const char *name = strsignal(signal_number);
  return "its worker was killed by signal " + std::to_string(signal_number) +
         (name ? " (" + std::string(name) + ")" : std::string());
}

class worker_pool {
public:
  worker_pool(const std::vector<page_job> &jobs, const worker_settings &settings,
              const std::function<void(std::size_t, page_result)> &done)
      : jobs_(jobs), settings_(settings), done_(done) {}

  void run() {
    std::size_t next = 0;
    while (next < jobs_.size() || !running_.empty()) {
      while (running_.size() < static_cast<std::size_t>(std::max(settings_.workers, 1)) &&
             next < jobs_.size())
        start(next++);
      if (!running_.empty())
        wait_for_any();
    }
  }

private:
  void start(std::size_t job) {
    const steady::time_point started = steady::now();
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
      return refuse_start(job, started);
    const pid_t pid = fork();
    if (pid < 0) {
      close(ends[0]);
      close(ends[1]);
      return refuse_start(job, started);
    }
    if (pid == 0) {
      close(ends[0]);
      for (const worker &w : running_)
        close(w.fd);
      run_child(jobs_[job], ends[1]);
    }
    close(ends[1]);
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    running_.push_back({pid, ends[0], job, started, std::string()});
  }

  void refuse_start(std::size_t job, steady::time_point started) {
    page_result r = page_not_started(std::strerror(errno));
    r.milliseconds = milliseconds_since(started);
    done_(job, r);
  }

  void wait_for_any() {
    std::vector<pollfd> watched;
    steady::duration wait = steady::duration::max();
    const steady::time_point now = steady::now();
    for (const worker &w : running_) {
      watched.push_back({w.fd, POLLIN, 0});
      wait = std::min(wait, w.start + settings_.timeout - now);
    }
    const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count() + 1;
    const int ready = poll(watched.data(), static_cast<nfds_t>(watched.size()),
                           static_cast<int>(std::clamp<long long>(wait_ms, 0, INT_MAX)));
    if (ready < 0 && errno != EINTR)
      throw tool_error(std::string("cannot wait for the page workers: ") + std::strerror(errno));
    for (std::size_t i = running_.size(); i-- > 0;) {
      if (ready <= 0 || (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
        continue;
      worker &w = running_[i];
      char buffer[4096];
      const ssize_t n = read(w.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN))
        continue;
      if (n > 0) {
        w.record.append(buffer,
                        std::min(static_cast<std::size_t>(n),
                                 max_record_bytes - std::min(max_record_bytes, w.record.size())));
        continue;
      }
      finish(i, false);
    }
    const steady::time_point later = steady::now();
    for (std::size_t i = running_.size(); i-- > 0;) {
      if (later < running_[i].start + settings_.timeout)
        continue;
      kill(running_[i].pid, SIGKILL);
      finish(i, true);
    }
  }

  void finish(std::size_t i, bool timed_out) {
    const worker w = running_[i];
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    close(w.fd);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    page_result r;
    bool whole = false;
    const page_result sent = parse_record(w.record, &whole);
    if (timed_out) {
      r = timed_out_page(settings_.timeout);
    } else if (WIFSIGNALED(status)) {
      r.status = page_status::crashed;
      r.message = signal_words(WTERMSIG(status));
    } else if (whole) {
      // The record is the worker's last act: whatever its exit status (a
      // checker such as valgrind may set its own), the page ended so.
      r = sent;
    } else {
      r = page_without_result(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    r.milliseconds = milliseconds_since(w.start);
    done_(w.job, r);
  }

  const std::vector<page_job> &jobs_;
  const worker_settings &settings_;
  const std::function<void(std::size_t, page_result)> &done_;
  std::vector<worker> running_;
};

} // namespace

std::optional<int> page_worker_entry() { return std::nullopt; }

void page_workers(const std::vector<page_job> &jobs, const worker_settings &settings,
                  const std::function<void(std::size_t, page_result)> &done) {
  worker_pool(jobs, settings, done).run();
}

} // namespace ocrutil::tool
