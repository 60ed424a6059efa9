// render_page_test.cpp - render_page as a program: its refusals (one line,
// exit 1, nothing written, a file already there left alone), the truth
// of horizontal and vertical pages against their images (codes in the
// page's encoding, boxes tight on ink, columns right to left, vertical
// forms, turned and upright Latin, touching pairs), proportional and
// kerned Latin, size and resolution, the direction of skew, and noise
// and the scanner's marks drawn from their seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render_run.hpp"

namespace ocrutil::test {
namespace {

#ifndef OCRUTIL_TEST_FONT_SERIF // Noto Serif CJK: faces 0 JP, 3 TC
#define OCRUTIL_TEST_FONT_SERIF ""
#endif
#ifndef OCRUTIL_TEST_FONT_UMING // AR PL UMing: no Hangul
#define OCRUTIL_TEST_FONT_UMING ""
#endif
const std::string serif = OCRUTIL_TEST_FONT_SERIF;
const std::string uming = OCRUTIL_TEST_FONT_UMING;

struct ink_box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double cx() const { return (x0 + x1) / 2.0; }
  double cy() const { return (y0 + y1) / 2.0; }
};

struct truth_item {
  std::string kind; // char or blank
  int line = 0;
  unsigned code = 0;
  ink_box box;
  std::string boundary;
};

struct page_truth {
  int width = 0, height = 0, dpi = 0;
  std::string script, encoding, direction, skew;
  std::vector<ink_box> lines;
  std::vector<truth_item> items;
  std::vector<truth_item> chars() const {
    std::vector<truth_item> out;
    std::copy_if(items.begin(), items.end(), std::back_inserter(out),
                 [](const truth_item &i) { return i.kind == "char"; });
    return out;
  }
  std::vector<unsigned> codes() const {
    std::vector<unsigned> out;
    for (const truth_item &i : items)
      out.push_back(i.code);
    return out;
  }
};

ink_box box_at(const truth_record &r, std::size_t first) {
  return {std::stoi(r[first]), std::stoi(r[first + 1]), std::stoi(r[first + 2]),
          std::stoi(r[first + 3])};
}

page_truth parse_truth(const std::vector<truth_record> &records) {
  page_truth t;
  for (const truth_record &r : records) {
    if (r[0] == "page" && r.size() == 4)
      t.width = std::stoi(r[1]), t.height = std::stoi(r[2]), t.dpi = std::stoi(r[3]);
    else if (r[0] == "script" || r[0] == "encoding" || r[0] == "direction" || r[0] == "skew")
      (r[0] == "script"     ? t.script
       : r[0] == "encoding" ? t.encoding
       : r[0] == "skew"     ? t.skew
                            : t.direction) = r.at(1);
    else if (r[0] == "line" && r.size() == 6)
      t.lines.push_back(box_at(r, 2));
    else if ((r[0] == "char" && r.size() == 8) || (r[0] == "blank" && r.size() == 7))
      t.items.push_back({r[0], std::stoi(r[1]),
                         static_cast<unsigned>(std::stoul(r[2], nullptr, 16)), box_at(r, 3),
                         r[0] == "char" ? r[7] : ""});
    else
      ADD_FAILURE() << "unknown record " << r[0];
  }
  return t;
}

class RenderPage : public ::testing::Test {
protected:
  void SetUp() override {
    if (!have_render_page)
      GTEST_SKIP() << "render_page is built natively with FreeType and HarfBuzz";
    if (serif.empty() || uming.empty())
      GTEST_SKIP() << "the tests' fonts (fonts-noto-cjk, fonts-arphic-uming) are not installed";
  }

