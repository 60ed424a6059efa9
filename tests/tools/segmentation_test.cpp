// segmentation_test.cpp - the tool's layout: the cells of a line (parts of
// one character joined, letters, marks and thin glyphs apart, touching
// characters one wide box, upright pairs in a column parted), the skew and
// the direction of a page, on drawn geometry (every build); then a table of
// hazards on pages render_page sets (native builds with FreeType and
// HarfBuzz, and the fonts; skipped elsewhere), each read against its truth,
// and the pages a layout could choke on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "image/cells.hpp"
#include "image/direction_decision.hpp"
#include "image/image_bank.hpp"
#include "image/page_skew.hpp"
#include "layout_scoring.hpp"
#include "ocrutil/profiles.h"
#include "support/scratch_dir.hpp"

namespace ocrutil::test {
namespace {

using tool::cell_char;
using tool::frame_box;

// --- Cells of drawn lines -------------------------------------------------

// A 12-point line at 300 dpi: characters 44 pixels a side, 50 apart.
constexpr double pitch = 50;
const tool::cell_measure measure{pitch, 44, 44};

// Pieces of one component each, by box (u0, u1, v0, v1).
std::vector<tool::cell_piece> pieces_of(const std::vector<frame_box> &boxes) {
  std::vector<tool::cell_piece> pieces;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    pieces.push_back({{{boxes[i], static_cast<int>(i)}}});
  return pieces;
}

// A full-size character in cell k of the line.
frame_box full(int k) { return {k * 50 + 3, k * 50 + 46, 0, 43}; }

// The characters as lists of the pieces they hold.
std::vector<std::vector<int>> groups(const std::vector<cell_char> &chars) {
  std::vector<std::vector<int>> out;
  for (const cell_char &c : chars)
    out.push_back(c.ids);
  return out;
}

TEST(ToolCells, TheHalvesOfACharacterJoinInARun) {
  // Cells 0, 1, 3, 4 hold one piece each; cell 2 holds the two halves of
  // 北, 4 pixels apart, each narrower than half a cell.
  const auto chars = tool::group_cells(
      pieces_of({full(0), full(1), {103, 120, 0, 43}, {125, 146, 1, 43}, full(3), full(4)}),
      measure, false);
  EXPECT_EQ(groups(chars), (std::vector<std::vector<int>>{{0}, {1}, {2, 3}, {4}, {5}}));
  EXPECT_EQ(chars[2].how, cell_char::kind::joined_full);
  EXPECT_FALSE(chars[2].guess);
}

TEST(ToolCells, LatinLettersThinDigitsAndACentredCommaStayApart) {
  // 這本書的 ISBN 是 1200，共 as Noto Serif TC sets it at 12 points: four
  // CJK cells, a space, four capitals (36 of the 45 high, 5 to 8 apart),
  // a space, a CJK character, a space, four digits, the comma in the
  // middle of its cell as Taiwan sets it, a CJK character.
  const auto chars = tool::group_cells(pieces_of({{2, 47, 0, 45},
                                                  {52, 96, 0, 45},
                                                  {102, 147, 0, 45},
                                                  {155, 196, 0, 45},
                                                  {215, 229, 6, 41},
                                                  {236, 258, 5, 42},
                                                  {264, 291, 6, 41},
                                                  {296, 331, 6, 41},
                                                  {348, 393, 1, 45},
                                                  {413, 429, 5, 41},
                                                  {436, 457, 5, 41},
                                                  {463, 485, 5, 42},
                                                  {491, 513, 5, 42},
                                                  {537, 543, 15, 28},
                                                  {569, 613, 1, 45}}),
                                       measure, false);
  std::vector<std::vector<int>> each;
  for (int i = 0; i < 15; ++i)
    each.push_back({i});
  EXPECT_EQ(groups(chars), each);
}

TEST(ToolCells, AMarkAfterANarrowCharacterIsACharacterOfItsOwn) {
  // 卜 (a stem and a dot) in cell 1 and the ideographic comma low in the
  // corner of cell 2, between full-size characters: the comma would fit
  // one cell with 卜, but stands in a cell of its own.
  const auto chars = tool::group_cells(
      pieces_of({full(0), {65, 74, 0, 43}, {78, 88, 14, 24}, {101, 111, 33, 43}, full(3)}), measure,
      false);
  EXPECT_EQ(groups(chars), (std::vector<std::vector<int>>{{0}, {1, 2}, {3}, {4}}));
}

TEST(ToolCells, TouchingCharactersAreOneBoxOfTwoCells) {
  // Cells 1 and 2 hold one component from 53 to 145: two characters
  // whose inks meet, for the split step to cut.
  const auto chars =
      tool::group_cells(pieces_of({full(0), {53, 145, 0, 43}, full(3)}), measure, false);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[1].how, cell_char::kind::wide);
  EXPECT_EQ(chars[1].cells, 2);
}

TEST(ToolCells, TwoUprightDigitsInAColumnAreTwoCharactersLeftFirst) {
  // A column (v is minus x): a full-size character, then one piece of
  // two parts side by side, each 36 high (digits, shorter than the 44 of
  // a full-size character) and level, "12" set upright in one cell.  The
  // left part (x 0..18, v -18..0) reads first.
  std::vector<tool::cell_piece> pieces = {{{{{3, 46, -43, 0}, 0}}},
                                          {{{{54, 89, -44, -26}, 1}, {{54, 89, -18, 0}, 2}}},
                                          {{{{103, 146, -43, 0}, 3}}}};
  const auto chars = tool::group_cells(pieces, measure, true);
  EXPECT_EQ(groups(chars), (std::vector<std::vector<int>>{{0}, {2}, {1}, {3}}));
  EXPECT_EQ(chars[1].how, cell_char::kind::upright);
  EXPECT_TRUE(chars[1].guess);
}

TEST(ToolCells, WithoutAPitchEveryPieceIsACharacter) {
  const auto chars =
      tool::group_cells(pieces_of({full(0), {53, 60, 0, 43}, {63, 90, 0, 43}}), {0, 0, 0}, false);
  EXPECT_EQ(groups(chars), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
  EXPECT_TRUE(tool::group_cells({}, measure, false).empty());
}

// --- Skew and direction of drawn pages -------------------------------------

constexpr double degree = std::numbers::pi / 180;

// Ten lines of thirty 44-pixel characters, 50 apart, lines 80 apart (in
// columns when down), turned by angle (radians, lines running down to the
// right when positive).
std::vector<tool::rect> text_block(double angle, bool down) {
  std::vector<tool::rect> boxes;
  for (int line = 0; line < 10; ++line)
    for (int k = 0; k < 30; ++k) {
      const double along = 200 + k * 50, across = 200 + line * 80;
      const double x = down ? 2000 - across : along, y = down ? along : across;
      // Turned about the origin by angle: the line's slope is tan(angle).
      const double tx = x * std::cos(angle) - y * std::sin(angle);
      const double ty = y * std::cos(angle) + x * std::sin(angle);
      const int cx = static_cast<int>(tx), cy = static_cast<int>(ty);
      boxes.push_back({cx - 22, cy - 22, cx + 21, cy + 21});
    }
  return boxes;
}

TEST(ToolPageSkew, OneDegreeIsMeasuredAsOneDegree) {
  for (const bool down : {false, true})
    for (const double deg : {1.0, -1.0, 0.0, 2.5}) {
      const double measured = tool::estimate_skew(text_block(deg * degree, down),
                                                  down ? tool::text_direction::vertical
                                                       : tool::text_direction::horizontal);
      EXPECT_NEAR(measured / degree, deg, 0.05) << (down ? "columns " : "lines ") << deg;
    }
  // Nothing to line up.
  EXPECT_EQ(tool::estimate_skew({}, tool::text_direction::horizontal), 0);
}

TEST(ToolPageSkew, SpecksAreOneOrTwoPixels) {
  tool::bitmap page(20, 10);
  page.set_ink(1, 1);                     // one pixel
  page.set_ink(5, 5), page.set_ink(6, 6); // two, touching at a corner
  for (int x = 10; x < 13; ++x)
    page.set_ink(x, 2); // three in a row: a mark
  int specks = 0;
  const auto kept = tool::drop_specks(page, {{1, 1, 1, 1}, {5, 5, 6, 6}, {10, 2, 12, 2}}, specks);
  EXPECT_EQ(specks, 2);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].x0, 10);
}

