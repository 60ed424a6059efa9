// sample_test.cpp - the page's life on the four samples, rendered at build
// time by render_page (native builds with FreeType, HarfBuzz and the fonts;
// skipped elsewhere), whole: the tool's own layout, then the library.
// Checked by invariants and floors, not pixels: the script from the truth,
// the direction decided from the image, each sample's characters read
// right with the truth above a measured floor, every touching pair of the
// truth reported, the tree back in the pools and the tallies where the
// library's rules put them.  Read by Tesseract (where the build has it and
// its data is installed), the accuracy against the truth stays above a
// floor of its own.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/tool_error.hpp"
#include "in_process_page.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

struct sample {
  const char *name, *script;
  bool vertical;
  // Floors of the share read right (before the blanks and the widths),
  // with the truth and with Tesseract reading lines in the script's
  // default languages.  When this was written: truth 98.7, 98.0, 99.5,
  // 98.3 %; Tesseract 93.0, 98.9, 93.0, 94.9 %.  The floors leave room for
  // other Tesseract versions, and the truth's rise with the layout.
  double truth_floor, tesseract_floor;
  const char *languages; // Tesseract's default for the script and the direction
};

const sample samples[] = {
    {"tc-horizontal", "tc", false, 0.97, 0.88, "chi_tra"},
    {"sc-horizontal", "sc", false, 0.97, 0.92, "chi_sim"},
    {"ja-vertical", "ja", true, 0.97, 0.88, "jpn_vert"},
    {"ko-horizontal", "ko", false, 0.97, 0.90, "kor"},
};

std::string page_of(const sample &s) { return samples_dir + s.name + "/page.pbm"; }
std::string truth_of(const sample &s) { return samples_dir + s.name + "/page.truth"; }

TEST(ToolSample, EverySampleReadsBackWithTheTruth) {
  if (samples_dir.empty())
    GTEST_SKIP() << "the samples are rendered on native builds with FreeType, HarfBuzz and fonts";
  for (const sample &s : samples) {
    SCOPED_TRACE(s.name);
    const tool::page_figures f = run_page_life(page_of(s), truth_of(s));
    const tool::page_truth truth = tool::read_truth(truth_of(s));
    EXPECT_EQ(f.script.name, s.script);
    EXPECT_EQ(f.script.direction.vertical, s.vertical);
    EXPECT_EQ(f.merge.direction, s.vertical ? 2 : 1);
    // The script's Class II list, in the page's own encoding.
    EXPECT_GT(f.set_up.class_ii_codes, 500);
    EXPECT_EQ(f.set_up.class_ii_filter, 1);
    ASSERT_TRUE(f.scored);
    EXPECT_EQ(f.after_filters.total,
              std::count_if(truth.chars.begin(), truth.chars.end(),
                            [](const tool::truth_char &c) { return !c.blank; }));
    EXPECT_GE(f.after_filters.right, s.truth_floor * f.after_filters.total);
    // Each sample sets three pairs touching; each is reported.
    EXPECT_EQ(f.pairs.pairs.size(), 3u);
    EXPECT_FALSE(f.text.utf8.empty());
    EXPECT_EQ(f.release.nodes, f.taken.total());
    EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
  }
}

TEST(ToolSample, TesseractReadsMostOfEverySample) {
#ifndef OCRUTIL_TOOL_TESSERACT
  GTEST_SKIP() << "this build has no Tesseract";
#endif
  if (samples_dir.empty())
    GTEST_SKIP() << "the samples are rendered on native builds with FreeType, HarfBuzz and fonts";
  for (const sample &s : samples) {
    SCOPED_TRACE(s.name);
    const auto f = read_with_tesseract(page_of(s), truth_of(s));
    if (!f)
      GTEST_SKIP() << "Tesseract's data is not installed";
    EXPECT_EQ(f->recognition.recogniser, "tesseract");
    EXPECT_FALSE(f->script.languages_given);
    EXPECT_EQ(f->script.languages, s.languages);
    ASSERT_GT(f->before_filters.total, 300);
    EXPECT_GE(f->after_filters.right, s.tesseract_floor * f->after_filters.total);
    // The page is still released whole.
    EXPECT_EQ(f->release.after_close, expected_final_tallies(*f));
    EXPECT_GT(f->time.recogniser.count(), 0);
  }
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
