// batch_test.cpp - `ocrutil batch`: pages from folders, lists and TIFFs,
// each in a worker, the summary, failed, crashed and timed-out pages
// recorded while the batch goes on, resumption, shards, progress, and the
// refusals of a batch that cannot start.
//
// The pages are copies of small_page.pbm (14 characters once blanks are
// left aside, every one right with its truth).  A stand-in recogniser,
// "marked", lives in this program only and reads as the truth does, but
// for a page whose truth gives 301 dpi, where it crashes (abort on POSIX,
// an access violation on Windows), and one of 302 dpi, where it never
// returns.  It is registered before main, and the program serves as its
// own batches' workers: on POSIX they are its forks, on Windows new
// processes of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>
#endif

#include "batch/page_results.hpp"
#include "batch/page_worker.hpp"
#include "batch/progress.hpp"
#include "batch/worker_command_line.hpp"
#include "cli/tool_error.hpp"
#include "image/picture.hpp"
#include "in_process_page.hpp"
#include "multipage_tiff.hpp"
#include "pipeline/recognisers/recogniser.hpp"
#include "pipeline/truth_file.hpp"
#include "support/child_entry.hpp"
#include "support/scratch_dir.hpp"
#include "support/slow_tests.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

namespace fs = std::filesystem;

constexpr int crash_dpi = 301;
constexpr int never_dpi = 302;

// How a crashed page's worker is recorded.
#if defined(_WIN32)
constexpr std::string_view crash_words = "its worker was ended by exception 0xC0000005 (access "
                                         "violation)";
#else
constexpr std::string_view crash_words = "its worker was killed by signal 6";
#endif

[[noreturn]] void crash() {
#if defined(_WIN32)
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#endif
  std::abort();
}

class marked_recogniser final : public tool::recogniser {
public:
  explicit marked_recogniser(const tool::page_truth &truth)
      : truth_(truth), reader_(tool::make_truth_recogniser(truth)) {}
  std::string_view name() const override { return "marked"; }
  std::string description() const override { return "marked"; }
  bool reads_lines() const override { return false; }
  std::vector<tool::symbol> read_box(const tool::bitmap &page, const tool::rect &box) override {
    if (truth_.dpi == crash_dpi)
      crash();
    while (truth_.dpi == never_dpi)
      std::this_thread::sleep_for(std::chrono::hours(1));
    return reader_->read_box(page, box);
  }
  std::vector<tool::symbol> read_line(const tool::line_image &line) override {
    return reader_->read_line(line);
  }

private:
  const tool::page_truth &truth_;
  std::unique_ptr<tool::recogniser> reader_;
};

std::unique_ptr<tool::recogniser> make_marked(const tool::recogniser_options &options) {
  if (options.truth == nullptr)
    throw tool::tool_error("--recognize marked needs --truth FILE");
  return std::make_unique<marked_recogniser>(*options.truth);
}

// Before main, so that a worker started as a new process has them too.
[[maybe_unused]] const bool workers_ready = [] {
  tool::add_recogniser("marked", make_marked);
  process_child_entry() = tool::page_worker_entry;
  return true;
}();

// A CSV file as rows of fields (RFC 4180 quoting).
std::vector<std::vector<std::string>> read_csv(const std::string &text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        rows.back().back() += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        rows.back().back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  if (rows.back() == std::vector<std::string>(1))
    rows.pop_back();
  return rows;
}

const std::vector<std::string> summary_header = {
    "page", "script", "direction", "characters", "accuracy", "milliseconds", "status", "message"};

class ToolBatch : public ::testing::Test {
protected:
  ToolBatch() : dir_("batch"), in_(dir_.file("in")), out_(dir_.file("out")) {
    fs::create_directories(in_);
  }