  // Renders `text` with these options into page.pbm and page.truth.
  render_result render(const std::string &text, std::vector<std::string> options,
                       const std::string &name = "page") {
    write_text(dir.file(name + ".txt"), text);
    options.insert(options.end(), {"--in", dir.file(name + ".txt"), "--image", image(name),
                                   "--truth", truth_path(name)});
    return run_render_page(options, dir);
  }
  page_truth rendered(const std::string &text, const std::vector<std::string> &options,
                      const std::string &name = "page") {
    const render_result r = render(text, options, name);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return parse_truth(read_records(truth_path(name)));
  }
  std::string image(const std::string &name = "page") const { return dir.file(name + ".pbm"); }
  std::string truth_path(const std::string &name = "page") const {
    return dir.file(name + ".truth");
  }
  // The temporary files left in the folder (none, after any run).
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.prefix()))
      if (entry.path().extension() == ".tmp")
        names.push_back(entry.path().filename().string());
    return names;
  }

  scratch_dir dir{"render-page"};
};

// Every char's box lies on the page and is tight: each of its four edges
// holds ink.
void expect_tight_boxes(const page_truth &t, const page_bits &page) {
  ASSERT_EQ(t.width, page.width);
  ASSERT_EQ(t.height, page.height);
  for (const truth_item &c : t.chars()) {
    const ink_box &b = c.box;
    ASSERT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x0 <= b.x1 && b.y0 <= b.y1 && b.x1 < page.width &&
                b.y1 < page.height)
        << std::hex << c.code;
    bool top = false, bottom = false, left = false, right = false;
    for (int x = b.x0; x <= b.x1; ++x)
      top |= page.ink(x, b.y0), bottom |= page.ink(x, b.y1);
    for (int y = b.y0; y <= b.y1; ++y)
      left |= page.ink(b.x0, y), right |= page.ink(b.x1, y);
    EXPECT_TRUE(top && bottom && left && right) << std::hex << c.code;
  }
}

const std::string trip = "昨天在機場的 AVIS 櫃檯租車，\n三天一共開了 420 公里。\n";

TEST_F(RenderPage, HorizontalTruthHoldsTheCodesAndTheInk) {
  const page_truth t = rendered(trip, {"--font", serif + ":3", "--script", "tc"});
  EXPECT_EQ(t.dpi, 300);
  EXPECT_EQ(t.script, "tc");
  EXPECT_EQ(t.encoding, "big5");
  EXPECT_EQ(t.direction, "horizontal");
  EXPECT_EQ(t.skew, "0");
  // BIG5 codes (the letters and digits as their bytes, blanks 20).
  const std::vector<unsigned> codes{0xAC51, 0xA4D1, 0xA662, 0xBEF7, 0xB3F5, 0xAABA, 0x20,   0x41,
                                    0x56,   0x49,   0x53,   0x20,   0xC264, 0xC269, 0xAFB2, 0xA8AE,
                                    0xA141, 0xA454, 0xA4D1, 0xA440, 0xA640, 0xB67D, 0xA446, 0x20,
                                    0x34,   0x32,   0x30,   0x20,   0xA4BD, 0xA8BD, 0xA143};
  EXPECT_EQ(t.codes(), codes);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_LT(t.lines[0].y1, t.lines[1].y0);
  // Reading order: across each line; a blank stands between its
  // neighbours; every character sits in its line.
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    const truth_item &c = t.items[i];
    EXPECT_EQ(c.line, i < 17 ? 1 : 2);
    EXPECT_EQ(c.kind, c.code == 0x20 ? "blank" : "char");
    const ink_box &line = t.lines[static_cast<std::size_t>(c.line - 1)];
    EXPECT_TRUE(c.box.cy() > line.y0 && c.box.cy() < line.y1 && c.box.x0 >= line.x0 &&
                c.box.x1 <= line.x1)
        << i;
    if (i > 0 && t.items[i - 1].line == c.line) {
      EXPECT_GT(c.box.x0, t.items[i - 1].box.x0) << i;
      if (c.kind == "blank" || t.items[i - 1].kind == "blank") {
        EXPECT_GT(c.box.x0, t.items[i - 1].box.x1) << i;
      }
    }
    EXPECT_EQ(c.boundary, c.kind == "char" ? "-" : "");
  }
  expect_tight_boxes(t, read_p4(image()));
}

