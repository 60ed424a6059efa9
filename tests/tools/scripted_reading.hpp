// scripted_reading.hpp - the small page's life read by a scripted line
// reader: the truth's characters as a line reader's symbols, edited by the
// test, over a layout the test may change too.
//
//   change_layout, merge_chars   the stand-in segmentation's changes
//   scripted_reader              the line reader
//   scripted_run, run_scripted   a run of the page's life with both
//
// small_page.pbm reads "中文字 OCR 範例" and "第二行 123".

#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "in_process_page.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {

inline const std::string small_page = tool_fixture("small_page.pbm");
inline const std::string small_truth = tool_fixture("small_page.truth");

// The layout the stand-in segmentation leaves: the page's own characters
// (after the cells step, which the scripted run leaves out), changed by the
// running test.
inline std::function<void(tool::page_layout &)> change_layout;
inline const tool::page_layout *own_layout = nullptr;
inline tool::page_layout changed_segmentation(const tool::bitmap &, const std::vector<tool::rect> &,
                                              const tool::direction_decision &) {
  tool::page_layout layout = *own_layout;
  if (change_layout)
    change_layout(layout);
  return layout;
}

// Characters i and i + 1 of line l made one.
inline void merge_chars(tool::page_layout &layout, std::size_t l, std::size_t i) {
  tool::text_line &line = layout.lines[l];
  tool::rect &a = line.chars[i];
  const tool::rect &b = line.chars[i + 1];
  a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
  auto &parts = line.char_components[i];
  parts.insert(parts.end(), line.char_components[i + 1].begin(), line.char_components[i + 1].end());
  line.chars.erase(line.chars.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  line.char_components.erase(line.char_components.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

// A line reader reading the truth: each character of the line a symbol at
// its truth box (blanks aside), then edited by the running test; a box
// read alone reads as the truth character it overlaps most, as sure as
// the test says.
class scripted_reader final : public tool::recogniser {
public:
  scripted_reader(const tool::page_truth &truth,
                  std::function<void(std::vector<tool::symbol> &)> edit, float alone_confidence,
                  int &boxes_read)
      : truth_(truth), edit_(std::move(edit)), alone_(alone_confidence), boxes_(boxes_read) {}
  std::string_view name() const override { return "scripted"; }
  std::string description() const override { return "scripted"; }
  bool reads_lines() const override { return true; }
  std::vector<tool::symbol> read_box(const tool::bitmap &page, const tool::rect &box) override {
    ++boxes_;
    std::vector<tool::symbol> found = tool::make_truth_recogniser(truth_)->read_box(page, box);
    for (tool::symbol &s : found) {
      s.confidence = alone_;
      s.alternatives.front().confidence = alone_;
    }
    return found;
  }
  std::vector<tool::symbol> read_line(const tool::line_image &line) override {
    std::vector<tool::symbol> found;
    for (const tool::truth_char &t : truth_.chars)
      if (!t.blank && tool::overlap(line.box, t.box) > 0)
        found.push_back({"", t.box, 95, {{"", 95, t.code}}});
    if (edit_)
      edit_(found);
    return found;
  }

private:
  const tool::page_truth &truth_;
  std::function<void(std::vector<tool::symbol> &)> edit_;
  float alone_;
  int &boxes_;
};

struct scripted_run {
  using layout_edit = std::function<void(tool::page_layout &)>;
  using symbol_edit = std::function<void(std::vector<tool::symbol> &)>;
  scripted_run(layout_edit layout_ = {}, symbol_edit symbols_ = {}, bool without_split_ = false,
               float alone_confidence_ = 95,
               std::optional<std::vector<std::string>> corrections_ = std::nullopt)
      : layout(std::move(layout_)), symbols(std::move(symbols_)), without_split(without_split_),
        alone_confidence(alone_confidence_), corrections(std::move(corrections_)) {}

  layout_edit layout;
  symbol_edit symbols;
  bool without_split;
  float alone_confidence;
  std::optional<std::vector<std::string>> corrections; // the default set unless given
};

struct scripted_result {
  tool::page_figures figures;
  int boxes_read = 0;
};

inline scripted_result run_scripted(const scripted_run &script) {
  scripted_result r;
  const tool::page_layout own = layout_after_cells(small_page, small_truth);
  own_layout = &own;
  change_layout = script.layout;
  r.figures = run_page_life(
      small_page, small_truth, "truth",
      [&](tool::page_run &run, std::vector<tool::page_step> &steps) {
        run.images.segment = changed_segmentation;
        without_cells(steps);
        run.request.corrections = script.corrections;
        run.open_recogniser = [&run, &script, &r] {
          return std::make_unique<scripted_reader>(*run.request.truth, script.symbols,
                                                   script.alone_confidence, r.boxes_read);
        };
        if (script.without_split)
          std::erase_if(steps, [](const tool::page_step &s) { return s.name == "split"; });
      });
  change_layout = nullptr;
  own_layout = nullptr;
  return r;
}

} // namespace ocrutil::test
