// page_test.cpp - `ocrutil page` on a small committed page (two lines of
// BIG5 text rendered by render_page, with its truth): checked by
// invariants, not pixels.
//
// small_page.pbm reads "中文字 OCR 範例" and "第二行 123": 14 characters
// once the blanks are left aside, none touching.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "page_report.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

tool_result run_page(const scratch_dir &dir, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"page",    tool_fixture("small_page.pbm"),
                                   "--truth", tool_fixture("small_page.truth"),
                                   "--out",   dir.prefix() + "out"};
  args.insert(args.end(), more.begin(), more.end());
  return run_tool(args);
}

TEST(ToolPage, TheTextComesBackAndEverythingIsReturned) {
  scratch_dir dir("tool-page");
  const tool_result r = run_page(dir, {"--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = read_text(dir.file("out/report.txt"));
  EXPECT_NE(report.find("-- UTF-8 (text code 4):\n\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 OCR"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\n\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C"
                        " 123\n"),
            std::string::npos);
  EXPECT_NE(report.find("equal to the ground truth, blanks aside: yes"), std::string::npos);
  EXPECT_NE(report.find("char_alloc 14,"), std::string::npos);
  // The truth reads every character right, and the filters keep them.
  EXPECT_NE(report.find("character accuracy against the ground truth before the result "
                        "filters: 14 of 14 (100.0 %)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("character accuracy against the ground truth after the result "
                        "filters: 14 of 14 (100.0 %)\n"),
            std::string::npos);
  // A blank where a CJK character meets a Latin one across a wide gap;
  // none inside OCR, and the lines are not indented.
  EXPECT_NE(report.find(": 2 blanks, each given the space's list"), std::string::npos);
  EXPECT_NE(report.find("merge_subblocks\n1: one block, one sub-block of 2 lines, attribute 5 = 1"),
            std::string::npos);
  // Six pool banks made and freed leave the bank counter where it began;
  // freeing the special bank, which no creation counted, takes one more.
  // Every counted block (the two tables, the chunk tables, the cut lists)
  // is given back.
  EXPECT_NE(report.find(final_tallies(report)), std::string::npos) << report;
  // --stats shows the banks as they stood before the tear-down: six pools
  // and the page image.
  EXPECT_NE(r.err.find("banks in use: 7\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("PAGE_IMAGE"), std::string::npos);
  const bool png = std::filesystem::exists(dir.file("out/page.png"));
  EXPECT_TRUE(png || std::filesystem::exists(dir.file("out/page.ppm")));
  for (const auto &entry : std::filesystem::directory_iterator(dir.file("out")))
    EXPECT_NE(entry.path().extension(), ".tmp");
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
  const refusal cases[] = {
      {{"page", missing, "--truth", tool_fixture("small_page.truth"), "--out", out},
       "cannot read '" + missing + "': no such file"},
      {{"page", tool_fixture("small_page.pbm"), "--out", out},
       "--recognize truth needs --truth FILE"},
      {{"page", tool_fixture("small_page.pbm"), "--truth", tool_fixture("blobs_p1.pbm"), "--out",
        out},
       "bad truth file '" + tool_fixture("blobs_p1.pbm") + "': line 1"},
      {{"page", tool_fixture("small_page.pbm"), "--recognize", "guess", "--truth", "x", "--out",
        out},
       "bad --recognize 'guess': truth or tesseract"},
#ifndef OCRUTIL_TOOL_TESSERACT
      {{"page", tool_fixture("small_page.pbm"), "--recognize", "tesseract", "--out", out},
       "--recognize tesseract: this build has no Tesseract (configure with libtesseract-dev "
       "installed)"},
#endif
      {{"page", tall, "--truth", tool_fixture("small_page.truth"), "--out", out},
       "cannot take '" + tall +
           "': its 65536 rows of 1 bytes exceed what a bank holds (rows of at most 32764 bytes, "
           "at most 65535 rows)"},
      {{"page"}, "missing IMAGE (see 'ocrutil page --help')"},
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
