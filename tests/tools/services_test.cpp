// services_test.cpp - the one-service subcommands: `profile`, `match`,
// `wordlist`, `fle` and `settings`, on committed fixtures.
//
// small_page.pbm line 1 starts with 中 (columns 106-143) and 文
// (152-197), so the box 106,100,197,147 holds two characters with a blank
// gap at 144-151.  words.txt: apple, banana (CRLF), an empty line, cherry;
// words.utf8: 中國, 中文.  engine.ini: a key before any section, [Paths]
// (Tables, Empty without a value, Bare without "="), [Other], and [paths]
// again (Late).

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tool_error.hpp"
#include "ocrutil/frame.h"
#include "platform/os.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace ocrutil::test {
namespace {

// Drives the tool in this process through run_tool and compares exit code, standard output and
// standard error with literal text, so a change of wording or spacing in the tool breaks these
// tests. Most tests walk a table of argument lists and expected texts with EXPECT checks, so one
// failing row does not hide the rows after it. The profile tests share one image and one box and
// go through a helper that supplies the image. Since tool and test share a process, the library's
// allocation counters can be read before and after a run.
const std::string page = tool_fixture("small_page.pbm");
// Both corners belong to the box: x 106 to 197 is 92 columns and y 100 to 147 is 48 rows. The
// expected cuts further down are absolute image columns, not offsets from 106, so moving this box
// means rereading them.
const std::string pair_box = "106,100,197,147";

// Puts the subcommand and the shared image in front of the given options. A test that needs
// another image has to build its whole argument list itself.
tool_result profile(std::vector<std::string> more) {
  std::vector<std::string> args = {"profile", page};
  args.insert(args.end(), more.begin(), more.end());
  return run_tool(args);
}

// Compares the whole output: the echoed call with its result, the number of cuts, then one line a
// cut. Cuts across columns print as x and cuts across rows as y, and only the method 3 case here
// adds a kind to its cut.
TEST(ToolProfile, TheCutsOfEachMethod) {
  struct method_case {
    std::vector<std::string> args;
    std::string out;
  };
  const method_case cases[] = {
      // Method 3: the one cut near the middle, at the gap's first blank column.
      {{"--box", pair_box, "--dir", "v", "--method", "3", "--param", "10"},
       "binimg_profile(box 106,100,197,147, v, method 3, param 10) over bank 65: 1\n"
       "1 cut\nx 144 kind 32 (no ink at the cut)\n"},
      // Method 1 in rows: one cut between the two text lines.
      {{"--box", "100,90,475,240", "--dir", "h", "--method", "1", "--param", "10"},
       "binimg_profile(box 100,90,475,240, h, method 1, param 10) over bank 65: 1\n"
       "1 cut\ny 148\n"},
      // A box of one column has nothing to cut.
      {{"--box", "150,100,150,147", "--dir", "v", "--method", "3", "--param", "10"},
       "binimg_profile(box 150,100,150,147, v, method 3, param 10) over bank 65: 1\n0 cuts\n"},
  };
  // The exit code is checked in the zero-cut case too: finding nothing to cut is a success, not an
  // error.
  for (const method_case &c : cases) {
    const tool_result r = profile(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// Same box and parameter as the method 3 case, yet the cut lands on 146 instead of 144. Both
// columns lie in the blank gap 144-151, hence the same kind 32 and the same remark.
TEST(ToolProfile, MethodTwoCutsTheGapBlank) {
  const tool_result r =
      profile({"--box", pair_box, "--dir", "v", "--method", "2", "--param", "10"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The newlines at both ends make this match a complete output line, so a longer number or a
  // different remark cannot pass.
  EXPECT_NE(r.out.find("\nx 146 kind 32 (no ink at the cut)\n"), std::string::npos) << r.out;
}

// Runs the same box and threshold twice, once through the bank with method 1 and once with --raw,
// which needs no --method.
TEST(ToolProfile, RawProfilesTheBufferAsTheBankDoes) {
  const tool_result bank =
      profile({"--box", pair_box, "--dir", "v", "--method", "1", "--param", "10"});
  const tool_result raw = profile({"--box", pair_box, "--dir", "v", "--raw", "--param", "10"});
  ASSERT_EQ(raw.status, 0) << raw.err;
  // The first lines differ by design, as the raw call names neither a bank nor a method. It is
  // checked by itself, and only the text from the first newline on is compared between the two
  // runs.
  EXPECT_EQ(raw.out.substr(0, raw.out.find('\n')),
            "img_profile(box 106,100,197,147, v, threshold 10): 1");
  // Same cuts either way: the bank's rows are the buffer's.
  EXPECT_EQ(raw.out.substr(raw.out.find('\n')), bank.out.substr(bank.out.find('\n')));
  // Pins a real cut, since two outputs that agreed on finding nothing would satisfy the comparison
  // above.
  EXPECT_NE(raw.out.find("\nx 144\n"), std::string::npos) << raw.out;
}

// Threshold 1 closes exactly one run (the second reaches the box's end):
// the library resizes both arrays to 0 bytes, leaves them null and releases
// the blocks the tool handed over; the allocation counter still counts
// those two, as a resize never touches it.
TEST(ToolProfile, OneRunLeavesNoBlockBehind) {
  // The tallies run on through the process and may already be above zero from earlier tests, so
  // only their difference counts. The bank count is fetched because the call reports both, but it
  // is not checked.
  int banks = 0, before = 0, after = 0;
  get_unfreed_memory_buffer(&banks, &before);
  const long live = os::testing::live_blocks();
  const tool_result r = profile({"--box", pair_box, "--dir", "v", "--method", "1", "--param", "1"});
  get_unfreed_memory_buffer(&banks, &after);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n0 cuts\n"), std::string::npos) << r.out;
  // The two checks measure different things: the library's own counter ends 2 higher, while the
  // number of blocks really alive is unchanged. A counter that rose by 0 would mean the resize
  // path had begun to adjust it.
  EXPECT_EQ(after, before + 2);
  EXPECT_EQ(os::testing::live_blocks(), live);
}

TEST(ToolProfile, DrawsTheBoxAndTheCuts) {
  scratch_dir dir("tool-profile");
  const std::string picture = dir.prefix() + "cuts.ppm";
  const tool_result r = profile(
      {"--box", pair_box, "--dir", "v", "--method", "3", "--param", "10", "--out", picture});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wrote " + picture + "\n"), std::string::npos);
  const std::vector<unsigned char> data = dir.read("cuts.ppm");
  const std::string bytes(data.begin(), data.end());
  // Stops the test before the indexing below if the file is hardly longer than its 15-byte header.
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 12), "P6\n576 360\n2");
  // The cut at x 144 in the colour of kind 32, inside the box (row 120).
  const std::size_t header = bytes.find("255\n") + 4;
  // Pixels follow the header row by row, three bytes each. Row 120, column 144 is pixel 120 * 576
  // + 144 = 69264, so its red byte lies 207792 bytes after the header, at offset 207807.
  const std::size_t at = header + (120u * 576u + 144u) * 3u;
  // The cast matters where char is signed: a byte of 200 would otherwise compare as -56.
  EXPECT_EQ(static_cast<unsigned char>(bytes[at]), 200);
  EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), 0);
  EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), 200);
}

