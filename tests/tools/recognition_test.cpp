// recognition_test.cpp - Tesseract as the page's recogniser (native builds
// with Tesseract and its data; skipped elsewhere): the accuracy of whole
// pages read line by line held above measured floors, the box reader kept
// beside it, and a column read down the page with the vertical packs, its
// symbols' boxes turned back onto the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "cli/tool_error.hpp"
#include "in_process_page.hpp"
#include "pipeline/recognisers/recogniser.hpp"
#include "scoring.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

bool data_missing(const tool::tool_error &e) {
  return std::string(e.what()).find("cannot load Tesseract's data") != std::string::npos;
}

// The figures of a page and its truth (the stem less .pbm and .truth).
std::optional<tool::page_figures> read_page(const std::string &stem, const std::string &how) {
  return read_with_tesseract(stem + ".pbm", stem + ".truth", how);
}

struct floor_case {
  std::string stem; // the page and its truth, less .pbm and .truth
  // Measured when this was written (Tesseract 5.3.0, the scripts' default
  // languages), strict and normalised after every correction: the small
  // page 100 and 100; the samples tc 98.7 and 98.9, sc 99.4 and 99.4, ja
  // (down the page, jpn_vert) 94.8 and 94.8, ko 94.7 and 94.7.  The floors
  // leave room for other Tesseract versions.
  double strict, normalised;
};

TEST(ToolRecognition, WholePagesReadAboveTheirFloors) {
  std::vector<floor_case> cases = {{tool_fixture("small_page"), 0.95, 0.95}};
  if (!samples_dir.empty())
    for (const floor_case &c :
         {floor_case{"tc-horizontal", 0.95, 0.95}, floor_case{"sc-horizontal", 0.95, 0.95},
          floor_case{"ja-vertical", 0.90, 0.90}, floor_case{"ko-horizontal", 0.90, 0.90}})
      cases.push_back({samples_dir + c.stem + "/page", c.strict, c.normalised});
  for (const floor_case &c : cases) {
    const std::optional<tool::page_figures> f = read_page(c.stem, "tesseract");
    if (!f)
      GTEST_SKIP() << "no Tesseract or no data for " << c.stem;
    const auto &stages = f->reading.corrections.stages;
    ASSERT_FALSE(stages.empty());
    EXPECT_GE(stages.back().score.strict(), c.strict) << c.stem;
    EXPECT_GE(stages.back().score.normalised(), c.normalised) << c.stem;
    EXPECT_EQ(f->reading.mapping.lines, static_cast<int>(f->layout.lines.size())) << c.stem;
    EXPECT_EQ(f->release.after_close, expected_final_tallies(*f)) << c.stem;
  }
}

TEST(ToolRecognition, TheWidthsMakeTheStrictAccuracyOfAChinesePage) {
  // Tesseract gives half-width commas and colons between Chinese
  // characters: on the Traditional Chinese sample 93.3 % strict before the
  // widths, 98.7 % after (measured); at least 2 points.
  if (samples_dir.empty())
    GTEST_SKIP() << "the samples are rendered on native builds with FreeType and CJK fonts";
  const std::optional<tool::page_figures> f =
      read_page(samples_dir + "tc-horizontal/page", "tesseract");
  if (!f)
    GTEST_SKIP() << "no Tesseract or no chi_tra data";
  const auto &stages = f->reading.corrections.stages;
  const auto widths = std::find_if(stages.begin(), stages.end(), [](const auto &s) {
    return s.name.find("full-width") != std::string::npos;
  });
  ASSERT_TRUE(widths != stages.end() && widths != stages.begin());
  const auto &before = *(widths - 1), &after = *widths;
  EXPECT_GE(after.score.strict(), before.score.strict() + 0.02);
  EXPECT_EQ(after.score.normalised_errors, before.score.normalised_errors);
}

TEST(ToolRecognition, TheBoxReaderReadsEveryBoxAlone) {
  const std::optional<tool::page_figures> f =
      read_page(tool_fixture("small_page"), "tesseract-char");
  if (!f)
    GTEST_SKIP() << "no Tesseract or no chi_tra data";
  EXPECT_EQ(f->recognition.recogniser, "tesseract-char");
  EXPECT_EQ(f->recognition.calls, 14);
  EXPECT_EQ(f->reading.mapping.lines, 0);
  EXPECT_GT(f->recognition.read, 7);
}

