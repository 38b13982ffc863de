#include "windows/Win32CodePage.h"

#include <windows.h>

#include "windows/WideText.h"

bool Win32CodePage::IsLeadByte(unsigned char byte) const {
    return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE;
}

std::optional<std::string> Win32CodePage::ToUpper(std::string_view text) const {
    // Through UTF-16 so that a double-byte character is raised as one character.
    std::optional<std::wstring> wide = WideFromAnsi(text, CP_ACP, MB_ERR_INVALID_CHARS);
    if (!wide) return std::nullopt;
    if (wide->empty()) return std::string();
    CharUpperBuffW(wide->data(), static_cast<DWORD>(wide->size()));
    return AnsiFromWide(*wide, CP_ACP, WC_NO_BEST_FIT_CHARS, /*exact=*/true);
}

const CodePage& SystemCodePage() {
    static const Win32CodePage codePage;
    return codePage;
}
