#pragma once
// Dialog units to pixels, the way the dialog manager turns a template into
// windows: a horizontal unit is a quarter of the font's average character
// width, a vertical one an eighth of its cell height, and every coordinate
// and size is mapped on its own, rounded to the nearest pixel.

#include <cstdint>

// The letters whose mean width is the font's average character width.
constexpr char kDialogUnitAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kDialogUnitAlphabetLength = sizeof(kDialogUnitAlphabet) - 1;

struct DialogBaseUnits {
    int x = 0;  // average character width, pixels
    int y = 0;  // character cell height, pixels
};

struct DialogPixelRect {
    int x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const DialogPixelRect& other) const {
        return x == other.x && y == other.y && cx == other.cx && cy == other.cy;
    }
};

// value * numerator / denominator rounded half away from zero, as the
// platform's MulDiv; -1 for a zero denominator.
int ScaleRounded(int value, int numerator, int denominator);

// From the extent of kDialogUnitAlphabet and the cell height in one font.
DialogBaseUnits BaseUnitsOfFont(int alphabetWidth, int cellHeight);

DialogPixelRect DialogUnitsToPixels(const DialogBaseUnits& units, std::int16_t x, std::int16_t y,
                                    std::int16_t cx, std::int16_t cy);

// The font height a template's point size gets at a DPI: negative, so that
// it is the characters' height without the internal leading.
int FontHeightAtDpi(int pointSize, int dpi);