  // A copy of the small page named name.pbm, with its truth unless told
  // otherwise (at dpi, which marks it for the stand-in).
  std::string page(const std::string &name, bool with_truth = true, int dpi = 300,
                   const std::string &folder = "") const {
    const fs::path where = fs::path(in_) / folder;
    fs::create_directories(where);
    fs::copy_file(tool_fixture("small_page.pbm"), where / (name + ".pbm"),
                  fs::copy_options::overwrite_existing);
    if (with_truth) {
      std::string truth = read_text(tool_fixture("small_page.truth"));
      truth.replace(truth.find(" 300\n"), 5, " " + std::to_string(dpi) + "\n");
      scratch_dir::write_into(where.generic_string() + "/", name + ".truth",
                              {truth.begin(), truth.end()});
    }
    return (where / (name + ".pbm")).string();
  }

  tool_result batch(std::vector<std::string> more) const {
    std::vector<std::string> args = {"batch", "--out", out_};
    args.insert(args.end(), more.begin(), more.end());
    return run_tool(args);
  }

  std::vector<std::vector<std::string>> summary(const std::string &name = "summary.csv") const {
    return read_csv(read_text((fs::path(out_) / name).string()));
  }

  bool written(const std::string &page_name) const {
    const fs::path folder = fs::path(out_) / page_name;
    return fs::is_regular_file(folder / "report.txt") &&
           fs::is_regular_file(folder / (std::string("page.") + tool::picture_extension()));
  }

  scratch_dir dir_;
  std::string in_, out_;
};

TEST_F(ToolBatch, EveryPageOfAFolderWithTheSummary) {
  const std::string a = page("a"), b = page("b");
  const std::string bad = (fs::path(in_) / "bad.pbm").string();
  fs::copy_file(tool_fixture("truncated.pbm"), bad);
  scratch_dir::write_into(in_ + "/", "bad.truth",
                          {'p', 'a', 'g', 'e', ' ', '2', '0', ' ', '6', ' ', '3', '0', '0', '\n'});
  const std::string bare = page("bare", false);
  scratch_dir::write_into(in_ + "/", "notes.txt", {'x'}); // no image: not a page
  const tool_result r = batch({in_, "-j", "2"});
  EXPECT_EQ(r.status, 3);
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 5u) << read_text(out_ + "/summary.csv");
  EXPECT_EQ(rows[0], summary_header);
  // Sorted by name; the good pages read all 14 characters right.
  for (const int i : {1, 2}) {
    EXPECT_EQ(rows[i][0], i == 1 ? a : b);
    EXPECT_EQ(std::vector<std::string>(rows[i].begin() + 1, rows[i].begin() + 5),
              (std::vector<std::string>{"tc", "horizontal", "14", "100.0"}));
    EXPECT_FALSE(rows[i][5].empty());
    EXPECT_EQ(rows[i][6], "ok");
    EXPECT_EQ(rows[i][7], "");
  }
  EXPECT_EQ(rows[3][0], bad);
  EXPECT_EQ(rows[3][6], "failed");
  EXPECT_EQ(rows[3][7], "cannot read " + tool::in_quotes(bad) +
                            (tool::reads_all_formats() ? ": a damaged or truncated pnm image"
                                                       : ": truncated PBM: 4 of 6 rows present"));
  EXPECT_EQ(rows[4][0], bare);
  EXPECT_EQ(rows[4][6], "failed");
  EXPECT_EQ(rows[4][7], "no truth file " +
                            tool::in_quotes((fs::path(in_) / "bare.truth").string()) +
                            " beside the image (--recognize truth reads it)");
  EXPECT_TRUE(written("a"));
  EXPECT_TRUE(written("b"));
  EXPECT_FALSE(fs::exists(fs::path(out_) / "bad" / "report.txt"));
  // Standard output: the counts and each page that failed.
  EXPECT_EQ(r.out, "4 pages: 2 ok, 2 failed; summary in " +
                       (fs::path(out_) / "summary.csv").string() + "\nfailed: " + bad + ": " +
                       rows[3][7] + "\nfailed: " + bare + ": " + rows[4][7] + "\n");
  // Not a terminal: a line a page on standard error.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4);
  EXPECT_NE(r.err.find(" of 4: " + a + " ok ("), std::string::npos) << r.err;
}

