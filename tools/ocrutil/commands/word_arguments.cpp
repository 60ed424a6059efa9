// word_arguments.cpp - library_string, shown, append_map, writable.

#include <algorithm>

#include "cli/characters.hpp"
#include "cli/formatting.hpp"
#include "cli/tool_error.hpp"
#include "commands/word_arguments.hpp"

namespace ocrutil::tool {

// Carries arguments into the library's BIG5 form and its results back out, with the length tested
// after conversion, so 32 Chinese characters of 96 UTF-8 bytes still pass as 64 BIG5 bytes.
std::string library_string(const session &s, const std::string &text, const char *what) {
  const std::string big5 = s.args.has("utf8") ? utf8_to_big5(text) : text;
  if (big5.size() > max_string_bytes)
    throw tool_error(std::string(what) + " " + in_quotes(text) + " is " +
                     std::to_string(big5.size()) + " bytes" +
                     (s.args.has("utf8") ? " in BIG5" : "") + ": the library takes at most " +
                     std::to_string(max_string_bytes));
  if (big5.find('\0') != std::string::npos)
    throw tool_error(std::string(what) + " holds a zero byte");
  return big5;
}

std::string shown(const session &s, const std::string &big5) {
  return s.args.has("utf8") ? big5_to_utf8(big5) : big5;
}

void append_map(std::string &out, const std::int16_t *map, std::size_t bytes) {
  out += "map:";
  for (std::size_t i = 0; i < bytes; ++i)
    appendf(out, " %d", map[i]);
  out += '\n';
}

std::vector<char> writable(const std::string &text, std::size_t room) {
  // The larger of the two sizes counts: 3 bytes of text with room for 10 give 11 chars, the last 8
  // of them zero, so the text is terminated from the start.
  std::vector<char> buffer(std::max(text.size(), room) + 1, '\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  return buffer;
}

} // namespace ocrutil::tool
