// cli_test.cpp - the tool's frame: help on the tool and on every
// subcommand, the refusals of bad arguments (exit 1, one line, nothing on
// standard output), the option values, --stats, and the library left as a
// run found it.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/options.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/frame.h"
#include "support/capture.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

// Counts line feeds, not lines of text: "a\nb" gives 1, and a text without a final line feed
// counts one short. A refusal must therefore end in its one line feed to count as 1.
int count_lines(const std::string &text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ToolHelp, ListsEverySubcommand) {
  const tool_result r = run_tool({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The blanks around the name are part of the search, so a name that only appears inside a longer
  // word does not count as listed.
  for (const tool::command &c : tool::commands())
    EXPECT_NE(r.out.find("  " + std::string(c.syntax->name) + " "), std::string::npos)
        << c.syntax->name;
}

TEST(ToolHelp, NoSubcommandIsBadInput) {
  const tool_result r = run_tool({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ocrutil: no subcommand given\n");
  // With no arguments the usage text still goes to standard output, beside the error line and
  // status 1. The other refusals here leave standard output empty.
  EXPECT_NE(r.out.find("usage: ocrutil <subcommand>"), std::string::npos);
}

TEST(ToolHelp, UnknownSubcommand) {
  const tool_result r = run_tool({"frobnicate", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ocrutil: unknown subcommand 'frobnicate' (see 'ocrutil --help')\n");
}

TEST(ToolHelp, EverySubcommandHasHelp) {
  // Walks the tool's own command table, so a subcommand added there is held to these rules without
  // a change here.
  for (const tool::command &c : tool::commands()) {
    const std::string name(c.syntax->name);
    // --help wins over missing arguments and runs nothing.
    const tool_result r = run_tool({name, "--help"});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test. A usage line further down gives npos and fails.
    EXPECT_EQ(r.out.rfind("usage: ocrutil " + name + " [options]", 0), 0u) << name;
    EXPECT_NE(r.out.find("--stats"), std::string::npos) << name;
    for (const tool::option_syntax &o : c.syntax->options)
      EXPECT_NE(r.out.find("--" + std::string(o.name)), std::string::npos) << name << " " << o.name;
    // `ocrutil help NAME` says the same.
    EXPECT_EQ(run_tool({"help", name}).out, r.out) << name;
  }
}

TEST(ToolArguments, RefusalsAreOneLineNamingTheArgument) {
  struct refusal {
    std::vector<std::string> args;
    std::string message;
  };
  // Each entry carries one fault. The last two give one of the two code options, so the message
  // must name the other one.
  const refusal cases[] = {
      {{"convert", "--bogus"}, "unknown option '--bogus' (see 'ocrutil convert --help')"},
      {{"convert", "-x"}, "unknown option '-x' (see 'ocrutil convert --help')"},
      {{"convert", "--from"}, "option '--from' needs a value (CODE)"},
      {{"convert", "--all=yes"}, "option '--all' takes no value"},
      {{"convert", "stray"}, "unexpected argument 'stray' (see 'ocrutil convert --help')"},
      {{"convert", "--from", "latin1", "--to", "gb"},
       "bad --from 'latin1': expected one of big5, gb, utf8"},
      {{"convert", "--to", "gb"}, "missing --from (big5, gb or utf8)"},
      {{"convert", "--from=gb"}, "missing --to (big5, gb or utf8)"},
  };
  // The input "text" is there to be converted, so an empty output shows that the refusal came
  // before any of it was passed on.
  for (const refusal &c : cases) {
    const tool_result r = run_tool(c.args, "text");
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, "ocrutil convert: " + c.message + "\n");
    EXPECT_EQ(count_lines(r.err), 1);
  }
}

TEST(ToolArguments, WholeNumbers) {
  EXPECT_EQ(tool::parse_int("42", "--param", 0, 100), 42);
  EXPECT_EQ(tool::parse_int("-3", "--param", -5, 5), -3);
  // In turn: empty, a trailing letter, one above the maximum, one below the minimum, a leading
  // blank, and a value too large for a 32-bit int. All share one message, which names the range
  // even when the syntax is at fault.
  for (const char *bad : {"", "4x", "101", "-1", " 4", "99999999999"}) {
    try {
      tool::parse_int(bad, "--param", 0, 100);
      // Reached only when parse_int returns. ADD_FAILURE does not end the test, so the remaining
      // values are still tried.
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const tool::tool_error &e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("bad --param '") + bad + "': expected a whole number from 0 to 100");
    }
  }
}

TEST(ToolArguments, Boxes) {
  // Four different numbers, so that two swapped fields would show.
  const BOX b = tool::parse_box("1,2,30,40", "--box");
  EXPECT_EQ(b.x0, 1);
  EXPECT_EQ(b.y0, 2);
  EXPECT_EQ(b.x1, 30);
  EXPECT_EQ(b.y1, 40);
  struct bad_box {
    const char *text;
    const char *why;
  };
  // The first five fail as text, and a coordinate as large as 99999999 counts among them. The last
  // two read well but are out of order: 5 > 3 in x, then 5 > 4 in y.
  const bad_box cases[] = {
      {"1,2,3", "expected x0,y0,x1,y1"},
      {"1,2,3,4,5", "expected x0,y0,x1,y1"},
      {"1,2,,4", "expected x0,y0,x1,y1"},
      {"a,2,3,4", "expected x0,y0,x1,y1"},
      {"1,2,3,99999999", "expected x0,y0,x1,y1"},
      {"5,2,3,4", "x0 must not exceed x1, nor y0 y1"},
      {"1,5,3,4", "x0 must not exceed x1, nor y0 y1"},
  };
  for (const bad_box &c : cases) {
    try {
      tool::parse_box(c.text, "--box");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const tool::tool_error &e) {
      EXPECT_EQ(std::string(e.what()), std::string("bad --box '") + c.text + "': " + c.why);
    }
  }
}

TEST(ToolStats, PrintsBanksAndTalliesAtExit) {
  int banks_before = 0, allocations_before = 0;
  // The allocation tally belongs to the process and earlier tests may have moved it, so the report
  // is held to the count found here, not to zero.
  get_unfreed_memory_buffer(&banks_before, &allocations_before);
  // A run that loads the conversion tables gives them back before the
  // tallies are taken.
  const tool_result r = run_tool({"convert", "--from", "big5", "--to", "gb", "--stats"}, "a");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a");
  const std::string expected = "--- ocrutil convert --stats ---\n"
                               "banks in use: none\n"
                               "tallies: banks 0, allocations " +
                               std::to_string(allocations_before) + "\n";
  EXPECT_EQ(r.err, expected);
  // Without --stats nothing is printed.
  EXPECT_EQ(run_tool({"convert", "--from", "big5", "--to", "gb"}, "a").err, "");
}

TEST(ToolStats, RefusedRunsStillReport) {
  // 0xA4 is a BIG5 lead byte with nothing after it, so the run fails in the middle of its work, at
  // byte 1 counting from 1. The tallies must be printed on that path too.
  const tool_result r = run_tool({"convert", "--from", "big5", "--to", "gb", "--stats"}, "\xA4");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ocrutil convert: truncated BIG5 character at byte 1"), std::string::npos);
  EXPECT_NE(r.err.find("tallies: banks 0,"), std::string::npos);
}

TEST(ToolState, ARunLeavesTheLibraryAsItFoundIt) {
  // The code setting is global to the library. A run that changes it without putting 1, 0 back
  // fails the checks below.
  SetCodeParameter(1, 0);
  report_capture capture;
  int allocations_before = 0, banks = 0;
  get_unfreed_memory_buffer(&banks, &allocations_before);
  // One run that succeeds and one refused for a lone GB lead byte, because both ways out must
  // restore the state.
  EXPECT_EQ(run_tool({"convert", "--from", "utf8", "--to", "gb"}, "\xE4\xB8\xAD").status, 0);
  EXPECT_EQ(run_tool({"convert", "--from", "gb", "--to", "big5"}, "\xD6").status, 1);
  // 9 is neither expected value, so a call that wrote nothing would fail the checks.
  unsigned char text_code = 9, code_type = 9;
  GetCodeParameter(&text_code, &code_type);
  EXPECT_EQ(text_code, 1);
  EXPECT_EQ(code_type, 0);
  int allocations_after = 0;
  get_unfreed_memory_buffer(&banks, &allocations_after);
  EXPECT_EQ(allocations_after, allocations_before);
  EXPECT_EQ(banks, 0);
  EXPECT_TRUE(capture.messages.empty());
  // The setting outlives this test, so later tests in the process get 0, 0. The checks above are
  // EXPECTs, which do not return early, so a failed one does not skip this line.
  SetCodeParameter(0, 0);
}

// "--" ends the options: what follows is positional, a leading '-' and
// all; before it such an argument is an unknown option, as it always was.
TEST(ToolArguments, DoubleDashEndsTheOptions) {
  const tool_result r = run_tool({"match", "--", "-5", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "map: -1 0\n1 of 2 bytes aligned\n");
  const tool_result flag_after = run_tool({"match", "--", "--template", "x"});
  EXPECT_EQ(flag_after.status, 0) << flag_after.err;
  EXPECT_EQ(flag_after.out.find("template output"), std::string::npos);
  const tool_result refused = run_tool({"match", "-5", "5"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ocrutil match: unknown option '-5' (see 'ocrutil match --help')\n");
}

// An option with a letter takes -X VALUE and -XVALUE; the letter of no
// option, or one without its value, is refused.
TEST(ToolArguments, ShortOptions) {
  const tool::command_syntax syntax{
      "demo", "", 0, 0, "", "", {{"jobs", "N", "", 'j'}, {"quiet", "", ""}}};
  EXPECT_EQ(tool::parse_arguments(syntax, {"-j", "4"}).value("jobs"), "4");
  EXPECT_EQ(tool::parse_arguments(syntax, {"-j12"}).value("jobs"), "12");
  EXPECT_EQ(tool::parse_arguments(syntax, {"--jobs=3"}).value("jobs"), "3");
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"-q"}, "unknown option '-q' (see 'ocrutil demo --help')"},
      {{"-j"}, "option '-j' needs a value (N)"},
  };
  for (const auto &[args, message] : refusals) {
    try {
      tool::parse_arguments(syntax, args);
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const tool::tool_error &e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  std::string help;
  tool::print_help(syntax, help);
  EXPECT_NE(help.find("  -j, --jobs N "), std::string::npos) << help;
}

// A message quotes at most the first and last 32 bytes of an argument,
// never cutting a UTF-8 character.
TEST(ToolArguments, LongArgumentsAreQuotedByTheirEnds) {
  const std::string a32(32, 'a'), b32(32, 'b');
  const std::string zhong = "\xE4\xB8\xAD"; // three bytes
  struct quoting {
    std::string text, quoted;
  };
  const quoting cases[] = {
      {"", "''"},
      {"short.png", "'short.png'"},
      {a32 + b32, "'" + a32 + b32 + "'"},
      {a32 + "MIDDLE" + b32, "'" + a32 + "..." + b32 + "'"},
      // 30 bytes and a character that would be cut at 32: it goes to the
      // tail's side; the tail starts after the character it would cut.
      {std::string(30, 'a') + zhong + std::string(40, 'x') + zhong + std::string(30, 'b'),
       "'" + std::string(30, 'a') + "..." + std::string(30, 'b') + "'"},
      // Control bytes are escaped, so a message stays one line; the cut
      // counts the name's own bytes.
      {"new\nline\tand\x1b\x7f", "'new\\nline\\tand\\x1b\\x7f'"},
      // A byte of no UTF-8 character (BIG5's 中, a lone lead, an overlong
      // form) is escaped; UTF-8 characters, four-byte ones too, stay.
      {"\xA4\xA4.pbm", "'\\xa4\\xa4.pbm'"},
      {"a\xE4\xB8", "'a\\xe4\\xb8'"},
      {"\xC0\x80\xED\xA0\x80", "'\\xc0\\x80\\xed\\xa0\\x80'"},
      {zhong + "\xF0\x9F\x98\x80", "'" + zhong + "\xF0\x9F\x98\x80'"},
      {a32 + "MIDDLE" + std::string(31, 'b') + "\n",
       "'" + a32 + "..." + std::string(31, 'b') + "\\n'"},
  };
  for (const quoting &c : cases)
    EXPECT_EQ(tool::in_quotes(c.text), c.quoted);
  const std::string path = "/very/long/folder/" + std::string(200, 'd') + "/the-page.png";
  const tool_result r = run_tool(
      {"profile", path, "--box", "0,0,1,1", "--dir", "v", "--method", "1", "--param", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ocrutil profile: cannot read '/very/long/folder/dddddddddddddd..." +
                       std::string(19, 'd') + "/the-page.png': no such file\n");
}

// Standard output that cannot be written is a refusal: one line and
// exit 1, whatever the subcommand did before.
TEST(ToolStreams, AFailedWriteOfStandardOutputIsBadOutput) {
  tool::tool_io io;
  io.write_out = [](std::string_view) {
    throw tool::tool_error("cannot write standard output: no space left on the device");
  };
  EXPECT_EQ(tool::run_tool({"match", "a", "a"}, io), 1);
  EXPECT_EQ(io.err, "ocrutil match: cannot write standard output: no space left on the device\n");
  tool::tool_io streamed = io;
  streamed.err.clear();
  streamed.read_stdin = [] { return std::string("abc"); };
  EXPECT_EQ(tool::run_tool({"convert", "--from", "utf8", "--to", "gb"}, streamed), 1);
  EXPECT_EQ(streamed.err,
            "ocrutil convert: cannot write standard output: no space left on the device\n");
  // A subcommand's help is its output too.
  tool::tool_io help = io;
  help.err.clear();
  EXPECT_EQ(tool::run_tool({"fle", "--help"}, help), 1);
  EXPECT_EQ(help.err, "ocrutil fle: cannot write standard output: no space left on the device\n");
}

} // namespace
} // namespace ocrutil::test
