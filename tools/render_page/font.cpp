// font.cpp - page_font over FreeType and HarfBuzz, split_font_argument.

#include "font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <filesystem>

#include "failure.hpp"

namespace ocrutil::render {
namespace {

// HarfBuzz works in 64 units a pixel, as FreeType's 26.6 numbers do.
constexpr double units_per_pixel = 64.0;

// Each character keeps a glyph of its own, so that the truth can box it:
// no ligatures of any kind (a CJK font's Latin rarely has them anyway).
constexpr const char *no_ligatures[] = {"-liga", "-clig", "-dlig", "-hlig"};
// A vertical column takes the font's vertical forms: vert for punctuation,
// brackets and small kana, vrt2 where the font also has turned forms.
constexpr const char *vertical_forms[] = {"+vert", "+vrt2"};

} // namespace

// The last colon decides: "uming.ttc:2" gives face 2 of uming.ttc, while a name with no colon, or
// with nothing after it, stays whole with face 0.
void split_font_argument(const std::string &argument, std::string &file, int &face) {
  const std::size_t colon = argument.rfind(':');
  file = argument, face = 0;
  if (colon == std::string::npos || colon + 1 == argument.size())
    return;
  const std::string digits = argument.substr(colon + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos)
    return; // a colon inside the path
  // Four digits at most also keep std::stoi below from overflowing.
  if (digits.size() > 4)
    throw failure("bad face index in --font " + quoted(argument));
  file = argument.substr(0, colon);
  face = std::stoi(digits);
}

// Opens the file in both libraries at one size. Any failure goes through the handler at the end,
// which relies on the handles starting out null to release just what was opened.
page_font::page_font(const std::string &file, int face, double points, int dpi) {
  try {
    name_ = std::filesystem::path(file).filename().string() + ", face " + std::to_string(face);
    if (FT_Init_FreeType(&library_) != 0)
      throw failure("cannot start FreeType");
    FT_Face probe = nullptr;
    // A face index of -1 only asks FreeType how many faces the file holds, so that a wrong index
    // can be refused with the valid range.
    if (!std::filesystem::is_regular_file(file) ||
        FT_New_Face(library_, file.c_str(), -1, &probe) != 0)
      throw failure("cannot open the font " + quoted(file));
    const long faces = probe->num_faces;
    FT_Done_Face(probe);
    if (face < 0 || face >= faces)
      throw failure("the font " + quoted(file) + " has no face " + std::to_string(face) +
                    (faces == 1 ? " (it has one, face 0)"
                                : " (it has " + std::to_string(faces) + ", faces 0 to " +
                                      std::to_string(faces - 1) + ")"));
    if (FT_New_Face(library_, file.c_str(), face, &face_) != 0)
      throw failure("cannot open face " + std::to_string(face) + " of the font " + quoted(file));
    // draw renders outlines only, so a font of bitmaps alone is refused here and not at its first
    // glyph.
    if (!FT_IS_SCALABLE(face_))
      throw failure("the font " + quoted(file) + " has no outlines");
    // The size goes in as 64ths of a point: 10.5 points become 672.
    if (FT_Set_Char_Size(face_, 0, std::lround(points * 64), static_cast<FT_UInt>(dpi),
                         static_cast<FT_UInt>(dpi)) != 0)
      throw failure("the font " + quoted(file) + " cannot be set at this size");
    em_ = points * dpi / 72.0;

    hb_blob_t *blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob)
      throw failure("cannot read the font " + quoted(file));
    // The face keeps its own reference to the blob, and the font below its own to the face, so
    // dropping ours right away is correct.
    hb_face_ = hb_face_create(blob, static_cast<unsigned>(face));
    hb_blob_destroy(blob);
    hb_font_ = hb_font_create(hb_face_);
    // At 10.5 points and 300 dpi the em is 43.75 pixels and the scale 2800, which makes every
    // HarfBuzz position a count of 64ths of a pixel.
    const int scale = static_cast<int>(std::lround(em_ * units_per_pixel));
    hb_font_set_scale(hb_font_, scale, scale);

    // Where the ideographic em box stands against the Latin baseline (the
    // BASE table's, else HarfBuzz's reckoning from the font's metrics).
    hb_position_t bottom = 0;
    hb_ot_layout_get_baseline_with_fallback(
        hb_font_, HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT, HB_DIRECTION_LTR,
        HB_TAG('h', 'a', 'n', 'i'), HB_OT_TAG_DEFAULT_LANGUAGE, &bottom);
    ideo_bottom_ = bottom / units_per_pixel;
    // HarfBuzz returns an empty blob for a table the font lacks, so the length tells whether
    // vertical metrics exist.
    hb_blob_t *vmtx = hb_face_reference_table(hb_face_, HB_TAG('v', 'm', 't', 'x'));
    vertical_metrics_ = hb_blob_get_length(vmtx) > 0;
    hb_blob_destroy(vmtx);
  } catch (...) {
    // The destructor does not run for an object whose constructor threw.
    release();
    throw;
  }
}

page_font::~page_font() { release(); }

