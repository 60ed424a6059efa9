// commands.cpp - the table of subcommands.

#include "tool.hpp"

namespace ocrutil::tool {

const std::vector<command> &commands() {
  static const std::vector<command> all = {convert_command, page_command};
  return all;
}

} // namespace ocrutil::tool
