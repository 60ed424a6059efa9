// truth_records.cpp - truth_text.

#include "truth_records.hpp"

#include <cmath>
#include <cstdio>

namespace ocrutil::render {
namespace {

// A number as the command line took it: no trailing zeros.
std::string decimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  // The point stops this loop, so zeros before it survive: 10 prints as 10.0000, is cut to "10."
  // and then to 10.
  while (s.back() == '0')
    s.pop_back();
  if (s.back() == '.')
    s.pop_back();
  // A tiny negative such as -0.00001 rounds to -0.0000 and would be left as -0.
  return s == "-0" ? "0" : s;
}

std::string box_fields(const box &b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %d %d %d", b.x0, b.y0, b.x1, b.y1);
  return buf;
}

std::string code_field(std::uint16_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", code);
  return buf;
}

} // namespace

std::string truth_text(const page_layout &page, const page_image &image, const skew_map &skew,
                       const truth_facts &facts) {
  std::string out = "# render_page: " + facts.font + ", " + decimal(facts.points) + " pt";
  if (facts.noise > 0)
    out += ", noise " + decimal(facts.noise) + " seed " + std::to_string(facts.seed);
  // A null pointer means no scan, so a seed of 0 is still written.
  if (facts.scan_seed)
    out += ", scan " + std::to_string(*facts.scan_seed);
  out += "\n";
  out += "page " + std::to_string(image.width) + " " + std::to_string(image.height) + " " +
         std::to_string(facts.dpi) + "\n";
  out += "script " + std::string(facts.script->name) + "\n";
  out += "encoding " + std::string(facts.script->encoding) + "\n";
  out += std::string("direction ") + (page.vertical ? "vertical" : "horizontal") + "\n";
  out += "skew " + decimal(facts.skew_degrees) + "\n";
  // Layout boxes are from before the skew, so they go through skew.forward; n + 1 matches the
  // numbering from 1 in laid_char.line.
  for (std::size_t n = 0; n < page.lines.size(); ++n)
    out += "line " + std::to_string(n + 1) + " " + box_fields(skew.forward(page.lines[n])) + "\n";
  for (std::size_t k = 0; k < page.chars.size(); ++k) {
    const laid_char &c = page.chars[k];
    const std::string head = std::to_string(c.line) + " " + code_field(c.source.code) + " ";
    if (c.blank) {
      out += "blank " + head + box_fields(skew.forward(c.cell)) + "\n";
      continue;
    }
    // The ink box is used as it stands, without the turn; a character that left no ink falls back
    // to its turned cell.
    const box b = image.ink[k].empty() ? skew.forward(c.cell) : image.ink[k];
    std::string boundary = "-";
    if (c.touches_next) {
      // The pixel the boundary crosses, taken at its centre through the turn.
      double x = 0, y = 0;
      skew.forward(std::floor(c.boundary_x) + 0.5, std::floor(c.boundary_y) + 0.5, x, y);
      // A pair in a column meets along y, one in a line along x. The floor comes before the cast
      // because the cast alone would take -0.5 to 0, not to -1.
      boundary = std::to_string(static_cast<int>(std::floor(page.vertical ? y : x)));
    }
    out += "char " + head + box_fields(b) + " " + boundary + "\n";
  }
  return out;
}

} // namespace ocrutil::render
