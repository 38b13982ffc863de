/*
 * Converts between code-page text and UTF-16 in two calls each way: the first measures, the second
 * fills a string of exactly that size.
 */
#include "windows/WideText.h"

#include <climits>

std::optional<std::wstring> WideFromAnsi(std::string_view text, UINT codePage, DWORD flags) {
    // The API fails on a length of 0, so empty text is answered here rather than reported as
    // unconvertible.
    if (text.empty()) return std::wstring();
    // The API counts in int, which a larger size would not fit.
    if (text.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(text.size());
    const int wideLength = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), wideLength);
    return wide;
}

std::optional<std::string> AnsiFromWide(std::wstring_view text, UINT codePage, DWORD flags,
                                        bool exact) {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(text.size());
    BOOL lossy = FALSE;
    // Passed only on request: WideCharToMultiByte rejects a flag pointer for CP_UTF8.
    BOOL* lossyFlag = exact ? &lossy : nullptr;
    const int narrowLength =
        WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, lossyFlag);
    if (narrowLength <= 0 || lossy) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), length, narrow.data(), narrowLength, nullptr,
                        lossyFlag);
    if (lossy) return std::nullopt;
    return narrow;
}
