#pragma once
// Where a page goes on the thumbnail canvas: scaled by one factor for both
// axes, as large as the canvas allows, centred. Every row source places its
// page by this one rule (a document as a picture of its size in points).

// A rectangle on the canvas; right and bottom exclusive, may reach outside.
struct CanvasArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// MulDiv for non-negative values: p * q / d rounded to the nearest integer,
// halves upward, with a 64-bit product.
int MulDivRounded(int p, int q, int d);

// Picture of sw x sh pixels (both at least 1) on a canvas of w x h. The
// limiting side is chosen from both shapes, so a picture is neither
// stretched nor cut off whatever the canvas's shape; on a square canvas this
// is the longer side of the picture. When the picture is relatively wider
// (sh * w < sw * h) the width spans the canvas and its height
// L = MulDiv(sh, w, sw) is centred: top (h - L) / 2, bottom h minus that.
// Otherwise the height spans it and the width K = MulDiv(sw, h, sh) is
// centred the same way. The margins are equal, so the extent drawn is one
// more than L or K when the remainder is odd; an extent of 0 (a 1000 x 1
// picture on 60 x 60) draws nothing.
CanvasArea FitPictureOnCanvas(int sw, int sh, int w, int h);
