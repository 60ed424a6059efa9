// word_arguments.hpp - what `match`, `wordlist` and `fle` share: strings
// from the command line as the library's word matching takes them.
//
//   max_string_bytes   the longest string the library takes
//   utf8_option        --utf8: the arguments are UTF-8
//   library_string     an argument as BIG5, checked for length and zeros
//   shown              a BIG5 result as it is printed
//   append_map         an alignment map, one entry a byte
//   writable           a string with room for what the library writes
//
// The library works on BIG5 bytes; --utf8 turns the arguments (and the
// word list) into BIG5 first through the Unicode entry points and shows the
// results in UTF-8 again.  Map entries are byte positions of the BIG5 text.
// The library takes strings of at most 64 bytes: a longer S, T or template
// is refused here with its length, not handed over to come back unchanged.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "cli/session.hpp"

namespace ocrutil::tool {

inline constexpr std::size_t max_string_bytes = 64;

inline constexpr option_syntax utf8_option{"utf8", "",
                                           "the arguments are UTF-8: convert them to BIG5 first"};

// An argument as the library takes it: BIG5 (converted with --utf8),
// refused when longer than max_string_bytes or holding a zero byte; what
// names the argument in the message ("S", "T", "TEMPLATE").
std::string library_string(const session &s, const std::string &text, const char *what);
// A result for display: BIG5 as it is, or back in UTF-8 with --utf8.
std::string shown(const session &s, const std::string &big5);
// "map: m0 m1 ...\n", the first `bytes` entries.
void append_map(std::string &out, const std::int16_t *map, std::size_t bytes);
// The text with room for a result of up to `room` bytes and its terminator.
std::vector<char> writable(const std::string &text, std::size_t room);

} // namespace ocrutil::tool
