#pragma once
// Where a picture of sw x sh lands on a canvas of w x h: fitted by its
// limiting side and centred, as the thumbnail job places it.

#include <windows.h>

inline RECT FitOnCanvas(int sw, int sh, int w, int h) {
    if (static_cast<long long>(sh) * w < static_cast<long long>(sw) * h) {
        const int length = MulDiv(sh, w, sw);
        const int margin = (h - length) / 2;
        return RECT{0, margin, w, h - margin};
    }
    const int length = MulDiv(sw, h, sh);
    const int margin = (w - length) / 2;
    return RECT{margin, 0, w - margin, h};
}
