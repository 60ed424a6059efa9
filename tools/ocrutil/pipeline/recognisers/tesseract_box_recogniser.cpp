// tesseract_box_recogniser.cpp - Tesseract as the page's recogniser,
// through its C API, one character box at a time.
//
//   make_tesseract_box_recogniser, tesseract_built
//
// Each character box is copied out of the page as an 8-bit grey image
// (ink 0, paper 255) with a margin of paper round it, and read in the
// single-character page mode.  The symbol is the first one Tesseract
// finds; its alternatives are the choice iterator's, or the symbol's own
// text when the iterator has none, best first.  Only the native build
// links Tesseract, and only where pkg-config finds it at configure time;
// elsewhere the factory refuses it.

#include <algorithm>

#include "cli/tool_error.hpp"
#include "pipeline/recognisers/recogniser.hpp"

#ifdef OCRUTIL_TOOL_TESSERACT
#include <tesseract/capi.h>
#endif

namespace ocrutil::tool {

#ifdef OCRUTIL_TOOL_TESSERACT

namespace {

// Paper round the box: Tesseract reads a glyph that touches the image's
// edge poorly.
constexpr int margin = 12;
constexpr int page_dpi = 300;

class tesseract_box_recogniser final : public recogniser {
public:
  // Loads the languages' data ("chi_tra", "chi_tra+eng") from Tesseract's
  // own data folder.
  explicit tesseract_box_recogniser(const std::string &languages) : languages_(languages) {
    api_ = TessBaseAPICreate();
    if (api_ == nullptr)
      throw tool_error("cannot start Tesseract");
    if (TessBaseAPIInit3(api_, nullptr, languages.c_str()) != 0) {
      TessBaseAPIDelete(api_);
      throw tool_error("cannot load Tesseract's data for '" + languages +
                       "' (scripts/deps.sh demo installs it)");
    }
    TessBaseAPISetPageSegMode(api_, ::tesseract::PSM_SINGLE_CHAR);
    // The alternatives of each symbol, not only the best reading.
    TessBaseAPISetVariable(api_, "lstm_choice_mode", "2");
  }
  ~tesseract_box_recogniser() override {
    TessBaseAPIEnd(api_);
    TessBaseAPIDelete(api_);
  }
  tesseract_box_recogniser(const tesseract_box_recogniser &) = delete;
  tesseract_box_recogniser &operator=(const tesseract_box_recogniser &) = delete;

  std::string_view name() const override { return "tesseract"; }
  std::string description() const override {
    return "Tesseract " + std::string(TessVersion()) + ", " + languages_ + ", one character a box";
  }
  bool reads_lines() const override { return false; }

  std::vector<symbol> read_box(const bitmap &page, const rect &box) override;

  // A line read one box at a time is no line reading: this recogniser
  // asks for boxes, so the pipeline never calls this.
  std::vector<symbol> read_line(const bitmap &, const rect &, bool) override { return {}; }

private:
  std::string languages_;
  TessBaseAPI *api_ = nullptr;
};

std::vector<symbol> tesseract_box_recogniser::read_box(const bitmap &page, const rect &box) {
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, page.width - 1), y1 = std::min(box.y1, page.height - 1);
  if (x1 < x0 || y1 < y0)
    return {};
  const int width = x1 - x0 + 1 + 2 * margin, height = y1 - y0 + 1 + 2 * margin;
  std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height, 255);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (page.ink(x, y))
        grey[static_cast<std::size_t>(y - y0 + margin) * width + (x - x0 + margin)] = 0;

  TessBaseAPISetImage(api_, grey.data(), width, height, 1, width);
  TessBaseAPISetSourceResolution(api_, page_dpi);
  std::vector<symbol> found;
  if (TessBaseAPIRecognize(api_, nullptr) != 0) {
    TessBaseAPIClear(api_);
    return found;
  }
  TessResultIterator *it = TessBaseAPIGetIterator(api_);
  if (it != nullptr) {
    if (char *text = TessResultIteratorGetUTF8Text(it, ::tesseract::RIL_SYMBOL)) {
      symbol s{text, box, TessResultIteratorConfidence(it, ::tesseract::RIL_SYMBOL), {}};
      if (TessChoiceIterator *ci = TessResultIteratorGetChoiceIterator(it)) {
        do {
          if (const char *alt = TessChoiceIteratorGetUTF8Text(ci))
            s.alternatives.push_back({alt, TessChoiceIteratorConfidence(ci)});
        } while (TessChoiceIteratorNext(ci));
        TessChoiceIteratorDelete(ci);
      }
      if (s.alternatives.empty())
        s.alternatives.push_back({s.text, s.confidence});
      std::stable_sort(
          s.alternatives.begin(), s.alternatives.end(),
          [](const alternative &a, const alternative &b) { return a.confidence > b.confidence; });
      found.push_back(std::move(s));
      TessDeleteText(text);
    }
    TessResultIteratorDelete(it);
  }
  TessBaseAPIClear(api_);
  return found;
}

} // namespace

bool tesseract_built() noexcept { return true; }

std::unique_ptr<recogniser> make_tesseract_box_recogniser(const std::string &languages) {
  return std::make_unique<tesseract_box_recogniser>(languages);
}

#else

bool tesseract_built() noexcept { return false; }

std::unique_ptr<recogniser> make_tesseract_box_recogniser(const std::string &) {
  throw tool_error("this build has no Tesseract");
}

#endif

} // namespace ocrutil::tool
