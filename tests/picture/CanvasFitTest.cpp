// The one rule by which every row source places its page on the canvas.

#include <gtest/gtest.h>

#include <vector>

#include "picture/CanvasFit.h"

namespace {

TEST(FitPictureOnCanvas, ScalesByOneFactorAndCentres) {
    struct Case {
        int sw, sh, w, h;
        CanvasArea fit;
    };
    const Case cases[] = {
        {400, 300, 120, 120, {0, 15, 120, 105}},
        {300, 400, 80, 80, {10, 0, 70, 80}},
        {800, 600, 50, 50, {0, 6, 50, 44}},         // L = 37.5 rounds up to 38
        {800, 600, 51, 51, {0, 6, 51, 45}},         // 39 rows drawn for L = 38
        {2480, 3508, 120, 120, {17, 0, 103, 120}},  // K = 85, 86 columns drawn
        {1000, 1, 60, 60, {0, 30, 60, 30}},         // nothing drawn: plain white
        {500, 500, 120, 120, {0, 0, 120, 120}},
        {1, 1, 7, 7, {0, 0, 7, 7}},
        // Canvases that are not square: neither stretched nor cut off.
        {500, 500, 120, 60, {30, 0, 90, 60}},
        {400, 300, 120, 40, {33, 0, 87, 40}},
        {300, 400, 60, 120, {0, 20, 60, 100}},
        {2480, 3508, 120, 60, {39, 0, 81, 60}},
        {1, 10000, 120, 120, {60, 0, 60, 120}},
    };
    for (const Case& c : cases) {
        const CanvasArea r = FitPictureOnCanvas(c.sw, c.sh, c.w, c.h);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.fit.left, c.fit.top, c.fit.right, c.fit.bottom}))
            << c.sw << "x" << c.sh << " on " << c.w << "x" << c.h;
    }
}

TEST(FitPictureOnCanvas, HugePicturesDoNotOverflow) {
    const CanvasArea r = FitPictureOnCanvas(2000000000, 1000000000, 120, 120);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{0, 30, 120, 90}));
    EXPECT_EQ(MulDivRounded(2000000000, 120, 2000000000), 120);
    EXPECT_EQ(MulDivRounded(3, 1, 2), 2);  // halves go up
    EXPECT_EQ(MulDivRounded(5, 1, 4), 1);
}

}  // namespace
