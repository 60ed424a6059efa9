// batch_command.cpp - `ocrutil batch`: `ocrutil page` over many pages, in
// worker processes, with progress, a summary, resumption and shards.
//
//   batch_command   the subcommand (its syntax made from page's on first use)
//
// The batch lists its pages (batch/batch_pages.hpp), leaves out those of
// other shards and, with --resume, those whose outputs are complete, and
// runs the rest through `page` with the batch's page options, each in a
// worker process (batch/page_worker.hpp).  As each page ends its progress
// is told on standard error; at the end summary.csv (summary-K-of-N.csv
// for a shard) lists every page, written whole or not at all, and
// standard output says how many pages went how, naming each that did not
// succeed.  A page that fails, crashes or runs past the timeout is one row
// of the summary: the batch goes on, and ends with exit status 3.

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "batch/batch_pages.hpp"
#include "batch/page_results.hpp"
#include "batch/page_worker.hpp"
#include "batch/progress.hpp"
#include "cli/formatting.hpp"
#include "cli/input_files.hpp"
#include "cli/output_files.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "image/picture.hpp"
#include "pipeline/page_scripts.hpp"
#include "report/page_files.hpp"

namespace ocrutil::tool {
namespace {

namespace fs = std::filesystem;

// Page's options that batch does not hand on: it gives each page its own
// folder and truth, and a worker's standard output goes nowhere.
constexpr std::string_view withheld_page_options[] = {"out", "truth", "print"};

// The most worker processes: far beyond the cores of one machine, so that
// a mistyped -j cannot fork without end.
constexpr int max_jobs = 1024;
constexpr int default_timeout_seconds = 120;
constexpr int max_timeout_seconds = 24 * 60 * 60;
constexpr int max_shards = 1000000;

const option_syntax batch_options[] = {
    {"out", "DIR", "the folder for a folder per page and summary.csv (default: .)"},
    {"jobs", "N", "worker processes, 1 to 1024 (default: the cores)", 'j'},
    {"page-timeout", "SECONDS",
     "a page still running after SECONDS (1 to 86400) is killed and recorded (default: 120)"},
    {"resume", "", "skip pages whose outputs are complete from an earlier run"},
    {"shard", "K/N", "take every N-th page from the K-th (1 <= K <= N); summary-K-of-N.csv"},
    {"quiet", "", "print the summary only, no progress"},
    {"truth", "FILE", "not taken: a page's truth is <image stem>.truth beside its image"},
};

struct shard_choice {
  int k = 1, n = 1;
  bool given = false;
};

shard_choice parse_shard(const std::string &text) {
  const std::size_t slash = text.find('/');
  const auto bad = [&] {
    return tool_error(
        "bad --shard " + in_quotes(text) +
        ": expected K/N, whole numbers with 1 <= K <= N <= " + std::to_string(max_shards));
  };
  if (slash == std::string::npos)
    throw bad();
  shard_choice shard;
  try {
    shard.k = parse_int(text.substr(0, slash), "--shard", 1, max_shards);
    shard.n = parse_int(text.substr(slash + 1), "--shard", 1, max_shards);
  } catch (const tool_error &) {
    throw bad();
  }
  if (shard.k > shard.n)
    throw bad();
  shard.given = true;
  return shard;
}

int default_jobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp<unsigned>(cores, 1, max_jobs));
}

// Whether a page's folder holds the whole set `page` writes for a page of
// one of the four encodings (the set appears together or not at all, so
// the whole set there means the page went through).
bool outputs_complete(const std::string &folder) {
  return std::any_of(encodings.begin(), encodings.end(), [&](const encoding_info &e) {
    const std::vector<std::string> names = page_file_names(e.id);
    return std::all_of(names.begin(), names.end(), [&](const std::string &name) {
      std::error_code ec;
      return fs::is_regular_file(fs::path(folder) / name, ec);
    });
  });
}

