// font.hpp - one face of a font file, for shaping (HarfBuzz) and for
// drawing (FreeType), at the page's size and resolution.
//
//   glyph_image   a glyph drawn in grey at its place on the page
//   page_font     opens FILE[:FACE], shapes runs, draws glyphs
//   shaped_glyph  one glyph of a shaped run, in pixels
//
// Both libraries read the same file and face, so glyph numbers agree.
// HarfBuzz's font is scaled to 64 units a pixel and works from the font's
// own (unhinted) metrics; FreeType draws unhinted outlines moved by the
// fraction of a pixel where the pen stands, so that proportional Latin and
// its kerning land where the font puts them, not on whole pixels.  Glyphs
// are drawn in 256 levels of coverage; the page decides what is ink.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text.hpp"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;
struct hb_face_t;

namespace ocrutil::render {

struct glyph_image {
  int x0 = 0, y0 = 0; // the top-left pixel on the page
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage; // width x height, 255 = full ink

  std::uint8_t at(int x, int y) const {
    return x < x0 || y < y0 || x >= x0 + width || y >= y0 + height
               ? 0
               : coverage[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x - x0)];
  }
};

// Pixels, y up as in the font (HarfBuzz's convention).
struct shaped_glyph {
  unsigned glyph = 0;
  std::size_t cluster = 0; // the run's character it stands for
  double x_advance = 0, y_advance = 0, x_offset = 0, y_offset = 0;
};

enum class run_direction { horizontal, vertical };

class page_font {
public:
  // FILE or FILE:FACE (a face index of a collection); size in points.
  page_font(const std::string &file, int face, double points, int dpi);
  ~page_font();
  page_font(const page_font &) = delete;
  page_font &operator=(const page_font &) = delete;

  double em() const { return em_; }                             // pixels
  double ideographic_top() const { return em_ + ideo_bottom_; } // baseline to the em box's top
  bool has_vertical_metrics() const { return vertical_metrics_; }
  bool has_glyph(char32_t c) const;
  // "uming.ttc, face 2"
  const std::string &name() const { return name_; }

  // Shapes characters [begin, end) of a line; `latin` runs are shaped as
  // Latin script, the others in the script of the page's language.
  std::vector<shaped_glyph> shape(const std::vector<text_char> &line, std::size_t begin,
                                  std::size_t end, bool latin, run_direction direction,
                                  const std::string &language, bool korean) const;
  double horizontal_advance(unsigned glyph) const;

  // The glyph drawn with its origin at (x, y) on the page (y down); turned
  // a quarter clockwise when `sideways` (Latin in a vertical column).
  glyph_image draw(unsigned glyph, double x, double y, bool sideways) const;

private:
  void release();

  FT_LibraryRec_ *library_ = nullptr;
  FT_FaceRec_ *face_ = nullptr;
  hb_face_t *hb_face_ = nullptr;
  hb_font_t *hb_font_ = nullptr;
  double em_ = 0;
  double ideo_bottom_ = 0; // pixels, negative below the baseline
  bool vertical_metrics_ = false;
  std::string name_;
};

// Splits FILE[:FACE]: a trailing colon and digits name the face.
void split_font_argument(const std::string &argument, std::string &file, int &face);

} // namespace ocrutil::render
