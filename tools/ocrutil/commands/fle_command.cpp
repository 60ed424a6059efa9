// fle_command.cpp - `ocrutil fle`: match_FLE, a string S forced into a
// template.
//
//   fle_command   the subcommand

#include <cstdint>
#include <string>
#include <vector>

#include "cli/formatting.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "commands/word_arguments.hpp"
#include "ocrutil/matching.h"

namespace ocrutil::tool {
namespace {

// Indexes the positionals without checking their number: the two 3s in fle_syntax hold the command
// to exactly three.
void run_fle(session &s) {
  const std::string source = library_string(s, s.args.positionals()[0], "S");
  const std::string templ = library_string(s, s.args.positionals()[1], "TEMPLATE");
  const std::string &fill = s.args.positionals()[2];
  // size() counts bytes, so a UTF-8 or BIG5 character fails the first test and a lone high byte
  // the second. The cast matters where char is signed: 0xA4 would be -92 there and pass as below
  // 0x80.
  if (fill.size() != 1 || static_cast<unsigned char>(fill[0]) >= 0x80)
    throw tool_error("bad FILL " + in_quotes(fill) + ": expected one single-byte character");
  // match_FLE works in the buffer of S itself, as `match --template` shows by reading its output
  // there, hence a writable copy made with the template's length.
  std::vector<char> s_buffer = writable(source, templ.size());
  const char *result = match_FLE(s_buffer.data(), templ.c_str(), fill[0]);
  s.io.out += shown(s, result) + "\n";
}

const command_syntax fle_syntax{
    "fle",
    "S TEMPLATE FILL",
    3,
    3,
    "force a string into a template (match_FLE)",
    "TEMPLATE: A an upper-case letter, a a lower-case letter, n a digit, the BIG5\n"
    "character 0xA4A4 any double-byte character; every other byte is a literal.\n"
    "A wildcard takes the character of S aligned to it, a look-alike conversion\n"
    "(l to 1 at n, 0 to O at A, ...) or FILL, one single-byte character.",
    {utf8_option}};

} // namespace

const command fle_command{&fle_syntax, run_fle};

} // namespace ocrutil::tool
