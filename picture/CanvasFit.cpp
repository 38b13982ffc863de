/*
 * Fits a picture into a canvas by comparing shapes and centring the shorter extent: 300 x 200 on
 * 100 x 100 gives height 67, margin 16 and rows 16 to 84.
 */
#include "picture/CanvasFit.h"

#include <cstdint>

int MulDivRounded(int p, int q, int d) {
    const std::int64_t product = static_cast<std::int64_t>(p) * q;
    return static_cast<int>((product + d / 2) / d);
}

CanvasArea FitPictureOnCanvas(int sw, int sh, int w, int h) {
    if (static_cast<std::int64_t>(sh) * w < static_cast<std::int64_t>(sw) * h) {
        const int margin = (h - MulDivRounded(sh, w, sw)) / 2;
        return CanvasArea{0, margin, w, h - margin};
    }
    const int margin = (w - MulDivRounded(sw, h, sh)) / 2;
    return CanvasArea{margin, 0, w - margin, h};
}
