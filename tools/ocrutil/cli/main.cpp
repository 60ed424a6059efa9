// main.cpp - the ocrutil program: run_tool over the process's own
// arguments and standard streams (or, in a process that a batch started
// as a page's worker, that page alone).
//
// Standard input is read a piece at a time, as a subcommand asks; standard
// output is written and flushed as a subcommand gives it, and every write,
// flush and the final close is checked: output that did not reach its
// file (`ocrutil match a a >/dev/full`) is one line on standard error and
// exit 1, never a success.

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "batch/page_worker.hpp"
#include "cli/input_files.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"

namespace {

std::size_t read_some(char *to, std::size_t room) {
  const std::size_t n = std::fread(to, 1, room, stdin);
  if (n == 0 && std::ferror(stdin))
    throw ocrutil::tool::tool_error("cannot read standard input: " +
                                    ocrutil::tool::io_error_words(errno));
  return n;
}

// Writes and flushes; false, with errno set, when either failed.
bool write_flushed(std::FILE *to, std::string_view bytes) {
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), to) != bytes.size())
    return false;
  return std::fflush(to) == 0;
}

void write_out(std::string_view bytes) {
  if (!write_flushed(stdout, bytes))
    throw ocrutil::tool::tool_error("cannot write standard output: " +
                                    ocrutil::tool::io_error_words(errno));
}

bool is_terminal(std::FILE *f) {
#if defined(_WIN32)
  return _isatty(_fileno(f)) != 0;
#else
  return isatty(fileno(f)) != 0;
#endif
}

} // namespace

int main(int argc, char **argv) {
  // A page's worker of a batch (Windows) runs its page and nothing else.
  if (const std::optional<int> worker_status = ocrutil::tool::page_worker_entry())
    return *worker_status;
#if defined(_WIN32)
  // Texts in and out are bytes of BIG5, GB or UTF-8: no CR/LF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  ocrutil::tool::tool_io io;
  io.read_stdin_some = read_some;
  io.write_out = write_out;
  io.write_err = [](std::string_view bytes) { write_flushed(stderr, bytes); };
  io.err_is_terminal = is_terminal(stderr);
  int status = ocrutil::tool::run_tool(args, io);
  // What run_tool printed itself (the tool's help, an unknown subcommand's
  // usage), then the close, whose failure is the last chance to tell.
  if (!write_flushed(stdout, io.out) || std::fclose(stdout) != 0) {
    if (status == ocrutil::tool::exit_success) {
      io.err +=
          "ocrutil: cannot write standard output: " + ocrutil::tool::io_error_words(errno) + "\n";
      status = ocrutil::tool::exit_bad_input;
    }
  }
  write_flushed(stderr, io.err);
  return status;
}