// img_profile as the pipeline runs it.
int run_profile(const tool::bitmap &page, BOX box, int direction, CUT_LIST *cuts, int threshold) {
  return img_profile(page.bits.data(), page.stride, box, direction, cuts, threshold, 0);
}

tool::bitmap draw(const std::vector<tool::rect> &boxes, int width, int height) {
  tool::bitmap page(width, height);
  for (const tool::rect &b : boxes)
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x)
        page.set_ink(x, y);
  return page;
}

TEST(ToolDirection, LinesAcrossColumnsDownOneLineAndNoInk) {
  using basis = tool::direction_decision::basis;
  struct row {
    const char *what;
    std::vector<tool::rect> boxes;
    tool::text_direction direction;
    basis why;
  };
  // Characters on a grid both ways: only the wider gaps between lines
  // than between characters tell the two apart.
  const std::vector<row> rows = {
      {"across", text_block(0.5 * degree, false), tool::text_direction::horizontal,
       basis::line_gaps},
      {"down", text_block(-0.5 * degree, true), tool::text_direction::vertical, basis::line_gaps},
      {"one line",
       {{100, 100, 143, 143}, {150, 100, 193, 143}, {200, 100, 243, 143}},
       tool::text_direction::horizontal,
       basis::shape},
      {"one column",
       {{100, 100, 143, 143}, {100, 150, 143, 193}, {100, 200, 143, 243}},
       tool::text_direction::vertical,
       basis::shape},
      {"no ink", {}, tool::text_direction::horizontal, basis::no_ink},
  };
  for (const row &r : rows) {
    const tool::bitmap page = draw(r.boxes, 2200, 2200);
    const tool::direction_decision d =
        tool::decide_direction(page, r.boxes, tool::direction_choice::automatic, run_profile);
    EXPECT_EQ(d.direction, r.direction) << r.what;
    EXPECT_EQ(d.why, r.why) << r.what;
  }
  // Asked, the direction is the caller's, with its skew.
  const auto boxes = text_block(1 * degree, false);
  const tool::direction_decision d = tool::decide_direction(
      draw(boxes, 2200, 2200), boxes, tool::direction_choice::vertical, run_profile);
  EXPECT_EQ(d.direction, tool::text_direction::vertical);
  EXPECT_EQ(d.why, basis::asked);
  EXPECT_FALSE(d.rows.measured);
}

