// Message boxes, the trace channel, the error word and the hooks.

#include <gtest/gtest.h>

#include <string>

#include "ocrutil/frame.h"
#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

// Checks what callers of the reporting functions can observe: the caption, icon and text of each
// box, the trace lines, the 16-bit error word and the hooks that do nothing. Tests that inspect
// boxes or traces keep a report_capture in scope, which stores them in the order they arrive.
// Tests of the behaviour without a hook set it to null and must put the saved one back themselves,
// since the hooks outlive the test.
TEST(Messages, CaptionsAndIconsDoNotFollowTheFunctionNames) {
  report_capture capture;
  EXPECT_EQ(InformMessage("disk %s", "full"), 0);
  EXPECT_EQ(ErrorMessage("Not allocated handle. (hd=%d)", 70), 0);
  ASSERT_EQ(capture.messages.size(), 2u);
  // Index 0 is the InformMessage box, which carries the "Error" caption; ErrorMessage gives
  // "Message".
  EXPECT_EQ(capture.messages[0].caption, "Error");
  EXPECT_EQ(capture.messages[0].icon, os::box_icon::error);
  EXPECT_EQ(capture.messages[0].text, "disk full");
  EXPECT_EQ(capture.messages[1].caption, "Message");
  EXPECT_EQ(capture.messages[1].icon, os::box_icon::information);
  EXPECT_EQ(capture.messages[1].text, "Not allocated handle. (hd=70)");
}

TEST(Messages, LongTextIsCutToTheBuffer) {
  report_capture capture;
  const std::string long_text(5000, 'x');
  // The "!" comes after 5000 characters, so it must be lost with the rest of the tail.
  ErrorMessage("%s!", long_text.c_str());
  ASSERT_EQ(capture.messages.size(), 1u);
  // 1024 bytes hold 1023 characters and the terminator.
  EXPECT_EQ(capture.messages[0].text, std::string(1023, 'x'));
}

TEST(Trace, LinesAreFormattedForTheSeamAndOtherwiseDiscarded) {
  {
    // The inner block ends the capture's life before the hooks are set to null below.
    report_capture capture;
    EXPECT_EQ(OCR_printf("%s free list is empty\n", "block"), 0);
    ASSERT_EQ(capture.traces.size(), 1u);
    EXPECT_EQ(capture.traces[0], "block free list is empty\n");
    EXPECT_TRUE(capture.messages.empty());
  }
  // Without a hook the line goes nowhere: nothing on stdout or stderr.
  message_hook saved_message = set_message_hook(nullptr);
  trace_hook saved_trace = set_trace_hook(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(OCR_printf("%d %s\n", 1, "two"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // EXPECT failures do not leave the test, so the hooks are restored even when a check above
  // fails.
  set_message_hook(saved_message);
  set_trace_hook(saved_trace);
}

#ifndef _WIN32
TEST(Messages, PosixBoxIsOneFlushedLineOnStderr) {
  message_hook saved = set_message_hook(nullptr);
  testing::internal::CaptureStderr();
  InformMessage("code %d", 7);
  ErrorMessage("OCR_malloc Fail (size=%d)", 12);
  // Each box is its caption, a colon and a space, the text and a newline, in call order.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: code 7\nMessage: OCR_malloc Fail (size=12)\n");
  set_message_hook(saved);
}
#endif

TEST(ErrorWord, KeepsTheLow16BitsAsASignedValue) {
  EXPECT_EQ(get_OCR_error(), 0); // nothing in this program has set it yet
  // Values wrap modulo 65536: 70000 - 65536 = 4464, and 32768 becomes -32768. The closing 0 leaves
  // the word as the first check expects it, so the test can be repeated in one process.
  struct {
    int given;
    int16_t stored;
  } const cases[] = {{70000, 4464}, {65535, -1}, {-1, -1}, {32768, -32768}, {5, 5}, {0, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(set_OCR_error(c.given), c.stored) << c.given;
    EXPECT_EQ(get_OCR_error(), c.stored) << c.given;
  }
}

TEST(Hooks, DoNothingWhateverTheArguments) {
  EXPECT_EQ(OCR_Timer(), 1);
  EXPECT_EQ(OCR_Timer(1, "page", 2.5), 1);
  EXPECT_EQ(TracePageInformation(), 1);
  EXPECT_EQ(TracePageInformation(nullptr, 3), 1);
  Display_Image();
  Display_Image(0, 0, 100, 100);
}

TEST(Hooks, TracePageInformationIsTheTimerRoutine) {
  // Equal addresses prove one routine behind both names, which equal return values alone would
  // not.
  EXPECT_EQ(reinterpret_cast<void *>(&TracePageInformation), reinterpret_cast<void *>(&OCR_Timer));
}

} // namespace
} // namespace ocrutil::test
