// convert_test.cpp - `ocrutil convert`: every direction on a few known
// characters of the committed tables (data/), the alternatives of --all,
// the unconvertible marks, and the refusals with their positions.
//
// Characters used: 中 BIG5 A4A4, GB D6D0, U+4E2D; 國 BIG5 B0EA, whose GB
// form is 国 B9FA; 干 GB B8C9, with the BIG5 alternatives 幹 B746, 乾 B0AE
// and 干 A47A; 后 GB BAF3, with 後 ABE1 and 后 A65A.

#include <gtest/gtest.h>

#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

tool_result convert(const std::string &from, const std::string &to, const std::string &input,
                    std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"convert", "--from", from, "--to", to};
  args.insert(args.end(), more.begin(), more.end());
  return run_tool(args, input);
}

struct direction {
  const char *from;
  const char *to;
  std::string input;
  std::string output;
};

TEST(Convert, EveryDirection) {
  const direction cases[] = {
      {"big5", "gb", "\xA4\xA4\xB0\xEA", "\xD6\xD0\xB9\xFA"},
      {"gb", "big5", "\xD6\xD0", "\xA4\xA4"},
      {"big5", "utf8", "\xA4\xA4", "\xE4\xB8\xAD"},
      {"gb", "utf8", "\xD6\xD0\xB9\xFA", "\xE4\xB8\xAD\xE5\x9B\xBD"},
      {"utf8", "big5", "\xE4\xB8\xAD", "\xA4\xA4"},
      {"utf8", "gb", "\xE4\xB8\xAD", "\xD6\xD0"},
      // Same in and out: the text is checked and passed on.
      {"big5", "big5", "\xA4\xA4", "\xA4\xA4"},
      {"utf8", "utf8", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      // Bytes below 0x80 pass unchanged, line ends included.
      {"big5", "gb", "ab 1\r\n", "ab 1\r\n"},
      {"utf8", "big5", "x\n", "x\n"},
      {"gb", "big5", "", ""},
  };
  for (const direction &c : cases) {
    const tool_result r = convert(c.from, c.to, c.input);
    EXPECT_EQ(r.status, 0) << c.from << " -> " << c.to << ": " << r.err;
    EXPECT_EQ(r.out, c.output) << c.from << " -> " << c.to;
    EXPECT_EQ(r.err, "");
  }
}

TEST(Convert, ReadsTheFileOfIn) {
  const tool_result r =
      convert("big5", "utf8", "ignored", {"--in", tool_fixture("zhong_guo.big5")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\xE4\xB8\xAD\xE5\x9C\x8B abc\r\n\xE4\xB8\xAD");
}

TEST(Convert, AllAlternativesOfGbCharacters) {
  // 干 has three traditional forms, 后 two, 中 one (no brackets).
  const tool_result r = convert("gb", "big5", "\xB8\xC9\xBA\xF3\xD6\xD0", {"--all"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[\xB7\x46\xB0\xAE\xA4\x7A][\xAB\xE1\xA6\x5A]\xA4\xA4");
  // Without --all, the first alternative alone.
  EXPECT_EQ(convert("gb", "big5", "\xB8\xC9\xBA\xF3").out, "\xB7\x46\xAB\xE1");
  const tool_result refused = convert("big5", "gb", "x", {"--all"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ocrutil convert: --all lists the BIG5 alternatives of GB text: it needs "
                         "--from gb --to big5\n");
}

TEST(Convert, UnconvertibleCharactersBecomeTheMarks) {
  // 0x8140 lies outside the BIG5 table's lead bytes: the GB double circle.
  EXPECT_EQ(convert("big5", "gb", "\x81\x40").out, "\xA1\xF2");
  // Lead byte 0xF8 lies outside the GB table: the BIG5 double circle, also
  // as the one "alternative" of --all.
  EXPECT_EQ(convert("gb", "big5", "\xF8\xA1").out, "\xA1\xB7");
  EXPECT_EQ(convert("gb", "big5", "\xF8\xA1", {"--all"}).out, "\xA1\xB7");
  // A Thai letter is in no Chinese code page: its default character.
  EXPECT_EQ(convert("utf8", "big5", "\xE0\xB8\x81").out, "?");
}

TEST(Convert, RefusalsNameThePosition) {
  struct refusal {
    const char *from;
    std::string input;
    std::string message;
  };
  const refusal cases[] = {
      {"utf8", "ab\xF0\x9F\x98\x80",
       "character U+1F600 at byte 3 (character 3) lies beyond U+FFFF: the library converts one "
       "UTF-16 unit a character"},
      {"utf8", "a\xFF", "bad UTF-8 byte 0xFF at byte 2"},
      {"utf8", "a\xE4\xB8", "truncated UTF-8 character at byte 2"},
      {"utf8", "\xC0\x80", "bad UTF-8 byte 0xC0 at byte 1"},
      {"utf8", "\xED\xA0\x80", "bad UTF-8 character at byte 1"},
      {"utf8", "\xE4\x41\x41", "bad UTF-8 character at byte 1"},
      {"big5", "ab\xA4", "truncated BIG5 character at byte 3: the input ends after its lead byte"},
      {"big5", "\xA4\x0A", "bad BIG5 character 0xA4 0x0A at byte 1"},
      {"big5", "\x80", "bad BIG5 byte 0x80 at byte 1"},
      {"gb", "\xD6\x7F", "bad GB character 0xD6 0x7F at byte 1"},
  };
  for (const refusal &c : cases) {
    const tool_result r = convert(c.from, std::string(c.from) == "utf8" ? "big5" : "utf8", c.input);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil convert: " + c.message + "\n");
  }
}

TEST(Convert, MissingFilesAndTables) {
  const tool_result missing = convert("big5", "gb", "", {"--in", tool_fixture("no-such-file")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "ocrutil convert: cannot read '" + tool_fixture("no-such-file") + "': no such file\n");
  const tool_result directory = convert("big5", "gb", "", {"--in", tool_fixture("")});
  EXPECT_EQ(directory.status, 1);
  EXPECT_NE(directory.err.find("it is a directory"), std::string::npos);
  // A directory without the tables (the fixtures hold none).
  const tool_result tables = convert("big5", "gb", "\xA4\xA4", {"--tables", tool_fixture("")});
  EXPECT_EQ(tables.status, 1);
  EXPECT_EQ(tables.out, "");
  EXPECT_EQ(tables.err, "ocrutil convert: cannot load the conversion tables big5gb.tbx and "
                        "gbbig5.tbx from '" +
                            tool_fixture("") + "'\n");
  // UTF-8 work needs no tables.
  EXPECT_EQ(convert("big5", "utf8", "\xA4\xA4", {"--tables", tool_fixture("")}).status, 0);
}

} // namespace
} // namespace ocrutil::test
