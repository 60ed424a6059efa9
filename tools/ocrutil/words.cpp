// words.cpp - `ocrutil match`, `wordlist` and `fle`: the word matching
// services on strings given on the command line.
//
//   match_command     match_two_string: the alignment map of S against T
//   wordlist_command  match_wordlist: the word of a list S resembles most
//   fle_command       match_FLE: S forced into a template
//
// The library works on BIG5 bytes; --utf8 turns the arguments (and the
// word list) into BIG5 first through the Unicode entry points and shows the
// results in UTF-8 again.  Map entries are byte positions of the BIG5 text.
// The library takes strings of at most 64 bytes: a longer S, T or template
// is refused here with its length, not handed over to come back unchanged.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.hpp"
#include "error.hpp"
#include "ocrutil/matching.h"
#include "output.hpp"
#include "text.hpp"
#include "tool.hpp"

namespace ocrutil::tool {
namespace {

constexpr std::size_t max_string_bytes = 64;
constexpr int max_words = 32767;
// A byte that stands for a position no character filled in the template
// output shown by `match --template`.
constexpr char template_fill = '_';

const option_syntax utf8_option{"utf8", "", "the arguments are UTF-8: convert them to BIG5 first"};

// An argument as the library takes it: BIG5, checked for length.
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

// A result for display: BIG5 as it is, or back in UTF-8 with --utf8.
std::string shown(const session &s, const std::string &big5) {
  return s.args.has("utf8") ? big5_to_utf8(big5) : big5;
}

void append_map(std::string &out, const std::int16_t *map, std::size_t bytes) {
  out += "map:";
  for (std::size_t i = 0; i < bytes; ++i)
    appendf(out, " %d", map[i]);
  out += '\n';
}

// S with room for a result of up to `room` bytes and its terminator.
std::vector<char> writable(const std::string &text, std::size_t room) {
  std::vector<char> buffer(std::max(text.size(), room) + 1, '\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  return buffer;
}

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

void run_wordlist(session &s) {
  const std::string source = library_string(s, s.args.positionals()[0], "S");
  const std::string &list_path = s.args.positionals()[1];
  const std::string text = read_file(list_path);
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

void run_fle(session &s) {
  const std::string source = library_string(s, s.args.positionals()[0], "S");
  const std::string templ = library_string(s, s.args.positionals()[1], "TEMPLATE");
  const std::string &fill = s.args.positionals()[2];
  if (fill.size() != 1 || static_cast<unsigned char>(fill[0]) >= 0x80)
    throw tool_error("bad FILL " + in_quotes(fill) + ": expected one single-byte character");
  std::vector<char> s_buffer = writable(source, templ.size());
  const char *result = match_FLE(s_buffer.data(), templ.c_str(), fill[0]);
  s.io.out += shown(s, result) + "\n";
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

const command_syntax wordlist_syntax{
    "wordlist",
    "S FILE",
    2,
    2,
    "the word of a list a string resembles most (match_wordlist)",
    "FILE holds one word a line (empty lines are skipped).  Prints the number of\n"
    "words, the chosen word with its position in the list (from 1) and its map, or\n"
    "that no word resembles S.",
    {utf8_option}};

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

const command match_command{&match_syntax, run_match};
const command wordlist_command{&wordlist_syntax, run_wordlist};
const command fle_command{&fle_syntax, run_fle};

} // namespace ocrutil::tool