// --- Hazards on rendered pages ----------------------------------------------

#ifdef OCRUTIL_LAYOUT_RENDER_PAGE
constexpr bool have_render_page = true;
const std::string render_page = OCRUTIL_LAYOUT_RENDER_PAGE;
#else
constexpr bool have_render_page = false;
const std::string render_page;
#endif
const std::string fonts = "/usr/share/fonts/";

// Renders text (UTF-8) into dir/name.pbm and .truth; false when the font
// is missing (the test skips).
bool render(const scratch_dir &dir, const std::string &name, const std::string &text,
            const std::vector<std::string> &options) {
  const std::string font = options[1].substr(0, options[1].find(':'));
  if (!std::filesystem::exists(font))
    return false;
  std::ofstream(dir.file(name + ".txt"), std::ios::binary) << text;
  std::string command = "'" + render_page + "' --in '" + dir.file(name + ".txt") + "' --image '" +
                        dir.file(name + ".pbm") + "' --truth '" + dir.file(name + ".truth") + "'";
  for (const std::string &o : options)
    command += " '" + o + "'";
  command += " 2>'" + dir.file("stderr") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << name;
  return true;
}

struct hazard {
  const char *name;
  const char *text;
  std::vector<std::string> options; // --font first
  int misses = 0;                   // characters it may miss, each a known limit named below
};

