// page_texts.cpp - encoded_text, shown_as_utf8, unconvertible,
// without_unicode: one walk over the snapshot's lines, in reading order.

#include "report/page_texts.hpp"
#include "cli/characters.hpp"

namespace ocrutil::tool {
namespace {

// Calls f(line number, column, character) for every character that has a
// reading, and end(line number) after each line.
template <class F, class E> void walk(const page_snapshot &s, F &&f, E &&end) {
  // Runs on across blocks and sub-blocks and counts lines without a reading too, so a number names
  // the same line in every list. The column restarts at 1 and skips unread characters: for an
  // unread character, A and B, A has column 1 and B column 2.
  int line = 0;
  for (const auto &b : s.blocks)
    for (const auto &sb : b.subblocks)
      for (const auto &l : sb.lines) {
        ++line;
        int column = 0;
        for (const auto &c : l.chars)
          if (!c.candidates.empty())
            f(line, ++column, c);
        // Called for an empty line as well, so the texts keep one newline for each line of the
        // page.
        end(line);
      }
}

template <class Put> std::string text_of(const page_snapshot &s, Put &&put) {
  std::string out;
  walk(
      s, [&](int, int, const page_snapshot::character &c) { put(out, c); },
      [&](int) { out += '\n'; });
  return out;
}

} // namespace

// which must be a valid position in the forms of every character read; the index is not checked.
std::string encoded_text(const page_snapshot &s, std::size_t which) {
  return text_of(s, [&](std::string &out, const page_snapshot::character &c) {
    put_code(out, c.forms[which].code);
  });
}

std::string shown_as_utf8(const page_snapshot &s, std::size_t which) {
  return text_of(s, [&](std::string &out, const page_snapshot::character &c) {
    put_utf8(out, c.forms[which].shown);
  });
}

// Reading candidates[0] needs no test here, because walk passes on only characters that have one.
std::vector<lost_character> unconvertible(const page_snapshot &s, std::size_t which) {
  std::vector<lost_character> lost;
  walk(
      s,
      [&](int line, int column, const page_snapshot::character &c) {
        if (!c.forms[which].held)
          lost.push_back({line, column, c.candidates[0].unicode, c.candidates[0].code});
      },
      [](int) {});
  return lost;
}

// Looks at the first candidate, not at the forms, so it needs no encoding.
std::vector<lost_character> without_unicode(const page_snapshot &s) {
  std::vector<lost_character> lost;
  walk(
      s,
      [&](int line, int column, const page_snapshot::character &c) {
        if (c.candidates[0].unicode == 0)
          lost.push_back({line, column, 0, c.candidates[0].code});
      },
      [](int) {});
  return lost;
}

} // namespace ocrutil::tool
