// page_test.cpp - `ocrutil page` on a small committed page (two lines of
// BIG5 text rendered by render_page, with its truth): the figures of its
// life read field by field, the files the subcommand writes, and its
// refusals.
//
// small_page.pbm reads "中文字 OCR 範例" and "第二行 123": 14 characters
// once the blanks are left aside, none touching.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tool_error.hpp"
#include "in_process_page.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"
#include "truth_layout.hpp"

namespace ocrutil::test {
namespace {

const std::string small_page = tool_fixture("small_page.pbm");
const std::string small_truth = tool_fixture("small_page.truth");

TEST(ToolPage, TheTextComesBackAndEverythingIsReturned) {
  const tool::page_figures f = run_page_life(small_page, small_truth);
  EXPECT_EQ(f.tree.lines, 2);
  EXPECT_EQ(f.segmentation.cells.characters, 14);
  EXPECT_EQ(f.recognition.read, 14);
  EXPECT_EQ(f.recognition.empty, 0);
  // The truth reads every character right, and the filters keep them.
  ASSERT_TRUE(f.scored);
  EXPECT_EQ(f.before_filters.right, 14);
  EXPECT_EQ(f.before_filters.total, 14);
  EXPECT_EQ(f.after_filters.right, 14);
  EXPECT_EQ(f.after_filters.total, 14);
  // Nothing too wide to cut; a blank where a CJK character meets a Latin
  // one across a wide gap, none inside OCR, and the lines not indented.
  EXPECT_TRUE(f.splits.boxes.empty());
  EXPECT_EQ(f.blanks.blanks, 2);
  EXPECT_EQ(f.merge.result, 1);
  EXPECT_EQ(f.merge.lines, 2);
  EXPECT_EQ(f.merge.direction, 1);
  // The same text in each encoding: 中文字 範例 第二行 in UTF-8 and in GB
  // (範 is 范 there).
  EXPECT_EQ(f.text.utf8, "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 OCR\xE7\xAF\x84\xE4\xBE\x8B\n"
                         "\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C 123\n");
  EXPECT_EQ(f.text.gb, "\xD6\xD0\xCE\xC4\xD7\xD6 OCR\xB7\xB6\xC0\xFD\n"
                       "\xB5\xDA\xB6\xFE\xD0\xD0 123\n");
  EXPECT_TRUE(f.text.equal_blanks_aside);
  // Six pool banks and the page image in use before the tear-down.
  EXPECT_EQ(f.release.banks.size(), 7u);
  EXPECT_TRUE(std::any_of(f.release.banks.begin(), f.release.banks.end(),
                          [](const BANK_INFO &b) { return std::string(b.name) == "PAGE_IMAGE"; }));
  // Six pool banks made and freed leave the bank counter where it began;
  // freeing the special bank, which no creation counted, takes one more.
  // Every counted block (the two tables, the chunk tables, the cut lists)
  // is given back.
  EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
  EXPECT_EQ(f.release.nodes, f.taken.total());
}

// --direction vertical takes the page as columns whatever its image: the
// sub-block and the lines run in 118, the blanks are measured down and the
// merge reports attribute 5 = 2.
TEST(ToolPage, TheDirectionGivenIsTaken) {
  const tool::page_figures f = run_page_life(
      small_page, small_truth, "truth", [](tool::page_run &run, std::vector<tool::page_step> &) {
        run.request.direction = tool::direction_choice::vertical;
      });
  EXPECT_EQ(f.script.direction.asked, "vertical");
  EXPECT_FALSE(f.script.direction.decided);
  EXPECT_TRUE(f.script.direction.vertical);
  EXPECT_TRUE(f.splits.rows);
  EXPECT_TRUE(f.blanks.vertical);
  EXPECT_EQ(f.merge.direction, 2);
  EXPECT_EQ(f.release.after_close, expected_final_tallies(f));
  // Left to decide, the image's blank rows tell it is across.
  const tool::page_figures a = run_page_life(small_page, small_truth);
  EXPECT_EQ(a.script.direction.asked, "auto");
  EXPECT_TRUE(a.script.direction.decided);
  EXPECT_FALSE(a.script.direction.vertical);
  EXPECT_NE(a.segmentation.decision.why, tool::direction_decision::basis::asked);
  EXPECT_EQ(a.merge.direction, 1);
}

// A layout that takes the left and right parts of 範 (the seventh
// character of the first line) for two characters and leaves 例, the last,
// out: 範 doubled, 例 lost.  It starts from the truth's own layout (whose
// spaces are characters of this first truth format).
tool::page_layout doubled_and_lost(const tool::bitmap &image,
                                   const std::vector<tool::rect> &components,
                                   const tool::direction_decision &decision) {
  tool::page_layout layout = layout_from_truth(image, components, decision);
  tool::text_line &line = layout.lines.at(0);
  line.chars.pop_back();
  line.char_components.pop_back();
  const tool::rect whole = line.chars.at(6);
  const int middle = (whole.x0 + whole.x1) / 2;
  std::vector<tool::rect> left, right;
  for (const tool::rect &c : line.char_components.at(6))
    ((c.x0 + c.x1) / 2 < middle ? left : right).push_back(c);
  line.chars[6] = {whole.x0, whole.y0, middle, whole.y1};
  line.char_components[6] = left;
  line.chars.push_back({middle + 1, whole.y0, whole.x1, whole.y1});
  line.char_components.push_back(right);
  return layout;
}

TEST(ToolPage, TheScoreNamesWhatIsDoubledAndWhatIsLost) {
  const tool::page_figures f = run_page_life(
      small_page, small_truth, "truth",
      [](tool::page_run &run, std::vector<tool::page_step> &steps) {
        layout_truth = &*run.request.truth;
        run.images.segment = doubled_and_lost;
        // Nothing regroups or cuts what the stand-in gives.
        without_cells(steps);
        std::erase_if(steps, [](const tool::page_step &s) { return s.name == "split"; });
      });
  for (const tool::page_figures::accuracy &a : {f.before_filters, f.after_filters}) {
    EXPECT_EQ(a.right, 13); // 例 has no node: the other 13 read right, 範 among them
    EXPECT_EQ(a.doubled, 1);
    EXPECT_EQ(a.doubled_chars, "\xE7\xAF\x84");
    EXPECT_EQ(a.lost, 1);
    EXPECT_EQ(a.lost_chars, "\xE4\xBE\x8B");
  }
  // The page as it is loses and doubles nothing.
  const tool::page_figures plain = run_page_life(small_page, small_truth);
  EXPECT_EQ(plain.after_filters.doubled, 0);
  EXPECT_EQ(plain.after_filters.lost, 0);
}

TEST(ToolPage, WritesThePictureOfTheBuildAndTheReport) {
  scratch_dir dir("tool-page");
  const tool_result r = run_tool(
      {"page", small_page, "--truth", small_truth, "--out", dir.prefix() + "out", "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
#if OCRUTIL_TOOL_LEPTONICA
  const std::string picture = "out/page.png";
#else
  const std::string picture = "out/page.ppm";
#endif
  EXPECT_EQ(r.out.rfind("wrote " + dir.file(picture) + ", " + dir.prefix() + "out/report.txt, ", 0),
            0u)
      << r.out;
  // text.txt is the text read back, UTF-8, a line of the page a line.
  EXPECT_EQ(read_text(dir.file("out/text.txt")),
            "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 OCR\xE7\xAF\x84\xE4\xBE\x8B\n"
            "\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C 123\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file(picture)));
  const std::string report = read_text(dir.file("out/report.txt"));
  for (const char *heading : {"== set-up\n", "\n== release\n", "\n== time\n"})
    EXPECT_NE(report.find(heading), std::string::npos) << heading;
  for (const auto &entry : std::filesystem::directory_iterator(dir.file("out")))
    EXPECT_NE(entry.path().extension(), ".tmp");
  // --stats shows the banks as they stood before the tear-down.
  EXPECT_NE(r.err.find("banks in use: 7\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("PAGE_IMAGE"), std::string::npos);
}

TEST(ToolPage, Refusals) {
  scratch_dir dir("tool-page");
  const std::string missing = tool_fixture("none.pbm");
  struct refusal {
    std::vector<std::string> args;
    std::string message;
  };
  // A page of more rows than a special bank counts (65535 at most).
  const std::string tall = dir.write("tall.pbm", [] {
    std::string header = "P4\n8 65536\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    bytes.resize(bytes.size() + 65536);
    return bytes;
  }());
  const std::string out = dir.prefix() + "out";
  const std::string long_name = dir.prefix() + std::string(300, 'n');
  const refusal cases[] = {
      {{"page", missing, "--truth", small_truth, "--out", out},
       "cannot read " + tool::in_quotes(missing) + ": no such file"},
      {{"page", small_page, "--truth", missing, "--out", out},
       "cannot read the truth file " + tool::in_quotes(missing) + ": no such file"},
      {{"page", small_page, "--out", out}, "--recognize truth needs --truth FILE"},
      {{"page", small_page, "--truth", tool_fixture("blobs_p1.pbm"), "--out", out},
       "bad truth file " + tool::in_quotes(tool_fixture("blobs_p1.pbm")) +
           ": line 1: unknown record 'P1'"},
      {{"page", small_page, "--recognize", "guess", "--truth", "x", "--out", out},
       "bad --recognize 'guess': truth, tesseract or tesseract-char"},
      {{"page", small_page, "--truth", small_truth, "--script", "kr", "--out", out},
       "bad --script 'kr': expected one of tc, sc, ja, ko"},
      {{"page", small_page, "--truth", small_truth, "--direction", "sideways", "--out", out},
       "bad --direction 'sideways': expected one of auto, horizontal, vertical"},
      {{"page", small_page, "--truth", small_truth, "--lang", "chi_tra+", "--out", out},
       "bad --lang 'chi_tra+': expected Tesseract's language names joined by '+', e.g. "
       "chi_tra+eng"},
      {{"page", small_page, "--truth", small_truth, "--lang", "../x", "--out", out},
       "bad --lang '../x': expected Tesseract's language names joined by '+', e.g. chi_tra+eng"},
      // The truth's codes are BIG5: they cannot be read as GB.
      {{"page", small_page, "--truth", small_truth, "--script", "sc", "--out", out},
       "--script sc reads GB, but the truth's codes are BIG5 (script tc)"},
#ifndef OCRUTIL_TOOL_TESSERACT
      {{"page", small_page, "--recognize", "tesseract", "--out", out},
       "--recognize tesseract: this build has no Tesseract (configure with libtesseract-dev "
       "installed)"},
#endif
      {{"page", tall, "--truth", small_truth, "--out", out},
       "cannot take " + tool::in_quotes(tall) +
           ": its 65536 rows of 1 bytes exceed what a bank holds (rows of at most 32764 bytes, "
           "at most 65535 rows)"},
      {{"page"}, "missing IMAGE (see 'ocrutil page --help')"},
#ifndef _WIN32
      // Names the system refuses are told in its words, in one line.
      {{"page", small_page, "--truth", small_truth, "--out", long_name},
       "cannot write into " + tool::in_quotes(long_name) + ": the name is too long"},
      {{"page", long_name + ".pbm", "--truth", small_truth, "--out", out},
       "cannot read " + tool::in_quotes(long_name + ".pbm") + ": the name is too long"},
#endif
  };
  for (const refusal &c : cases) {
    const tool_result r = run_tool(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil page: " + c.message + "\n");
  }
  // Nothing was written for the refused runs.
  EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace ocrutil::test