TEST_F(ToolBatch, AllGoodIsExitZeroAndQuietPrintsTheSummaryOnly) {
  page("a");
  const tool_result r = batch({"--quiet", in_});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1 page: 1 ok; summary in " + (fs::path(out_) / "summary.csv").string() + "\n");
}

// A page that crashes is recorded with its signal while the other pages
// go on.
TEST_F(ToolBatch, CrashesAreRecordedAndTheBatchGoesOn) {
  const std::string good = page("a"), crashing = page("b", true, crash_dpi), after = page("c");
  const tool_result r = batch({"--recognize", "marked", "-j", "2", "--quiet", in_});
  EXPECT_EQ(r.status, 3);
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][6], "ok");
  EXPECT_EQ(rows[2][6], "crashed");
  EXPECT_EQ(rows[2][7].rfind(crash_words, 0), 0u) << rows[2][7];
  EXPECT_EQ(rows[3][6], "ok");
  EXPECT_TRUE(written("a"));
  EXPECT_TRUE(written("c"));
  EXPECT_NE(r.out.find("crashed: " + crashing + ": " + std::string(crash_words)), std::string::npos)
      << r.out;
}

// A page that never ends is killed at the timeout and recorded: its
// status alone is asserted, never a time.
// One worker at a time: the page after it runs once the batch has ended
// the one that never returns.
TEST_F(ToolBatch, APagePastTheTimeoutIsRecorded) {
  page("never", true, never_dpi);
  page("then");
  // The page after the one that never returns must get through within the
  // same timeout: a few seconds, on a loaded machine too, and many under
  // valgrind, where a page's worker runs some fifty times slower.
  const std::string timeout = OCRUTIL_TEST_UNDER_VALGRIND() ? "30" : "5";
  const tool_result r =
      batch({"--recognize", "marked", "--page-timeout", timeout, "-j", "1", "--quiet", in_});
  EXPECT_EQ(r.status, 3);
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][6], "timeout");
  EXPECT_EQ(rows[1][7], "it ran past the page timeout of " + timeout + " s");
  EXPECT_EQ(rows[2][6], "ok");
  EXPECT_TRUE(written("then"));
}

// Paths with blanks and quotes reach the page's worker as they are.
TEST_F(ToolBatch, PathsWithBlanksAndQuotes) {
  const std::string image = page("it's a page", true, 300, "two  words");
  const tool_result r = run_tool({"batch", "--quiet", "--out", out_ + " and more", image});
  EXPECT_EQ(r.status, 0) << r.out;
  const fs::path folder = fs::path(out_ + " and more") / "it's a page";
  EXPECT_TRUE(fs::is_regular_file(folder / "report.txt"));
}

// A worker's command line gives it back every argument as it was, by the
// rules CommandLineToArgvW reads (run under Windows).
TEST(ToolBatchCommandLine, HostileArgumentsSurviveTheQuoting) {
  struct quoting {
    std::wstring argument, written;
  };
  const quoting cases[] = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"two words", L"\"two words\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      // Backslashes are plain but before a quote, the closing one included.
      {L"C:\\dir\\file", L"C:\\dir\\file"},
      {L"C:\\my dir\\", L"\"C:\\my dir\\\\\""},
      {L"back\\\"quote", L"\"back\\\\\\\"quote\""},
      {L"\\\\server\\share\\", L"\\\\server\\share\\"},
      {L"\"", L"\"\\\"\""},
      {L"a\\\\ b\\\\", L"\"a\\\\ b\\\\\\\\\""},
  };
  std::vector<std::wstring> arguments;
  for (const quoting &c : cases) {
    EXPECT_EQ(tool::worker_command_line(L"C:\\prog dir\\p.exe", {c.argument}),
              L"\"C:\\prog dir\\p.exe\" " + c.written);
    arguments.push_back(c.argument);
  }
