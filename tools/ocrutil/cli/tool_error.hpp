// tool_error.hpp - the one error of the tool: bad input, told in one line.
//
//   tool_error   what the tool refuses, with the words that say why
//   in_quotes    a path or an argument as messages show it
//
// Whatever the tool refuses (an unknown option, a missing file, a bad box,
// an image a bank cannot hold) is thrown as a tool_error whose text names
// what was wrong; run_tool prints it after the subcommand's name and exits
// with 1.  Nothing else is thrown on purpose.

#pragma once

#include <stdexcept>
#include <string>

namespace ocrutil::tool {

struct tool_error : std::runtime_error {
  explicit tool_error(const std::string &what) : std::runtime_error(what) {}
};

// A path as it appears in messages.
inline std::string in_quotes(const std::string &text) { return "'" + text + "'"; }

} // namespace ocrutil::tool