// `page`'s arguments for one page: the batch's page options as given, its
// folder, its truth, and its image last, after "--", so that an image whose
// name begins with '-' is not taken for an option.
page_job job_for(const batch_page &page, const session &s, const std::string &folder) {
  page_job job;
  job.args = {"page"};
  for (const option_syntax &o : page_command.syntax->options) {
    if (std::find(std::begin(withheld_page_options), std::end(withheld_page_options), o.name) !=
            std::end(withheld_page_options) ||
        !s.args.has(o.name))
      continue;
    job.args.push_back("--" + std::string(o.name) +
                       (o.value.empty() ? "" : "=" + *s.args.value(o.name)));
  }
  job.args.insert(job.args.end(), {"--out", folder});
  if (page.has_truth)
    job.args.insert(job.args.end(), {"--truth", page.truth});
  job.args.insert(job.args.end(), {"--", page.image});
  job.image_page = page.image_page;
  return job;
}

// Why an image cannot be read at all (it is missing, a folder, no regular
// file), told before a worker is started for it; empty when it can be.
std::string image_refusal(const std::string &image) {
  try {
    require_regular_file(image);
  } catch (const tool_error &e) {
    return e.what();
  }
  return std::string();
}

class batch_run {
public:
  explicit batch_run(session &s) : s_(s) {}

  void run() {
    if (s_.args.has("truth"))
      throw tool_error("--truth is not taken by batch: a page's truth is <image stem>.truth "
                       "beside its image");
    const auto jobs = s_.args.value("jobs");
    settings_.workers = jobs ? parse_int(*jobs, "--jobs", 1, max_jobs) : default_jobs();
    const auto timeout = s_.args.value("page-timeout");
    settings_.timeout =
        std::chrono::seconds(timeout ? parse_int(*timeout, "--page-timeout", 1, max_timeout_seconds)
                                     : default_timeout_seconds);
    const auto shard_text = s_.args.value("shard");
    const shard_choice shard = shard_text ? parse_shard(*shard_text) : shard_choice{};
    const std::string out = s_.args.value_or("out", ".");
    quiet_ = s_.args.has("quiet");

    const std::vector<batch_page> all = list_pages(s_.args.positionals());
    for (std::size_t i = 0; i < all.size(); ++i)
      if (static_cast<int>(i % static_cast<std::size_t>(shard.n)) == shard.k - 1)
        pages_.push_back(&all[i]);
    make_output_folder(out);

    results_.resize(pages_.size());
    start_ = std::chrono::steady_clock::now();
    const bool needs_truth = s_.args.value_or("recognize", "truth") == "truth";
    std::vector<page_job> jobs_to_run;
    std::vector<std::size_t> page_of_job;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const batch_page &page = *pages_[i];
      const std::string folder = (fs::path(out) / page.name).string();
      if (s_.args.has("resume") && outputs_complete(folder)) {
        page_result r;
        r.status = page_status::skipped;
        r.message = "its outputs are complete from an earlier run";
        ended(i, r);
      } else if (const std::string unreadable = image_refusal(page.image); !unreadable.empty()) {
        page_result r;
        r.message = unreadable;
        ended(i, r);
      } else if (needs_truth && !page.has_truth) {
        page_result r;
        r.message = "no truth file " + in_quotes(page.truth) +
                    " beside the image (--recognize truth reads it)";
        ended(i, r);
      } else {
        jobs_to_run.push_back(job_for(page, s_, folder));
        page_of_job.push_back(i);
      }
    }
    page_workers(jobs_to_run, settings_,
                 [&](std::size_t job, page_result r) { ended(page_of_job[job], std::move(r)); });
    if (bar_shown_)
      s_.stream_err("\n");

    const std::string summary_name = shard.given ? "summary-" + std::to_string(shard.k) + "-of-" +
                                                       std::to_string(shard.n) + ".csv"
                                                 : "summary.csv";
    const std::string summary_path = (fs::path(out) / summary_name).string();
    write_file(summary_path, summary_csv(pages_, results_));
    s_.stream_out(closing_words(summary_path));
    s_.status = std::any_of(results_.begin(), results_.end(),
                            [](const page_result &r) { return page_failed(r.status); })
                    ? exit_pages_failed
                    : exit_success;
  }

