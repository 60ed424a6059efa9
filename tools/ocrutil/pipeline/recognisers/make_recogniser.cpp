// make_recogniser.cpp - the recognisers by name.
//
//   make_recogniser, tesseract_languages, recogniser_languages

#include "cli/tool_error.hpp"
#include "pipeline/recognisers/recogniser.hpp"

namespace ocrutil::tool {

std::string tesseract_languages(const recogniser_options &options, text_direction d) {
  if (!options.languages.empty())
    return options.languages;
  return std::string(default_languages(info_of(options.script), d));
}

std::string recogniser_languages(std::string_view name, const recogniser_options &options) {
  if (name == "truth")
    return options.languages;
  // The line reader reads the page's columns whole; the box reader reads
  // every box as text across.
  const bool columns = name == "tesseract" && options.vertical;
  // On a vertical page "tesseract" gets the vertical defaults, while "tesseract-char" and any
  // added name get the horizontal ones; languages given in the options override both.
  return tesseract_languages(options,
                             columns ? text_direction::vertical : text_direction::horizontal);
}

std::unique_ptr<recogniser> make_recogniser(std::string_view name,
                                            const recogniser_options &options) {
  // Added makers are asked first, so one added as "truth" takes the place of the built-in one and
  // skips the check for a truth below. Its result is handed on as it comes, null included.
  if (const recogniser_maker added = added_recogniser(name))
    return added(options);
  if (name == "truth") {
    // The check has to come before the dereference below, as options.truth is null by default.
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
