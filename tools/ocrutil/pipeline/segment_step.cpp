// segment_step.cpp - components, the direction and skew, text lines and
// their pieces: the tool's own image work, with the library's projection
// profile (img_profile) for the direction.
//
//   segment_step, record_layout
//
// The truth is not read here: the layout is the image's alone.

#include "ocrutil/profiles.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void record_layout(page_run &run) {
  page_figures::layout_figures &f = run.figures.layout;
  f.components = static_cast<int>(run.layout.components.size());
  f.lines.clear();
  f.characters = 0;
  for (const text_line &l : run.layout.lines) {
    f.lines.push_back({l.box, l.chars});
    f.characters += static_cast<int>(l.chars.size());
  }
}

void segment_step(page_run &run) {
  const std::vector<rect> components =
      run.image_work([&] { return run.images.components(run.image); });
  const profile_service profile = [&](const bitmap &page, BOX box, int direction, CUT_LIST *cuts,
                                      int threshold) {
    return run.library_call([&] {
      return img_profile(page.bits.data(), page.stride, box, direction, cuts, threshold, 0);
    });
  };
  segmentation_figures &s = run.figures.segmentation;
  s.decision = run.image_work(
      [&] { return run.images.decide(run.image, components, run.request.direction, profile); });
  run.vertical = s.decision.direction == text_direction::vertical;
  script_figures::direction_figures &d = run.figures.script.direction;
  constexpr const char *asked_names[] = {"auto", "horizontal", "vertical"};
  static_assert(static_cast<int>(direction_choice::vertical) == 2, "asked_names in order");
  d.asked = asked_names[static_cast<int>(run.request.direction)];
  d.decided = run.request.direction == direction_choice::automatic;
  d.vertical = run.vertical;
  run.layout =
      run.image_work([&] { return run.images.segment(run.image, components, s.decision); });
  s.specks = run.layout.specks;
  s.set_aside = run.layout.set_aside;
  s.joined_bands = run.layout.joined_bands;
  s.split_bands = run.layout.split_bands;
  s.line_thickness = run.layout.line_thickness;
  record_layout(run);
  s.pieces = run.figures.layout.characters;
}

} // namespace ocrutil::tool