#if defined(_WIN32)
  const std::wstring program = L"C:\\prog dir\\p.exe";
  int count = 0;
  wchar_t **read =
      CommandLineToArgvW(tool::worker_command_line(program, arguments).c_str(), &count);
  ASSERT_NE(read, nullptr);
  const std::vector<std::wstring> back(read, read + count);
  LocalFree(read);
  ASSERT_EQ(back.size(), arguments.size() + 1);
  EXPECT_EQ(back[0], program);
  for (std::size_t i = 0; i < arguments.size(); ++i)
    EXPECT_EQ(back[i + 1], arguments[i]) << i;
#endif
}

// A missing image is a page that fails with the reader's reason.
TEST_F(ToolBatch, AMissingImageFailsAsItsPage) {
  const std::string missing = (fs::path(in_) / "gone.pbm").string();
  const tool_result r = batch({"--quiet", missing});
  EXPECT_EQ(r.status, 3);
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][7], "cannot read " + tool::in_quotes(missing) + ": no such file");
}

// An image whose name begins with '-' reaches its worker as an image, not
// as an option, and a name with a newline leaves the message one line.
TEST_F(ToolBatch, OddImageNamesAreImages) {
  const std::string dash = page("-dash");
  const std::string newline = (fs::path(in_) / "new\nline.pbm").string();
  const tool_result r = batch({"--quiet", "--", dash, newline});
  EXPECT_EQ(r.status, 3);
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][6], "ok") << rows[1][7];
  EXPECT_TRUE(written("-dash"));
  EXPECT_EQ(rows[2][0], newline);
  EXPECT_EQ(rows[2][7], "cannot read " + tool::in_quotes(newline) + ": no such file");
  EXPECT_EQ(rows[2][7].find('\n'), std::string::npos) << rows[2][7];
  // The summary's count and the one failed page: a line each.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
}

// Inputs of every kind, in the order given; folder names made unique
// without regard to case; a list's comments and empty lines skipped.
TEST_F(ToolBatch, ListsFoldersAndNamesThatCollide) {
  const std::string one = page("page", true, 300, "one");
  const std::string two = page("page", true, 300, "two");
  const std::string upper = page("Page", true, 300, "three");
  const std::string list = dir_.file("pages.list");
  const std::string text = "# the scans\n\n" + two + "\r\n" + upper + "\n";
  scratch_dir::write_into(dir_.prefix(), "pages.list", {text.begin(), text.end()});
  const tool_result r = batch({"--quiet", one, "@" + list});
  EXPECT_EQ(r.status, 0) << r.out;
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][0], one);
  EXPECT_EQ(rows[2][0], two);
  EXPECT_EQ(rows[3][0], upper);
  EXPECT_TRUE(written("page"));
  EXPECT_TRUE(written("page-2"));
  EXPECT_TRUE(written("Page-3"));
}

TEST_F(ToolBatch, ResumeSkipsPagesWhoseOutputsAreComplete) {
  page("a");
  page("b");
  ASSERT_EQ(batch({"--quiet", in_}).status, 0);
  fs::remove(fs::path(out_) / "b" / "report.txt");
  const tool_result r = batch({"--quiet", "--resume", in_});
  EXPECT_EQ(r.status, 0) << r.out;
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][6], "skipped");
  EXPECT_EQ(rows[1][7], "its outputs are complete from an earlier run");
  EXPECT_EQ(rows[2][6], "ok");
  EXPECT_TRUE(written("b"));
}

