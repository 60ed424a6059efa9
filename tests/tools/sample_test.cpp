// sample_test.cpp - the page's life on the demo's sample, rendered at
// build time by render_page (native builds with FreeType and a CJK font;
// skipped elsewhere).  Checked by invariants, not pixels: every touching
// pair of the truth split within 3 pixels of the column between its inks,
// the characters read back equal to the truth, the tree back in the pools
// and the tallies where the library's rules put them.  Read by Tesseract
// (where the build has it and its data is installed), the accuracy against
// the truth stays above a measured floor.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/tool_error.hpp"
#include "in_process_page.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

#ifdef OCRUTIL_SAMPLE_DIR
const std::string sample_dir = OCRUTIL_SAMPLE_DIR;
#else
const std::string sample_dir;
#endif

TEST(ToolSample, TouchingPairsSplitAndTheTextComesBack) {
  if (sample_dir.empty())
    GTEST_SKIP() << "the sample is rendered on native builds with FreeType and a CJK font";
  const tool::page_figures f = run_page_life(sample_dir + "page.pbm", sample_dir + "page.truth");
  const tool::page_truth truth = tool::read_truth(sample_dir + "page.truth");
  const auto pairs = static_cast<std::size_t>(
      std::count_if(truth.chars.begin(), truth.chars.end(),
                    [](const tool::truth_char &c) { return c.boundary >= 0; }));
  ASSERT_GE(pairs, 3u);

  // Each pair cut within the tolerance of the column between its inks.
  ASSERT_EQ(f.pairs.pairs.size(), pairs);
  EXPECT_EQ(f.pairs.tolerance, 3);
  for (const auto &p : f.pairs.pairs) {
    EXPECT_TRUE(p.cut) << "line " << p.line << " " << p.names;
    EXPECT_LE(p.off, 3) << "line " << p.line << " " << p.names;
  }
  // The touching pairs were the only boxes too wide, and every one was cut.
  EXPECT_EQ(f.splits.boxes.size(), pairs);
  EXPECT_EQ(f.splits.cuts(), static_cast<int>(pairs));
  EXPECT_TRUE(f.text.equal_blanks_aside) << f.text.utf8;
  EXPECT_EQ(f.merge.lines, 6);
  EXPECT_EQ(f.merge.direction, 1);
  EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
}

// The sample read by Tesseract (chi_tra+eng, one character a box): 86 of
// its 102 characters right when this was written (84.3 %; the misses are
// the full-width comma and full stop, the colon read half-width, a few
// Latin letters).  The floor leaves room for other Tesseract versions.
constexpr double tesseract_floor = 0.75;

// The figures of a run read by Tesseract, or nullopt (and a skip) where
// its data is not installed.
std::optional<tool::page_figures> read_with_tesseract(const std::string &image,
                                                      const std::optional<std::string> &truth) {
  try {
    return run_page_life(image, truth, "tesseract");
  } catch (const tool::tool_error &e) {
    if (std::string(e.what()).find("cannot load Tesseract's data") == std::string::npos)
      throw;
    return std::nullopt;
  }
}

TEST(ToolSample, TesseractReadsMostOfThePage) {
#ifndef OCRUTIL_TOOL_TESSERACT
  GTEST_SKIP() << "this build has no Tesseract";
#endif
  if (sample_dir.empty())
    GTEST_SKIP() << "the sample is rendered on native builds with FreeType and a CJK font";
  const auto f = read_with_tesseract(sample_dir + "page.pbm", sample_dir + "page.truth");
  if (!f)
    GTEST_SKIP() << "Tesseract's data is not installed";
  EXPECT_EQ(f->recognition.recogniser, "tesseract");
  ASSERT_GT(f->before_filters.total, 90);
  EXPECT_EQ(f->after_filters.total, f->before_filters.total);
  EXPECT_GE(f->before_filters.right, tesseract_floor * f->before_filters.total);
  EXPECT_GE(f->after_filters.right, tesseract_floor * f->after_filters.total);
  // The page is still released whole.
  EXPECT_EQ(f->release.after_close, expected_final_tallies(*f));
  EXPECT_GT(f->time.recogniser.count(), 0);
}

// Without a truth Tesseract's reading has nothing to be scored against.
TEST(ToolSample, TesseractWithoutTruthGivesNoAccuracy) {
#ifndef OCRUTIL_TOOL_TESSERACT
  GTEST_SKIP() << "this build has no Tesseract";
#endif
  const auto f = read_with_tesseract(tool_fixture("small_page.pbm"), std::nullopt);
  if (!f)
    GTEST_SKIP() << "Tesseract's data is not installed";
  EXPECT_GT(f->recognition.read, 0);
  EXPECT_FALSE(f->scored);
  EXPECT_FALSE(f->text.compared);
  EXPECT_TRUE(f->pairs.pairs.empty());
  EXPECT_EQ(f->release.after_close, expected_final_tallies(*f));
}

} // namespace
} // namespace ocrutil::test
