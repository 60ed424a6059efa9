// convert_test.cpp - `ocrutil convert`: every direction on a few known
// characters of the committed tables (data/), the alternatives of --all,
// the characters a target cannot hold (refused, or the marks with
// --replace), long texts in pieces, and the refusals with their positions.
//
// Characters used: 中 BIG5 A4A4, GB D6D0, U+4E2D; 國 BIG5 B0EA, whose GB
// form is 国 B9FA; 干 GB B8C9, with the BIG5 alternatives 幹 B746, 乾 B0AE
// and 干 A47A; 后 GB BAF3, with 後 ABE1 and 后 A65A.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/tool_error.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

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

// Every loss the library would make in silence (the GB mark for a BIG5
// code without an equivalent, a space for a code the class map leaves
// out, the code page's '?', a NUL, a lone byte of code page 936) is
// refused with the character, its position and the target, after the text
// before it; --replace writes the target's mark and counts it.
TEST(Convert, WhatTheTargetCannotHoldIsRefusedOrReplaced) {
  struct loss {
    const char *from;
    const char *to;
    std::string before, bad; // the text before the character, the character
    std::string message;
    std::string mark;
  };
  const std::string gb_mark = "\xA1\xF2", big5_mark = "\xA1\xB7", utf8_mark = "\xE2\x97\x8E";
  const loss cases[] = {
      // 國 is in code page 936 but not in GB 2312: the library writes a space.
      {"utf8", "gb", "ab", "\xE5\x9C\x8B",
       "character U+570B at byte 3 (character 3) has no GB form", gb_mark},
      // € is 0x80 in code page 936: a lone byte no GB reader takes.
      {"utf8", "gb", "", "\xE2\x82\xAC", "character U+20AC at byte 1 (character 1) has no GB form",
       gb_mark},
      // ═ comes back from the library as a NUL byte.
      {"utf8", "big5", "x", "\xE2\x95\x90",
       "character U+2550 at byte 2 (character 2) has no BIG5 form", big5_mark},
      // Beyond U+FFFF no class of the library, nor BIG5 or GB, has a place.
      {"utf8", "big5", "ab", "\xF0\x9F\x98\x80",
       "character U+1F600 at byte 3 (character 3) has no BIG5 form", big5_mark},
      {"utf8", "gb", "", "\xF0\xA0\x80\x80",
       "character U+20000 at byte 1 (character 1) has no GB form", gb_mark},
      // A Thai letter is in neither code page: their default character '?'.
      {"utf8", "big5", "", "\xE0\xB8\x81",
       "character U+0E01 at byte 1 (character 1) has no BIG5 form", big5_mark},
      // Lead byte 0x81 lies outside the BIG5 table: the GB double circle.
      {"big5", "gb", "\xA4\xA4", "\x81\x40",
       "BIG5 character 0x8140 at byte 3 (character 2) has no GB form", gb_mark},
      // Lead byte 0xF8 lies outside the GB table: the BIG5 double circle.
      {"gb", "big5", "", "\xF8\xA1", "GB character 0xF8A1 at byte 1 (character 1) has no BIG5 form",
       big5_mark},
      // 0xF9F9's class falls in the Hong Kong overlay and gives no code back.
      {"big5", "utf8", "a", "\xF9\xF9",
       "BIG5 character 0xF9F9 at byte 2 (character 2) has no UTF-8 form", utf8_mark},
      // 0x8140 is a GBK code, no cell of the GB 2312 classes: a space.
      {"gb", "utf8", "", "\x81\x40",
       "GB character 0x8140 at byte 1 (character 1) has no UTF-8 form", utf8_mark},
  };
  for (const loss &c : cases) {
    const std::string input = c.before + c.bad + "z";
    const tool_result refused = convert(c.from, c.to, input);
    EXPECT_EQ(refused.status, 1) << c.message;
    const tool_result before = convert(c.from, c.to, c.before);
    EXPECT_EQ(refused.out, before.out) << c.message;
    EXPECT_EQ(refused.err, "ocrutil convert: " + c.message + " (--replace writes the mark " +
                               std::string(c.mark == utf8_mark ? "U+25CE"
                                           : c.mark == gb_mark ? "0xA1F2"
                                                               : "0xA1B7") +
                               " in its place)\n");
    const tool_result replaced = convert(c.from, c.to, input + c.bad, {"--replace"});
    EXPECT_EQ(replaced.status, 0) << c.message;
    EXPECT_EQ(replaced.out, before.out + c.mark + "z" + c.mark) << c.message;
    EXPECT_NE(replaced.err.find("ocrutil convert: 2 characters without a "), std::string::npos)
        << replaced.err;
  }
  // UTF-8 to UTF-8 holds every character.
  EXPECT_EQ(convert("utf8", "utf8", "a\xF0\x9F\x98\x80z").out, "a\xF0\x9F\x98\x80z");
  // With --all the mark stands for a GB character without alternatives.
  EXPECT_EQ(convert("gb", "big5", "\xF8\xA1", {"--all", "--replace"}).out, big5_mark);
}