// A column of the Japanese sample as the page gives it to the recogniser
// (the ink inside its box, 8 pixels of paper round it).
tool::line_image sample_column(const tool::bitmap &page, const tool::rect &column) {
  tool::line_image line;
  line.box = column;
  line.vertical = true;
  line.x0 = column.x0 - 8, line.y0 = column.y0 - 8;
  line.pixels = tool::bitmap(column.x1 - column.x0 + 17, column.y1 - column.y0 + 17);
  for (int y = column.y0; y <= column.y1; ++y)
    for (int x = column.x0; x <= column.x1; ++x)
      if (page.ink(x, y))
        line.pixels.set_ink(x - line.x0, y - line.y0);
  return line;
}

// The symbols Tesseract reads on a column of the Japanese sample, or
// nothing where this build or its data cannot.
std::optional<std::vector<tool::symbol>> read_sample_column(const tool::line_image &line) {
#ifndef OCRUTIL_TOOL_TESSERACT
  return std::nullopt;
#endif
  tool::recogniser_options options;
  // The script's default languages: jpn, and jpn_vert down the page.
  options.script = tool::page_script::ja;
  options.vertical = true;
  try {
    return tool::make_recogniser("tesseract", options)->read_line(line);
  } catch (const tool::tool_error &e) {
    if (!data_missing(e))
      throw;
    return std::nullopt;
  }
}

TEST(ToolRecognition, AColumnIsReadDownThePageWithItsBoxesOnIt) {
  if (samples_dir.empty())
    GTEST_SKIP() << "the samples are rendered on native builds with FreeType and CJK fonts";
  // The first column of the Japanese sample, right of the page (its truth's
  // line 1): 22 characters, the first of them an indent (a full-width
  // space).
  const tool::bitmap page = tool::read_image(samples_dir + "ja-vertical/page.pbm");
  const tool::rect column{1460, 100, 1509, 1249};
  const std::optional<std::vector<tool::symbol>> read =
      read_sample_column(sample_column(page, column));
  if (!read)
    GTEST_SKIP() << "no Tesseract or no jpn and jpn_vert data";
  const std::vector<tool::symbol> &symbols = *read;
  // The column's text, from the sample's own: its first line.
  const std::string text =
      read_text(std::string(OCRUTIL_SOURCE_DIR) + "/data/sample/ja-vertical.txt");
  std::string got_text;
  for (const tool::symbol &s : symbols)
    got_text += s.text;
  const std::u32string want = accuracy::prepare(
      accuracy::decode_utf8(text.substr(0, text.find('\n'))), accuracy::form::strict);
  const std::u32string got =
      accuracy::prepare(accuracy::decode_utf8(got_text), accuracy::form::strict);
  // Measured: every character right.
  EXPECT_GE(accuracy::character_accuracy(accuracy::edit_distance(want, got), want.size()), 0.85)
      << got_text;
  // Each box within the column and below the one before, give or take.
  int last = column.y0 - 1;
  int in_order = 0;
  for (const tool::symbol &s : symbols) {
    EXPECT_GE(s.box.x1, column.x0 - 8) << s.text;
    EXPECT_LE(s.box.x0, column.x1 + 8) << s.text;
    EXPECT_GE(s.box.y0, column.y0 - 8) << s.text;
    EXPECT_LE(s.box.y1, column.y1 + 8) << s.text;
    in_order += s.box.y0 > last;
    last = s.box.y0;
  }
  EXPECT_GE(in_order, static_cast<int>(symbols.size()) - 1);
}

TEST(ToolRecognition, ALatinWordSidewaysInAColumnIsReadAsLatin) {
  if (samples_dir.empty())
    GTEST_SKIP() << "the samples are rendered on native builds with FreeType and CJK fonts";
  // The eighth column of the Japanese sample (its truth's line 8) opens
  // with "Leica" turned with the column, its letters 36 pixels across a
  // column of 50 (the vertical pack alone reads it as "mの]oe": measured).
  const tool::bitmap page = tool::read_image(samples_dir + "ja-vertical/page.pbm");
  tool::line_image line = sample_column(page, {865, 100, 914, 1242});
  line.char_across = 44;
  // Its narrow letters, a character either side, along the image.
  line.latin_spans = {{0, 8 + 5 * 36 + 44}};
  const std::optional<std::vector<tool::symbol>> read = read_sample_column(line);
  if (!read)
    GTEST_SKIP() << "no Tesseract or no jpn, jpn_vert and eng data";
  std::string text;
  for (const tool::symbol &s : *read)
    text += s.text;
  EXPECT_NE(text.find("Leica"), std::string::npos) << text;
  // The column's Japanese after it is read too: の中古カメラ.
  EXPECT_NE(text.find("\u306e\u4e2d\u53e4"), std::string::npos) << text;
}

} // namespace
} // namespace ocrutil::test
