#pragma once
// The system's ANSI code page as the pure text rules see it. Kept free of
// <windows.h> so that those rules build and run natively under sanitizers;
// Win32CodePage is the real one, tests supply their own.

#include <optional>
#include <string>
#include <string_view>

class CodePage {
public:
    virtual ~CodePage() = default;

    // True when the byte starts a double-byte character.
    virtual bool IsLeadByte(unsigned char byte) const = 0;

    // Upper case by the code page's own rules, a double-byte character
    // converted as one character; nothing when the text is not valid in it.
    virtual std::optional<std::string> ToUpper(std::string_view text) const = 0;
};
