#pragma once
#include "windows/CodePage.h"

// The system's ANSI code page (CP_ACP) of the running process.
class Win32CodePage final : public CodePage {
public:
    bool IsLeadByte(unsigned char byte) const override;
    std::optional<std::string> ToUpper(std::string_view text) const override;
};

// The one instance the program uses.
const CodePage& SystemCodePage();
