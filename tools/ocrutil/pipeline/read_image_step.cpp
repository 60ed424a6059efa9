// read_image_step.cpp - the page image, read by the build's reader and
// checked against what a special bank can hold.
//
//   read_image_step

#include "image/image_bank.hpp"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void read_image_step(page_run &run) {
  run.image = run.image_work([&] { return run.images.read(run.request.image_path); });
  check_fits_a_bank(run.image, run.request.image_path);
}

} // namespace ocrutil::tool
