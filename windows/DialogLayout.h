#pragma once
// A dialog laid out for a DPI from its template, as the dialog manager lays
// it out when it builds it: the template's font at that DPI, then every
// control and the client area mapped from dialog units through that font's
// base units. The dialog manager does so once, for the DPI the process
// started with; a dialog shown on a monitor of another DPI, or moved to one,
// lays itself out again with this.

#include <windows.h>

#include <utility>

#include "windows/DialogTemplate.h"
#include "windows/Win32Handles.h"

class DialogLayout {
public:
    explicit DialogLayout(DialogTemplate dialogTemplate) : template_(std::move(dialogTemplate)) {}

    // Lays the dialog out for the DPI unless its font is the one for that
    // DPI already; the dialog keeps its top left corner.
    void Fit(HWND dialog, UINT dpi);
    // Lays the dialog out for the DPI with its top left corner there.
    void LayOut(HWND dialog, UINT dpi, POINT topLeft);

private:
    // The dialog manager's font for the dialog, at the height of the
    // template's point size at the DPI; false when there is none.
    bool FontAtDpi(HWND dialog, UINT dpi, LOGFONTW& font) const;

    DialogTemplate template_;
    UniqueGdiObject font_;  // the controls' font once the dialog laid itself out
};
