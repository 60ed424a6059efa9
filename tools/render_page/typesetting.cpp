// typesetting.cpp - lay_out: runs of a line shaped and set, touching pairs
// closed up, the lines' boxes and the page's size.

#include "typesetting.hpp"

#include <algorithm>
#include <cmath>

#include "failure.hpp"

namespace ocrutil::render {
namespace {

// Room round the text, in ems: enough that a skew of 5 degrees keeps the
// text clear of the edges of a page of ordinary size.
constexpr double margin_ems = 2.0;
// Line pitch across a horizontal page (0.6 em between lines, as books of
// CJK text set them) and column pitch on a vertical one.
constexpr double line_pitch_ems = 1.6;
constexpr double column_pitch_ems = 1.7;
// Latin runs of at most this many letters or digits stand upright in one
// cell of a vertical column; longer ones are turned.
constexpr std::size_t upright_latin_most = 2;
// How far the second of a touching pair may move back looking for the
// first's ink, in ems.
constexpr double pair_reach_ems = 2.0;

// Latin script (and the ASCII punctuation, digits and space between words)
// is shaped apart, proportionally; Greek, Cyrillic and everything from the
// general punctuation on take the page's CJK forms.
bool latin_class(char32_t c) { return c < 0x0370; }

bool upright_in_column(const std::vector<text_char> &chars, std::size_t begin, std::size_t end) {
  if (end - begin > upright_latin_most)
    return false;
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t c = chars[i].c;
    if (!((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')))
      return false;
  }
  return true;
}

int round_px(double v) { return static_cast<int>(std::lround(v)); }

// [a, b) in pixels as an inclusive span, one pixel at the least.
void span(double a, double b, int &lo, int &hi) {
  lo = round_px(a);
  hi = std::max(lo, round_px(b) - 1);
}

class setter {
public:
  setter(const page_font &font, const script_info &script, page_layout &page)
      : font_(font), page_(page), language_(script.language), korean_(script.id == script_id::ko) {}

  void horizontal(const text_line &line, int number, double top) {
    double pen = margin();
    const double baseline = top + font_.ideographic_top();
    for_each_run(line.chars, [&](std::size_t begin, std::size_t end, bool latin) {
      const auto glyphs = shaped(line.chars, begin, end, latin, run_direction::horizontal);
      for (std::size_t i = begin; i < end; ++i) {
        laid_char c = start(line.chars[i], number);
        const double from = pen;
        for (const shaped_glyph &g : glyphs[i - begin]) {
          if (!c.blank)
            c.glyphs.push_back(font_.draw(g.glyph, pen + g.x_offset, baseline - g.y_offset, false));
          pen += g.x_advance;
        }
        span(from, pen, c.cell.x0, c.cell.x1);
        span(top, top + font_.em(), c.cell.y0, c.cell.y1);
        page_.chars.push_back(std::move(c));
      }
    });
  }

  void vertical(const text_line &line, int number, double centre) {
    const double em = font_.em();
    double pen = margin();
    int x0 = 0, x1 = 0;
    span(centre - em / 2, centre + em / 2, x0, x1);
    for_each_run(line.chars, [&](std::size_t begin, std::size_t end, bool latin) {
      const auto glyphs = shaped(line.chars, begin, end, latin, run_direction::vertical);
      if (latin && upright_in_column(line.chars, begin, end)) {
        // Side by side, centred in one cell.
        double width = 0;
        for (const auto &char_glyphs : glyphs)
          for (const shaped_glyph &g : char_glyphs)
            width += g.x_advance;
        double x = centre - width / 2;
        const double baseline = pen + font_.ideographic_top();
        for (std::size_t i = begin; i < end; ++i) {
          laid_char c = start(line.chars[i], number);
          const double from = x;
          for (const shaped_glyph &g : glyphs[i - begin]) {
            c.glyphs.push_back(font_.draw(g.glyph, x + g.x_offset, baseline - g.y_offset, false));
            x += g.x_advance;
          }
          span(from, x, c.cell.x0, c.cell.x1);
          span(pen, pen + em, c.cell.y0, c.cell.y1);
          page_.chars.push_back(std::move(c));
        }
        pen += em;
        return;
      }
      // Turned Latin: its baseline runs down the column, placed so that the
      // centre of the em box stands on the column's centre line.
      const double baseline = centre - (font_.ideographic_top() - em / 2);
      for (std::size_t i = begin; i < end; ++i) {
        laid_char c = start(line.chars[i], number);
        const double from = pen;
        for (const shaped_glyph &g : glyphs[i - begin]) {
          if (latin) {
            if (!c.blank)
              c.glyphs.push_back(
                  font_.draw(g.glyph, baseline + g.y_offset, pen + g.x_offset, true));
            pen += g.x_advance;
            continue;
          }
          // Upright CJK: the font's vertical origin and advance where it
          // has vertical metrics, else the em box centred, an em a cell.
          double x_offset = g.x_offset, y_offset = g.y_offset, advance = -g.y_advance;
          if (!font_.has_vertical_metrics()) {
            x_offset = -font_.horizontal_advance(g.glyph) / 2;
            y_offset = -font_.ideographic_top();
            advance = em;
          }
          if (!c.blank)
            c.glyphs.push_back(font_.draw(g.glyph, centre + x_offset, pen - y_offset, false));
          pen += advance;
        }
        c.cell.x0 = x0, c.cell.x1 = x1;
        span(from, pen, c.cell.y0, c.cell.y1);
        page_.chars.push_back(std::move(c));
      }
    });
  }

  double margin() const { return margin_ems * font_.em(); }

private:
  template <typename F> void for_each_run(const std::vector<text_char> &chars, F &&set_run) {
    for (std::size_t begin = 0; begin < chars.size();) {
      const bool latin = latin_class(chars[begin].c);
      std::size_t end = begin + 1;
      while (end < chars.size() && latin_class(chars[end].c) == latin)
        ++end;
      set_run(begin, end, latin);
      begin = end;
    }
  }

  // The run's glyphs, grouped by the character they stand for.
  std::vector<std::vector<shaped_glyph>> shaped(const std::vector<text_char> &chars,
                                                std::size_t begin, std::size_t end, bool latin,
                                                run_direction direction) const {
    std::vector<std::vector<shaped_glyph>> by_char(end - begin);
    for (const shaped_glyph &g :
         font_.shape(chars, begin, end, latin, direction, std::string(language_), korean_))
      by_char[g.cluster].push_back(g);
    for (std::size_t i = 0; i < by_char.size(); ++i)
      if (by_char[i].empty()) {
        const text_char &c = chars[begin + i];
        const text_char &before = chars[begin + i - 1]; // the first always has a glyph
        throw failure(at_place(c.line, c.column) + "the font " + font_.name() + " sets " +
                      describe_char(before.c) + " and " + describe_char(c.c) +
                      " as one glyph, which no truth can box apart");
      }
    return by_char;
  }

  laid_char start(const text_char &source, int number) const {
    laid_char c;
    c.source = source;
    c.line = number;
    c.blank = is_blank(source.c);
    c.touches_next = source.touches_next;
    return c;
  }

  const page_font &font_;
  page_layout &page_;
  std::string_view language_;
  bool korean_;
};

bool ink_at(const std::vector<glyph_image> &glyphs, int x, int y) {
  for (const glyph_image &g : glyphs)
    if (g.at(x, y) >= ink_level)
      return true;
  return false;
}

// Does any ink of b, moved by (dx, dy), touch (as 8-neighbours) ink of a?
bool inks_touch(const std::vector<glyph_image> &a, const std::vector<glyph_image> &b, int dx,
                int dy) {
  for (const glyph_image &g : b)
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        if (g.at(g.x0 + x, g.y0 + y) < ink_level)
          continue;
        const int px = g.x0 + x + dx, py = g.y0 + y + dy;
        for (int ny = -1; ny <= 1; ++ny)
          for (int nx = -1; nx <= 1; ++nx)
            if (ink_at(a, px + nx, py + ny))
              return true;
      }
  return false;
}

box ink_box(const std::vector<glyph_image> &glyphs) {
  box b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (const glyph_image &g : glyphs)
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.at(g.x0 + x, g.y0 + y) >= ink_level) {
          b.x0 = std::min(b.x0, g.x0 + x), b.x1 = std::max(b.x1, g.x0 + x);
          b.y0 = std::min(b.y0, g.y0 + y), b.y1 = std::max(b.y1, g.y0 + y);
        }
  return b;
}

void move(laid_char &c, int dx, int dy) {
  for (glyph_image &g : c.glyphs)
    g.x0 += dx, g.y0 += dy;
  c.cell.x0 += dx, c.cell.x1 += dx, c.cell.y0 += dy, c.cell.y1 += dy;
  c.boundary_x += dx, c.boundary_y += dy;
}

void close_pairs(page_layout &page, double em) {
  const int reach = static_cast<int>(pair_reach_ems * em);
  for (std::size_t i = 0; i + 1 < page.chars.size(); ++i) {
    laid_char &first = page.chars[i];
    if (!first.touches_next)
      continue;
    laid_char &second = page.chars[i + 1];
    const int ux = page.vertical ? 0 : -1, uy = page.vertical ? -1 : 0;
    int shift = 0;
    while (shift <= reach && !inks_touch(first.glyphs, second.glyphs, ux * shift, uy * shift))
      ++shift;
    if (shift > reach)
      throw failure(at_place(first.source.line, first.source.column) + "the pair " +
                    utf8_of(first.source.c) + utf8_of(second.source.c) +
                    " cannot be set touching: their inks never meet");
    ++shift; // one pixel deep, so that they share a column
    for (std::size_t k = i + 1; k < page.chars.size() && page.chars[k].line == first.line; ++k)
      move(page.chars[k], ux * shift, uy * shift);
    const box a = ink_box(first.glyphs), b = ink_box(second.glyphs);
    if (page.vertical) {
      first.boundary_x = (first.cell.x0 + first.cell.x1 + 1) / 2.0;
      first.boundary_y = (a.y1 + b.y0) / 2;
    } else {
      first.boundary_x = (a.x1 + b.x0) / 2;
      first.boundary_y = (first.cell.y0 + first.cell.y1 + 1) / 2.0;
    }
  }
}

} // namespace

page_layout lay_out(const page_text &text, const page_font &font, const script_info &script,
                    bool vertical) {
  page_layout page;
  page.vertical = vertical;
  setter set(font, script, page);
  const double em = font.em(), margin = set.margin();
  const double pitch = (vertical ? column_pitch_ems : line_pitch_ems) * em;
  const std::size_t rows = text.lines.size();
  const double across = 2 * margin + (static_cast<double>(rows) - 1) * pitch + em;
  int number = 0;
  for (std::size_t k = 0; k < rows; ++k) {
    const text_line &line = text.lines[k];
    if (std::all_of(line.chars.begin(), line.chars.end(),
                    [](const text_char &c) { return is_blank(c.c); }))
      continue; // room kept, nothing set
    ++number;
    if (vertical)
      set.vertical(line, number, across - margin - static_cast<double>(k) * pitch - em / 2);
    else
      set.horizontal(line, number, margin + static_cast<double>(k) * pitch);
  }
  if (number == 0)
    throw failure("the text holds no character to set");
  close_pairs(page, em);

  page.lines.assign(static_cast<std::size_t>(number),
                    box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)});
  int along = 0;
  for (const laid_char &c : page.chars) {
    box &l = page.lines[static_cast<std::size_t>(c.line - 1)];
    l.x0 = std::min(l.x0, c.cell.x0), l.x1 = std::max(l.x1, c.cell.x1);
    l.y0 = std::min(l.y0, c.cell.y0), l.y1 = std::max(l.y1, c.cell.y1);
    along = std::max(along, vertical ? c.cell.y1 : c.cell.x1);
  }
  const int far_edge = along + 1 + round_px(margin);
  page.width = vertical ? round_px(across) : far_edge;
  page.height = vertical ? far_edge : round_px(across);
  return page;
}

} // namespace ocrutil::render
