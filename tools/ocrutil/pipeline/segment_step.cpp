// segment_step.cpp - components, text lines and characters of the page:
// the tool's own image work, no library call.
//
//   segment_step

#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void segment_step(page_run &run) {
  run.layout = run.image_work(
      [&] { return run.images.segment(run.image, run.images.components(run.image)); });
  page_figures::layout_figures &f = run.figures.layout;
  f.components = static_cast<int>(run.layout.components.size());
  for (const text_line &l : run.layout.lines) {
    f.lines.push_back({l.box, l.chars});
    f.characters += static_cast<int>(l.chars.size());
  }
}

} // namespace ocrutil::tool
