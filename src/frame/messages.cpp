// messages.cpp - message boxes, the trace channel, the error word and the
// engine's do-nothing hooks.
//
//   InformMessage, ErrorMessage  format into a 1024-byte buffer, show a box
//   OCR_printf                   trace channel (discarded unless hooked)
//   Display_Image, OCR_Timer,    hooks the engine calls; no work
//   TracePageInformation
//   set_OCR_error, get_OCR_error the 16-bit error word
//
// The captions do not follow the function names: InformMessage shows
// "Error" with the error icon, ErrorMessage "Message" with the information
// icon.  The library's own failure reports use ErrorMessage.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "frame/report.hpp"
#include "ocrutil/frame.h"

namespace ocrutil {
namespace {

message_hook current_message_hook = nullptr;
trace_hook current_trace_hook = nullptr;
std::int16_t error_word = 0;

void show_formatted(const char *caption, os::box_icon icon, const char *format,
                    std::va_list args) noexcept {
  char text[message_buffer_bytes] = "";
  if (format != nullptr)
    std::vsnprintf(text, sizeof text, format, args);
  text[sizeof text - 1] = '\0';
  if (current_message_hook != nullptr)
    current_message_hook(caption, text, icon);
  else
    os::show_message(caption, text, icon);
}

} // namespace

message_hook set_message_hook(message_hook hook) noexcept {
  message_hook previous = current_message_hook;
  current_message_hook = hook;
  return previous;
}

trace_hook set_trace_hook(trace_hook hook) noexcept {
  trace_hook previous = current_trace_hook;
  current_trace_hook = hook;
  return previous;
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int InformMessage(const char *format, ...) noexcept {
  std::va_list args;
  va_start(args, format);
  show_formatted("Error", os::box_icon::error, format, args);
  va_end(args);
  return 0;
}

extern "C" int ErrorMessage(const char *format, ...) noexcept {
  std::va_list args;
  va_start(args, format);
  show_formatted("Message", os::box_icon::information, format, args);
  va_end(args);
  return 0;
}

extern "C" int OCR_printf(const char *format, ...) noexcept {
  if (current_trace_hook == nullptr)
    return 0;
  char line[message_buffer_bytes] = "";
  std::va_list args;
  va_start(args, format);
  if (format != nullptr)
    std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  line[sizeof line - 1] = '\0';
  current_trace_hook(line);
  return 0;
}

extern "C" void Display_Image(...) noexcept {}

extern "C" int OCR_Timer(...) noexcept { return 1; }

// One routine under two exported names.
extern "C" int TracePageInformation(...) noexcept __attribute__((alias("OCR_Timer")));

extern "C" std::int16_t set_OCR_error(int code) noexcept {
  error_word = static_cast<std::int16_t>(code);
  return error_word;
}

extern "C" std::int16_t get_OCR_error(void) noexcept { return error_word; }
