// page_hocr.cpp - page_hocr: the snapshot's sub-blocks, lines, words and
// characters as nested elements, each with its title's properties.
//
// Words are cut first (words_of), so that every element's box is the
// union of what it holds and lies inside its parent's by construction.

#include <algorithm>
#include <cmath>
#include <optional>

#include "cli/characters.hpp"
#include "cli/formatting.hpp"
#include "report/page_hocr.hpp"

#ifndef OCRUTIL_TOOL_VERSION
// Must stay a string literal: head joins it to the literals on either side of it at compile time.
#define OCRUTIL_TOOL_VERSION "0"
#endif

namespace ocrutil::tool {
namespace {

using character = page_snapshot::character;

// A box that grows by union; empty until something with pixels joins it.
struct bounds {
  // Unset is kept apart from every real rectangle, so that callers leave the bbox property out
  // instead of writing a false one.
  std::optional<rect> box;
  void add(const rect &r) {
    // An empty rect has coordinates too, and they would pull the union's corners towards them, so
    // it is dropped before the min and max.
    if (is_empty(r))
      return;
    if (!box) {
      box = r;
      return;
    }
    // Joining 10,5,19,30 with 22,3,28,28 gives 10,3,28,30.
    box = rect{std::min(box->x0, r.x0), std::min(box->y0, r.y0), std::max(box->x1, r.x1),
               std::max(box->y1, r.y1)};
  }
  void add(const bounds &b) {
    if (b.box)
      add(*b.box);
  }
};

struct word {
  // Pointers into the snapshot, which must outlive the word and keep its character vectors
  // unchanged.
  std::vector<const character *> chars;
  bounds box;
};

struct line_words {
  // Borrowed from the snapshot as well; page_hocr asks it for the direction once the words are
  // cut.
  const page_snapshot::line *line;
  std::vector<word> words;
  bounds box;
};

// A confidence of 0 to 100 from a score, which is (100 - confidence) x 100.
double confidence(int score) { return std::clamp(100.0 - score / 100.0, 0.0, 100.0); }

// Cuts a line with one flag: open says whether the last word may still grow. A blank only clears
// it, and a word is made when the next character comes, so leading, trailing and repeated blanks
// make no empty words. Every word therefore holds at least one character, which put_word's
// division needs, and every character in it has a first candidate, which latin and put_word read
// unchecked.
std::vector<word> words_of(const page_snapshot::line &l) {
  std::vector<word> words;
  bool open = false;
  for (const character &c : l.chars) {
    // A character without a reading leaves open as it was, so it does not split a word: A, an
    // unread character and B give one word of two characters.
    if (c.candidates.empty())
      continue;
    if (c.blank()) {
      open = false;
      continue;
    }
    if (!open)
      words.emplace_back();
    open = true;
    words.back().chars.push_back(&c);
    words.back().box.add(c.box);
  }
  return words;
}

// Both quote marks are replaced because the titles stand in single quotes and the image's path in
// double quotes inside one. Each input byte is looked at once, so the ampersand of an entity just
// written is not escaped again; the bytes of multi-byte UTF-8 characters pass through unchanged.
void escaped(std::string &out, const std::string &text) {
  for (const char ch : text) {
    switch (ch) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += ch;
    }
  }
}

void put_bbox(std::string &out, const char *property, const rect &r) {
  // The tree's corners are inclusive and hOCR's right and bottom are not: 10,5,19,30 is written as
  // 10 5 20 31.
  appendf(out, "%s %d %d %d %d", property, r.x0, r.y0, r.x1 + 1, r.y1 + 1);
}

// A Latin word: ASCII alone, with a letter in it (Tesseract marks such a
// word's language, English, where it differs from the paragraph's).
bool latin(const word &w) {
  bool letter = false;
  for (const character *c : w.chars) {
    const std::uint32_t u = c->candidates[0].unicode;
    // One character outside ASCII settles the answer for the whole word. Digits and punctuation
    // alone, as in 2024, get through the loop but leave letter false.
    if (u >= 0x80)
      return false;
    letter = letter || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  }
  return letter;
}

// Sums the confidences first, because x_wconf stands in the opening tag before the characters.
// Scores of 500 and 1000 are confidences of 95 and 90; their mean of 92.5 is rounded to 93.
void put_word(std::string &out, const word &w, int id) {
  double sum = 0;
  for (const character *c : w.chars)
    sum += confidence(c->candidates[0].score);
  appendf(out, "      <span class='ocrx_word' id='word_1_%d' title='", id);
  if (w.box.box) {
    put_bbox(out, "bbox", *w.box.box);
    out += "; ";
  }
  appendf(out, "x_wconf %d'",
          static_cast<int>(std::lround(sum / static_cast<double>(w.chars.size()))));
  if (latin(w))
    out += " lang='eng'";
  out += ">\n";
  for (const character *c : w.chars) {
    out += "       <span class='ocrx_cinfo' title='";
    if (!is_empty(c->box)) {
      put_bbox(out, "bbox", c->box);
      out += "; ";
      put_bbox(out, "x_bboxes", c->box);
      out += "; ";
    }
    appendf(out, "x_conf %.2f'>", confidence(c->candidates[0].score));
    std::string text;
    put_utf8(text, c->candidates[0].unicode);
    escaped(out, text);
    out += "</span>\n";
  }
  out += "      </span>\n";
}

void head(std::string &out, const encoding_info &t) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
         "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n";
  // The length goes in as an int, the type the precision of %.*s takes, so the tag needs no
  // terminating nul.
  appendf(out, "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"%.*s\" lang=\"%.*s\">\n",
          static_cast<int>(t.tag.size()), t.tag.data(), static_cast<int>(t.tag.size()),
          t.tag.data());
  out += " <head>\n"
         "  <title></title>\n"
         "  <meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
         "  <meta name='ocr-system' content='ocrutil " OCRUTIL_TOOL_VERSION "' />\n"
         "  <meta name='ocr-capabilities' content='ocr_page ocr_carea ocr_par ocr_line ocrx_word "
         "ocrx_cinfo ocrp_wconf ocrp_lang'/>\n"
         " </head>\n";
}

} // namespace

