// run_tool.cpp - the driver: the tool's help, dispatch to a subcommand,
// the one-line refusal and --stats.
//
//   run_tool
//
// A subcommand runs inside a library_state (cli/session.hpp), which sets
// the library up before it and closes everything after it, refused or not.
// Its standard output is written once it has succeeded, through the
// program's stream, whose failure (a full disk, a closed descriptor) is a
// refusal like any other.

#include <exception>
#include <filesystem>
#include <new>

#include "cli/bank_stats.hpp"
#include "cli/formatting.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "image/bitmap.hpp"

namespace ocrutil::tool {
namespace {

// Bytes through the program's stream where it has one, else kept in text.
void emit(const std::function<void(std::string_view)> &stream, std::string &text,
          std::string_view bytes) {
  if (bytes.empty())
    return;
  if (stream)
    stream(bytes);
  else
    text.append(bytes);
}

void print_tool_help(std::string &out) {
  out += "usage: ocrutil <subcommand> [options] [arguments]\n"
         "\n"
         "Drives the ocrutil library from the shell: one service at a time, or a\n"
         "whole page.\n"
         "\n"
         "subcommands:\n";
  for (const command &c : commands())
    appendf(out, "  %-10.*s %.*s\n", static_cast<int>(c.syntax->name.size()), c.syntax->name.data(),
            static_cast<int>(c.syntax->summary.size()), c.syntax->summary.data());
  out += "\n"
         "Every subcommand takes --help and --stats (at exit, the banks in use and the\n"
         "memory tallies on standard error).  Exit status: 0 on success, 1 on bad input\n"
         "with a one-line message on standard error, and for batch 3 when it ran but\n"
         "one or more of its pages failed.\n";
  appendf(out, "Images: %s.\n",
          reads_all_formats() ? "PNG, TIFF, PBM and the other formats of Leptonica; pictures "
                                "are written as PNG or PPM"
                              : "PBM (P1, P4) by the tool's own reader; pictures are written "
                                "as PPM");
}

const command *find_command(const std::string &name) {
  for (const command &c : commands())
    if (c.syntax->name == name)
      return &c;
  return nullptr;
}

// Runs the subcommand; refusals become the one-line message.
int run_command(const command &cmd, const std::vector<std::string> &rest, tool_io &io) {
  const std::string prefix = "ocrutil " + std::string(cmd.syntax->name) + ": ";
  arguments args;
  try {
    args = parse_arguments(*cmd.syntax, rest);
  } catch (const tool_error &e) {
    io.err += prefix + e.what() + "\n";
    return exit_bad_input;
  }
  if (args.help) {
    // Written as the subcommand's output is, so that a failed write is the
    // subcommand's one line.
    std::string help;
    print_help(*cmd.syntax, help);
    try {
      emit(io.write_out, io.out, help);
    } catch (const tool_error &e) {
      io.err += prefix + e.what() + "\n";
      return exit_bad_input;
    }
    return exit_success;
  }

  int status = exit_success;
  std::optional<std::vector<BANK_INFO>> banks_at_end;
  {
    library_state library;
    // What the subcommand prints is kept until it succeeds; what it
    // streams goes out at once.
    tool_io scratch;
    scratch.read_stdin = io.read_stdin;
    scratch.read_stdin_some = io.read_stdin_some;
    scratch.write_out = [&io](std::string_view bytes) { emit(io.write_out, io.out, bytes); };
    scratch.write_err = [&io](std::string_view bytes) { emit(io.write_err, io.err, bytes); };
    scratch.err_is_terminal = io.err_is_terminal;
    scratch.page = io.page;
    session s{*cmd.syntax, args, scratch, library, std::nullopt};
    try {
      cmd.run(s);
      status = s.status;
    } catch (const tool_error &e) {
      scratch.err += prefix + e.what() + "\n";
      status = exit_bad_input;
    } catch (const std::bad_alloc &) {
      scratch.err += prefix + "out of memory\n";
      status = exit_bad_input;
    } catch (const std::filesystem::filesystem_error &e) {
      // A file call the command did not guard: its path quoted as every
      // message quotes one, and the system's reason.
      scratch.err +=
          prefix + "cannot use " + in_quotes(e.path1().string()) + ": " + e.code().message() + "\n";
      status = exit_bad_input;
    } catch (const std::exception &e) {
      scratch.err += prefix + e.what() + "\n";
      status = exit_bad_input;
    }
    if (!s.banks_at_end)
      s.before_teardown();
    banks_at_end = std::move(s.banks_at_end);
    library.close_all();
    if (status != exit_bad_input) {
      try {
        emit(io.write_out, io.out, scratch.out);
      } catch (const tool_error &e) {
        scratch.err += prefix + e.what() + "\n";
        status = exit_bad_input;
      }
    }
    io.err += scratch.err;
  }
  if (args.stats && banks_at_end) {
    io.err += "--- ocrutil " + std::string(cmd.syntax->name) + " --stats ---\n";
    print_banks(io.err, *banks_at_end);
    print_tallies(io.err, tallies());
  }
  return status;
}

} // namespace

int run_tool(const std::vector<std::string> &args, tool_io &io) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    if (args.size() >= 2 && args[0] == "help") {
      if (const command *c = find_command(args[1])) {
        print_help(*c->syntax, io.out);
        return exit_success;
      }
    }
    print_tool_help(io.out);
    if (args.empty()) {
      io.err += "ocrutil: no subcommand given\n";
      return exit_bad_input;
    }
    return exit_success;
  }
  const command *cmd = find_command(args[0]);
  if (!cmd) {
    io.err += "ocrutil: unknown subcommand " + in_quotes(args[0]) + " (see 'ocrutil --help')\n";
    return exit_bad_input;
  }
  return run_command(*cmd, std::vector<std::string>(args.begin() + 1, args.end()), io);
}

} // namespace ocrutil::tool
