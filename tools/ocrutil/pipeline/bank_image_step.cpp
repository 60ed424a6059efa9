// bank_image_step.cpp - the page image laid over a special bank, one
// record a row, as the engine keeps it.
//
//   bank_image_step

#include "image/image_bank.hpp"
#include "ocrutil/frame.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {
namespace {

constexpr const char *image_bank_name = "PAGE_IMAGE";

} // namespace

void bank_image_step(page_run &run) {
  run.info = run.library_call([&] { return lay_over_bank(run.image, image_bank_name); });
  page_figures::image_figures &f = run.figures.image;
  f.width = run.image.width;
  f.height = run.image.height;
  f.stride = run.image.stride;
  f.bank = run.info.bank;
  f.bank_name = image_bank_name;
  const BANK_INFO *bank = run.library_call([&] { return mem_bank_info(f.bank); });
  if (bank != nullptr) {
    f.records = bank->record_count;
    f.chunks = bank->chunk_count;
    f.records_per_chunk = bank->records_per_chunk;
  }
}

} // namespace ocrutil::tool
