// truth_recogniser.cpp - the ground truth as a recogniser: each box reads
// as the truth character it overlaps most.
//
//   make_truth_recogniser
//
// The truth holds the engine's codes in the page's encoding, so its one
// alternative carries the code rather than text, at full confidence, and
// a truth run never passes through Unicode; a box over no truth character
// reads as nothing, and a blank of the truth is never read (it has no ink).  Used to follow a page
// through the library with every character right, and as the stand-in for a real recogniser.

#include "pipeline/recognisers/recogniser.hpp"
#include "pipeline/truth_file.hpp"

namespace ocrutil::tool {
namespace {

constexpr float certain = 100;

class truth_recogniser final : public recogniser {
public:
  explicit truth_recogniser(const page_truth &truth) : truth_(truth) {}

  std::string_view name() const override { return "truth"; }
  std::string description() const override { return "truth"; }
  bool reads_lines() const override { return false; }

  std::vector<symbol> read_box(const bitmap &, const rect &box) override {
    const truth_char *best = nullptr;
    std::int64_t best_area = 0;
    for (const truth_char &t : truth_.chars) {
      if (t.blank)
        continue;
      const std::int64_t a = overlap(box, t.box);
      if (a > best_area)
        best = &t, best_area = a;
    }
    if (best == nullptr)
      return {};
    return {symbol{"", box, certain, {alternative{"", certain, best->code}}}};
  }

  // Every truth character the line's box overlaps, each in its own box.
  std::vector<symbol> read_line(const line_image &line) override {
    std::vector<symbol> found;
    for (const truth_char &t : truth_.chars)
      if (!t.blank && overlap(line.box, t.box) > 0)
        found.push_back(symbol{"", t.box, certain, {alternative{"", certain, t.code}}});
    return found;
  }

private:
  const page_truth &truth_;
};

} // namespace

std::unique_ptr<recogniser> make_truth_recogniser(const page_truth &truth) {
  return std::make_unique<truth_recogniser>(truth);
}

} // namespace ocrutil::tool
