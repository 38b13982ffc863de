#pragma once
// An extended dialog template (DIALOGEX) read back from its bytes: what the
// dialog manager builds the window and its controls from. The dialog uses
// it to lay its controls out again for another DPI; tests compare it with
// what the resource compiler must have produced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DS_SETFONT: the template carries the font's point size, weight, italic
// flag, character set and typeface.
constexpr std::uint32_t kDialogStyleSetFont = 0x40;

struct DialogTemplateItem {
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int id = 0;                                 // as the dialog manager sees it: 0xFFFF reads as -1
    std::string windowClass;  // predefined classes by name: "BUTTON", "EDIT", "STATIC", ...
    std::u16string text;
};

struct DialogTemplate {
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::u16string menu;                        // "#<number>" for a numbered menu
    std::u16string windowClass;                 // "#<number>" for a class atom
    std::u16string caption;
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 0;
    std::u16string typeface;
    std::vector<DialogTemplateItem> items;
};

// nullopt when the bytes are no complete DIALOGEX template; nothing is read
// beyond them.
std::optional<DialogTemplate> ReadDialogTemplate(std::string_view bytes);
