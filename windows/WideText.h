#pragma once
// 8-bit text in a code page to UTF-16 and back, for the calls that speak
// only UTF-16 (GDI+, automation, the case tables).

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Nothing when the text cannot be converted under the flags given
// (MB_ERR_INVALID_CHARS: a byte sequence the code page does not have).
std::optional<std::wstring> WideFromAnsi(std::string_view text, UINT codePage, DWORD flags = 0);

// Nothing when the text cannot be converted; with exact, also when a
// character has no form in the code page and would be replaced.
std::optional<std::string> AnsiFromWide(std::wstring_view text, UINT codePage, DWORD flags = 0,
                                        bool exact = false);
