// scripts_test.cpp - the page's life in every script and both directions,
// on small pages render_page sets at test time (native builds with
// FreeType, HarfBuzz and the CJK fonts; skipped elsewhere), read with the
// truth recogniser: the text back in UTF-8 equal to the page's text by the
// script's blank rule, every touching pair cut within 3 pixels of the
// column (or row) between its inks, the vertical services (cuts along
// rows, the boundary a row, blanks down the column, attribute 5 = 2), the
// other Chinese encoding, every node back in its pool and the tallies at
// their start.  Then the edges: a page of one character, an image without
// ink, and the classes of readings in each script.
//
// The first table takes its lines and characters from the truth (a stand-in
// for the segmentation, which has tests of its own), so that what it checks
// is the life after the layout: a touching pair is handed over as one box,
// as a layout that cannot part its inks hands it, for the library to cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/characters.hpp"
#include "cli/multibyte_text.hpp"
#include "in_process_page.hpp"
#include "ocrutil/codes.h"
#include "pipeline/script_codes.hpp"
#include "render/render_run.hpp"
#include "tool_run.hpp"
#include "truth_layout.hpp"

namespace ocrutil::test {
namespace {

#ifdef OCRUTIL_TEST_FONT_SANS
const std::string sans = OCRUTIL_TEST_FONT_SANS;   // Noto Sans CJK: 0 JP, 1 KR, 2 SC, 3 TC
const std::string serif = OCRUTIL_TEST_FONT_SERIF; // Noto Serif CJK, the same faces
const std::string nanum = OCRUTIL_TEST_FONT_NANUM;
#else
const std::string sans, serif, nanum;
#endif

bool have_fonts() { return have_render_page && !sans.empty(); }

// ---- pages ----------------------------------------------------------------

struct rendered {
  std::string image, truth;
};

// The text set as a page in dir; an empty result (and a failure) when
// render_page refuses it.
rendered render(const scratch_dir &dir, const std::string &name, const std::string &text,
                const std::vector<std::string> &options) {
  const std::string in = dir.file(name + ".txt");
  write_text(in, text);
  std::vector<std::string> args = {
      "--in", in, "--image", dir.file(name + ".pbm"), "--truth", dir.file(name + ".truth")};
  args.insert(args.end(), options.begin(), options.end());
  const render_result r = run_render_page(args, dir);
  EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  if (r.status != 0)
    return {};
  return {dir.file(name + ".pbm"), dir.file(name + ".truth")};
}

// The page's life with the truth, its layout taken from the truth.
tool::page_figures life_after_the_layout(const rendered &page) {
  const tool::page_truth truth = tool::read_truth(page.truth);
  layout_truth = &truth;
  return run_page_life(page.image, page.truth, "truth",
                       [](tool::page_run &run, std::vector<tool::page_step> &steps) {
                         run.images.segment = layout_from_truth;
                         without_cells(steps);
                       });
}

// A text's lines as compared: braces gone, blanks left aside or each run of
// them one space, lines of blanks alone left out.
std::vector<std::vector<std::uint32_t>> by_rule(const std::string &utf8, bool keep_blank_runs) {
  std::vector<std::vector<std::uint32_t>> lines(1);
  bool blank = false;
  for (const tool::character &c : tool::decode_utf8(utf8)) {
    if (c.value == '\n') {
      lines.emplace_back();
      blank = false;
      continue;
    }
    if (c.value == '{' || c.value == '}')
      continue;
    if (c.value == ' ' || c.value == 0x3000) {
      if (keep_blank_runs && !blank)
        lines.back().push_back(' ');
      blank = true;
      continue;
    }
    blank = false;
    lines.back().push_back(c.value);
  }
  std::erase_if(lines, [](const auto &l) {
    return std::all_of(l.begin(), l.end(), [](std::uint32_t c) { return c == ' '; });
  });
  return lines;
}

struct script_case {
  const char *script;
  bool vertical;
  const std::string *font;
  const char *face;
  const char *text; // UTF-8, {XY} a touching pair
  // The other Chinese encoding's text must hold these bytes (empty: none).
  const char *other_holds;
  // The pair's cut lies within 3 pixels of the boundary between its inks.
  bool cut_close = true;
};

// Ordinary prose, with Latin words, digits, punctuation and a touching pair.
const char *const tc_text = "今天早上，我在北門附近的書店買了三本書。\n"
                            "店主說{這是}好兆頭，一本只要 120 元。\n";
const char *const sc_text = "昨天下午，我们在西湖边的茶馆喝了两壶龙井。\n"
                            "老板说{今年}的新茶比去年好，每斤 680 元。\n";
const char *const ja_text = "先週の土曜日、友人と京都の古い寺を訪ねた。\n"
                            "庭の{紅葉}はちょうど見ごろで、拝観料は 500 円だった。\n";
const char *const ko_text = "어제 저녁에 친구와 함께 시장에 갔다.\n"
                            "{떡볶}이 두 접시와 김밥을 샀는데 모두 9000원이었다.\n";

TEST(ToolScripts, EveryScriptAndDirectionAfterTheLayout) {
  if (!have_fonts())
    GTEST_SKIP() << "pages are rendered on native builds with FreeType, HarfBuzz and the CJK fonts";
  // 书店 in GB (CAE9 B5EA) for the Traditional page's 書店; 茶館 in BIG5
  // (AFF9 C05D) for the Simplified page's 茶馆.
  const script_case cases[] = {
      {"tc", false, &serif, "3", tc_text, "\xCA\xE9\xB5\xEA"},
      {"tc", true, &sans, "3", tc_text, "\xCA\xE9\xB5\xEA"},
      {"sc", false, &sans, "2", sc_text, "\xAF\xF9\xC0\x5D"},
      // Down these columns the inks of 今年 and of 떡볶 overlap over
      // several rows: no straight cut parts them, and the row profile's
      // valley lies off the boundary.
      {"sc", true, &serif, "2", sc_text, "\xAF\xF9\xC0\x5D", false},
      {"ja", false, &sans, "0", ja_text, ""},
      {"ja", true, &serif, "0", ja_text, ""},
      {"ko", false, &nanum, "0", ko_text, ""},
      {"ko", true, &sans, "1", ko_text, "", false},
  };
  scratch_dir dir("tool-scripts");
  for (const script_case &c : cases) {
    const std::string name = std::string(c.script) + (c.vertical ? "-down" : "-across");
    SCOPED_TRACE(name);
    std::vector<std::string> options = {"--script", c.script, "--font", *c.font + ":" + c.face,
                                        "--size",   "12"};
    if (c.vertical)
      options.push_back("--vertical");
    const rendered page = render(dir, name, c.text, options);
    if (page.image.empty())
      continue;
    const tool::page_figures f = life_after_the_layout(page);

    EXPECT_EQ(f.script.name, c.script);
    EXPECT_EQ(f.set_up.set_code_parameter, 1);
    EXPECT_EQ(f.script.direction.vertical, c.vertical) << "decided from the image";
    EXPECT_EQ(f.merge.direction, c.vertical ? 2 : 1);
    EXPECT_EQ(f.splits.rows, c.vertical);
    EXPECT_EQ(f.blanks.vertical, c.vertical);

    // The text, a line of the page a line, by the script's rule: blanks
    // aside, and across a Korean page every space found.
    EXPECT_EQ(by_rule(f.text.utf8, false), by_rule(c.text, false)) << f.text.utf8;
    EXPECT_TRUE(f.script.text_equal);
    const bool spaced = std::string(c.script) == "ko" && !c.vertical;
    EXPECT_EQ(f.script.spaces.matched == f.script.spaces.truth,
              spaced || f.script.spaces.truth == 0)
        << f.script.spaces.matched << " of " << f.script.spaces.truth;
    if (*c.other_holds != '\0') {
      const std::string &other = std::string(c.script) == "tc" ? f.text.gb : f.text.big5;
      EXPECT_NE(other.find(c.other_holds), std::string::npos);
    }

    // The one touching pair, handed over as one box and cut by the library
    // (both its characters read right, above), within 3 pixels of the
    // column (down a column: the row) between the inks where a straight
    // cut can part them.
    ASSERT_EQ(f.pairs.pairs.size(), 1u);
    const auto &pair = f.pairs.pairs[0];
    EXPECT_TRUE(pair.cut) << pair.names;
    if (c.cut_close) {
      EXPECT_LE(pair.off, 3) << pair.names;
    }
    EXPECT_EQ(f.splits.cuts(), 1);

    EXPECT_EQ(f.release.nodes, f.taken.total());
    EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
  }
}

// ---- the edges -------------------------------------------------------------

TEST(ToolScripts, APageOfOneCharacter) {
  if (!have_fonts())
    GTEST_SKIP() << "pages are rendered on native builds with FreeType, HarfBuzz and the CJK fonts";
  scratch_dir dir("tool-scripts");
  const std::pair<const char *, const char *> cases[] = {
      {"tc", "3"}, {"sc", "2"}, {"ja", "0"}, {"ko", "1"}};
  for (const auto &[script, face] : cases) {
    SCOPED_TRACE(script);
    // 中 (U+4E2D) is in all four character sets.
    const rendered page =
        render(dir, script, "\xE4\xB8\xAD\n", {"--script", script, "--font", sans + ":" + face});
    if (page.image.empty())
      continue;
    const tool::page_figures f = run_page_life(page.image, page.truth);
    EXPECT_EQ(f.text.utf8, "\xE4\xB8\xAD\n");
    EXPECT_TRUE(f.script.text_equal);
    EXPECT_EQ(f.before_filters.right, 1);
    EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
  }
}

TEST(ToolScripts, AnImageWithNoInkReadsAsNothing) {
  scratch_dir dir("tool-scripts");
  std::string pbm = "P4\n64 32\n";
  pbm.append(8 * 32, '\0');
  const std::string image =
      dir.write("blank.pbm", std::vector<unsigned char>(pbm.begin(), pbm.end()));
  const tool_result r = run_tool({"page", image, "--recognize", "truth", "--truth",
                                  tool_fixture("small_page.truth"), "--out", dir.file("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_text(dir.file("out/text.txt")), "");
  const tool::page_figures f = run_page_life(image, tool_fixture("small_page.truth"));
  EXPECT_EQ(f.tree.lines, 0);
  EXPECT_EQ(f.recognition.calls, 0);
  EXPECT_FALSE(f.script.direction.vertical);
  EXPECT_EQ(f.before_filters.right, 0);
  EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
}

// A reading's class in each script, against the library's own map of the
// character's code in the script's encoding (codes from the code pages:
// 中 A4A4 BIG5, D6D0 GB, 9286 Shift-JIS, F1E9 KSC).
TEST(ToolScripts, ReadingsBecomeClassesOfThePagesScript) {
  using tool::page_encoding;
  struct reading {
    const char *utf8;
    page_encoding encoding;
    int expected;
  };
  const reading cases[] = {
      {"\xE4\xB8\xAD", page_encoding::big5, BIG5_to_index(0xA4A4)},
      {"\xE4\xB8\xAD", page_encoding::gb, GB_to_index(0xD6D0)},
      {"\xE4\xB8\xAD", page_encoding::sjis, SJIS_to_index(0x9286)},
      {"\xE4\xB8\xAD", page_encoding::ksc, KSC_to_index(0xF1E9)},
      {"\xED\x95\x9C", page_encoding::ksc, KSC_to_index(0xC7D1)},   // 한
      {"\xE3\x81\xAE", page_encoding::sjis, SJIS_to_index(0x82CC)}, // の
      {"\xEF\xBD\xB1", page_encoding::sjis, -0xB1},                 // ｱ, one byte
      {"A", page_encoding::ksc, -'A'},
      {"\xE5\x9C\x8B", page_encoding::gb, 0},   // 國: no GB 2312 code
      {"\xED\x95\x9C", page_encoding::big5, 0}, // 한: no BIG5 code
      {"\xED\x95\x9C", page_encoding::sjis, 0},
      {"?", page_encoding::big5, -'?'}, // the question mark itself
      {"ab", page_encoding::big5, 0},   // two characters
      {"", page_encoding::sjis, 0},
      {"\xFF", page_encoding::ksc, 0}, // not UTF-8
  };
  for (const reading &r : cases) {
    SCOPED_TRACE(r.utf8);
    EXPECT_EQ(tool::class_of_utf8(r.utf8, r.encoding), r.expected);
  }
  // And back: the code of the class as Unicode.
  EXPECT_EQ(tool::unicode_of_code(0x9286, page_encoding::sjis), 0x4E2Du);
  EXPECT_EQ(tool::unicode_of_code(0xC7D1, page_encoding::ksc), 0xD55Cu);
  EXPECT_EQ(tool::utf8_of_text("\x92\x86\xB1 ", page_encoding::sjis), "\xE4\xB8\xAD\xEF\xBD\xB1 ");
  // The caller's setting is given back.
  SetCodeParameter(1, 0);
  (void)tool::class_of_utf8("\xE4\xB8\xAD", page_encoding::sjis);
  unsigned char text_code = 9, code_type = 9;
  GetCodeParameter(&text_code, &code_type);
  EXPECT_EQ(text_code, 1);
  EXPECT_EQ(code_type, 0);
  SetCodeParameter(0, 0);
}

// Every double-byte cell of the Shift-JIS and KSC maps that the code page
// decodes comes back to a code that decodes to the same character (a code
// page may hold a character twice, as 932 does for its NEC and IBM rows).
TEST(ToolScripts, CodePagesGoThereAndBack) {
  struct code_page_case {
    int code_page;
    int (*map)(int);
    int decoded_at_least; // JIS X 0208 holds 6879 characters, KS X 1001 8224
  };
  const code_page_case cases[] = {{932, SJIS_to_index, 6879}, {949, KSC_to_index, 8224}};
  for (const code_page_case &c : cases) {
    SCOPED_TRACE(c.code_page);
    const tool::code_page_text text(c.code_page);
    int decoded = 0;
    for (std::uint32_t code = 0x8140; code <= 0xFEFE; ++code) {
      if ((code & 0xFF) < 0x40 || c.map(static_cast<int>(code)) <= 0)
        continue;
      const std::uint32_t scalar = text.unicode_of(code);
      if (scalar == 0)
        continue;
      ++decoded;
      const std::uint32_t again = text.code_of(scalar);
      ASSERT_NE(again, 0u) << std::hex << code;
      EXPECT_EQ(text.unicode_of(again), scalar) << std::hex << code;
    }
    EXPECT_GE(decoded, c.decoded_at_least);
    EXPECT_EQ(text.code_of(0x0E01), 0u); // Thai is in neither
    EXPECT_EQ(text.unicode_of(0x41), 0x41u);
  }
}

} // namespace
} // namespace ocrutil::test
