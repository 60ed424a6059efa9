// outputs_test.cpp - the page's output set: every file of it and nothing
// else, --print, and the failures that must leave nothing behind: a link
// planted at a temporary name (never followed), a file-size limit below a
// file's size (in a child process, SIGXFSZ ignored), a name of the set
// taken by a directory (every file renamed before it removed again).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "in_process_page.hpp"
#include "report/page_files.hpp"
#include "report/page_json.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

const std::string small_page = tool_fixture("small_page.pbm");
const std::string small_truth = tool_fixture("small_page.truth");

std::vector<std::string> page_args(const std::string &out) {
  return {"page", small_page, "--truth", small_truth, "--out", out};
}

// The names in a folder, sorted.
std::set<std::string> listing(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

std::set<std::string> the_set() {
  const std::vector<std::string> names = tool::page_file_names(tool::page_encoding::big5);
  return {names.begin(), names.end()};
}

TEST(ToolOutputSet, APageWritesItsWholeSetAndNothingElse) {
  scratch_dir dir("tool-outputs");
  const std::string out = dir.file("out");
  const tool_result r = run_tool(page_args(out));
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> expected = {"report.txt", "text.txt", "text.big5", "text.gb", "page.hocr"};
  expected.insert(tool::reads_all_formats() ? "page.png" : "page.ppm");
  if (tool::json_built())
    expected.insert("page.json");
  EXPECT_EQ(the_set(), expected);
  EXPECT_EQ(listing(out), expected);
  // The one line names every file, the picture first.
  const std::vector<std::string> names = tool::page_file_names(tool::page_encoding::big5);
  std::string line = "wrote ";
  for (std::size_t i = 0; i < names.size(); ++i)
    line += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + out + "/" + names[i];
  EXPECT_EQ(r.out, line + "\n");
  EXPECT_EQ(r.err, "");

  // Again into the same folder, with --print: the text on standard output,
  // the line on standard error, the files replaced.
  std::filesystem::remove(out + "/text.gb");
  const tool_result printed = run_tool([&] {
    auto args = page_args(out);
    args.push_back("--print");
    return args;
  }());
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, read_text(out + "/text.txt"));
  EXPECT_NE(printed.out.find("\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C 123\n"), std::string::npos);
  EXPECT_EQ(printed.err, line + "\n");
  EXPECT_EQ(listing(out), expected);
  // The folder given with its trailing '/' names the files the same way.
  const tool_result slash = run_tool(page_args(out + "/"));
  ASSERT_EQ(slash.status, 0) << slash.err;
  EXPECT_EQ(slash.out, line + "\n");
}

// A name of the set taken by a directory: the rename into it fails, and
// so every file of the set already in place goes again.  Each name in turn,
// the picture (renamed first) and report.txt (second) among them.
TEST(ToolOutputSet, AFileThatCannotBePutInPlaceTakesTheWholeSetWithIt) {
  for (const std::string &name : the_set()) {
    scratch_dir dir("tool-outputs");
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out + "/" + name);
    const tool_result r = run_tool(page_args(out));
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil page: cannot write " + tool::in_quotes(out + "/" + name) +
                         ": a directory has that name\n");
    EXPECT_EQ(listing(out), std::set<std::string>{name});
  }
}

#if !defined(_WIN32)
TEST(ToolOutputSet, NothingAtTheNameIsOpenedOrFollowed) {
  scratch_dir dir("tool-outputs");
  const std::string victim = dir.write("victim", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(symlink(victim.c_str(), dir.file("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dir.file("dangling").c_str()), 0);
  for (const char *name : {"link", "dangling", "victim"}) {
    int fd = -1;
    EXPECT_EQ(tool::create_new_file(dir.file(name), fd), tool::new_file_status::name_taken) << name;
    EXPECT_EQ(fd, -1);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
  int fd = -1;
  ASSERT_EQ(tool::create_new_file(dir.file("fresh"), fd), tool::new_file_status::created);
  EXPECT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(tool::create_new_file(dir.file("no/such/folder"), fd), tool::new_file_status::failed);

  // The tool with a link where each file's temporary used to be (a fixed
  // name, NAME.tmp): the page goes through, the file linked to keeps its
  // bytes and the links stay links.
  const std::string out = dir.file("out");
  std::filesystem::create_directories(out);
  for (const std::string &name : the_set())
    ASSERT_EQ(symlink(victim.c_str(), (out + "/" + name + ".tmp").c_str()), 0);
  const tool_result r = run_tool(page_args(out));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_text(victim), "keep");
  for (const std::string &name : the_set()) {
    EXPECT_TRUE(std::filesystem::is_symlink(out + "/" + name + ".tmp")) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(out + "/" + name)))
        << name;
  }
}

// Runs the tool in a child process whose files may not grow past limit
// bytes, with SIGXFSZ ignored so that a write past the limit fails (as
// `(trap '' XFSZ; ulimit -f ...)` does for the program).
tool_result run_with_file_limit(const std::vector<std::string> &args, rlim_t limit) {
  int channel[2];
  if (pipe(channel) != 0)
    return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_FSIZE, &bound);
    const tool_result r = run_tool(args);
    const std::string report = std::to_string(r.status) + "\n" + r.err;
    const ssize_t ignored = write(channel[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  tool_result r;
  const std::size_t end = report.find('\n');
  if (end == std::string::npos)
    return r;
  r.status = std::stoi(report.substr(0, end));
  r.err = report.substr(end + 1);
  return r;
}

TEST(ToolOutputSet, AFileSizeLimitLeavesNoFileOfTheSet) {
  scratch_dir dir("tool-outputs");
  // The sizes of the set, from a run without a limit.
  const std::string whole = dir.file("whole");
  ASSERT_EQ(run_tool(page_args(whole)).status, 0);
  const std::string picture = tool::page_file_names(tool::page_encoding::big5)[0];
  const auto picture_size = std::filesystem::file_size(whole + "/" + picture);
  // A limit one byte short of the picture, which is written first; then
  // one halfway between the largest file and the next, which every other
  // file fits with room to spare (the report's and the figures' timings
  // may take more digits in the limited run, a slow one under valgrind).
  std::string largest;
  std::uintmax_t largest_size = 0, second_size = 0;
  for (const std::string &name : the_set()) {
    const auto size = std::filesystem::file_size(whole + "/" + name);
    if (size > largest_size)
      second_size = largest_size, largest_size = size, largest = name;
    else
      second_size = std::max(second_size, size);
  }
  ASSERT_LT(second_size, largest_size);
  struct limited {
    rlim_t limit;
    std::string fails;
  };
  const limited cases[] = {
      {static_cast<rlim_t>(picture_size - 1), picture},
      {static_cast<rlim_t>(second_size + (largest_size - second_size) / 2), largest}};
  for (const limited &c : cases) {
    const std::string out = dir.file("limited-" + c.fails);
    std::filesystem::create_directories(out);
    const tool_result r = run_with_file_limit(page_args(out), c.limit);
    EXPECT_EQ(r.status, 1) << c.fails;
    EXPECT_EQ(r.err, "ocrutil page: cannot write " + tool::in_quotes(out + "/" + c.fails) +
                         ": the file would pass the size limit for files\n");
    EXPECT_TRUE(listing(out).empty()) << c.fails;
  }
  // Folders the page made on the way to its own go again with its files.
  const std::string made = dir.file("made");
  const std::string nested = made + "/on/the/way";
  const tool_result r = run_with_file_limit(page_args(nested), cases[0].limit);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(made));
}
#endif

} // namespace
} // namespace ocrutil::test
