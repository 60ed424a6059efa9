// truth_file_test.cpp - the truth file as render_page writes it: every
// record read, the first files' records still read as they were, and each
// wrong line refused with the file, its number and what is wrong (a code
// the page's encoding lacks among them); the file's size bounded and a
// regular file required.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tool_error.hpp"
#include "pipeline/truth_file.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

std::string write(const scratch_dir &dir, const std::string &name, const std::string &text) {
  return dir.write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

// The message read_truth refuses a file with, or "" when it reads it.
std::string refusal(const std::string &path) {
  try {
    (void)tool::read_truth(path);
    return "";
  } catch (const tool::tool_error &e) {
    return e.what();
  }
}

TEST(ToolTruthFile, ReadsEveryRecord) {
  scratch_dir dir("tool-truth");
  // A Japanese page set down (a comment, the page's facts, two columns,
  // a touching pair whose boundary is a row, a blank that is the
  // ideographic space 8140, half-width katakana as one byte).
  const std::string path = write(dir, "page.truth",
                                 "# render_page: a font, 12 pt\n"
                                 "page 400 300 300\n"
                                 "script ja\n"
                                 "encoding sjis\n"
                                 "direction vertical\n"
                                 "skew -0.5\n"
                                 "\n"
                                 "line 1 300 20 349 269\n"
                                 "line 2 220 20 269 269\n"
                                 "char 1 9286 302 22 347 66 64\n"
                                 "char 1 82CC 305 63 344 104 -\n"
                                 "blank 1 8140 300 105 349 154\n"
                                 "char 2 B1 230 22 250 60 -\n"
                                 "char 2 0041 230 70 250 100 -\n");
  const tool::page_truth t = tool::read_truth(path);
  EXPECT_EQ(t.width, 400);
  EXPECT_EQ(t.height, 300);
  EXPECT_EQ(t.dpi, 300);
  EXPECT_EQ(t.script, tool::page_script::ja);
  EXPECT_EQ(t.encoding, tool::page_encoding::sjis);
  ASSERT_TRUE(t.direction);
  EXPECT_EQ(*t.direction, tool::text_direction::vertical);
  ASSERT_TRUE(t.skew_degrees);
  EXPECT_DOUBLE_EQ(*t.skew_degrees, -0.5);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[1].box.x0, 220);
  ASSERT_EQ(t.chars.size(), 5u);
  EXPECT_EQ(t.chars[0].boundary, 64);
  EXPECT_EQ(t.chars[1].boundary, -1);
  EXPECT_FALSE(t.chars[1].blank);
  EXPECT_TRUE(t.chars[2].blank);
  EXPECT_EQ(t.chars[2].code, 0x8140);
  EXPECT_EQ(t.chars[3].code, 0xB1);
  EXPECT_EQ(t.chars[4].line, 2);
}

TEST(ToolTruthFile, TheFirstFilesReadAsTraditionalChinese) {
  // small_page.truth has the page, line and char records alone, its
  // spaces as chars of code 0020.
  const tool::page_truth t = tool::read_truth(tool_fixture("small_page.truth"));
  EXPECT_FALSE(t.script_record);
  EXPECT_EQ(t.script, tool::page_script::tc);
  EXPECT_EQ(t.encoding, tool::page_encoding::big5);
  EXPECT_FALSE(t.direction);
  EXPECT_EQ(t.chars.size(), 17u);
  EXPECT_EQ(std::count_if(t.chars.begin(), t.chars.end(),
                          [](const tool::truth_char &c) { return c.blank; }),
            3);
  // An encoding record alone names the script.
  scratch_dir dir("tool-truth");
  const tool::page_truth korean = tool::read_truth(
      write(dir, "ko.truth", "page 10 10 300\nencoding ksc\nchar 1 B0A1 0 0 5 5 -\n"));
  EXPECT_EQ(korean.script, tool::page_script::ko);
}