// Ordinary sentences, each with a hazard real pages have.
const std::vector<hazard> hazards = {
    {"characters of separate parts (uming)",
     "八月初，北風吹過小川，兆頭不好，\n二三人心裡發慌，只好回家。\n",
     {"--font", fonts + "truetype/arphic/uming.ttc:2", "--size", "14"}},
    {"characters of separate parts (Noto Sans)",
     "八月初，北風吹過小川，兆頭不好，\n二三人心裡發慌，只好回家。\n",
     {"--font", fonts + "opentype/noto/NotoSansCJK-Regular.ttc:3"}},
    {"Hangul whose jamo stand apart",
     "이 가게는 나의 단골이다.\n하루에 세 번 와도 좋다.\n",
     {"--font", fonts + "truetype/nanum/NanumGothic.ttf", "--script", "ko", "--size", "14"}},
    {"thin glyphs and corner punctuation",
     "這本書的 ISBN 是 1200，共 11 冊。\ni 和 j 不同 | 請記好，別忘了。\n",
     {"--font", fonts + "opentype/noto/NotoSerifCJK-Regular.ttc:3"}},
    {"proportional Latin",
     "他在 Penguin Classics 找到\n一本 Wi-Fi 手冊，價格 $12.50。\n",
     {"--font", fonts + "truetype/arphic/uming.ttc:2"}},
    {"kana with voicing marks and corner commas",
     "はい、わかりました。明日、駅で\n会いましょう。よろしく。\n",
     {"--font", fonts + "opentype/ipafont-mincho/ipam.ttf", "--script", "ja", "--size", "14"}},
    {"kana of a proportional font",
     "夏休みに、みんなで海へ行きました。\n楽しかったので、また来年も行きたいな。\n",
     {"--font", fonts + "opentype/ipafont-gothic/ipagp.ttf", "--script", "ja", "--size", "12"},
     // The two strokes of か stand apart, off any grid, and read as two.
     1},
    {"touching pairs",
     "這些{字相}連，要用{切割}找出\n邊界，{讀出}每一個字。\n",
     {"--font", fonts + "opentype/noto/NotoSerifCJK-Regular.ttc:3"}},
    {"a skew of one degree",
     "八月初，北風吹過小川，兆頭不好，\n二三人心裡發慌，只好回家。\n",
     {"--font", fonts + "opentype/noto/NotoSerifCJK-Regular.ttc:3", "--skew", "1"}},
    {"light noise",
     "他在 Penguin Classics 找到\n一本 Wi-Fi 手冊，價格 $12.50。\n",
     {"--font", fonts + "opentype/noto/NotoSansCJK-Regular.ttc:3", "--noise", "0.002", "--seed",
      "3"},
     // "Cl" of Classics, in step with the two letters before it as if they
     // were CJK characters, reads as one full-size character.
     1},
    {"a column with stacked parts, corner marks, upright digits and turned Latin",
     "二月に三人で川へ行った。\n水は冷たく、12時に帰った。\nLeica のカメラを持っていた。\n",
     {"--font", fonts + "opentype/noto/NotoSerifCJK-Regular.ttc:0", "--script", "ja",
      "--vertical"}},
};

std::string describe(const measure::layout_score &s, const measure::layout_truth &t) {
  std::string out;
  for (const auto *which : {&s.lost_chars, &s.doubled_chars, &s.out_of_turn_chars})
    for (int i : *which) {
      const auto &c = t.chars[static_cast<std::size_t>(i)];
      out += (which == &s.lost_chars      ? " lost "
              : which == &s.doubled_chars ? " doubled "
                                          : " out of turn ") +
             std::to_string(c.code) + " at " + std::to_string(c.box.x0) + "," +
             std::to_string(c.box.y0);
    }
  return out;
}

TEST(ToolLayoutHazards, EveryCharacterComesOutOnceInItsTurn) {
  if (!have_render_page)
    GTEST_SKIP() << "render_page is built on native builds with FreeType and HarfBuzz";
  const scratch_dir dir("layout");
  int pages = 0;
  for (const hazard &h : hazards) {
    if (!render(dir, "page", h.text, h.options))
      continue;
    ++pages;
    const measure::layout_truth truth = measure::read_layout_truth(dir.file("page.truth"));
    const measure::layout_run run = measure::run_layout(dir.file("page.pbm"));
    const measure::layout_score s = measure::score_layout(run.boxes, truth);
    EXPECT_GE(s.right, s.chars - h.misses) << h.name << ":" << describe(s, truth);
    EXPECT_EQ(s.extra, 0) << h.name;
    const auto &seg = run.figures.segmentation;
    EXPECT_EQ(seg.decision.direction == tool::text_direction::vertical ? "vertical" : "horizontal",
              truth.direction)
        << h.name;
    // Small pages: a few lines tell the skew less closely than a page.
    EXPECT_NEAR(seg.skew_degrees, truth.skew, 0.25) << h.name;
    // The tree went back whole.
    EXPECT_EQ(run.figures.release.after_close.allocations,
              run.figures.set_up.at_start.allocations + 2 * run.figures.release.dropped_cut_pairs)
        << h.name;
  }
  if (pages == 0)
    GTEST_SKIP() << "none of the fonts is installed";
}

