#include "windows/Win32CodePage.h"

#include <windows.h>

#include "windows/WideText.h"

bool Win32CodePage::IsLeadByte(unsigned char byte) const {
    return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE;
}

std::optional<std::string> Win32CodePage::ToUpper(std::string_view text) const {
    // Through UTF-16 so that a double-byte character is raised as one character.
    // LCMapStringW without linguistic casing raises as CharUpperBuffW does, but
    // from kernel32: the command line is read before user32 is loaded, if ever.
    std::optional<std::wstring> wide = WideFromAnsi(text, CP_ACP, MB_ERR_INVALID_CHARS);
    if (!wide) return std::nullopt;
    if (wide->empty()) return std::string();
    const int length = static_cast<int>(wide->size());
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide->data(), length, wide->data(),
                     length) != length) {
        return std::nullopt;
    }
    return AnsiFromWide(*wide, CP_ACP, WC_NO_BEST_FIT_CHARS, /*exact=*/true);
}

const CodePage& SystemCodePage() {
    static const Win32CodePage codePage;
    return codePage;
}
