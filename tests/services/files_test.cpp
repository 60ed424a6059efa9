// Stream wrappers and the line reader.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ocrutil/platform.h"
#include "support/scratch_dir.hpp"

namespace ocrutil::test {
namespace {

using bytes = std::vector<unsigned char>;

bytes of(const std::string &text) { return bytes(text.begin(), text.end()); }

TEST(FileWrappers, PassTheStandardResultsThrough) {
  scratch_dir dir("files");
  const std::string path = dir.file("wrappers.bin");

  FILE *out = OCR_fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(OCR_fwrite("hello", 1, 5, out), 5u);
  EXPECT_EQ(OCR_fwrite("ab", 2, 1, out), 1u); // counts elements, not bytes
  EXPECT_EQ(OCR_fputc('x', out), 'x');
  EXPECT_EQ(OCR_fputc(0x1FF, out), 0xFF); // the character as unsigned char
  EXPECT_EQ(OCR_ftell(out), 9);
  EXPECT_EQ(OCR_fclose(out), 0);
  EXPECT_EQ(dir.read("wrappers.bin"), of("helloabx\xFF"));

  FILE *in = OCR_fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(OCR_fseek(in, 2, SEEK_SET), 0);
  char three[3] = {};
  EXPECT_EQ(OCR_fread(three, 1, 3, in), 3u);
  EXPECT_EQ(std::string(three, 3), "llo");
  EXPECT_EQ(OCR_fseek(in, -1, SEEK_CUR), 0);
  EXPECT_EQ(OCR_ftell(in), 4);
  EXPECT_EQ(OCR_fseek(in, 0, SEEK_END), 0);
  EXPECT_EQ(OCR_ftell(in), 9);
  // A short read counts whole elements only: 9 bytes hold two of 4.
  EXPECT_EQ(OCR_fseek(in, 0, SEEK_SET), 0);
  char all[12] = {};
  EXPECT_EQ(OCR_fread(all, 4, 3, in), 2u);
  EXPECT_EQ(OCR_fclose(in), 0);

  EXPECT_EQ(OCR_remove(path.c_str()), 0);
  EXPECT_EQ(OCR_fopen(path.c_str(), "rb"), nullptr);
  EXPECT_NE(OCR_remove(path.c_str()), 0);
}

// Each case: file content, mode, length, and what each successive call
// leaves in the buffer (the first bytes of it), or null for a call that
// returns null.
struct line_case {
  const char *name;
  std::string content;
  const char *mode;
  int length;
  std::vector<const char *> lines; // nullptr: the call returns null
  std::vector<std::size_t> sizes;  // bytes of each expected line to compare
};

TEST(FileGets, TurnsLineEndsIntoZeros) {
  using namespace std::string_literals;
  const line_case cases[] = {
      {"crlf in binary mode", "abc\r\n", "rb", 16, {"abc\0\0", nullptr}, {6, 0}},
      {"crlf in text mode", "abc\r\n", "rt", 16, {"abc\0", nullptr}, {4, 0}},
      {"lf, then a last line without one",
       "one\ntwo",
       "rb",
       16,
       {"one\0", "two", nullptr},
       {5, 4, 0}},
      // A carriage return inside the line does not hide the line feed.
      {"cr inside the line", "ab\rcd\r\nxy", "rb", 16, {"ab\0cd\0\0", "xy", nullptr}, {8, 3, 0}},
      {"empty lines", "\r\n\n", "rb", 16, {"\0\0", "\0", nullptr}, {3, 2, 0}},
      // At most length - 1 characters per call.
      {"long line", "abcdefgh\n", "rb", 4, {"abc", "def", "gh\0", nullptr}, {4, 4, 4, 0}},
      // Only what comes before the line's first zero is scanned.
      {"zero byte in the line", "a\0b\rc\n"s, "rb", 16, {"a\0b\rc\n", nullptr}, {7, 0}},
      {"no room at all", "abc\n", "rb", 0, {nullptr}, {0}},
  };
  scratch_dir dir("fgets");
  for (const line_case &c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("lines.txt", of(c.content));
    FILE *in = OCR_fopen(dir.file("lines.txt").c_str(), c.mode);
    ASSERT_NE(in, nullptr);
    for (std::size_t call = 0; call < c.lines.size(); ++call) {
      char buffer[32];
      std::memset(buffer, 0x7F, sizeof buffer);
      char *result = OCR_fgets(buffer, c.length, in);
      if (c.lines[call] == nullptr) {
        EXPECT_EQ(result, nullptr) << "call " << call;
        // The buffer is not scanned (nor written) when null comes back.
        EXPECT_EQ(buffer[0], 0x7F);
        continue;
      }
      ASSERT_EQ(result, buffer) << "call " << call;
      EXPECT_EQ(std::string(buffer, c.sizes[call]), std::string(c.lines[call], c.sizes[call]))
          << "call " << call;
    }
    OCR_fclose(in);
  }
}

// A length of 1 leaves room for the terminating zero alone: the call
// reads nothing, and the line is all there for the next call.
TEST(FileGets, LengthOneReadsNothing) {
  scratch_dir dir("fgets-one");
  dir.write("line.txt", of("abc\r\n"));
  FILE *in = OCR_fopen(dir.file("line.txt").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  char buffer[8];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(OCR_fgets(buffer, 1, in), buffer);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 0x7F);
  EXPECT_EQ(OCR_ftell(in), 0);
  EXPECT_EQ(OCR_fgets(buffer, sizeof buffer, in), buffer);
  EXPECT_STREQ(buffer, "abc");
  OCR_fclose(in);
}

TEST(FileGets, LeavesABufferUntouchedAtEndOfFile) {
  scratch_dir dir("fgets-eof");
  dir.write("empty.txt", {});
  FILE *in = OCR_fopen(dir.file("empty.txt").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  char buffer[8] = "q\r\n";
  EXPECT_EQ(OCR_fgets(buffer, sizeof buffer, in), nullptr);
  EXPECT_STREQ(buffer, "q\r\n");
  OCR_fclose(in);
}

} // namespace
} // namespace ocrutil::test