TEST(ToolProfile, Refusals) {
  scratch_dir dir("tool-profile");
  // 65536 rows: one more than a bank counts.
  const std::string tall = dir.write("tall.pbm", [] {
    std::string header = "P4\n8 65536\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    bytes.resize(bytes.size() + 65536);
    return bytes;
  }());
  const std::string missing = tool_fixture("none.pbm");
  const std::string truncated = tool_fixture("truncated.pbm");
  const std::vector<std::string> ok = {"--dir", "v", "--method", "1", "--param", "10"};
  struct refusal {
    std::vector<std::string> args;
    std::string message;
  };
  auto with = [&](std::string image, std::string box, std::vector<std::string> rest) {
    std::vector<std::string> args = {"profile", image, "--box", box};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  };
  const refusal cases[] = {
      {with(missing, pair_box, ok), "cannot read " + tool::in_quotes(missing) + ": no such file"},
      {with(tall, "0,0,7,0", ok),
       "cannot take " + tool::in_quotes(tall) +
           ": its 65536 rows of 1 bytes exceed what a bank holds (rows of at most 32764 bytes, "
           "at most 65535 rows)"},
      {with(page, "1,2,3", ok), "bad --box '1,2,3': expected x0,y0,x1,y1"},
      {with(page, "5,0,4,0", ok), "bad --box '5,0,4,0': x0 must not exceed x1, nor y0 y1"},
      {with(page, "0,0,576,10", ok), "bad --box '0,0,576,10': it leaves the 576 x 360 image"},
      {with(page, pair_box, {"--dir", "d", "--method", "1", "--param", "10"}),
       "bad --dir 'd': expected one of h, v"},
      {with(page, pair_box, {"--dir", "v", "--method", "4", "--param", "10"}),
       "bad --method '4': expected a whole number from 1 to 3"},
      {with(page, pair_box, {"--dir", "v", "--method", "1"}), "missing --param N"},
      {with(page, pair_box, {"--dir", "v", "--raw", "--method", "2", "--param", "1"}),
       "--raw profiles by projection runs only (--method 1)"},
      {with(page, pair_box, {"--dir", "v", "--method", "1", "--param", "1", "--out", "x.gif"}),
       "cannot write 'x.gif': a picture is named .png or .ppm"},
      {{"profile", page, "--dir", "v", "--method", "1", "--param", "10"},
       "missing --box x0,y0,x1,y1"},
  };
  for (const refusal &c : cases) {
    const tool_result r = run_tool(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil profile: " + c.message + "\n");
  }
  const tool_result bad = run_tool(with(truncated, pair_box, ok));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("ocrutil profile: cannot read " + tool::in_quotes(truncated), 0), 0u)
      << bad.err;
}