// Dependents go first: closing the FreeType library also frees its faces, so the face must be done
// before it. The handles are nulled so that a second call does nothing.
void page_font::release() {
  if (hb_font_)
    hb_font_destroy(hb_font_);
  if (hb_face_)
    hb_face_destroy(hb_face_);
  if (face_)
    FT_Done_Face(face_);
  if (library_)
    FT_Done_FreeType(library_);
  hb_font_ = nullptr, hb_face_ = nullptr, face_ = nullptr, library_ = nullptr;
}

// Index 0 is the font's missing-glyph box, not a real match.
bool page_font::has_glyph(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }

double page_font::horizontal_advance(unsigned glyph) const {
  return hb_font_get_glyph_h_advance(hb_font_, glyph) / units_per_pixel;
}

// Runs one stretch of a line through HarfBuzz and converts the result to pixels. The number of
// glyphs need not equal the number of characters; cluster links each glyph back to its character.
std::vector<shaped_glyph> page_font::shape(const std::vector<text_char> &line, std::size_t begin,
                                           std::size_t end, bool latin, run_direction direction,
                                           const std::string &language, bool korean) const {
  hb_buffer_t *buffer = hb_buffer_create();
  // This level does not merge a base and its marks into one cluster, so each character keeps its
  // own number.
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  // Clusters count from the start of the run: a glyph with cluster 2 stands for line[begin + 2].
  for (std::size_t i = begin; i < end; ++i)
    hb_buffer_add(buffer, line[i].c, static_cast<unsigned>(i - begin));
  hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
  // Latin in a vertical column is still shaped left to right; draw turns its glyphs when asked for
  // sideways.
  const bool vertical = direction == run_direction::vertical && !latin;
  hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, latin ? HB_SCRIPT_LATIN : korean ? HB_SCRIPT_HANGUL : HB_SCRIPT_HAN);
  hb_buffer_set_language(buffer, hb_language_from_string(language.c_str(), -1));

  std::vector<hb_feature_t> features;
  auto add = [&](const char *text) {
    hb_feature_t f;
    if (hb_feature_from_string(text, -1, &f))
      features.push_back(f);
  };
  for (const char *f : no_ligatures)
    add(f);
  if (vertical)
    for (const char *f : vertical_forms)
      add(f);
  hb_shape(hb_font_, buffer, features.data(), static_cast<unsigned>(features.size()));

  unsigned count = 0;
  const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<shaped_glyph> out(count);
  // After shaping, codepoint holds a glyph index, no longer a character. The arrays belong to the
  // buffer, so they are copied before it is destroyed. In a vertical run y_advance is negative, as
  // y points up.
  for (unsigned i = 0; i < count; ++i)
    out[i] = {info[i].codepoint,
              info[i].cluster,
              pos[i].x_advance / units_per_pixel,
              pos[i].y_advance / units_per_pixel,
              pos[i].x_offset / units_per_pixel,
              pos[i].y_offset / units_per_pixel};
  hb_buffer_destroy(buffer);
  return out;
}

// Though const, this overwrites the face's single glyph slot, so the pixels are copied into the
// image before returning. A glyph without ink gives an image of zero size.
glyph_image page_font::draw(unsigned glyph, double x, double y, bool sideways) const {
  glyph_image image;
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    throw failure("the font " + name_ + " cannot draw its glyph " + std::to_string(glyph));
  const FT_GlyphSlot slot = face_->glyph;
  // The pen splits into a whole pixel, added to the bitmap's place afterwards, and a fraction from
  // 0 up to 1 that moves the outline. At x = 103.25 the outline shifts by 16 64ths and 103 is
  // added back; floor keeps this right for negative positions too.
  const double fx = std::floor(x), fy = std::floor(y);
  if (sideways) {
    // A quarter turn clockwise (the font's y is up): the advance runs down
    // the page and the letters' tops face right, as in a vertical book.
    FT_Matrix turn{0, 0x10000, -0x10000, 0};
    FT_Outline_Transform(&slot->outline, &turn);
  }
  // The shift comes after the turn, or the fraction would be turned with the glyph. Its vertical
  // part is negated because the page's y runs down and the outline's up.
  FT_Outline_Translate(&slot->outline, std::lround((x - fx) * 64), -std::lround((y - fy) * 64));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    throw failure("the font " + name_ + " cannot draw its glyph " + std::to_string(glyph));
  const FT_Bitmap &b = slot->bitmap;
  // bitmap_top counts upwards from the baseline to the top row, hence the subtraction: a pen at
  // 143 and a top of 38 give row 105.
  image.x0 = static_cast<int>(fx) + slot->bitmap_left;
  image.y0 = static_cast<int>(fy) - slot->bitmap_top;
  image.width = static_cast<int>(b.width);
  image.height = static_cast<int>(b.rows);
  image.coverage.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
  // FreeType's rows are pitch bytes apart, which may exceed the width; the copy is packed without
  // padding, as glyph_image::at expects.
  for (int row = 0; row < image.height; ++row)
    for (int col = 0; col < image.width; ++col)
      image.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(col)] =
          b.buffer[static_cast<std::ptrdiff_t>(row) * b.pitch + col];
  return image;
}

} // namespace ocrutil::render
