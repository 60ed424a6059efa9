// pipeline_test.cpp - the page's life as a pipeline: the three time sums
// under a clock the test injects, the code setting each step runs under,
// and how map_symbols turns a recogniser's readings into candidates.

#include <gtest/gtest.h>

#include <memory>

#include "in_process_page.hpp"
#include "ocrutil/codes.h"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

using std::chrono::nanoseconds;

const std::string small_page = tool_fixture("small_page.pbm");
const std::string small_truth = tool_fixture("small_page.truth");

// A clock that moves only when a stand-in moves it.
std::int64_t ticks = 0;
nanoseconds test_clock() { return nanoseconds(ticks); }

// The stand-ins' steps, distinct and prime so that no sum of the wrong
// kinds can come out right.
constexpr std::int64_t recogniser_ticks = 1009;
constexpr std::int64_t image_ticks = 31;

int image_calls = 0;
void image_tick() {
  ticks += image_ticks;
  ++image_calls;
}
tool::bitmap ticking_read(const std::string &path) {
  image_tick();
  return tool::read_image(path);
}
std::vector<tool::rect> ticking_components(const tool::bitmap &image) {
  image_tick();
  return tool::find_components(image);
}
tool::direction_decision ticking_decide(const tool::bitmap &image, const std::vector<tool::rect> &c,
                                        tool::direction_choice asked,
                                        const tool::profile_service &profile) {
  image_tick();
  return tool::decide_direction(image, c, asked, profile);
}
tool::page_layout ticking_segment(const tool::bitmap &image, const std::vector<tool::rect> &c,
                                  const tool::direction_decision &decision) {
  image_tick();
  return tool::segment_page(image, c, decision);
}
float ticking_skew(const tool::page_layout &layout) {
  image_tick();
  return tool::line_skew(layout);
}

// A recogniser that hands each box to another, or answers the first box
// itself when given an answer.
class stand_in_recogniser final : public tool::recogniser {
public:
  stand_in_recogniser(std::unique_ptr<tool::recogniser> inner, int &calls,
                      std::vector<tool::alternative> first_answer = {})
      : inner_(std::move(inner)), calls_(calls), first_answer_(std::move(first_answer)) {}
  std::string_view name() const override { return "stand-in"; }
  std::string description() const override { return "stand-in"; }
  bool reads_lines() const override { return false; }
  std::vector<tool::symbol> read_box(const tool::bitmap &page, const tool::rect &box) override {
    ticks += recogniser_ticks;
    if (++calls_ == 1 && !first_answer_.empty())
      return {tool::symbol{"", box, 0, first_answer_}};
    if (!first_answer_.empty())
      return {};
    return inner_->read_box(page, box);
  }
  std::vector<tool::symbol> read_line(const tool::line_image &) override { return {}; }

private:
  std::unique_ptr<tool::recogniser> inner_;
  int &calls_;
  std::vector<tool::alternative> first_answer_;
};

TEST(ToolPipeline, TheThreeTimeSumsNeverOverlap) {
  ticks = 0;
  image_calls = 0;
  int reads = 0;
  const tool::page_figures f = run_page_life(
      small_page, small_truth, "truth",
      [&reads](tool::page_run &run, std::vector<tool::page_step> &) {
        run.images = {ticking_read, ticking_components, ticking_decide, ticking_segment,
                      ticking_skew};
        run.open_recogniser = [&run, &reads] {
          return std::make_unique<stand_in_recogniser>(
              tool::make_truth_recogniser(*run.request.truth), reads);
        };
      },
      test_clock);
  // One box a character node, and every image function once.
  EXPECT_EQ(reads, 14);
  EXPECT_EQ(image_calls, 5);
  EXPECT_EQ(f.time.recogniser, nanoseconds(recogniser_ticks * reads));
  EXPECT_EQ(f.time.image, nanoseconds(image_ticks * image_calls));
  // The library ran, and none of the stand-ins' time went to it.
  EXPECT_GT(f.time.library_calls, 100);
  EXPECT_EQ(f.time.library, nanoseconds(0));
  EXPECT_EQ(f.before_filters.right, 14);
}

