// tool_error.hpp - the one error of the tool: bad input, told in one line.
//
//   tool_error   what the tool refuses, with the words that say why
//   in_quotes    a path or an argument as messages show it: whole, or its
//                first and last 32 bytes joined by "..." when it is longer,
//                control bytes and bytes of no UTF-8 character escaped
//   without_controls  bytes with their control bytes, and bytes of no
//                UTF-8 character, written as escapes
//
// Whatever the tool refuses (an unknown option, a missing file, a bad box,
// an image a bank cannot hold) is thrown as a tool_error whose text names
// what was wrong; run_tool prints it after the subcommand's name and exits
// with 1.  Nothing else is thrown on purpose.

#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ocrutil::tool {

struct tool_error : std::runtime_error {
  explicit tool_error(const std::string &what) : std::runtime_error(what) {}
};

// The bytes a message quotes from each end of a long argument: enough to
// keep a path's file name and the start of its folder, short enough that
// an argument of any length leaves the message one readable line.
inline constexpr std::size_t quoted_end_bytes = 32;

// Bytes as a line of the tool shows them: a control byte (a newline in a
// file name, a tab, an escape) written as \n, \t or \xHH, and so is a
// byte that starts no whole UTF-8 character (a BIG5 file name, a truth
// file's stray bytes), so that the line stays one line of UTF-8 and the
// terminal shows what the name holds.
inline std::string without_controls(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto byte_at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The length of the UTF-8 character at i, 0 when none starts there.
  const auto character_at = [&](std::size_t i) -> std::size_t {
    const unsigned char b = byte_at(i);
    const std::size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size())
      return 0;
    for (std::size_t k = 1; k < length; ++k)
      if ((byte_at(i + k) & 0xC0) != 0x80)
        return 0;
    const unsigned char second = byte_at(i + 1);
    // No overlong form, surrogate half or code past U+10FFFF.
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) ||
        (b == 0xF0 && second < 0x90) || (b == 0xF4 && second >= 0x90))
      return 0;
    return length;
  };
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = byte_at(i);
    const std::size_t length = byte < 0x80 ? 1 : character_at(i);
    if (byte == '\n') {
      shown.append("\\n");
    } else if (byte == '\t') {
      shown.append("\\t");
    } else if (byte < 0x20 || byte == 0x7F || length == 0) {
      shown.append({'\\', 'x', hex[byte >> 4], hex[byte & 0xF]});
    } else {
      shown.append(text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
  }
  return shown;
}

// A path or an argument as it appears in messages.  A long one keeps its
// two ends, which name the folder it starts in and the file itself; a cut
// never falls inside a UTF-8 character (it moves to the character's edge,
// keeping at most quoted_end_bytes on each side).  Control bytes are shown
// as without_controls shows them.
inline std::string in_quotes(const std::string &text) {
  std::string quoted(1, '\'');
  const auto append = [&quoted, &text](std::size_t at, std::size_t count) {
    quoted.append(without_controls(std::string_view(text).substr(at, count)));
  };
  if (text.size() <= 2 * quoted_end_bytes) {
    append(0, text.size());
  } else {
    const auto continuation = [&text](std::size_t i) {
      return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    std::size_t head = quoted_end_bytes;
    while (head > 0 && continuation(head))
      --head;
    std::size_t tail = text.size() - quoted_end_bytes;
    while (tail < text.size() && continuation(tail))
      ++tail;
    append(0, head);
    quoted.append("...");
    append(tail, std::string::npos);
  }
  quoted.push_back('\'');
  return quoted;
}

} // namespace ocrutil::tool
