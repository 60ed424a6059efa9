// tool.hpp - the tool as a function: arguments in, texts and an exit code
// out, so that the tests run every subcommand in their own process.
//
//   tool_io        what a run reads and writes besides files
//   command        a subcommand: its syntax and its body
//   commands       the table of subcommands
//   run_tool       parse, dispatch, report; the exit code
//
// Exit codes: 0 success (and every --help), 1 bad input, told in one line
// "ocrutil <subcommand>: <what was wrong>" on standard error.  Standard
// output receives a subcommand's text only when it succeeds.

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "cli/session.hpp"

namespace ocrutil::tool {

struct page_figures;

struct tool_io {
  std::string out; // standard output
  std::string err; // standard error
  // Standard input, read whole when a subcommand asks for it.
  std::function<std::string()> read_stdin;
  // Handed the figures of each page `page` went through and wrote, for a
  // program that runs the tool in its own process (the demo's table).
  std::function<void(const page_figures &)> on_page;
};

inline constexpr int exit_success = 0;
inline constexpr int exit_bad_input = 1;

struct command {
  const command_syntax *syntax;
  void (*run)(session &);
};

extern const command convert_command;
extern const command profile_command;
extern const command match_command;
extern const command wordlist_command;
extern const command fle_command;
extern const command settings_command;
extern const command page_command;

// The subcommands, in the order of the tool's help.
const std::vector<command> &commands();

int run_tool(const std::vector<std::string> &args, tool_io &io);

} // namespace ocrutil::tool
