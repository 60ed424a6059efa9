// match_command.cpp - `ocrutil match`: match_two_string, the alignment map
// of a recognised string S against a reference T, and with --template what
// match_FLE makes of S with T read as a template.
//
//   match_command   the subcommand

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

// A byte that stands for a position no character filled in the template
// output shown by `match --template`.
constexpr char template_fill = '_';

void run_match(session &s) {
  const std::string source = library_string(s, s.args.positionals()[0], "S");
  const std::string target = library_string(s, s.args.positionals()[1], "T");
  std::vector<char> s_buffer = writable(source, max_string_bytes);
  std::int16_t map[max_string_bytes] = {};
  if (match_two_string(s_buffer.data(), target.c_str(), map) != 0)
    throw tool_error("match_two_string refused the strings");
  std::string &out = s.io.out;
  append_map(out, map, source.size());
  std::size_t aligned = 0;
  for (std::size_t i = 0; i < source.size(); ++i)
    aligned += map[i] != -1;
  appendf(out, "%d of %d bytes aligned\n", static_cast<int>(aligned),
          static_cast<int>(source.size()));
  if (s.args.has("template")) {
    match_FLE(s_buffer.data(), target.c_str(), template_fill);
    out += "template output: " + shown(s, s_buffer.data()) + "\n";
  }
}

const command_syntax match_syntax{
    "match",
    "S T",
    2,
    2,
    "align a recognised string with a reference (match_two_string)",
    "Prints the alignment map: for each byte of S the byte position of T it stands\n"
    "for, or -1.  Look-alike characters (0 and O, 1 and l, ...) align at little or\n"
    "no cost.  --template reads T as a template (A upper-case letter, a lower-case\n"
    "letter, n digit, the BIG5 character 0xA4A4 any double-byte character) and adds\n"
    "what match_FLE makes of S with it, '_' where nothing fills a wildcard.",
    {
        {"template", "", "also show S forced into T read as a template (match_FLE)"},
        utf8_option,
    }};

} // namespace

const command match_command{&match_syntax, run_match};

} // namespace ocrutil::tool
