// render_page.cpp - sets a text as a printed page for the tests, the
// samples and the corpus: a one-bit PBM image and its ground truth.
//
//   render_page --in TEXT --image PAGE.pbm --truth PAGE.truth --font FILE[:FACE]
//               [--encoding utf8|big5] [--script tc|sc|ja|ko] [--size PT]
//               [--dpi N] [--vertical] [--skew DEG] [--noise P [--seed N]]
//               [--scan SEED]
//
// The text (UTF-8, or BIG5 with --encoding big5) is one page line a line
// ({XY} sets X and Y touching; typesetting.hpp tells how lines, columns, Latin
// and vertical forms are set).  Every character must be in the script's
// character set as the library's encoding maps hold it, and in the font;
// the first that is not is refused with its line and column.  The text is
// shaped with HarfBuzz (kerning, localised and vertical forms) and drawn
// with FreeType in grey; raster.hpp tells how skew, the scanner's marks
// and noise are made.  Errors are one line on standard error, exit 1, and
// nothing written: both files are written under temporary names and
// renamed when both are complete.
//
// The truth file, one record a line ('#' starts a comment):
//   page WIDTH HEIGHT DPI
//   script tc|sc|ja|ko                     the page's character set
//   encoding big5|gb|sjis|ksc              the encoding of every CODE
//   direction horizontal|vertical
//   skew DEG                               as given, counter-clockwise
//   line N X0 Y0 X1 Y1                     a line's cells, after skew (on a
//                                          vertical page a line is a column,
//                                          numbered from the right)
//   char N CODE X0 Y0 X1 Y1 BOUNDARY       in reading order, one a character
//                                          but blanks: CODE in hex in the
//                                          page's encoding (the text's own
//                                          character, not a vertical form
//                                          standing for it; the byte of a
//                                          single-byte one); the box of its
//                                          ink in the image (its cell, turned,
//                                          when it has none); BOUNDARY "-",
//                                          or for the first of a touching
//                                          pair the column between the two
//                                          inks (on a vertical page the row)
//   blank N CODE X0 Y0 X1 Y1               a space (20) or an ideographic
//                                          space, in reading order among the
//                                          chars, with its cell after skew
// Boxes are inclusive pixels of the image.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "failure.hpp"
#include "font.hpp"
#include "raster.hpp"
#include "render_options.hpp"
#include "script.hpp"
#include "text.hpp"
#include "truth_records.hpp"
#include "typesetting.hpp"

namespace ocrutil::render {
namespace {

std::string read_all(const std::string &path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw failure("cannot read " + quoted(path) + ": no such file");
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad() || !in.is_open())
    throw failure("cannot read " + quoted(path));
  return bytes;
}

// Both files appear whole, or neither changes: the tool's output set
// writes each to a temporary created exclusively beside it, checks every
// write, its size and its close, and renames them only when both are
// whole.
void write_both(const std::string &image_path, const std::string &image,
                const std::string &truth_path, const std::string &truth) {
  try {
    tool::output_set files;
    files.add(image_path, image);
    files.add(truth_path, truth);
    files.commit();
  } catch (const tool::tool_error &e) {
    throw failure(e.what());
  }
}

// Every character in the script's set and in the font, in text order, so
// that the first wrong one is the one named.
void check_characters(page_text &text, const script_info &script, const page_font &font,
                      const std::string &font_file) {
  page_encoder encoder(script);
  for (text_line &line : text.lines)
    for (text_char &c : line.chars)
      c.code = encoder.code_of(c.c, c.line, c.column);
  for (const text_line &line : text.lines)
    for (const text_char &c : line.chars)
      if (!is_blank(c.c) && !font.has_glyph(c.c))
        throw failure(at_place(c.line, c.column) + "the font " + quoted(font_file) + " (" +
                      font.name() + ") has no glyph for " + describe_char(c.c));
}

void run(const page_options &o) {
  page_text text = read_text(read_all(o.in), o.encoding);
  const page_font font(o.font_file, o.face, o.points, o.dpi);
  check_characters(text, *o.script, font, o.font_file);
  const page_layout page = lay_out(text, font, *o.script, o.vertical);
  const skew_map skew(page.width, page.height, o.skew_degrees);
  page_marks marks;
  marks.skew_degrees = o.skew_degrees;
  marks.noise = o.noise;
  marks.noise_seed = o.seed;
  marks.scan_seed = o.scan_seed;
  marks.dpi = o.dpi;
  const page_image image = rasterise(page, marks, skew);

  truth_facts facts;
  facts.script = o.script;
  facts.font = font.name();
  facts.points = o.points;
  facts.dpi = o.dpi;
  facts.skew_degrees = o.skew_degrees;
  facts.noise = o.noise;
  facts.seed = o.seed;
  facts.scan_seed = o.scan_seed ? &*o.scan_seed : nullptr;
  const std::string truth = truth_text(page, image, skew, facts);

  std::string pbm =
      "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  pbm.append(reinterpret_cast<const char *>(image.bits.data()), image.bits.size());
  write_both(o.image, pbm, o.truth, truth);
}

} // namespace
} // namespace ocrutil::render

int main(int argc, char **argv) {
  using namespace ocrutil::render;
  try {
    const page_options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(usage, stdout);
      return 0;
    }
    run(options);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "render_page: %s\n", e.what());
    return 1;
  }
  return 0;
}