// Latin takes the font's own advances and kerning: A and V of AVIS,
// kerned, overlap; i of Wimbledon steps on far less than m.
TEST_F(RenderPage, LatinIsProportionalAndKerned) {
  const page_truth t =
      rendered("她在 AVIS 租車，去看 Wimbledon 的比賽。\n", {"--font", serif + ":3"});
  const std::vector<truth_item> c = t.chars();
  auto find = [&](unsigned code, std::size_t from = 0) {
    for (std::size_t i = from; i < c.size(); ++i)
      if (c[i].code == code)
        return i;
    ADD_FAILURE() << "no " << code;
    return std::size_t{0};
  };
  const std::size_t a = find('A');
  EXPECT_EQ(c[a + 1].code, unsigned{'V'});
  EXPECT_LT(c[a + 1].box.x0, c[a].box.x1);
  const std::size_t i = find('i'), m = find('m');
  ASSERT_EQ(m, i + 1);
  const int i_step = c[m].box.x0 - c[i].box.x0, m_step = c[m + 1].box.x0 - c[m].box.x0;
  EXPECT_LT(2 * i_step, m_step) << i_step << " " << m_step;
}

// Columns right to left, each read downwards; the full stop and comma
// drawn in their vertical forms (to the upper right of the cell) but
// recorded as the text's own codes; a Latin word turned a quarter (its
// "i" lies on its side), two digits upright side by side in one cell.
TEST_F(RenderPage, VerticalColumnsRunRightToLeft) {
  const page_truth t = rendered("毎朝、駅前の店で\nCroissant を10時に買う。\n",
                                {"--font", serif + ":0", "--script", "ja", "--vertical"});
  EXPECT_EQ(t.direction, "vertical");
  EXPECT_EQ(t.encoding, "sjis");
  const std::vector<unsigned> codes{0x9688, 0x92A9, 0x8141, 0x8977, 0x914F, 0x82CC, 0x9358,
                                    0x82C5, 0x43,   0x72,   0x6F,   0x69,   0x73,   0x73,
                                    0x61,   0x6E,   0x74,   0x20,   0x82F0, 0x31,   0x30,
                                    0x8E9E, 0x82C9, 0x9483, 0x82A4, 0x8142};
  EXPECT_EQ(t.codes(), codes);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_GT(t.lines[0].x0, t.lines[1].x1);
  for (std::size_t k = 0; k < t.items.size(); ++k) {
    const truth_item &c = t.items[k];
    const ink_box &column = t.lines[static_cast<std::size_t>(c.line - 1)];
    EXPECT_TRUE(c.box.x0 >= column.x0 && c.box.x1 <= column.x1) << k;
    const bool tcy_second = c.code == 0x30; // beside the 1, not below it
    if (k > 0 && t.items[k - 1].line == c.line && !tcy_second) {
      EXPECT_GT(c.box.y0, t.items[k - 1].box.y0) << k;
    }
    if (c.code == 0x8141 || c.code == 0x8142) {
      EXPECT_GT(c.box.cx(), (column.x0 + column.x1) / 2.0) << std::hex << c.code;
    }
  }
  const truth_item &i = t.items[11], &one = t.items[19], &zero = t.items[20];
  EXPECT_GT(i.box.x1 - i.box.x0, 2 * (i.box.y1 - i.box.y0));
  EXPECT_LT(one.box.x1, zero.box.x0);
  EXPECT_LT(std::abs(one.box.cy() - zero.box.cy()), 6.0);
  expect_tight_boxes(t, read_p4(image()));
}

