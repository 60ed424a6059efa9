// failure.hpp - the one error type of render_page: what() is the message
// the program prints after "render_page: ", one line, and it exits with 1.

#pragma once

#include <stdexcept>
#include <string>

namespace ocrutil::render {

struct failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "line L, column C: " for a message about a place in the text.
inline std::string at_place(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// A path or an option's value as messages quote it.
inline std::string quoted(const std::string &text) { return "'" + text + "'"; }

} // namespace ocrutil::render
