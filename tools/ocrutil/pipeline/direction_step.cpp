// direction_step.cpp - which way the page's text runs: horizontal lines
// read top to bottom, or vertical columns read right to left.
//
//   direction_step
//
// --direction horizontal or vertical is taken as given; auto decides from
// the image's row and column profiles: between the first and the last row
// with ink, a page of lines leaves the rows between its lines blank, and a
// page of columns the columns between its columns, so the profile with the
// larger share of blank positions runs across the lines (a tie, as on a
// page of one line, reads across).  A row holding no more ink than a
// twentieth of the mean row's counts as blank, so light noise leaves the
// decision as it was.  The decision is the tool's image work;
// no layout step reads the truth's direction record.
//
// A vertical page is laid out by the line finder of horizontal pages run
// on the image turned over its diagonal (rows become columns, so a column
// of the page is a line of the turned image and its characters stand left
// to right in it), then turned back: columns right to left, characters top
// to bottom.  Its skew is the slope of the columns' right edges.

#include <algorithm>

#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {
namespace {

constexpr int thousand = 1000;

rect turned(const rect &r) { return {r.y0, r.x0, r.y1, r.x1}; }

// The image turned over its diagonal: pixel (x, y) becomes (y, x).
bitmap turned(const bitmap &image) {
  bitmap out(image.height, image.width);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char *row = image.row(y);
    for (int x = 0; x < image.width; ++x)
      if (row[x >> 3] != 0 && image.ink(x, y))
        out.set_ink(y, x);
  }
  return out;
}

page_layout turned(const page_layout &layout) {
  page_layout out;
  for (const rect &c : layout.components)
    out.components.push_back(turned(c));
  for (const text_line &l : layout.lines) {
    text_line t;
    t.box = turned(l.box);
    t.height = l.height;
    for (const rect &c : l.chars)
      t.chars.push_back(turned(c));
    for (const std::vector<rect> &parts : l.char_components) {
      std::vector<rect> p;
      for (const rect &c : parts)
        p.push_back(turned(c));
      t.char_components.push_back(std::move(p));
    }
    out.lines.push_back(std::move(t));
  }
  return out;
}

// Columns right to left, each read top to bottom.
page_layout segment_columns(const bitmap &image, const std::vector<rect> &components) {
  std::vector<rect> across;
  for (const rect &c : components)
    across.push_back(turned(c));
  page_layout down = turned(segment_page(turned(image), across));
  // The turned image's lines run top to bottom, which is left to right here.
  std::reverse(down.lines.begin(), down.lines.end());
  down.components = components;
  return down;
}

// A column leaning by the page's turn: its characters' right edges drift
// by the tangent of the angle a row down, the other way from a line's
// bottoms across; the angle comes out as for a horizontal page.
float column_skew(const page_layout &layout) { return -baseline_skew(turned(layout)); }

// The shares, in thousandths, of blank rows and of blank columns between
// the first and last row and column with ink.
struct blank_shares {
  int rows = 0, columns = 0;
};

// A row or column with no more ink than this share of the mean of those
// with ink is blank: specks of dust or noise do not make a line.
constexpr int speck_twentieths = 1;

blank_shares blank_profile(const bitmap &image) {
  std::vector<int> row_ink(static_cast<std::size_t>(image.height), 0);
  std::vector<int> column_ink(static_cast<std::size_t>(image.width), 0);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char *row = image.row(y);
    for (int b = 0; b < image.stride; ++b)
      for (int bit = 0; row[b] != 0 && bit < 8 && b * 8 + bit < image.width; ++bit)
        if (row[b] & (0x80 >> bit)) {
          ++row_ink[static_cast<std::size_t>(y)];
          ++column_ink[static_cast<std::size_t>(b * 8 + bit)];
        }
  }
  auto share = [](const std::vector<int> &ink) {
    std::int64_t total = 0, with_ink = 0;
    for (const int n : ink)
      total += n, with_ink += n > 0;
    const auto inked = [&](int n) { return n > 0 && n * 20 * with_ink > speck_twentieths * total; };
    const auto first = std::find_if(ink.begin(), ink.end(), inked);
    if (first == ink.end())
      return 0;
    const auto last = std::find_if(ink.rbegin(), ink.rend(), inked).base();
    const auto span = last - first;
    return static_cast<int>(std::count_if(first, last, [&](int n) { return !inked(n); }) *
                            thousand / span);
  };
  return {share(row_ink), share(column_ink)};
}

} // namespace

void direction_step(page_run &run) {
  script_figures::direction_figures &f = run.figures.script.direction;
  switch (run.request.direction) {
  case direction_choice::horizontal:
    f.asked = "horizontal";
    run.vertical = false;
    break;
  case direction_choice::vertical:
    f.asked = "vertical";
    run.vertical = true;
    break;
  case direction_choice::automatic: {
    f.asked = "auto";
    const blank_shares shares = run.image_work([&] { return blank_profile(run.image); });
    f.decided = true;
    f.blank_rows = shares.rows;
    f.blank_columns = shares.columns;
    run.vertical = shares.columns > shares.rows;
    break;
  }
  }
  f.vertical = run.vertical;
  if (!run.vertical)
    return;
  // The image work of a vertical page, where a test has not put its own.
  if (run.images.segment == segment_page)
    run.images.segment = segment_columns;
  if (run.images.skew == baseline_skew)
    run.images.skew = column_skew;
}

} // namespace ocrutil::tool
