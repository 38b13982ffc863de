#pragma once
// Reads a compiled DIALOGEX template back, so that tests can compare what
// the resource compiler produced with what the dialog must be.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DialogTemplateItem {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;               // as the dialog manager sees it: 0xFFFF reads as -1
    std::string windowClass;  // predefined classes by name: "BUTTON", "EDIT", "STATIC", ...
    std::wstring text;
};

struct DialogTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu;
    std::wstring windowClass;
    std::wstring caption;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::wstring typeface;
    std::vector<DialogTemplateItem> items;
};

// nullopt when the bytes are no complete DIALOGEX template.
std::optional<DialogTemplate> ReadDialogTemplate(std::string_view bytes);
