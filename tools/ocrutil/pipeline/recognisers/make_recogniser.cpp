// make_recogniser.cpp - the recognisers by name.
//
//   make_recogniser, recogniser_languages

#include "cli/tool_error.hpp"
#include "pipeline/recognisers/recogniser.hpp"

namespace ocrutil::tool {

std::string recogniser_languages(std::string_view name, const recogniser_options &options) {
  if (!options.languages.empty())
    return options.languages;
  if (name == "truth")
    return {};
  // The box reader: the horizontal packs whatever the direction.
  return std::string(default_languages(info_of(options.script), text_direction::horizontal));
}

std::unique_ptr<recogniser> make_recogniser(std::string_view name,
                                            const recogniser_options &options) {
  if (const recogniser_maker added = added_recogniser(name))
    return added(options);
  if (name == "truth") {
    if (options.truth == nullptr)
      throw tool_error("--recognize truth needs --truth FILE");
    return make_truth_recogniser(*options.truth);
  }
  if (name == "tesseract")
    return make_tesseract_box_recogniser(recogniser_languages(name, options));
  throw tool_error("no recogniser " + in_quotes(std::string(name)));
}

} // namespace ocrutil::tool
