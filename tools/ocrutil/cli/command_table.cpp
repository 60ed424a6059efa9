// command_table.cpp - the table of subcommands, in the order of the help.
//
//   commands

#include "cli/tool.hpp"

namespace ocrutil::tool {

const std::vector<command> &commands() {
  static const std::vector<command> all = {convert_command,  profile_command, match_command,
                                           wordlist_command, fle_command,     settings_command,
                                           page_command,     batch_command()};
  return all;
}

} // namespace ocrutil::tool
