// recognise_step.cpp - the recogniser over the page: every text line for a
// recogniser that reads lines, else every character box.
//
//   recognise_step
//
// Only the recogniser's own work is timed as the recogniser's (opening it
// included: Tesseract loads its data then); cutting a line's image out of
// the page is the tool's image work.  The symbols wait in the run for
// map_symbols, which puts them on the tree.  The recogniser is told which
// readings the Class II filter acts on, whose alternatives it needs.

#include "pipeline/corrections.hpp"
#include "pipeline/page_steps.hpp"
#include "pipeline/tree_walk.hpp"

namespace ocrutil::tool {

void recognise_step(page_run &run) {
  run.reader = run.recognition([&] { return run.open_recogniser(); });
  recogniser &reader = *run.reader;
  page_figures::recognition_figures &f = run.figures.recognition;
  f.recogniser = std::string(reader.name());
  f.description = reader.description();
  // Alternatives serve the Class II filter alone.
  if (correction_chosen(run, "classii"))
    reader.want_alternatives_of(run.class_ii_characters);
  auto counted = [&](std::vector<symbol> found) {
    ++f.calls;
    f.symbols += static_cast<int>(found.size());
    return found;
  };
  if (reader.reads_lines()) {
    const std::vector<rect> lost = run.image_work([&] { return lost_components(run.layout); });
    for_each_line(run.block, [&](LINE_NODE *line) {
      line_image image =
          run.image_work([&] { return cut_line_image(run.image, run.block, line, lost); });
      if (image.pixels.width == 0)
        return;
      std::vector<symbol> found = counted(run.recognition([&] { return reader.read_line(image); }));
      const rect shown{image.x0, image.y0, image.x0 + image.pixels.width - 1,
                       image.y0 + image.pixels.height - 1};
      std::vector<rect> near;
      std::copy_if(lost.begin(), lost.end(), std::back_inserter(near),
                   [&](const rect &c) { return overlap(c, shown) > 0; });
      run.line_readings.push_back({line, std::move(near), std::move(found)});
      ++run.figures.reading.mapping.lines;
    });
    return;
  }
  for_each_char(run.block, [&](CHAR_NODE *ch) {
    // The box as it stands: widened to its line's height it reads worse
    // (the sample with Tesseract: 76 % against 84 %).
    const rect box = rect_of(ch);
    std::vector<symbol> found =
        counted(run.recognition([&] { return reader.read_box(run.image, box); }));
    std::move(found.begin(), found.end(), std::back_inserter(run.symbols));
  });
}

} // namespace ocrutil::tool