// {XY}: the second moves back until the inks meet, one pixel deep, and
// the first records the column between them; the rest of the line
// follows.  A vertical pair records the row.
TEST_F(RenderPage, TouchingPairMeetsAtItsBoundary) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    std::vector<std::string> options{"--font", serif + ":3"};
    if (vertical)
      options.push_back("--vertical");
    const page_truth apart = rendered("他們在北門附近吃午飯。\n", options, "apart");
    const page_truth pair = rendered("他們在{北門}附近吃午飯。\n", options, "pair");
    const std::vector<truth_item> a = apart.chars(), p = pair.chars();
    ASSERT_EQ(a.size(), p.size());
    const std::size_t first = 3; // 北
    ASSERT_EQ(p[first].code, 0xA55Fu);
    for (std::size_t i = 0; i < p.size(); ++i)
      EXPECT_EQ(p[i].boundary == "-", i != first) << i;
    const int boundary = std::stoi(p[first].boundary);
    auto lo = [&](const ink_box &b) { return vertical ? b.y0 : b.x0; };
    auto hi = [&](const ink_box &b) { return vertical ? b.y1 : b.x1; };
    EXPECT_GT(lo(a[first + 1].box), hi(a[first].box) + 1); // apart without the markup
    EXPECT_LE(lo(p[first + 1].box), hi(p[first].box));     // sharing a column with it
    EXPECT_GT(boundary, lo(p[first].box));
    EXPECT_LT(boundary, hi(p[first + 1].box));
    EXPECT_LT(lo(p.back().box), lo(a.back().box)); // the line closed up behind them
    expect_tight_boxes(pair, read_p4(image("pair")));
  }
}

// 12 points at 300 dpi against 10.5 points at 600: the glyphs grow by
// 10.5 * 600 / (12 * 300) = 1.75.
TEST_F(RenderPage, SizeAndResolutionScaleTheGlyphs) {
  const page_truth small = rendered("中華民國\n", {"--font", serif + ":3"}, "small");
  const page_truth large =
      rendered("中華民國\n", {"--font", serif + ":3", "--size", "10.5", "--dpi", "600"}, "large");
  EXPECT_EQ(large.dpi, 600);
  const ink_box s = small.chars()[0].box, l = large.chars()[0].box;
  EXPECT_NEAR(static_cast<double>(l.y1 - l.y0 + 1) / (s.y1 - s.y0 + 1), 1.75, 0.06);
  EXPECT_NEAR(static_cast<double>(l.x1 - l.x0 + 1) / (s.x1 - s.x0 + 1), 1.75, 0.06);
}

// Positive skew is counter-clockwise: a line's far end rises by its length
// times sin 2 degrees; the page grows to hold the turned text and the
// boxes stay tight on the turned ink.
TEST_F(RenderPage, SkewTurnsThePageCounterClockwise) {
  const std::string text = "台北的冬天常常下雨，出門最好帶一把傘。\n";
  const page_truth flat = rendered(text, {"--font", serif + ":3"}, "flat");
  const page_truth turned = rendered(text, {"--font", serif + ":3", "--skew", "2"}, "turned");
  EXPECT_EQ(turned.skew, "2");
  EXPECT_GT(turned.height, flat.height);
  const std::vector<truth_item> c = turned.chars(), f = flat.chars();
  const double run = f.back().box.cx() - f.front().box.cx();
  const double rise = c.front().box.cy() - c.back().box.cy();
  EXPECT_NEAR(rise, run * std::sin(2 * 3.14159265358979 / 180), 3.0);
  expect_tight_boxes(turned, read_p4(image("turned")));
}

