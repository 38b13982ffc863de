/*
 * Shows a text in a modal message box, shortened in the system code page.
 */
#include "windows/MessageBox.h"

#include <windows.h>

#include "windows/AnsiText.h"
#include "windows/Application.h"
#include "windows/Win32CodePage.h"

void ShowMessage(std::string_view text) {
    constexpr std::size_t kMaxMessageBytes = 255;  // the longest text any message shows
    // The string also supplies the terminating zero that a string_view need not have.
    const std::string shown = ansi::CutToBytes(SystemCodePage(), text, kMaxMessageBytes);
    const Application* application = Application::Current();
    const char* caption = application != nullptr ? application->Name().c_str() : nullptr;
    MessageBoxA(nullptr, shown.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}
