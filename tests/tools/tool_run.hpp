// tool_run.hpp - runs the ocrutil tool in the test's own process: the
// arguments after the program name, a text for standard input, and what
// came back (exit code, standard output, standard error).

#pragma once

#include <string>
#include <vector>

#include "cli/tool.hpp"

namespace ocrutil::test {

struct tool_result {
  int status = -1;
  std::string out;
  std::string err;
};

inline tool_result run_tool(const std::vector<std::string> &args, const std::string &input = {}) {
  tool::tool_io io;
  io.read_stdin = [input] { return input; };
  tool_result r;
  r.status = tool::run_tool(args, io);
  r.out = std::move(io.out);
  r.err = std::move(io.err);
  return r;
}

// A fixture file of tests/fixtures/tools/.
inline std::string tool_fixture(const std::string &name) {
  return std::string(OCRUTIL_FIXTURE_DIR) + "tools/" + name;
}

} // namespace ocrutil::test
