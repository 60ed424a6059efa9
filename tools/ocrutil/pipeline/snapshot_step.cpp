// snapshot_step.cpp - the page tree copied into the figures for the
// page's outputs (page.json, page.hocr, the text.* files) before the
// release gives its nodes back.
//
//   snapshot_step
//
// The step runs under the page's own code setting, which tells it the
// page's encoding (the code type: 0 BIG5, 1 GB, 2 Shift-JIS, 3 KSC).  It
// copies every block, sub-block, line and character with its boxes and
// candidate list, then converts with the library, one phase a setting:
// every candidate to its code in the page's encoding (Index_to_code) and
// to its UTF-16 unit (text code 4 for the Chinese encodings; Shift-JIS and
// KSC classes convert only under their own text code, so the tool decodes
// a Japanese or Korean code itself, script_codes.hpp); every first
// candidate to the other Chinese encoding (BIG5_to_GB, GB_to_BIG5), whose
// result says whether it has an equivalent; and each code as written back
// to UTF-16, so that the report can show every text as UTF-8.

#include <algorithm>
#include <functional>

#include "ocrutil/codes.h"
#include "pipeline/page_steps.hpp"
#include "pipeline/script_codes.hpp"

namespace ocrutil::tool {
namespace {

constexpr std::uint32_t first_double_byte = 0x100, first_high_byte = 0x80;

rect rect_of(const BOX &b) { return {b.x0, b.y0, b.x1, b.y1}; }

bool chinese(page_encoding e) { return e == page_encoding::big5 || e == page_encoding::gb; }

// Whether a code is a whole character of the encoding: a double-byte code,
// ASCII, or (Shift-JIS) a half-width katakana byte.  0 is none.
bool whole_character(page_encoding e, std::uint32_t code) {
  if (code == 0)
    return false;
  if (code < first_high_byte || code >= first_double_byte)
    return true;
  return e == page_encoding::sjis && code >= 0xA1 && code <= 0xDF;
}

class snapshot_taker {
public:
  explicit snapshot_taker(page_run &run) : run_(run), s_(run.figures.snapshot) {}

  void take() {
    unsigned char text_code = 0, code_type = 0;
    run_.library_call([&] { return GetCodeParameter(&text_code, &code_type); });
    s_ = page_snapshot{};
    s_.taken = true;
    s_.image = run_.request.image_path;
    s_.width = run_.image.width;
    s_.height = run_.image.height;
    if (code_type > 3)
      return; // single-byte classes: no page encoding to write
    s_.encoding = encodings[code_type].id;
    s_.written = encodings_written(s_.encoding);
    copy_tree();
    page_codes();
    unicode_of_candidates();
    other_chinese();
    own_forms();
    shown_as_unicode();
  }

private:
  void copy_tree() {
    for (const BLOCK_NODE *b = run_.block; b != nullptr; b = b->next) {
      page_snapshot::block &block = s_.blocks.emplace_back();
      block.box = rect_of(b->image_box);
      for (const SUBBLOCK_NODE *sb = b->subblock_list; sb != nullptr; sb = sb->next) {
        page_snapshot::subblock &sub = block.subblocks.emplace_back();
        sub.box = rect_of(sb->image_box);
        sub.direction = sb->direction;
        sub.char_size = sb->char_size;
        for (const LINE_NODE *l = sb->line_list; l != nullptr; l = l->next) {
          page_snapshot::line &line = sub.lines.emplace_back();
          line.x0 = l->x0, line.y0 = l->y0;
          line.direction = l->direction;
          line.char_size = l->char_size;
          for (const CHAR_NODE *c = l->char_list; c != nullptr; c = c->next) {
            page_snapshot::character &ch = line.chars.emplace_back();
            ch.box = rect_of(c->image_box);
            ch.type = c->char_type;
            const int count = std::clamp<int>(c->cand_count, 0, OCR_MAX_CANDIDATES);
            for (int k = 0; k < count; ++k)
              ch.candidates.push_back({c->cand_code[k], c->cand_score[k], 0, 0});
          }
        }
      }
    }
  }

  void each_char(const std::function<void(page_snapshot::character &)> &f) {
    for (auto &b : s_.blocks)
      for (auto &sb : b.subblocks)
        for (auto &l : sb.lines)
          for (auto &c : l.chars)
            f(c);
  }

  // Every candidate's code in the page's encoding: the step runs under
  // the page's setting.
  void page_codes() {
    each_char([&](page_snapshot::character &c) {
      for (auto &k : c.candidates)
        k.code = run_.library_call([&] { return Index_to_code(k.index); });
    });
  }

  // Every candidate as a UTF-16 unit.
  void unicode_of_candidates() {
    const page_encoding page = s_.encoding;
    if (!chinese(page)) {
      each_char([&](page_snapshot::character &c) {
        for (auto &k : c.candidates)
          k.unicode = unicode_of_code(k.code, page);
      });
      return;
    }
    const code_phase unicode(run_, *unicode_setting(page));
    each_char([&](page_snapshot::character &c) {
      for (auto &k : c.candidates)
        k.unicode = run_.library_call([&] { return Index_to_code(k.index); });
    });
  }

  // The first candidate in the other Chinese encoding, through the tables.
  void other_chinese() {
    if (s_.written.size() < 2)
      return;
    const bool from_big5 = s_.encoding == page_encoding::big5;
    const page_encoding other = s_.written[1];
    each_char([&](page_snapshot::character &c) {
      if (c.candidates.empty())
        return;
      const auto code = static_cast<int>(c.candidates[0].code);
      std::uint16_t to[OCR_MAX_ALTERNATIVES] = {};
      const int found = run_.library_call(
          [&] { return from_big5 ? BIG5_to_GB(code, to) : GB_to_BIG5(code, to); });
      c.forms.resize(2);
      c.forms[1].held = found > 0 && whole_character(other, to[0]);
      c.forms[1].code = c.forms[1].held ? to[0] : info_of(other).mark;
    });
  }

  void own_forms() {
    const page_encoding page = s_.encoding;
    each_char([&](page_snapshot::character &c) {
      if (c.candidates.empty())
        return;
      c.forms.resize(s_.written.size());
      const std::uint32_t code = c.candidates[0].code;
      c.forms[0].held = whole_character(page, code);
      c.forms[0].code = c.forms[0].held ? code : info_of(page).mark;
    });
  }

  // Each code as written, back as UTF-16 for the report: the code's class
  // (CodeToIndex, under the encoding's own layout) and that class under
  // text code 4.
  void shown_as_unicode() {
    for (std::size_t i = 0; i < s_.written.size(); ++i) {
      const page_encoding e = s_.written[i];
      if (!chinese(e)) {
        each_char([&](page_snapshot::character &c) {
          if (!c.forms.empty())
            c.forms[i].shown = unicode_of_code(c.forms[i].code, e);
        });
        continue;
      }
      const code_phase unicode(run_, *unicode_setting(e));
      each_char([&](page_snapshot::character &c) {
        if (c.forms.empty())
          return;
        const auto code = static_cast<int>(c.forms[i].code);
        c.forms[i].shown = run_.library_call([&] { return Index_to_code(CodeToIndex(code)); });
      });
    }
  }

  page_run &run_;
  page_snapshot &s_;
};

} // namespace

void snapshot_step(page_run &run) { snapshot_taker(run).take(); }

} // namespace ocrutil::tool
