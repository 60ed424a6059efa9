// width_forms.cpp - punctuation, letters and digits in the width the
// script's convention gives them in their context.
//
//   width_forms
//
// Chinese and Japanese set their punctuation full-width among their own
// characters and half-width inside Latin text, and their Latin letters and
// digits half-width; Korean sets punctuation half-width throughout.  A
// recogniser reading a line mixes them up (Tesseract gives "," for "，"
// after a Chinese character), so each character is put in its script's
// width by its neighbours on the line (blanks aside):
//   - Chinese and Japanese: a half-width mark , : ; ! ? ( ) with a
//     full-width character on either side, unless both sides are Latin
//     letters or digits ("12,000" keeps its comma), becomes full-width;
//     a full stop after a full-width character, not followed by a digit,
//     becomes the ideographic full stop 。; a full-width mark with Latin
//     letters or digits on both sides becomes half-width;
//   - Korean: a full-width mark becomes half-width;
//   - every script: a full-width letter or digit becomes half-width (the
//     modern convention of all four; full-width digits are a style of
//     some older or vertical Japanese setting).
// Only the first candidate changes; its score stays.  A form the page's
// encoding lacks is left as it is.

#include <algorithm>
#include <array>
#include <vector>

#include "cli/characters.hpp"
#include "pipeline/corrections.hpp"
#include "pipeline/script_codes.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {
namespace {

constexpr std::uint32_t full_width_offset = 0xFEE0; // U+FF01 is '!' + this
constexpr std::uint32_t ideographic_full_stop = 0x3002;
constexpr std::array<char, 7> marks = {',', ':', ';', '!', '?', '(', ')'};

bool alnum(int b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// What the rules need of a character: its half-width byte (from a
// single-byte class, or the ASCII form a full-width form stands for), and
// whether it is full-width.
struct shape {
  int byte = 0;      // the ASCII character it is or stands for, or 0
  bool wide = false; // a double-byte class
};

} // namespace

int width_forms(page_run &run) {
  const bool korean = run.script.id == page_script::ko;
  const page_encoding e = run.script.encoding;
  auto class_of = [&](std::uint32_t unicode) { return page_class_of(run, unicode, e); };
  // The classes of the full-width forms of ASCII and of the ideographic
  // full stop, in the page's encoding (0 where it lacks one).
  std::array<int, 128> full{};
  for (int b = '!'; b <= '~'; ++b)
    if (alnum(b) || std::find(marks.begin(), marks.end(), b) != marks.end())
      full[static_cast<std::size_t>(b)] =
          class_of(static_cast<std::uint32_t>(b) + full_width_offset);
  const int full_stop = class_of(ideographic_full_stop);

  int changed = 0;
  for_each_line(run.block, [&](LINE_NODE *line) {
    std::vector<CHAR_NODE *> chars;
    std::vector<shape> shapes;
    for (CHAR_NODE *c = line->char_list; c != nullptr; c = c->next) {
      if (c->cand_count < 1 || c->cand_code[0] == -' ')
        continue; // blanks and empty nodes stand aside
      const int index = c->cand_code[0];
      shape s;
      if (index <= -32 && index >= -126) {
        s.byte = -index;
      } else {
        s.wide = true;
        for (int b = '!'; b <= '~'; ++b)
          if (full[static_cast<std::size_t>(b)] == index && index > 0)
            s.byte = b;
      }
      chars.push_back(c);
      shapes.push_back(s);
    }
    auto latin = [&](std::size_t k) { return shapes[k].byte != 0 && alnum(shapes[k].byte); };
    auto wide_text = [&](std::size_t k) { return shapes[k].wide && shapes[k].byte == 0; };
    for (std::size_t k = 0; k < chars.size(); ++k) {
      const shape &s = shapes[k];
      const bool has_before = k > 0, has_after = k + 1 < chars.size();
      const bool latin_both = has_before && has_after && latin(k - 1) && latin(k + 1);
      const bool wide_beside = (has_before && wide_text(k - 1)) || (has_after && wide_text(k + 1));
      const bool mark = std::find(marks.begin(), marks.end(), s.byte) != marks.end();
      int to = 0;
      if (!s.wide && mark && !korean && wide_beside && !latin_both)
        to = full[static_cast<std::size_t>(s.byte)];
      else if (!s.wide && s.byte == '.' && !korean && has_before && wide_text(k - 1) &&
               !(has_after && shapes[k + 1].byte >= '0' && shapes[k + 1].byte <= '9'))
        to = full_stop;
      else if (s.wide && mark && (korean || latin_both))
        to = -s.byte;
      else if (s.wide && s.byte != 0 && alnum(s.byte))
        to = -s.byte;
      if (to != 0) {
        chars[k]->cand_code[0] = to;
        chars[k]->char_type = to > 0 ? 1 : -1;
        ++changed;
      }
    }
  });
  return changed;
}

} // namespace ocrutil::tool
