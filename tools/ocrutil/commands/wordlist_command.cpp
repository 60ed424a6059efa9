// wordlist_command.cpp - `ocrutil wordlist`: match_wordlist, the word of a
// list (a file, one word a line) that a string S resembles most.
//
//   wordlist_command   the subcommand

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/characters.hpp"
#include "cli/formatting.hpp"
#include "cli/input_files.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "commands/word_arguments.hpp"
#include "ocrutil/matching.h"

namespace ocrutil::tool {
namespace {

// The most words the library counts (its count is 16 bits).
constexpr int max_words = 32767;
// The largest word list read: 32767 words of 64 BIG5 bytes (the longest
// the library matches) take 96 bytes each in UTF-8 with a CR LF, 3.1 MB in
// all; 4 MiB holds that and refuses any file that is no word list without
// reading it all.
constexpr std::size_t max_word_list_bytes = std::size_t{4} << 20;

void run_wordlist(session &s) {
  const std::string source = library_string(s, s.args.positionals()[0], "S");
  const std::string &list_path = s.args.positionals()[1];
  const std::string text = read_input_file(list_path, max_word_list_bytes, "word list");
  // One word a line; empty lines are skipped (a zero byte between two
  // words is allowed, but an empty word would not be counted).
  std::string list;
  std::vector<std::string> words;
  std::size_t longest = 0, start = 0, line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    ++line;
    std::string word = text.substr(start, end - start);
    if (!word.empty() && word.back() == '\r')
      word.pop_back();
    start = end + 1;
    if (word.empty())
      continue;
    if (word.find('\0') != std::string::npos)
      throw tool_error(in_quotes(list_path) + " line " + std::to_string(line) +
                       ": a word holds a zero byte");
    const std::string big5 = s.args.has("utf8") ? utf8_to_big5(word) : word;
    longest = std::max(longest, big5.size());
    list += big5;
    list += '\0';
    words.push_back(big5);
  }
  if (words.empty())
    throw tool_error(in_quotes(list_path) + " holds no word");
  if (words.size() > static_cast<std::size_t>(max_words))
    throw tool_error(in_quotes(list_path) + " holds " + std::to_string(words.size()) +
                     " words: the library counts at most " + std::to_string(max_words));
  std::vector<char> s_buffer = writable(source, longest);
  std::int16_t map[max_string_bytes] = {};
  const int chosen =
      match_wordlist(s_buffer.data(), list.data(), static_cast<std::int16_t>(words.size()), map);
  std::string &out = s.io.out;
  appendf(out, "%d words, WordListLen %u bytes\n", static_cast<int>(words.size()),
          static_cast<unsigned>(WordListLen(list.data(), static_cast<std::int16_t>(words.size()))));
  if (chosen < 0) {
    out += "no word of the list resembles " + in_quotes(shown(s, source)) + "\n";
    return;
  }
  appendf(out, "word %d: ", chosen + 1);
  out += shown(s, s_buffer.data()) + "\n";
  append_map(out, map, source.size());
}

const command_syntax wordlist_syntax{
    "wordlist",
    "S FILE",
    2,
    2,
    "the word of a list a string resembles most (match_wordlist)",
    "FILE holds one word a line (empty lines are skipped), 4 MiB at most.  Prints\n"
    "the number of words, the chosen word with its position in the list (from 1)\n"
    "and its map, or that no word resembles S.",
    {utf8_option}};

} // namespace

const command wordlist_command{&wordlist_syntax, run_wordlist};

} // namespace ocrutil::tool