TEST(Convert, RealDoubleCirclesAndAlternativesPass) {
  // The double circle itself converts between the two marks with no word
  // said: the tables found it, they did not fail.
  const tool_result circle = convert("big5", "gb", "\xA1\xB7");
  EXPECT_EQ(circle.status, 0) << circle.err;
  EXPECT_EQ(circle.out, "\xA1\xF2");
  EXPECT_EQ(circle.err, "");
  EXPECT_EQ(convert("gb", "big5", "\xA1\xF2").out, "\xA1\xB7");
  // 兀 stands twice in BIG5: 0xA461 is U+5140, 0xC94A its compatibility
  // form U+FA0C; each goes back to its own code.
  EXPECT_EQ(convert("big5", "utf8", "\xA4\x61\xC9\x4A").out, "\xE5\x85\x80\xEF\xA8\x8C");
  EXPECT_EQ(convert("utf8", "big5", "\xE5\x85\x80\xEF\xA8\x8C").out, "\xA4\x61\xC9\x4A");
  // € is BIG5 0xA3E1 in code page 950, and back.
  EXPECT_EQ(convert("big5", "utf8", "\xA3\xE1").out, "\xE2\x82\xAC");
  EXPECT_EQ(convert("utf8", "big5", "\xE2\x82\xAC").out, "\xA3\xE1");
}

// Input larger than the pieces convert reads: characters cut by a
// piece's end come out whole, and positions count from the text's start.
TEST(Convert, LongTextsInPieces) {
  std::string zhong;
  for (int i = 0; i < 70000; ++i)
    zhong += "\xE4\xB8\xAD";
  std::string gb;
  for (int i = 0; i < 70000; ++i)
    gb += "\xD6\xD0";
  const tool_result whole = convert("utf8", "gb", zhong);
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.out, gb);
  const tool_result back = convert("gb", "utf8", gb);
  EXPECT_EQ(back.out, zhong);
  // 國 after 210000 bytes: named by its place in the whole text, with all
  // the text before it written.
  const tool_result refused = convert("utf8", "gb", zhong + "\xE5\x9C\x8B" + zhong);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, gb);
  EXPECT_EQ(refused.err.rfind("ocrutil convert: character U+570B at byte 210001 (character "
                              "70001) has no GB form",
                              0),
            0u)
      << refused.err;
  // A bad byte and a truncated character past the first piece alike.
  EXPECT_EQ(convert("utf8", "gb", zhong + "\xFF").err,
            "ocrutil convert: bad UTF-8 byte 0xFF at byte 210001\n");
  EXPECT_EQ(convert("gb", "utf8", gb + "\xD6").err,
            "ocrutil convert: truncated GB character at byte 140001: the input ends after its "
            "lead byte\n");
}

