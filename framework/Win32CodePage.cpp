/*
 * Answers questions about text in the system's ANSI code page through Win32. ToUpper gives a
 * result only when the text converts to UTF-16 and back without loss.
 */
#include "framework/Win32CodePage.h"

#include <windows.h>

#include <climits>
#include <vector>

bool Win32CodePage::IsLeadByte(unsigned char byte) const {
    return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE;
}

std::optional<std::string> Win32CodePage::ToUpper(std::string_view text) const {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX / 2) return std::nullopt;
    const int length = static_cast<int>(text.size());
    // Through UTF-16 so that a double-byte character is raised as one character.
    const int wideLength =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    // With MB_ERR_INVALID_CHARS, bytes that are not valid in the code page make the count 0.
    if (wideLength <= 0) return std::nullopt;
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), wideLength);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wideLength));

    // Set when a raised character does not exist in the code page. WC_NO_BEST_FIT_CHARS keeps a
    // lookalike from being put in its place unnoticed.
    BOOL lossy = FALSE;
    const int narrowLength = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                 wideLength, nullptr, 0, nullptr, &lossy);
    if (narrowLength <= 0 || lossy) return std::nullopt;
    std::string upper(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, upper.data(),
                        narrowLength, nullptr, &lossy);
    if (lossy) return std::nullopt;
    return upper;
}

const CodePage& SystemCodePage() {
    // Built on the first call, so code that runs during static initialisation can use it too.
    static const Win32CodePage codePage;
    return codePage;
}