// Every second page from the second: the pages keep the names they have
// in the whole batch.
TEST_F(ToolBatch, ShardsTakeEveryNthPage) {
  const std::string a = page("a"), b = page("b"), c = page("c");
  // A name that collides: its folder is x-2 in every shard.
  const std::string a_again = page("a", true, 300, "more");
  ASSERT_EQ(batch({"--quiet", "--shard", "2/2", in_, a_again}).status, 0);
  const auto rows = summary("summary-2-of-2.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], b);
  EXPECT_EQ(rows[2][0], a_again);
  EXPECT_TRUE(written("b"));
  EXPECT_TRUE(written("a-2"));
  EXPECT_FALSE(fs::exists(fs::path(out_) / "a"));
  EXPECT_FALSE(fs::exists(fs::path(out_) / "summary.csv"));
  ASSERT_EQ(batch({"--quiet", "--shard", "1/2", in_, a_again}).status, 0);
  const auto first = summary("summary-1-of-2.csv");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1][0], a);
  EXPECT_EQ(first[2][0], c);
}

TEST_F(ToolBatch, RefusalsOfABatchThatCannotStart) {
  const std::string a = page("a");
  const std::string empty = dir_.file("empty");
  fs::create_directories(empty);
  const std::string file_out = page("not-a-folder", false);
  struct refusal {
    std::vector<std::string> args;
    std::string message;
  };
  const refusal cases[] = {
      {{"batch", "--truth", "x.truth", a},
       "--truth is not taken by batch: a page's truth is <image stem>.truth beside its image"},
      {{"batch", "--shard", "3/2", a},
       "bad --shard '3/2': expected K/N, whole numbers with 1 <= K <= N <= 1000000"},
      {{"batch", "--shard", "two", a},
       "bad --shard 'two': expected K/N, whole numbers with 1 <= K <= N <= 1000000"},
      {{"batch", "-j", "0", a}, "bad --jobs '0': expected a whole number from 1 to 1024"},
      {{"batch", "--page-timeout", "0", a},
       "bad --page-timeout '0': expected a whole number from 1 to 86400"},
      {{"batch", empty},
       "the folder " + tool::in_quotes(empty) +
           " holds no image (.png, .tif, .pbm, .jpg and the "
           "like)"},
      {{"batch", "@" + dir_.file("none.list")},
       "cannot read " + tool::in_quotes(dir_.file("none.list")) + ": no such file"},
      {{"batch", "--out", file_out, a},
       "cannot write into " + tool::in_quotes(file_out) + ": not a directory"},
#ifndef _WIN32
      // The system's reason, not "not a directory", for a name it refuses.
      {{"batch", "--out", dir_.file(std::string(300, 'o')), a},
       "cannot write into " + tool::in_quotes(dir_.file(std::string(300, 'o'))) +
           ": the name is too long"},
#endif
      {{"batch"}, "missing INPUT... (see 'ocrutil batch --help')"},
  };
  for (const refusal &c : cases) {
    const tool_result r = run_tool(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil batch: " + c.message + "\n");
  }
}

// Page's options reach every page; those batch decides for itself do not
// appear among them.
TEST_F(ToolBatch, PageOptionsApplyToEveryPage) {
  page("a");
  const tool_result r = batch({"--quiet", "--tables", dir_.file("no-tables"), in_});
  EXPECT_EQ(r.status, 3);
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][7], "cannot load the conversion tables big5gb.tbx and gbbig5.tbx from " +
                            tool::in_quotes(dir_.file("no-tables")));
  std::string help;
  tool::print_help(*tool::batch_command().syntax, help);
  EXPECT_NE(help.find("--recognize WHO"), std::string::npos);
  EXPECT_EQ(help.find("the folder for page.png"), std::string::npos);
}

TEST_F(ToolBatch, AProgressBarOnATerminal) {
  page("a");
  page("b");
  tool::tool_io io;
  io.err_is_terminal = true;
  ASSERT_EQ(tool::run_tool({"batch", "--out", out_, "-j", "1", in_}, io), 0) << io.err;
  // Redrawn in place as each page ends, closed by a line end.
  EXPECT_EQ(io.err.rfind("\r[", 0), 0u) << io.err;
  EXPECT_NE(io.err.find("]  1/2 pages  "), std::string::npos) << io.err;
  EXPECT_NE(io.err.find("]  2/2 pages  "), std::string::npos) << io.err;
  // The last bar may end in blanks over a longer one before it (its rate
  // took fewer digits).
  const std::size_t last = io.err.rfind('\r');
  ASSERT_NE(last, std::string::npos);
  std::string final_bar = io.err.substr(last);
  ASSERT_EQ(final_bar.back(), '\n');
  final_bar.pop_back();
  final_bar.erase(final_bar.find_last_not_of(' ') + 1);
  EXPECT_NE(final_bar.find("]  2/2 pages  "), std::string::npos) << io.err;
  EXPECT_TRUE(final_bar.ends_with(" left")) << io.err;
  EXPECT_EQ(std::count(io.err.begin(), io.err.end(), '\n'), 1);
}

