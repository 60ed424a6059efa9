// tool.hpp - the tool as a function: arguments in, texts and an exit code
// out, so that the tests run every subcommand in their own process.
//
//   tool_io        what a run reads and writes besides files
//   library_state  the library's process-wide set-up, undone on every path
//   session        what a running subcommand shares with the driver
//   command        a subcommand: its syntax and its body
//   run_tool       parse, dispatch, report; the exit code
//
// Exit codes: 0 success (and every --help), 1 bad input, told in one line
// "ocrutil <subcommand>: <what was wrong>" on standard error.  Standard
// output receives a subcommand's text only when it succeeds.

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

struct tool_io {
  std::string out; // standard output
  std::string err; // standard error
  // Standard input, read whole when a subcommand asks for it.
  std::function<std::string()> read_stdin;
};

inline constexpr int exit_success = 0;
inline constexpr int exit_bad_input = 1;

// The library's process-wide state as one run leaves it: the bank table is
// cleared when the run starts, and whatever a subcommand opened (pools,
// the conversion tables, the Class II filter, banks) is closed and the code
// setting given back when the run ends, refused or not, so that the next
// run in the same process starts clean.
class library_state {
public:
  library_state();
  ~library_state();
  library_state(const library_state &) = delete;
  library_state &operator=(const library_state &) = delete;

  // init_code_converter on dir (a separator is added when missing);
  // throws tool_error naming the directory when the tables cannot be had.
  void open_converter(const std::string &dir);
  // Counts a Class II filter the subcommand loaded, so it is ended.
  void filter_loaded() { filter_loaded_ = true; }
  // Closes everything now, in the order of a tear-down (pools, converter,
  // filter, banks); the destructor then has nothing left to do.
  void close_all();

private:
  int converter_opens_ = 0;
  bool filter_loaded_ = false;
  // The code setting found at the start, given back at the end.
  unsigned char text_code_ = 0, code_type_ = 0;
  bool closed_ = false;
};

struct session {
  const command_syntax &syntax;
  const arguments &args;
  tool_io &io;
  library_state &library;
  // The banks in use just before the tear-down, kept for --stats.
  std::optional<std::vector<BANK_INFO>> banks_at_end;

  // A subcommand that tears down on its own calls this just before, so
  // that --stats shows the banks its work used.
  void before_teardown();
  // Standard input, or the file named by --in when the syntax has it.
  std::string input();
};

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

// The table directory compiled into the tool (the repository's data/).
std::string default_table_dir();

int run_tool(const std::vector<std::string> &args, tool_io &io);

} // namespace ocrutil::tool