// The conversion streams: it asks standard input for bounded pieces and
// writes each piece's text before it reads the next, so what it holds
// does not grow with the input.
TEST(Convert, StreamsInBoundedPieces) {
  constexpr std::size_t input_bytes = std::size_t{8} << 20;
  constexpr std::size_t bound = std::size_t{1} << 20;
  std::size_t given = 0, reads = 0, largest_read = 0, largest_write = 0, written = 0;
  std::size_t reads_before_first_write = 0;
  tool::tool_io io;
  io.read_stdin_some = [&](char *to, std::size_t room) {
    ++reads;
    largest_read = std::max(largest_read, room);
    const std::size_t n = std::min(room, input_bytes - given);
    std::fill(to, to + n, 'a');
    given += n;
    return n;
  };
  io.write_out = [&](std::string_view bytes) {
    if (written == 0)
      reads_before_first_write = reads;
    written += bytes.size();
    largest_write = std::max(largest_write, bytes.size());
  };
  EXPECT_EQ(tool::run_tool({"convert", "--from", "utf8", "--to", "big5"}, io), 0) << io.err;
  EXPECT_EQ(written, input_bytes);
  EXPECT_LE(largest_read, bound);
  EXPECT_LE(largest_write, bound);
  EXPECT_GT(reads, input_bytes / bound);
  EXPECT_LT(reads_before_first_write, reads / 2);
  EXPECT_EQ(io.out, "");
}

TEST(Convert, RefusalsNameThePosition) {
  struct refusal {
    const char *from;
    std::string input;
    std::string written; // the text before the refused byte, as iconv writes it
    std::string message;
  };
  const refusal cases[] = {
      {"utf8", "a\xFF", "a", "bad UTF-8 byte 0xFF at byte 2"},
      {"utf8", "a\xE4\xB8", "a", "truncated UTF-8 character at byte 2"},
      {"utf8", "\xC0\x80", "", "bad UTF-8 byte 0xC0 at byte 1"},
      {"utf8", "\xED\xA0\x80", "", "bad UTF-8 character at byte 1"},
      {"utf8", "\xE4\x41\x41", "", "bad UTF-8 character at byte 1"},
      {"big5", "ab\xA4", "ab",
       "truncated BIG5 character at byte 3: the input ends after its lead byte"},
      {"big5", "\xA4\xA4\xA4\x0A", "\xE4\xB8\xAD", "bad BIG5 character 0xA4 0x0A at byte 3"},
      {"big5", "\x80", "", "bad BIG5 byte 0x80 at byte 1"},
      {"gb", "\xD6\x7F", "", "bad GB character 0xD6 0x7F at byte 1"},
  };
  for (const refusal &c : cases) {
    const tool_result r = convert(c.from, std::string(c.from) == "utf8" ? "big5" : "utf8", c.input);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, c.written) << c.message;
    EXPECT_EQ(r.err, "ocrutil convert: " + c.message + "\n");
  }
}

TEST(Convert, MissingFilesAndTables) {
  const tool_result missing = convert("big5", "gb", "", {"--in", tool_fixture("no-such-file")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ocrutil convert: cannot read " +
                             tool::in_quotes(tool_fixture("no-such-file")) + ": no such file\n");
  const tool_result directory = convert("big5", "gb", "", {"--in", tool_fixture("")});
  EXPECT_EQ(directory.status, 1);
  EXPECT_NE(directory.err.find("it is a directory"), std::string::npos);
  // A directory without the tables (the fixtures hold none).
  const tool_result tables = convert("big5", "gb", "\xA4\xA4", {"--tables", tool_fixture("")});
  EXPECT_EQ(tables.status, 1);
  EXPECT_EQ(tables.out, "");
  EXPECT_EQ(tables.err, "ocrutil convert: cannot load the conversion tables big5gb.tbx and "
                        "gbbig5.tbx from " +
                            tool::in_quotes(tool_fixture("")) + "\n");
  // UTF-8 work needs no tables.
  EXPECT_EQ(convert("big5", "utf8", "\xA4\xA4", {"--tables", tool_fixture("")}).status, 0);
}

#if !defined(_WIN32)
// --in names a file: a device that never ends or a FIFO that would block
// the open is refused before it is opened (without the check, the first
// grows without end and the second hangs).
TEST(Convert, InputFileMustBeARegularFile) {
  scratch_dir dir("convert-in");
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string &path : {std::string("/dev/zero"), fifo}) {
    const tool_result r = convert("utf8", "gb", "", {"--in", path});
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil convert: cannot read " + tool::in_quotes(path) +
                         ": not a regular file (a pipe or a device is not read)\n");
  }
}
#endif

} // namespace
} // namespace ocrutil::test