// The same seed gives the same page byte for byte; another seed another
// page.  Noise flips its fraction of the pixels; the scanner's marks change
// the page and keep every box on ink.
TEST_F(RenderPage, NoiseAndScanFollowTheirSeeds) {
  const std::string text =
      "雨停了，街上的行人又多了起來。\n　　小販推著車子，沿路叫賣熱騰騰的包子。\n";
  const std::vector<std::string> font{"--font", serif + ":3"};
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), font.begin(), font.end());
    return extra;
  };
  rendered(text, font, "clean");
  rendered(text, with({"--noise", "0.05", "--seed", "3"}), "noise3");
  rendered(text, with({"--noise", "0.05", "--seed", "3"}), "noise3again");
  rendered(text, with({"--noise", "0.05", "--seed", "4"}), "noise4");
  const page_truth scanned = rendered(text, with({"--scan", "5", "--skew", "-1"}), "scan5");
  rendered(text, with({"--scan", "5", "--skew", "-1"}), "scan5again");
  rendered(text, with({"--scan", "6", "--skew", "-1"}), "scan6");
  EXPECT_EQ(file_text(image("noise3")), file_text(image("noise3again")));
  EXPECT_EQ(file_text(truth_path("noise3")), file_text(truth_path("noise3again")));
  EXPECT_NE(file_text(image("noise3")), file_text(image("noise4")));
  EXPECT_EQ(file_text(image("scan5")), file_text(image("scan5again")));
  EXPECT_EQ(file_text(truth_path("scan5")), file_text(truth_path("scan5again")));
  EXPECT_NE(file_text(image("scan5")), file_text(image("scan6")));

  const page_bits clean = read_p4(image("clean")), noisy = read_p4(image("noise3"));
  ASSERT_EQ(clean.width, noisy.width);
  long flipped = 0;
  for (int y = 0; y < clean.height; ++y)
    for (int x = 0; x < clean.width; ++x)
      flipped += clean.ink(x, y) != noisy.ink(x, y);
  const double fraction = static_cast<double>(flipped) / (clean.width * clean.height);
  EXPECT_NEAR(fraction, 0.05, 0.005);
  expect_tight_boxes(parse_truth(read_records(truth_path("noise3"))), noisy);
  expect_tight_boxes(scanned, read_p4(image("scan5")));
  EXPECT_EQ(scanned.chars().size(), parse_truth(read_records(truth_path("clean"))).chars().size());
}

// BIG5 text in, with a carriage return before the line feed: the codes are
// the text's own, the space a blank.
TEST_F(RenderPage, Big5TextReadsAsBig5) {
  const std::string text = file_text(std::string(OCRUTIL_FIXTURE_DIR) + "tools/zhong_guo.big5");
  const page_truth t = rendered(text, {"--font", serif + ":3", "--encoding", "big5"});
  EXPECT_EQ(t.codes(), (std::vector<unsigned>{0xA4A4, 0xB0EA, 0x20, 0x61, 0x62, 0x63, 0xA4A4}));
  EXPECT_EQ(t.lines.size(), 2u);
}

struct refusal {
  const char *what;
  std::string text;
  std::vector<std::string> options;
  std::string message; // after "render_page: ", without the line feed
};

