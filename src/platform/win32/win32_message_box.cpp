// win32_message_box.cpp - the modal message box: MessageBoxA with no owner
// window, a single OK button and the icon the caller names.  The button the
// user presses is of no interest, and a box that cannot be shown is
// ignored.

#include <windows.h>

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {

// The style of each icon, indexed by box_icon.
constexpr UINT box_styles[] = {
    MB_OK | MB_ICONERROR,       // box_icon::error
    MB_OK | MB_ICONINFORMATION, // box_icon::information
};
static_assert(static_cast<int>(box_icon::error) == 0 &&
              static_cast<int>(box_icon::information) == 1);
static_assert(box_styles[0] == 0x10 && box_styles[1] == 0x40);

} // namespace

void show_message(const char *caption, const char *text, box_icon icon) noexcept {
  MessageBoxA(nullptr, text, caption, box_styles[static_cast<int>(icon)]);
}

} // namespace ocrutil::os
