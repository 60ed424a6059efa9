// make_recogniser.cpp - the recognisers by name.
//
//   make_recogniser

#include "cli/tool_error.hpp"
#include "pipeline/recognisers/recogniser.hpp"

namespace ocrutil::tool {

std::unique_ptr<recogniser> make_recogniser(std::string_view name,
                                            const recogniser_options &options) {
  if (name == "truth") {
    if (options.truth == nullptr)
      throw tool_error("--recognize truth needs --truth FILE");
    return make_truth_recogniser(*options.truth);
  }
  if (name == "tesseract")
    return make_tesseract_recogniser(tesseract_reading::lines, options);
  if (name == "tesseract-char")
    return make_tesseract_recogniser(tesseract_reading::boxes, options);
  throw tool_error("no recogniser " + in_quotes(std::string(name)));
}

} // namespace ocrutil::tool
