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

int count_lines(const std::string &text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ToolHelp, ListsEverySubcommand) {
  const tool_result r = run_tool({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const tool::command &c : tool::commands())
    EXPECT_NE(r.out.find("  " + std::string(c.syntax->name) + " "), std::string::npos)
        << c.syntax->name;
}

TEST(ToolHelp, NoSubcommandIsBadInput) {
  const tool_result r = run_tool({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ocrutil: no subcommand given\n");
  EXPECT_NE(r.out.find("usage: ocrutil <subcommand>"), std::string::npos);
}

TEST(ToolHelp, UnknownSubcommand) {
  const tool_result r = run_tool({"frobnicate", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ocrutil: unknown subcommand 'frobnicate' (see 'ocrutil --help')\n");
}

TEST(ToolHelp, EverySubcommandHasHelp) {
  for (const tool::command &c : tool::commands()) {
    const std::string name(c.syntax->name);
    // --help wins over missing arguments and runs nothing.
    const tool_result r = run_tool({name, "--help"});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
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
  for (const char *bad : {"", "4x", "101", "-1", " 4", "99999999999"}) {
    try {
      tool::parse_int(bad, "--param", 0, 100);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const tool::tool_error &e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("bad --param '") + bad + "': expected a whole number from 0 to 100");
    }
  }
}

TEST(ToolArguments, Boxes) {
  const BOX b = tool::parse_box("1,2,30,40", "--box");
  EXPECT_EQ(b.x0, 1);
  EXPECT_EQ(b.y0, 2);
  EXPECT_EQ(b.x1, 30);
  EXPECT_EQ(b.y1, 40);
  struct bad_box {
    const char *text;
    const char *why;
  };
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
  const tool_result r = run_tool({"convert", "--from", "big5", "--to", "gb", "--stats"}, "\xA4");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ocrutil convert: truncated BIG5 character at byte 1"), std::string::npos);
  EXPECT_NE(r.err.find("tallies: banks 0,"), std::string::npos);
}

TEST(ToolState, ARunLeavesTheLibraryAsItFoundIt) {
  SetCodeParameter(1, 0);
  report_capture capture;
  int allocations_before = 0, banks = 0;
  get_unfreed_memory_buffer(&banks, &allocations_before);
  EXPECT_EQ(run_tool({"convert", "--from", "utf8", "--to", "gb"}, "\xE4\xB8\xAD").status, 0);
  EXPECT_EQ(run_tool({"convert", "--from", "gb", "--to", "big5"}, "\xD6").status, 1);
  unsigned char text_code = 9, code_type = 9;
  GetCodeParameter(&text_code, &code_type);
  EXPECT_EQ(text_code, 1);
  EXPECT_EQ(code_type, 0);
  int allocations_after = 0;
  get_unfreed_memory_buffer(&banks, &allocations_after);
  EXPECT_EQ(allocations_after, allocations_before);
  EXPECT_EQ(banks, 0);
  EXPECT_TRUE(capture.messages.empty());
  SetCodeParameter(0, 0);
}

} // namespace
} // namespace ocrutil::test
