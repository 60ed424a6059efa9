// read_image_step.cpp - the page image, read by the build's reader and
// checked against what a special bank can hold (a page of a multi-page
// TIFF where batch asks for one).
//
//   read_image_step

#include "image/image_bank.hpp"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {

void read_image_step(page_run &run) {
  run.image = run.image_work([&] {
    return run.request.image_page > 0
               ? read_image_page(run.request.image_path, run.request.image_page)
               : run.images.read(run.request.image_path);
  });
  check_fits_a_bank(run.image, run.request.image_path);
}

} // namespace ocrutil::tool