TEST_F(RenderPage, RefusalsSayWhyAndWriteNothing) {
  const std::string tc = serif + ":3";
  const std::vector<refusal> cases{
      {"国 is GB 2312, 國 only GBK",
       "中國",
       {"--font", serif + ":2", "--script", "sc"},
       "line 1, column 2: 國 (U+570B) is not in GB 2312 (--script sc): its code 87F8 in code "
       "page CP936 has no class"},
      {"Hangul is no BIG5",
       "我住在 서울",
       {"--font", tc},
       "line 1, column 5: 서 (U+C11C) is not in BIG5 (--script tc)"},
      {"a font without Hangul",
       "서울에 산다",
       {"--font", uming + ":2", "--script", "ko"},
       "line 1, column 1: the font '" + uming +
           "' (uming.ttc, face 2) has no glyph for 서 (U+C11C)"},
      {"a face the collection lacks",
       "中文",
       {"--font", serif + ":7"},
       "the font '" + serif + "' has no face 7 (it has 5, faces 0 to 4)"},
      {"no such font",
       "中文",
       {"--font", serif + ".none"},
       "cannot open the font '" + serif + ".none'"},
      {"unknown option",
       "中文",
       {"--font", tc, "--bold"},
       "unknown option '--bold' (see render_page --help)"},
      {"size too large",
       "中文",
       {"--font", tc, "--size", "40"},
       "--size must be a number of points from 8 to 36, not '40'"},
      {"size not a number",
       "中文",
       {"--font", tc, "--size", "12pt"},
       "--size must be a number of points from 8 to 36, not '12pt'"},
      {"dpi too low",
       "中文",
       {"--font", tc, "--dpi", "100"},
       "--dpi must be a whole number from 150 to 600, not '100'"},
      {"skew too far",
       "中文",
       {"--font", tc, "--skew", "-5.5"},
       "--skew must be a number of degrees from -5 to 5, not '-5.5'"},
      {"noise beyond half",
       "中文",
       {"--font", tc, "--noise", "0.6"},
       "--noise must be a fraction from 0 to 0.5, not '0.6'"},
      {"unknown script",
       "中文",
       {"--font", tc, "--script", "vi"},
       "unknown --script 'vi' (tc, sc, ja or ko)"},
      {"a pair of one",
       "他在{北}門",
       {"--font", tc},
       "line 1, column 3: a touching pair is two characters that are not blanks, in braces: "
       "{XY}"},
      {"a pair left open",
       "他在{北門",
       {"--font", tc},
       "line 1, column 3: a touching pair is two characters that are not blanks, in braces: "
       "{XY}"},
      {"not UTF-8", "中\xff文", {"--font", tc}, "line 1, column 2: not UTF-8 (see --encoding)"},
      {"nothing to set", "\n　 \n", {"--font", tc}, "the text holds no character to set"},
  };
  for (const refusal &c : cases) {
    SCOPED_TRACE(c.what);
    write_text(image(), "an earlier page");
    write_text(truth_path(), "an earlier truth");
    const render_result r = render(c.text, c.options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "render_page: " + c.message + "\n");
    EXPECT_EQ(file_text(image()), "an earlier page");
    EXPECT_EQ(file_text(truth_path()), "an earlier truth");
    EXPECT_EQ(leftovers(), std::vector<std::string>());
  }
  // A page beyond 64 million pixels (one line of 230 characters at 36
  // points and 600 dpi is 70200 pixels long) is refused before it is drawn.
  std::string long_line;
  for (int i = 0; i < 230; ++i)
    long_line += "中";
  const render_result huge =
      render(long_line, {"--font", tc, "--size", "36", "--dpi", "600"}, "huge");
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.err.rfind("render_page: the page would be ", 0), 0u) << huge.err;
  EXPECT_NE(huge.err.find(" pixels, more than the 64 million a page may have\n"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(image("huge")));
  // A truth that cannot be written leaves the image as it was too.
  write_text(dir.file("page.txt"), "中文");
  write_text(image(), "an earlier page");
  const std::string nowhere = dir.file("none/page.truth");
  const render_result unwritten = run_render_page(
      {"--in", dir.file("page.txt"), "--font", tc, "--image", image(), "--truth", nowhere}, dir);
  EXPECT_EQ(unwritten.status, 1);
  EXPECT_EQ(unwritten.err, "render_page: cannot write '" + nowhere + "': no such folder\n");
  EXPECT_EQ(file_text(image()), "an earlier page");
  EXPECT_EQ(leftovers(), std::vector<std::string>());
  // A link planted where a careless writer puts its temporary file is
  // never written through.
  write_text(dir.file("victim"), "not a page");
  std::filesystem::create_symlink(dir.file("victim"), image() + ".tmp");
  ASSERT_EQ(render("中文", {"--font", tc}).status, 0);
  EXPECT_EQ(file_text(dir.file("victim")), "not a page");
  EXPECT_EQ(file_text(image()).rfind("P4\n", 0), 0u);
  EXPECT_EQ(std::filesystem::read_symlink(image() + ".tmp"), dir.file("victim"));
  // Without its required options nothing is read at all.
  const render_result r = run_render_page({"--in", dir.file("page.txt")}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "render_page: missing --image (see render_page --help)\n");
  const render_result help = run_render_page({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: render_page --in TEXT", 0), 0u) << help.out;
}

} // namespace
} // namespace ocrutil::test