// A map has one entry for each byte of the first text: the position of its partner in the second,
// or -1. For XHELLO against HELLO, X has none, H and E take 0 and 1, the first L takes 3, the
// second none, and O takes 4.
TEST(ToolMatch, MapsAndTemplates) {
  struct match_case {
    std::vector<std::string> args;
    std::string out;
  };
  // WordListLen fits one byte between words and none at the end: 5 + 6 + 6 letters plus 2 gives
  // 19, and two words of 4 BIG5 bytes plus 1 give 9. The empty line in words.txt adds neither a
  // word nor a byte.
  const match_case cases[] = {
      {{"match", "0CR", "OCR"}, "map: 0 1 2\n3 of 3 bytes aligned\n"},
      {{"match", "XHELLO", "HELLO"}, "map: -1 0 1 3 -1 4\n4 of 6 bytes aligned\n"},
      {{"match", "abc", ""}, "map: -1 -1 -1\n0 of 3 bytes aligned\n"},
      {{"match", "", "abc"}, "map:\n0 of 0 bytes aligned\n"},
      {{"match", "--template", "A1", "An"},
       "map: 0 -1\n1 of 2 bytes aligned\ntemplate output: A1\n"},
      {{"match", "--template", "AB", "AnAn"},
       "map: 0 -1\n1 of 2 bytes aligned\ntemplate output: A___\n"},
      // 中文 against 中文字 in UTF-8: BIG5 byte positions, the trail byte
      // of 中 (equal to its lead) unaligned.
      {{"match", "--utf8", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"},
       "map: 0 -1 2 3\n3 of 4 bytes aligned\n"},
      {{"wordlist", "banan", tool_fixture("words.txt")},
       "3 words, WordListLen 19 bytes\nword 2: banana\nmap: 0 1 2 3 4\n"},
      {{"wordlist", "cherrx", tool_fixture("words.txt")},
       "3 words, WordListLen 19 bytes\nword 3: cherry\nmap: 0 1 2 3 4 -1\n"},
      {{"wordlist", "zzz", tool_fixture("words.txt")},
       "3 words, WordListLen 19 bytes\nno word of the list resembles 'zzz'\n"},
      // 中又 scores alike against both words: the first wins.
      {{"wordlist", "--utf8", "\xE4\xB8\xAD\xE5\x8F\x88", tool_fixture("words.utf8")},
       "2 words, WordListLen 9 bytes\nword 1: \xE4\xB8\xAD\xE5\x9C\x8B\nmap: 0 -1 -1 -1\n"},
      {{"fle", "A1B2", "AnAn", "?"}, "A1B2\n"},
      {{"fle", "AlB2", "AnAn", "?"}, "A1B2\n"},
      {{"fle", "l2/O4", "nn/nn", "?"}, "12/04\n"},
      {{"fle", "AB", "AnAn", "?"}, "A???\n"},
  };
  for (const match_case &c : cases) {
    const tool_result r = run_tool(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << " " << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
  }
}

TEST(ToolMatch, Refusals) {
  const std::string long_s(65, 'a');
  // A message quotes the first and last 32 bytes of a long argument.
  const std::string quoted_s = std::string(32, 'a') + "..." + std::string(32, 'a');
  const std::string missing = tool_fixture("none.txt");
  struct refusal {
    std::vector<std::string> args;
    std::string message;
  };
  const refusal cases[] = {
      {{"match", long_s, "a"},
       "match: S '" + quoted_s + "' is 65 bytes: the library takes at most 64"},
      {{"match", "a", long_s},
       "match: T '" + quoted_s + "' is 65 bytes: the library takes at most 64"},
      {{"match", "a"}, "match: missing S T (see 'ocrutil match --help')"},
      {{"match", "--utf8", "\xF0\x9F\x98\x80", "a"},
       "match: character U+1F600 at byte 1 (character 1) lies beyond U+FFFF: the library "
       "converts one UTF-16 unit a character"},
      {{"wordlist", "a", missing},
       "wordlist: cannot read " + tool::in_quotes(missing) + ": no such file"},
      {{"wordlist", "a", tool_fixture("words.txt"), "--bogus"},
       "wordlist: unknown option '--bogus' (see 'ocrutil wordlist --help')"},
      {{"fle", "a", "n", "?!"}, "fle: bad FILL '?!': expected one single-byte character"},
      {{"fle", "a", long_s, "?"},
       "fle: TEMPLATE '" + quoted_s + "' is 65 bytes: the library takes at most 64"},
  };
  for (const refusal &c : cases) {
    const tool_result r = run_tool(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ocrutil " + c.message + "\n");
  }
  scratch_dir dir("tool-words");
  const std::string empty = dir.write("empty.txt", std::vector<unsigned char>{'\n', '\n'});
  const tool_result r = run_tool({"wordlist", "a", empty});
  EXPECT_EQ(r.err, "ocrutil wordlist: " + tool::in_quotes(empty) + " holds no word\n");
}

TEST(ToolSettings, KeysAndDefaults) {
  const std::string ini = tool_fixture("engine.ini");
  struct settings_case {
    std::vector<std::string> more;
    std::string out;
  };
  const settings_case cases[] = {
      {{"Paths", "Tables"}, "OCR_GetProfileString: 11\nvalue: C:\\OCR\\data\n"},
      // Names compare without case; a section read again counts.
      {{"PATHS", "late"}, "OCR_GetProfileString: 3\nvalue: yes\n"},
      {{"Paths", "Tables", "--size", "4"}, "OCR_GetProfileString: 4\nvalue: C:\\O\n"},
      {{"Paths", "Tables", "--size", "0", "--default", "d"}, "OCR_GetProfileString: 0\nvalue: \n"},
      {{"Paths", "Empty", "--default", "d"}, "OCR_GetProfileString: 0\nvalue: \n"},
      {{"Paths", "Bare", "--default", "d"}, "OCR_GetProfileString: 0\nvalue: d\n"},
      {{"Paths", "key", "--default", "none"}, "OCR_GetProfileString: 0\nvalue: none\n"},
      {{"Other", "key"}, "OCR_GetProfileString: 5\nvalue: other\n"},
      // Before the first header nothing is a key.
      {{"Paths", "ignored"}, "OCR_GetProfileString: 0\nvalue: \n"},
  };
  for (const settings_case &c : cases) {
    std::vector<std::string> args = {"settings", ini};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const tool_result r = run_tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.more[0] << " " << c.more[1];
  }
  const std::string missing = tool_fixture("none.ini");
  const tool_result gone = run_tool({"settings", missing, "Paths", "Tables"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_EQ(gone.err,
            "ocrutil settings: cannot read " + tool::in_quotes(missing) + ": no such file\n");
  const tool_result size = run_tool({"settings", ini, "Paths", "Tables", "--size", "-1"});
  EXPECT_EQ(size.err,
            "ocrutil settings: bad --size '-1': expected a whole number from 0 to 65535\n");
}

// Word lists and settings files are regular files of a stated size: one
// past it is refused before it is read (a word list) or handed to the
// library (a settings file), and so are a device that never ends and a
// FIFO, which would block the open.
TEST(ToolInputFiles, WordListsAndSettingsFilesAreBounded) {
  scratch_dir dir("tool-inputs");
  // 4 MiB holds every word list the library can count; a byte more is no
  // word list.  Settings files: 1 MiB.
  const std::string words = dir.write("big.txt", std::vector<unsigned char>((4 << 20) + 1, 'a'));
  const tool_result list = run_tool({"wordlist", "a", words});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, "ocrutil wordlist: cannot read " + tool::in_quotes(words) +
                          ": more than 4194304 bytes, the most a word list may hold\n");
  std::vector<unsigned char> ini((1 << 20) + 1, ' ');
  const std::string header = "[Paths]\nTables = x\n";
  std::copy(header.begin(), header.end(), ini.begin());
  const std::string settings = dir.write("big.ini", ini);
  const tool_result big = run_tool({"settings", settings, "Paths", "Tables"});
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.err, "ocrutil settings: cannot read " + tool::in_quotes(settings) +
                         ": more than 1048576 bytes, the most a settings file may hold\n");
  // A byte less for each is read.
  ini.pop_back();
  EXPECT_EQ(run_tool({"settings", dir.write("ok.ini", ini), "Paths", "Tables"}).out,
            "OCR_GetProfileString: 1\nvalue: x\n");
#if !defined(_WIN32)
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string &path : {std::string("/dev/zero"), fifo}) {
    const std::string refusal = ": cannot read " + tool::in_quotes(path) +
                                ": not a regular file (a pipe or a device is not read)\n";
    EXPECT_EQ(run_tool({"wordlist", "a", path}).err, "ocrutil wordlist" + refusal);
    EXPECT_EQ(run_tool({"settings", path, "Paths", "Tables"}).err, "ocrutil settings" + refusal);
  }
#endif
}

} // namespace
} // namespace ocrutil::test
