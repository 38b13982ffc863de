#include "windows/DialogLayout.h"

#include <vector>

#include "windows/DialogUnits.h"

namespace {

// The dialog's controls in creation order, which is the template's.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    return controls;
}

DialogBaseUnits BaseUnitsOf(HWND dialog, HFONT font) {
    const WindowDc dc(dialog);
    if (dc.Get() == nullptr) return {};
    const SelectedObject selected(dc.Get(), font);
    SIZE alphabet = {};
    TEXTMETRICA metrics = {};
    if (!GetTextExtentPoint32A(dc.Get(), kDialogUnitAlphabet, kDialogUnitAlphabetLength,
                               &alphabet) ||
        !GetTextMetricsA(dc.Get(), &metrics)) {
        return {};
    }
    return BaseUnitsOfFont(alphabet.cx, metrics.tmHeight);
}

// The frame's size at the new DPI is known only once the window has it
// (Windows 10 scales it for a per-monitor v2 window, older versions and Wine
// keep the system's): the window is sized with the frame it has, then set
// right by what the client area misses.
void SizeClientArea(HWND dialog, POINT topLeft, int width, int height) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        RECT window = {};
        RECT client = {};
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        const int missingX = width - (client.right - client.left);
        const int missingY = height - (client.bottom - client.top);
        if (attempt > 0 && missingX == 0 && missingY == 0) return;
        SetWindowPos(dialog, nullptr, topLeft.x, topLeft.y, window.right - window.left + missingX,
                     window.bottom - window.top + missingY, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

bool DialogLayout::FontAtDpi(HWND dialog, UINT dpi, LOGFONTW& font) const {
    if ((template_.style & kDialogStyleSetFont) == 0) return false;
    // The dialog manager's own font keeps the typeface it chose for the
    // template's (for "MS Shell Dlg", the system's dialog font).
    const auto current = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (current == nullptr || GetObjectW(current, sizeof font, &font) != sizeof font) return false;
    font.lfHeight = FontHeightAtDpi(template_.pointSize, static_cast<int>(dpi));
    font.lfWidth = 0;
    return true;
}

void DialogLayout::Fit(HWND dialog, UINT dpi) {
    const HWND first = GetWindow(dialog, GW_CHILD);
    LOGFONTW wanted = {};
    LOGFONTW shown = {};
    const auto shownFont =
        first != nullptr ? reinterpret_cast<HFONT>(SendMessageW(first, WM_GETFONT, 0, 0)) : nullptr;
    if (!FontAtDpi(dialog, dpi, wanted)) return;
    if (shownFont != nullptr && GetObjectW(shownFont, sizeof shown, &shown) == sizeof shown &&
        shown.lfHeight == wanted.lfHeight) {
        return;
    }
    RECT window = {};
    GetWindowRect(dialog, &window);
    LayOut(dialog, dpi, {window.left, window.top});
}

void DialogLayout::LayOut(HWND dialog, UINT dpi, POINT topLeft) {
    // A dialog that made or removed windows of its own no longer matches its
    // template, and keeps the layout it has.
    const std::vector<HWND> controls = Controls(dialog);
    if (controls.size() != template_.items.size()) return;
    LOGFONTW description = {};
    if (!FontAtDpi(dialog, dpi, description)) return;
    UniqueGdiObject font(CreateFontIndirectW(&description));
    if (!font) return;
    const DialogBaseUnits units = BaseUnitsOf(dialog, static_cast<HFONT>(font.Get()));
    if (units.x <= 0 || units.y <= 0) return;

    // Placed first, then given the font, as when they were made: a combo box
    // takes its field's height from the font and keeps its list's height.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogTemplateItem& item = template_.items[i];
        const DialogPixelRect place = DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
        SetWindowPos(controls[i], nullptr, place.x, place.y, place.cx, place.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    }
    const DialogPixelRect client = DialogUnitsToPixels(units, 0, 0, template_.cx, template_.cy);
    SizeClientArea(dialog, topLeft, client.cx, client.cy);
    InvalidateRect(dialog, nullptr, TRUE);
    // The previous font goes only now that no control shows it.
    font_ = std::move(font);
}
