// main.cpp - the ocrutil program: run_tool over the process's own
// arguments and standard streams.

#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/tool.hpp"

namespace {

std::string read_all(std::FILE *in) {
  std::string bytes;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    bytes.append(buffer, n);
  return bytes;
}

void write_all(std::FILE *out, const std::string &bytes) {
  if (!bytes.empty())
    std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fflush(out);
}

} // namespace

int main(int argc, char **argv) {
#if defined(_WIN32)
  // Texts in and out are bytes of BIG5, GB or UTF-8: no CR/LF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  ocrutil::tool::tool_io io;
  io.read_stdin = [] { return read_all(stdin); };
  const int status = ocrutil::tool::run_tool(args, io);
  write_all(stdout, io.out);
  write_all(stderr, io.err);
  return status;
}
