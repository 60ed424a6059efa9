// page_picture.cpp - page_annotations.

#include "report/page_picture.hpp"

namespace ocrutil::tool {
namespace {

// Turns the layout and the cut figures into a flat list of outlines and lines. Marks for boxes too
// wide are added after all the lines and characters, so the list has to keep its order for them to
// lie on top.
constexpr int thin = 1, thick = 2;

} // namespace

std::vector<annotation> page_annotations(const page_figures &f) {
  std::vector<annotation> picture;
  for (const auto &line : f.layout.lines) {
    picture.push_back(outline(line.box, palette::line));
    for (const rect &c : line.chars)
      picture.push_back(outline(c, palette::character));
  }
  for (const auto &b : f.splits.boxes) {
    // A box kept whole has no cut, so its at and kind are not read.
    if (!b.cut) {
      picture.push_back(outline(b.before, palette::touching, thick));
      continue;
    }
    picture.push_back(outline(b.before, palette::touching, thin));
    // A cut down a column is a row across the box.
    picture.push_back(
        f.splits.rows
            ? straight_line(b.before.x0, b.at, b.before.x1, b.at, cut_colour(b.kind), thick)
            : straight_line(b.at, b.before.y0, b.at, b.before.y1, cut_colour(b.kind), thick));
  }
  return picture;
}

} // namespace ocrutil::tool