TEST(ToolPipeline, NestedWorkCountsForItsOwnKindOnly) {
  ticks = 0;
  tool::page_figures::time_figures sums;
  tool::time_keeper keeper(test_clock, sums);
  keeper.run(tool::timed_work::recogniser, [] { ticks += 5; });
  keeper.run(tool::timed_work::recogniser, [&] {
    ticks += 5;
    keeper.run(tool::timed_work::library, [] { ticks += 3; });
    ticks += 2;
  });
  EXPECT_EQ(sums.recogniser, nanoseconds(12));
  EXPECT_EQ(sums.library, nanoseconds(3));
  EXPECT_EQ(sums.image, nanoseconds(0));
  EXPECT_EQ(sums.recogniser_calls, 2);
  EXPECT_EQ(sums.library_calls, 1);
}

std::vector<std::pair<int, int>> settings_seen;
void note_setting(tool::page_run &) {
  unsigned char text_code = 9, code_type = 9;
  GetCodeParameter(&text_code, &code_type);
  settings_seen.emplace_back(text_code, code_type);
}

TEST(ToolPipeline, EachStepRunsUnderTheSettingItAskedFor) {
  SetCodeParameter(1, 0); // the caller's setting
  // A step names its setting, or runs under the page's own: its encoding's
  // number as text code and code type.
  const std::pair<tool::page_script, std::pair<int, int>> scripts[] = {
      {tool::page_script::tc, {0, 0}},
      {tool::page_script::sc, {1, 1}},
      {tool::page_script::ja, {2, 2}},
      {tool::page_script::ko, {3, 3}},
  };
  for (const auto &[script, own] : scripts) {
    settings_seen.clear();
    {
      tool::library_state library;
      tool::page_request request;
      request.script = script;
      tool::page_run run(library, request);
      const std::vector<tool::page_step> steps = {
          // A step that leaves Shift-JIS behind harms none after it.
          {"careless", [](tool::page_run &) { SetCodeParameter(2, 0); }},
          {"page", note_setting},
          {"unicode", note_setting, tool::code_settings::unicode},
          {"gb", note_setting, tool::code_settings::gb},
      };
      tool::run_steps(run, steps);
      EXPECT_EQ(run.step_code_result, 1);
      unsigned char text_code = 9, code_type = 9;
      GetCodeParameter(&text_code, &code_type);
      EXPECT_EQ(text_code, 1);
      EXPECT_EQ(code_type, 0);
    }
    const std::vector<std::pair<int, int>> expected = {own, {4, 0}, {1, 0}};
    EXPECT_EQ(settings_seen, expected);
  }
  SetCodeParameter(0, 0);
}

TEST(ToolPipeline, ReadingsBecomeCandidatesBestFirst) {
  // The first box (中) read as 16 readings; every other box as nothing.
  const std::vector<tool::alternative> answer = {
      {"\xE4\xB8\xAD", 90},     // 中: the first candidate
      {"\xE4\xB8\xAD", 80},     // a repeat: skipped
      {"ab", 70},               // two characters: skipped
      {"\xF0\x9F\x98\x80", 60}, // beyond U+FFFF: skipped
      {"\xE0\xB8\x81", 50},     // Thai, in no code page: skipped
      {"?", 40},                // the question mark itself: taken
      {"\xE4\xB8\x80", 30},
      {"\xE4\xBA\x8C", 30},
      {"\xE4\xB8\x89", 30},
      {"\xE5\x9B\x9B", 30},
      {"\xE4\xBA\x94", 30},
      {"\xE5\x85\xAD", 30},
      {"\xE4\xB8\x83", 30},
      {"\xE5\x85\xAB", 30},
      {"\xE4\xB9\x9D", 30},
      {"\xE5\x8D\x81", 30}, // 一 to 十: eight fill the list, two are skipped
  };
  int reads = 0;
  const tool::page_figures f = run_page_life(
      small_page, small_truth, "truth", [&](tool::page_run &run, std::vector<tool::page_step> &) {
        run.open_recogniser = [&] {
          return std::make_unique<stand_in_recogniser>(nullptr, reads, answer);
        };
      });
  EXPECT_EQ(reads, 14);
  EXPECT_EQ(f.recognition.read, 1);
  EXPECT_EQ(f.recognition.empty, 13);
  EXPECT_EQ(f.recognition.candidates, OCR_MAX_CANDIDATES);
  EXPECT_EQ(f.recognition.skipped, 6);
  // The best reading is the first candidate: 中 reads right.
  EXPECT_EQ(f.before_filters.right, 1);
  EXPECT_EQ(f.text.utf8.substr(0, 3), "\xE4\xB8\xAD");
}

} // namespace
} // namespace ocrutil::test