TEST(ToolBatchProgress, TheBarTellsDoneRateAndTimeLeft) {
  struct bar_case {
    std::size_t done, total;
    double seconds;
    std::string bar;
  };
  const bar_case cases[] = {
      // Nothing ended yet: no rate, no time left.
      {0, 10, 0.0, "[........................]  0/10 pages  0.0 pages/s  --:-- left"},
      // 3 pages in 6 s is 0.5 a second: 7 more take 14 s; 24 * 3 / 10 = 7
      // marks.
      {3, 10, 6.0, "[#######.................]  3/10 pages  0.5 pages/s  0:14 left"},
      // 100 of 7300 at 0.02 a second: 360000 s left.
      {100, 7300, 5000.0,
       "[........................]  100/7300 pages  0.0 pages/s  100:00:00 left"},
      {4, 4, 2.0, "[########################]  4/4 pages  2.0 pages/s  0:00 left"},
  };
  for (const bar_case &c : cases)
    EXPECT_EQ(tool::progress_bar(c.done, c.total, c.seconds), c.bar);
}

TEST(ToolBatchSummary, FieldsAreQuotedWhereTheyMustBe) {
  tool::batch_page p;
  p.label = "scans/a,b.png";
  tool::page_result r;
  r.status = tool::page_status::failed;
  r.message = "cannot read 'a,b.png': \"odd\"";
  EXPECT_EQ(tool::summary_csv({&p}, {r}),
            "page,script,direction,characters,accuracy,milliseconds,status,message\n"
            "\"scans/a,b.png\",,,,,,failed,\"cannot read 'a,b.png': \"\"odd\"\"\"\n");
  // A record goes from a worker to the batch and back whole.
  r.script = "tc";
  r.characters = 14;
  r.right = 13;
  r.total = 14;
  const tool::page_result back = tool::parse_record(tool::result_record(r));
  EXPECT_EQ(back.status, r.status);
  EXPECT_EQ(back.message, r.message);
  EXPECT_EQ(back.script, "tc");
  EXPECT_EQ(back.characters, 14);
  EXPECT_EQ(back.right, 13);
  EXPECT_EQ(back.total, 14);
}

#if OCRUTIL_TOOL_LEPTONICA
// Each page of a multi-page TIFF is a page of the batch, with its own
// folder and truth (<stem>-N.truth).
TEST_F(ToolBatch, EveryPageOfAMultiPageTiff) {
  const std::string tiff = (fs::path(in_) / "scan.tif").string();
  ASSERT_TRUE(write_multipage_tiff(tool_fixture("small_page.pbm"), tiff, 2));
  for (const char *truth : {"scan-1.truth", "scan-2.truth"})
    fs::copy_file(tool_fixture("small_page.truth"), fs::path(in_) / truth);
  const tool_result r = batch({"--quiet", in_});
  EXPECT_EQ(r.status, 0) << r.out;
  const auto rows = summary();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], tiff + "[1]");
  EXPECT_EQ(rows[2][0], tiff + "[2]");
  EXPECT_EQ(rows[2][3], "14");
  EXPECT_EQ(rows[2][4], "100.0");
  EXPECT_TRUE(written("scan-1"));
  EXPECT_TRUE(written("scan-2"));
}
#endif

} // namespace
} // namespace ocrutil::test
