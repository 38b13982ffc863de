/*
 * Reads and sets a window's text through the ANSI calls.
 */
#include "windows/Window.h"

std::string Window::Text() const {
    const int length = GetWindowTextLengthA(handle_);
    if (length <= 0) return std::string();
    // One more for the terminating zero, which the resize drops: "abc" gives length 3, a buffer of
    // 4 and copied 3.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(handle_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void Window::SetText(const std::string& text) const { SetWindowTextA(handle_, text.c_str()); }
