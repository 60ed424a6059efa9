// sample_test.cpp - `ocrutil page` on the demo's sample, rendered at build
// time by render_page (native builds with FreeType and a CJK font; skipped
// elsewhere).  Checked by invariants, not pixels: every touching pair of
// the truth split within 3 pixels of the column between its inks, the
// characters read back equal to the truth, the tree back in the pools and
// the tallies where the library's rules put them.  Read by Tesseract
// (where the build has it and its data is installed), the report's
// accuracy against the truth stays above a measured floor.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <utility>

#include "page_report.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

#ifdef OCRUTIL_SAMPLE_DIR
const std::string sample_dir = OCRUTIL_SAMPLE_DIR;
#else
const std::string sample_dir;
#endif

// The truth's touching pairs: the lines whose boundary column is given.
int truth_pairs(const std::string &truth) {
  std::istringstream in(truth);
  int pairs = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind, boundary;
    for (int i = 0; i < 8 && fields >> boundary; ++i)
      if (i == 0)
        kind = boundary;
    if (kind == "char" && boundary != "-")
      ++pairs;
  }
  return pairs;
}

TEST(ToolSample, TouchingPairsSplitAndTheTextComesBack) {
  if (sample_dir.empty())
    GTEST_SKIP() << "the sample is rendered on native builds with FreeType and a CJK font";
  scratch_dir dir("tool-sample");
  const tool_result r = run_tool({"page", sample_dir + "page.pbm", "--truth",
                                  sample_dir + "page.truth", "--out", dir.prefix() + "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = read_text(dir.file("out/report.txt"));
  const int pairs = truth_pairs(read_text(sample_dir + "page.truth"));
  ASSERT_GE(pairs, 3);

  // Each pair's line: its cut and how far off it lies.
  const std::regex pair_line(R"(boundary at x (\d+), cut at x (\d+) \((\d+) px off\))");
  int checked = 0;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), pair_line);
       it != std::sregex_iterator(); ++it, ++checked) {
    const int boundary = std::stoi((*it)[1]), cut = std::stoi((*it)[2]);
    EXPECT_LE(std::abs(cut - boundary), 3) << it->str();
  }
  EXPECT_EQ(checked, pairs) << report;
  EXPECT_EQ(report.find("not split"), std::string::npos);
  EXPECT_NE(report.find("touching pairs split within 3 px of their boundary: " +
                        std::to_string(pairs) + " of " + std::to_string(pairs)),
            std::string::npos);
  EXPECT_NE(report.find("-- equal to the ground truth, blanks aside: yes"), std::string::npos)
      << report;
  // The touching pairs were the only boxes too wide, and every one was cut.
  EXPECT_NE(report.find(std::to_string(pairs) + " boxes too wide, " + std::to_string(pairs) +
                        " cuts made, 0 kept whole"),
            std::string::npos);
  EXPECT_NE(report.find("merge_subblocks\n1: one block, one sub-block of 6 lines, attribute 5 = 1"),
            std::string::npos);
  EXPECT_NE(report.find(final_tallies(report)), std::string::npos) << report;
  EXPECT_NE(report.find("Tesseract: Tesseract (word 3)"), std::string::npos);
}

// The accuracy line of a report: right and total, or -1, -1 when missing.
std::pair<int, int> accuracy(const std::string &report, const std::string &when) {
  const std::string key =
      "character accuracy against the ground truth " + when + " the result filters: ";
  const std::size_t at = report.find(key);
  int right = -1, total = -1;
  if (at == std::string::npos ||
      std::sscanf(report.c_str() + at + key.size(), "%d of %d", &right, &total) != 2)
    return {-1, -1};
  return {right, total};
}

// The sample read by Tesseract (chi_tra+eng, one character a box): 86 of
// its 102 characters right when this was written (84.3 %; the misses are
// the full-width comma and full stop, the colon read half-width, a few
// Latin letters).  The floor leaves room for other Tesseract versions.
constexpr double tesseract_floor = 0.75;

TEST(ToolSample, TesseractReadsMostOfThePage) {
#ifndef OCRUTIL_TOOL_TESSERACT
  GTEST_SKIP() << "this build has no Tesseract";
#endif
  if (sample_dir.empty())
    GTEST_SKIP() << "the sample is rendered on native builds with FreeType and a CJK font";
  scratch_dir dir("tool-sample-tesseract");
  const tool_result r =
      run_tool({"page", sample_dir + "page.pbm", "--recognize", "tesseract", "--truth",
                sample_dir + "page.truth", "--out", dir.prefix() + "out"});
  if (r.status != 0 && r.err.find("cannot load Tesseract's data") != std::string::npos)
    GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = read_text(dir.file("out/report.txt"));
  const auto [before_right, before_total] = accuracy(report, "before");
  const auto [after_right, after_total] = accuracy(report, "after");
  ASSERT_GT(before_total, 90) << report;
  EXPECT_EQ(after_total, before_total);
  EXPECT_GE(before_right, tesseract_floor * before_total) << report;
  EXPECT_GE(after_right, tesseract_floor * after_total) << report;
  // The page is still released whole.
  EXPECT_NE(report.find("== recognition (Tesseract "), std::string::npos);
  EXPECT_NE(report.find(final_tallies(report)), std::string::npos) << report;
  EXPECT_NE(report.find(" ms, the recogniser "), std::string::npos);
}

// Without a truth Tesseract's reading has nothing to be scored against:
// the report leaves the accuracy out.
TEST(ToolSample, TesseractWithoutTruthGivesNoAccuracy) {
#ifndef OCRUTIL_TOOL_TESSERACT
  GTEST_SKIP() << "this build has no Tesseract";
#endif
  scratch_dir dir("tool-page-tesseract");
  const tool_result r = run_tool({"page", tool_fixture("small_page.pbm"), "--recognize",
                                  "tesseract", "--out", dir.prefix() + "out"});
  if (r.status != 0 && r.err.find("cannot load Tesseract's data") != std::string::npos)
    GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = read_text(dir.file("out/report.txt"));
  EXPECT_NE(report.find("== recognition (Tesseract "), std::string::npos) << report;
  EXPECT_EQ(report.find("character accuracy"), std::string::npos) << report;
  EXPECT_EQ(report.find("touching pairs against the truth"), std::string::npos);
  EXPECT_NE(report.find(final_tallies(report)), std::string::npos) << report;
}

} // namespace
} // namespace ocrutil::test
