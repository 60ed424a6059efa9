// classic.cpp - render_classic: the first sample's layout, kept byte for
// byte.
//
// The text is lines of BIG5 (the line feed ends a line).  Markup: {XY}
// renders X and Y touching, the second moved left until its ink meets the
// first's, one pixel deep; a full-width space is an empty cell.  Glyphs are
// rendered monochrome at 12 points, 300 dpi (an em of 50 pixels); a
// double-byte character takes a cell of one em with its glyph centred, a
// byte below 0x80 its own advance.  Every character, blanks too, is a char
// record; a blank's box is its cell.

#include "classic.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "failure.hpp"

namespace ocrutil::render {
namespace {

// Sets BIG5 text as a monochrome page and describes it in truth records. The work runs in two
// passes, because the page's width is known only when the last character is placed. First lay_out
// walks the bytes, has renderer turn each character into a glyph bitmap, and fixes its cell and
// pen position, pulling marked pairs together. Then render_classic sizes the page from the cells,
// copies the ink into packed bits and measures each character's box from the pixels it sets.
constexpr int dpi = 300;
constexpr int points = 12;
constexpr int em = points * dpi / 72; // 50 pixels
constexpr int margin = 2 * em;
// 80 pixels from one line's top to the next: a cell of 50 and 30 of white.
constexpr int line_pitch = em * 8 / 5;
constexpr std::uint16_t ideographic_space = 0xA140;

struct glyph {
  int width = 0, height = 0;
  int left = 0, top = 0; // from the pen position, FreeType's bearings
  int advance = 0;
  std::vector<unsigned char> ink; // width x height, 1 = ink
  // Positions outside the bitmap count as blank, so inks_touch may probe around a glyph's edges
  // without checking bounds.
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

// A character set on the page. The cell's ends are inclusive page columns; boundary has a meaning
// only when touches_next is set. lay_out fills the leading fields by position, so their order
// matters.
struct placed {
  std::uint16_t code;
  int line;
  int x, baseline; // where the glyph's origin is
  glyph g;
  int cell_x0, cell_x1;
  bool touches_next = false;
  int boundary = -1;
};

class renderer {
public:
  // The destructor does not run when a constructor throws, so each failure here first releases
  // what was already opened.
  explicit renderer(const std::string &font) {
    if (FT_Init_FreeType(&library_) != 0)
      throw failure("cannot start FreeType");
    if (FT_New_Face(library_, font.c_str(), 0, &face_) != 0) {
      FT_Done_FreeType(library_);
      throw failure("cannot open the font " + font);
    }
    // FreeType takes the size in 64ths of a point; the width of 0 means the same as the height.
    FT_Set_Char_Size(face_, 0, points * 64, dpi, dpi);
    // Naming the byte order keeps a byte order mark out of the output, which has room for one code
    // point only.
    to_unicode_ = iconv_open("UTF-32LE", "BIG5");
    if (to_unicode_ == reinterpret_cast<iconv_t>(-1)) {
      FT_Done_Face(face_);
      FT_Done_FreeType(library_);
      throw failure("no BIG5 converter in this C library");
    }
  }
  ~renderer() {
    iconv_close(to_unicode_);
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  renderer(const renderer &) = delete;
  renderer &operator=(const renderer &) = delete;

  // Codes from 0x100 up go to iconv as two bytes, high byte first, the others as one.
  std::uint32_t unicode_of(std::uint16_t code) {
    char in[2];
    std::size_t in_left = 0;
    if (code < 0x100) {
      in[0] = static_cast<char>(code);
      in_left = 1;
    } else {
      in[0] = static_cast<char>(code >> 8);
      in[1] = static_cast<char>(code & 0xFF);
      in_left = 2;
    }
    unsigned char out[4] = {};
    char *in_p = in;
    char *out_p = reinterpret_cast<char *>(out);
    std::size_t out_left = sizeof out;
    if (iconv(to_unicode_, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1))
      throw failure("not a BIG5 character: " + std::to_string(code));
    // Assembled byte by byte from the little-endian output, so the host's own byte order does not
    // matter.
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
  }

  // Blanks return early with an advance (25 pixels for a space, 50 for the full-width one) and no
  // ink, which later makes their box fall back to the cell.
  glyph render(std::uint16_t code) {
    glyph g;
    if (code == ideographic_space || code == ' ') {
      g.advance = code == ' ' ? em / 2 : em;
      return g;
    }
    const std::uint32_t u = unicode_of(code);
    if (FT_Load_Char(face_, u, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
      throw failure("the font has no glyph for U+" + std::to_string(u));
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap &b = slot->bitmap;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>(slot->advance.x >> 6);
    // The slot's bitmap is overwritten by the next load, so the ink is copied out, one byte a
    // pixel.
    g.ink.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        // Rows are pitch bytes apart and the leftmost pixel is the highest bit: x = 10 is bit 5 of
        // the row's second byte.
        const unsigned char byte = b.buffer[y * b.pitch + (x >> 3)];
        g.ink[static_cast<std::size_t>(y * g.width + x)] = (byte >> (7 - (x & 7))) & 1;
      }
    return g;
  }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  iconv_t to_unicode_;
};

// Does any ink of b, drawn at (bx, by), touch (8-neighbour) ink of a at
// (ax, ay)?  Both in page coordinates of their top-left corners.
bool inks_touch(const glyph &a, int ax, int ay, const glyph &b, int bx, int by) {
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      if (!b.at(x, y))
        continue;
      // The offset (0, 0) is among the nine tried, so overlapping ink counts as touching too.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (a.at(bx + x + dx - ax, by + y + dy - ay))
            return true;
    }
  return false;
}

int ink_x0(const glyph &g) {
  for (int x = 0; x < g.width; ++x)
    for (int y = 0; y < g.height; ++y)
      if (g.at(x, y))
        return x;
  return 0;
}
int ink_x1(const glyph &g) {
  for (int x = g.width - 1; x >= 0; --x)
    for (int y = 0; y < g.height; ++y)
      if (g.at(x, y))
        return x;
  return g.width - 1;
}

// The pen is the left edge of the next cell. Braces only switch the pair state and leave no
// record; lines receives the number of text lines for the page height.
std::vector<placed> lay_out(renderer &r, const std::string &text, int &lines) {
  std::vector<placed> out;
  int line = 1;
  int pen = margin;
  bool in_pair = false;
  int pair_member = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line, pen = margin, ++i;
      continue;
    }
    if (byte == '\r') {
      ++i;
      continue;
    }
    if (byte == '{' || byte == '}') {
      in_pair = byte == '{';
      pair_member = 0;
      ++i;
      continue;
    }
    std::uint16_t code = byte;
    // Both bytes are consumed together, so a second byte equal to a brace (0x7B or 0x7D) is not
    // mistaken for markup.
    if (byte >= 0x80) {
      if (i + 1 >= text.size())
        throw failure("the text ends inside a BIG5 character");
      code = static_cast<std::uint16_t>(byte << 8 | static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      ++i;
    }
    // The first baseline is at 100 + 43 = 143, as 50 * 7 / 8 rounds down to 43.
    placed p{code, line, 0, margin + (line - 1) * line_pitch + em * 7 / 8, r.render(code), 0, 0};
    const bool wide = code >= 0x100;
    p.cell_x0 = pen;
    p.cell_x1 = pen + (wide ? em : p.g.advance) - 1;
    // The left bearing is subtracted because drawing adds it again. With the pen at 100, a glyph
    // 44 wide and a bearing of 3, x is 100 and the ink box starts at 103, 3 pixels inside the cell
    // on either side.
    p.x = wide ? pen + (em - p.g.width) / 2 - p.g.left : pen;
    // pair_member is 1 only for the second character after an opening brace; further ones in the
    // same braces are set normally.
    if (in_pair && pair_member++ == 1 && !out.empty()) {
      // Move the second of the pair left until the inks touch, and one
      // pixel more so that they share a column.
      placed &first = out.back();
      const int ay = first.baseline - first.g.top, by = p.baseline - p.g.top;
      int shift = 0;
      // The limit of one em ends the search when the inks never meet, as with a blank or with
      // glyphs at different heights.
      while (shift < em &&
             !inks_touch(first.g, first.x + first.g.left, ay, p.g, p.x + p.g.left - shift, by))
        ++shift;
      ++shift;
      p.x -= shift;
      p.cell_x0 -= shift, p.cell_x1 -= shift;
      first.touches_next = true;
      // Halfway between the first's last ink column and the second's first, after the shift: 148
      // and 146 give 147.
      first.boundary =
          (first.x + first.g.left + ink_x1(first.g) + p.x + p.g.left + ink_x0(p.g)) / 2;
    }
    // Taken from the shifted cell, so what follows a pair moves left with it and leaves no gap.
    pen = p.cell_x1 + 1;
    out.push_back(std::move(p));
  }
  // A final line feed opens no further line: "A\n" is one line, "A\nB" two, and empty text none.
  lines = line - (text.empty() || text.back() == '\n' ? 1 : 0);
  return out;
}

} // namespace

classic_page render_classic(const std::string &font, const std::string &text_bytes) {
  renderer r(font);
  int lines = 0;
  std::vector<placed> chars = lay_out(r, text_bytes, lines);
  int width = 0;
  for (const placed &p : chars)
    width = std::max(width, p.cell_x1 + 1);
  width += margin;
  const int height = 2 * margin + lines * line_pitch;
  // Binary PBM pads each row to whole bytes: a width of 1234 takes 155.
  const int stride = (width + 7) / 8;
  std::vector<unsigned char> bits(static_cast<std::size_t>(stride) *
                                  static_cast<std::size_t>(height));

  classic_page page;
  char buf[160];
  std::snprintf(buf, sizeof buf, "page %d %d %d\n", width, height, dpi);
  page.truth += buf;
  for (int n = 1; n <= lines; ++n) {
    // A line without characters still gets its record, with a box one pixel wide at the margin.
    int x1 = margin;
    for (const placed &p : chars)
      if (p.line == n)
        x1 = std::max(x1, p.cell_x1);
    const int top = margin + (n - 1) * line_pitch;
    std::snprintf(buf, sizeof buf, "line %d %d %d %d %d\n", n, margin, top, x1, top + em - 1);
    page.truth += buf;
  }
  for (const placed &p : chars) {
    const int gx = p.x + p.g.left, gy = p.baseline - p.g.top;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = 0; y < p.g.height; ++y)
      for (int x = 0; x < p.g.width; ++x)
        if (p.g.at(x, y)) {
          const int px = gx + x, py = gy + y;
          // Ink can overhang the cells the page was sized from; what falls outside is neither
          // drawn nor counted in the box.
          if (px < 0 || py < 0 || px >= width || py >= height)
            continue;
          bits[static_cast<std::size_t>(py * stride + px / 8)] |=
              static_cast<unsigned char>(0x80 >> (px & 7));
          x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px),
          y1 = std::max(y1, py);
        }
    if (x1 < 0) { // no ink: the cell
      const int top = margin + (p.line - 1) * line_pitch;
      x0 = p.cell_x0, x1 = p.cell_x1, y0 = top, y1 = top + em - 1;
    }
    char boundary[16] = "-";
    if (p.touches_next)
      std::snprintf(boundary, sizeof boundary, "%d", p.boundary);
    std::snprintf(buf, sizeof buf, "char %d %04X %d %d %d %d %s\n", p.line, p.code, x0, y0, x1, y1,
                  boundary);
    page.truth += buf;
  }
  page.pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  page.pbm.append(reinterpret_cast<const char *>(bits.data()), bits.size());
  return page;
}

} // namespace ocrutil::render