TEST(ToolTruthFile, WrongLinesAreRefusedWithTheirNumber) {
  scratch_dir dir("tool-truth");
  const std::string head = "page 100 50 300\n";
  struct wrong {
    std::string text, message;
  };
  const wrong cases[] = {
      {head + "size 12\n", "line 2: unknown record 'size'"},
      {head + "char 1 A440 1 2 3\n", "line 2: the 'char' record ends before its y1"},
      {head + "char 1 A440 1 2 3 4 - extra\n",
       "line 2: unexpected 'extra' after the 'char' record"},
      {head + "char 1 A44G 1 2 3 4 -\n",
       "line 2: bad code 'A44G': expected 1 to 4 hexadecimal digits"},
      {head + "char 1 12345 1 2 3 4 -\n",
       "line 2: bad code '12345': expected 1 to 4 hexadecimal digits"},
      {head + "char 1 A440 5 2 3 4 -\n", "line 2: bad x1 '3'"}, // x1 before x0
      {head + "char 1 A440 1 2 3 4 left\n",
       "line 2: bad boundary 'left': expected - or a pixel position"},
      {head + "char 2 A440 1 2 3 4 -\nchar 1 A440 1 2 3 4 -\n",
       "line 3: line 1 after line 2: characters come in reading order"},
      {head + "script tc\nscript sc\n", "line 3: a second 'script' record"},
      {head + "script kr\n", "line 2: bad script 'kr': expected one of tc, sc, ja, ko"},
      {head + "encoding utf8\n",
       "line 2: bad encoding 'utf8': expected one of big5, gb, sjis, ksc"},
      {head + "direction up\n", "line 2: bad direction 'up': expected horizontal or vertical"},
      {head + "skew 90\n", "line 2: bad skew '90': expected degrees from -45 to 45"},
      {head + "skew 1e\n", "line 2: bad skew '1e': expected degrees from -45 to 45"},
      {"char 1 A440 1 2 3 4 -\n", "line 1: a 'char' record before the 'page' record"},
      {head + "page 1 1 1\n", "line 2: a second 'page' record"},
      {"page 0 50 300\n", "line 1: bad width '0'"},
      {"# nothing but a comment\n", "no 'page' record"},
      // Codes the page's encoding lacks, with the line they stand on.
      {head + "char 1 A440 1 2 3 4 -\nchar 1 A1 1 2 3 4 -\n",
       "line 3: code 00A1 is no BIG5 character"},
      {head + "script sc\nchar 1 A440 1 2 3 4 -\n", "line 3: code A440 is no GB character"},
      {head + "encoding sjis\nchar 1 A4A4 1 2 3 4 -\n",
       "line 3: code A4A4 is no Shift-JIS character"},
      {head + "script ko\n\nchar 1 FE41 1 2 3 4 -\n", "line 4: code FE41 is no KSC character"},
      {head + "blank 1 0041 1 2 3 4\n", "line 2: code 0041 is no blank: a blank is 0020 or A140"},
      {head + "script ko\nencoding big5\n", "the script ko is read in ksc, not big5"},
  };
  for (const wrong &w : cases) {
    const std::string path = write(dir, "wrong.truth", w.text);
    EXPECT_EQ(refusal(path), "bad truth file " + tool::in_quotes(path) + ": " + w.message)
        << w.text;
  }
}

TEST(ToolTruthFile, OnlyARegularFileOfBoundedSize) {
  scratch_dir dir("tool-truth");
  EXPECT_EQ(refusal(dir.prefix()),
            "cannot read the truth file " + tool::in_quotes(dir.prefix()) + ": it is a directory");
  EXPECT_EQ(refusal(dir.file("none")),
            "cannot read the truth file " + tool::in_quotes(dir.file("none")) + ": no such file");
  // One byte past the bound, refused before a byte is read (the file is
  // sparse where the system allows).
  const std::string big = dir.file("big.truth");
  {
    std::ofstream out(big, std::ios::binary);
    out << "page 10 10 300\n";
  }
  std::filesystem::resize_file(big, tool::max_truth_bytes + 1);
  EXPECT_EQ(refusal(big), "cannot read the truth file " + tool::in_quotes(big) +
                              ": more than 16777216 bytes, the most a truth file may hold");
#ifndef _WIN32
  EXPECT_EQ(refusal("/dev/null"),
            "cannot read the truth file '/dev/null': not a regular file (a pipe or a device is "
            "not read)");
#endif
}

} // namespace
} // namespace ocrutil::test