// --- Pages a layout could choke on -------------------------------------------

TEST(ToolLayout, APageWithoutInkHasNoCharacters) {
  const scratch_dir dir("layout");
  tool::write_pbm(dir.file("blank.pbm"), tool::bitmap(300, 200));
  const measure::layout_run run = measure::run_layout(dir.file("blank.pbm"));
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_EQ(run.figures.segmentation.decision.why, tool::direction_decision::basis::no_ink);
  EXPECT_EQ(run.figures.layout.characters, 0);
}

TEST(ToolLayout, APageOfNoiseAloneHasNoCharacters) {
  // Specks of one and two pixels over the page, and nothing else.
  const scratch_dir dir("layout");
  tool::bitmap page(400, 300);
  for (int y = 3; y < 300; y += 17)
    for (int x = (y * 7) % 23; x < 399; x += 29) {
      page.set_ink(x, y);
      if (x % 2 == 0)
        page.set_ink(x + 1, y);
    }
  tool::write_pbm(dir.file("noise.pbm"), page);
  const measure::layout_run run = measure::run_layout(dir.file("noise.pbm"));
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_GT(run.figures.segmentation.specks, 100);
}

TEST(ToolLayout, APageOfOneCharacter) {
  if (!have_render_page)
    GTEST_SKIP() << "render_page is built on native builds with FreeType and HarfBuzz";
  const scratch_dir dir("layout");
  if (!render(dir, "one", "北\n", {"--font", fonts + "opentype/noto/NotoSerifCJK-Regular.ttc:3"}))
    GTEST_SKIP() << "Noto Serif CJK is not installed";
  const measure::layout_truth truth = measure::read_layout_truth(dir.file("one.truth"));
  const measure::layout_run run = measure::run_layout(dir.file("one.pbm"));
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(measure::score_layout(run.boxes, truth).right, 1);
}

TEST(ToolLayout, APageWhoseEveryCharacterTouchesItsNeighbour) {
  // Each line struck through: one component a line, every character
  // touching the next.  A line is a box of many cells, named among
  // the figures' wide boxes, which the split step cuts (with the width the
  // statistics measured on the few marks apart, so not where the
  // characters meet); the run ends, with the tree given back, and no box
  // leaves its line.
  if (!have_render_page)
    GTEST_SKIP() << "render_page is built on native builds with FreeType and HarfBuzz";
  const scratch_dir dir("layout");
  if (!render(dir, "struck", "文字辨識系統在一九九五年\n開始使用，這一頁是範例。\n",
              {"--font", fonts + "opentype/noto/NotoSerifCJK-Regular.ttc:3"}))
    GTEST_SKIP() << "Noto Serif CJK is not installed";
  tool::bitmap page = tool::read_pbm(dir.file("struck.pbm"));
  const measure::layout_truth truth = measure::read_layout_truth(dir.file("struck.truth"));
  std::vector<tool::rect> lines(2, {page.width, page.height, 0, 0});
  for (const auto &c : truth.chars) {
    tool::rect &l = lines[static_cast<std::size_t>(c.line - 1)];
    l = {std::min(l.x0, c.box.x0), std::min(l.y0, c.box.y0), std::max(l.x1, c.box.x1),
         std::max(l.y1, c.box.y1)};
  }
  for (const tool::rect &l : lines)
    for (int y = (l.y0 + l.y1) / 2 - 1; y <= (l.y0 + l.y1) / 2 + 1; ++y)
      for (int x = l.x0; x <= l.x1; ++x)
        page.set_ink(x, y);
  tool::write_pbm(dir.file("struck.pbm"), page);
  const measure::layout_run run = measure::run_layout(dir.file("struck.pbm"));
  EXPECT_GE(run.figures.segmentation.cells.wide, 1);
  EXPECT_FALSE(run.figures.splits.boxes.empty());
  for (const tool::rect &b : run.boxes)
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const tool::rect &l) {
                              return b.x0 >= l.x0 && b.x1 <= l.x1 && b.y0 >= l.y0 && b.y1 <= l.y1;
                            }))
        << b.x0 << "," << b.y0;
  EXPECT_EQ(run.figures.release.after_close.allocations,
            run.figures.set_up.at_start.allocations + 2 * run.figures.release.dropped_cut_pairs);
}

} // namespace
} // namespace ocrutil::test
