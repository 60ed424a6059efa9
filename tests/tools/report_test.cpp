// report_test.cpp - what report/ draws from a page's figures alone: the
// picture's annotations from the layout and the split record, and the
// report's sections that exist only where a truth was given.

#include <gtest/gtest.h>

#include "report/page_picture.hpp"
#include "report/text_report.hpp"

namespace ocrutil::test {
namespace {

bool same(tool::colour a, tool::colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(ToolReport, ThePictureDrawsTheLayoutThenEachWideBox) {
  tool::page_figures f;
  f.layout.lines.push_back({{10, 10, 200, 50}, {{10, 10, 40, 50}, {50, 10, 130, 50}}});
  tool::page_figures::split_figures::wide_box cut;
  cut.before = {50, 10, 130, 50};
  cut.cut = true;
  cut.at = 90;
  cut.kind = 24;
  tool::page_figures::split_figures::wide_box whole;
  whole.before = {140, 10, 200, 50};
  f.splits.boxes = {cut, whole};
  const std::vector<tool::annotation> a = tool::page_annotations(f);
  ASSERT_EQ(a.size(), 6u);
  EXPECT_TRUE(same(a[0].paint, tool::palette::line));
  EXPECT_TRUE(same(a[1].paint, tool::palette::character));
  EXPECT_TRUE(same(a[2].paint, tool::palette::character));
  // The cut box outlined thin, its cut drawn down the box in the colour of
  // its kind; the box kept whole outlined thick.
  EXPECT_TRUE(same(a[3].paint, tool::palette::touching));
  EXPECT_EQ(a[3].thickness, 1);
  EXPECT_EQ(a[4].what, tool::annotation::shape::line);
  EXPECT_TRUE(same(a[4].paint, tool::cut_colour(24)));
  EXPECT_EQ(a[4].where.x0, 90);
  EXPECT_EQ(a[4].where.y0, 10);
  EXPECT_EQ(a[4].where.y1, 50);
  EXPECT_TRUE(same(a[5].paint, tool::palette::touching));
  EXPECT_EQ(a[5].thickness, 2);
  EXPECT_EQ(a[5].where.x0, 140);
}

TEST(ToolReport, TheTruthsSectionsOnlyWithATruth) {
  tool::page_figures f;
  const std::string unscored = tool::text_report(f);
  EXPECT_EQ(unscored.find("character accuracy"), std::string::npos);
  EXPECT_EQ(unscored.find("== touching pairs against the truth"), std::string::npos);
  EXPECT_EQ(unscored.find("equal to the ground truth"), std::string::npos);
  f.scored = true;
  f.text.compared = true;
  const std::string scored = tool::text_report(f);
  EXPECT_NE(scored.find("character accuracy against the ground truth before"), std::string::npos);
  EXPECT_NE(scored.find("character accuracy against the ground truth after"), std::string::npos);
  EXPECT_NE(scored.find("\n== touching pairs against the truth\n"), std::string::npos);
  EXPECT_NE(scored.find("-- equal to the ground truth, blanks aside: no\n"), std::string::npos);
}

} // namespace
} // namespace ocrutil::test
