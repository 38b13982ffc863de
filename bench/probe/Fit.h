#pragma once
// Where a picture of sw x sh lands on a canvas of w x h: the thumbnail job's
// own rule, as a GDI rectangle.

#include <windows.h>

#include "thumbnail/ThumbnailRules.h"

inline RECT FitOnCanvas(int sw, int sh, int w, int h) {
    const CanvasRect fit = FitPictureOnCanvas(sw, sh, w, h);
    return RECT{fit.left, fit.top, fit.right, fit.bottom};
}
