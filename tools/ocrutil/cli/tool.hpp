// tool.hpp - the tool as a function: arguments in, texts and an exit code
// out, so that the tests run every subcommand in their own process.
//
//   tool_io        what a run reads and writes besides files
//   command        a subcommand: its syntax and its body
//   commands       the table of subcommands
//   run_tool       parse, dispatch, report; the exit code
//
// Exit codes: 0 success (and every --help), 1 bad input, told in one line
// "ocrutil <subcommand>: <what was wrong>" on standard error, 3 a batch
// with failed pages.  Standard output receives a subcommand's text only
// when it succeeds, but for what a subcommand streams (convert's text,
// batch's summary), which stands as far as it went.  A failed write of
// standard output is bad output, told the same way.

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "cli/session.hpp"

namespace ocrutil::tool {

struct page_figures;

// What a program running pages in its own process hands `page`: the page
// of a multi-page image to read (batch), and where the page's figures go
// once its outputs are written (batch's workers, the demo's table).
struct page_hooks {
  int image_page = 0; // from 1; 0 reads the image as a single page
  std::function<void(const page_figures &)> done;
};

struct tool_io {
  std::string out; // standard output
  std::string err; // standard error
  // Standard input, read whole when a subcommand asks for it.
  std::function<std::string()> read_stdin;

  // The program's streams as they come (set by main; a test leaves them
  // empty and reads out and err):
  //   read_stdin_some  up to n bytes of standard input, 0 at its end;
  //                    throws tool_error on a read error
  //   write_out        bytes onto standard output at once, flushed;
  //                    throws tool_error when they cannot be written
  //   write_err        bytes onto standard error at once (progress)
  std::function<std::size_t(char *, std::size_t)> read_stdin_some;
  std::function<void(std::string_view)> write_out;
  std::function<void(std::string_view)> write_err;
  bool err_is_terminal = false; // standard error shows on a terminal
  const page_hooks *page = nullptr;
};

inline constexpr int exit_success = 0;
inline constexpr int exit_bad_input = 1;
// `batch`: it ran, and one page or more failed (the summary names them).
inline constexpr int exit_pages_failed = 3;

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
// batch takes page's options, so its syntax is made from page's on first use.
const command &batch_command();

// The subcommands, in the order of the tool's help.
const std::vector<command> &commands();

int run_tool(const std::vector<std::string> &args, tool_io &io);

} // namespace ocrutil::tool