std::string page_hocr(const page_figures &f) {
  const page_snapshot &s = f.snapshot;
  const encoding_info &t = info_of(s.encoding);
  std::string out;
  head(out, t);
  out += " <body>\n  <div class='ocr_page' id='page_1' title='image \"";
  escaped(out, s.image);
  appendf(out, "\"; bbox 0 0 %d %d; ppageno 0'>\n", s.width, s.height);
  int areas = 0, lines = 0, words = 0;
  for (const auto &b : s.blocks)
    for (const auto &sb : b.subblocks) {
      std::vector<line_words> shown;
      bounds area;
      for (const auto &l : sb.lines) {
        // The words are cut before anything of the line is written, so a line or sub-block with
        // nothing to show leaves neither an empty element nor a gap in the ids.
        line_words lw{&l, words_of(l), {}};
        for (const word &w : lw.words)
          lw.box.add(w.box);
        if (lw.words.empty())
          continue;
        area.add(lw.box);
        shown.push_back(std::move(lw));
      }
      if (shown.empty())
        continue;
      ++areas;
      // Formatted once, since the area and its only paragraph cover the same lines. It stays
      // empty, and both titles with it, when no character shown has a box with pixels.
      std::string box;
      if (area.box) {
        put_bbox(box, "bbox", *area.box);
      }
      appendf(out, "   <div class='ocr_carea' id='block_1_%d' title=\"%s\">\n", areas, box.c_str());
      appendf(out, "    <p class='ocr_par' id='par_1_%d' lang='%.*s' title=\"%s\">\n", areas,
              static_cast<int>(t.language.size()), t.language.data(), box.c_str());
      for (const line_words &lw : shown) {
        appendf(out, "     <span class='ocr_line' id='line_1_%d' title=\"", ++lines);
        if (lw.box.box)
          put_bbox(out, "bbox", *lw.box.box);
        // The semicolon separates two properties, so it is written only when a bbox came before.
        if (lw.line->vertical())
          out += lw.box.box ? "; textangle 90" : "textangle 90";
        out += "\">\n";
        for (const word &w : lw.words)
          put_word(out, w, ++words);
        out += "     </span>\n";
      }
      out += "    </p>\n   </div>\n";
    }
  out += "  </div>\n </body>\n</html>\n";
  return out;
}

} // namespace ocrutil::tool