private:
  void ended(std::size_t i, page_result r) {
    results_[i] = std::move(r);
    ++done_;
    if (quiet_)
      return;
    if (s_.io.err_is_terminal) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      std::string bar = progress_bar(done_, pages_.size(), seconds);
      // Blanks over what a longer bar before left (the time left shrinks).
      const std::size_t drawn = bar.size();
      bar.resize(std::max(drawn, bar_drawn_), ' ');
      bar_drawn_ = drawn;
      s_.stream_err("\r" + bar);
      bar_shown_ = true;
    } else {
      s_.stream_err(progress_line(done_, pages_.size(), pages_[i]->label, results_[i]) + "\n");
    }
  }

  // "12 pages: 10 ok, 1 failed, 1 skipped; summary in out/summary.csv",
  // then a line for each page that did not succeed.
  std::string closing_words(const std::string &summary_path) const {
    std::string words =
        std::to_string(pages_.size()) + (pages_.size() == 1 ? " page: " : " pages: ");
    const page_status order[] = {page_status::ok, page_status::failed, page_status::timeout,
                                 page_status::crashed, page_status::skipped};
    bool first = true;
    for (const page_status status : order) {
      const auto count =
          std::count_if(results_.begin(), results_.end(),
                        [status](const page_result &r) { return r.status == status; });
      if (count == 0 && status != page_status::ok)
        continue;
      words += (first ? "" : ", ") + std::to_string(count) + " " + std::string(status_name(status));
      first = false;
    }
    words += "; summary in " + summary_path + "\n";
    for (std::size_t i = 0; i < pages_.size(); ++i)
      if (page_failed(results_[i].status))
        words += std::string(status_name(results_[i].status)) + ": " +
                 without_controls(pages_[i]->label) + ": " + results_[i].message + "\n";
    return words;
  }

  session &s_;
  worker_settings settings_;
  bool quiet_ = false;
  bool bar_shown_ = false;
  std::size_t bar_drawn_ = 0; // characters of the bar drawn last
  std::vector<const batch_page *> pages_;
  std::vector<page_result> results_;
  std::size_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
};

void run_batch(session &s) { batch_run(s).run(); }

command_syntax make_batch_syntax() {
  command_syntax syntax{
      "batch",
      "INPUT...",
      1,
      1 << 30,
      "ocrutil page over many pages, in worker processes, with a summary",
      "INPUT is an image, a folder (its images, sorted by name), @LIST (a file of\n"
      "images and folders, one a line, a relative path from the current folder)\n"
      "or a multi-page TIFF (each of its pages a page of the batch).  The options\n"
      "of page apply to every page; a page's truth is\n"
      "<image stem>.truth beside its image (<stem>-N.truth for page N of a TIFF).\n"
      "--out DIR receives a folder per page, named after its image (-2, -3, ... where\n"
      "names collide), and summary.csv: page, script, direction, characters,\n"
      "accuracy (when a truth lies beside the image), milliseconds, status (ok,\n"
      "failed, timeout, crashed, skipped) and message.  Each page runs in a worker\n"
      "process of its own (the library's state is process-wide; on Windows at most\n"
      "64 at a time).  Progress goes to standard error: a bar on a terminal, else a\n"
      "line a page.  Exit status 0 when every page succeeded, 3 when one or more\n"
      "failed (the summary names them), 1 when the batch could not start.",
      {}};
  for (const option_syntax &o : page_command.syntax->options)
    if (std::find(std::begin(withheld_page_options), std::end(withheld_page_options), o.name) ==
        std::end(withheld_page_options))
      syntax.options.push_back(o);
  syntax.options.insert(syntax.options.end(), std::begin(batch_options), std::end(batch_options));
  return syntax;
}

} // namespace

const command &batch_command() {
  static const command_syntax syntax = make_batch_syntax();
  static const command batch{&syntax, run_batch};
  return batch;
}

} // namespace ocrutil::tool
