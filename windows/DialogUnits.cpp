/*
 * Integer arithmetic that turns font metrics, dialog units and point sizes into pixels; the last
 * two go through ScaleRounded and so round alike.
 */
#include "windows/DialogUnits.h"

int ScaleRounded(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Half the divisor pushes the truncating division away from zero: 2 * 7 / 4 gives (14 + 2) / 4
    // = 4, and -2 gives -16 / 4 = -4.
    const std::int64_t half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

DialogBaseUnits BaseUnitsOfFont(int alphabetWidth, int cellHeight) {
    // The mean over both cases, rounded half up: 26 pairs of letters.
    return {(alphabetWidth / 26 + 1) / 2, cellHeight};
}

DialogPixelRect DialogUnitsToPixels(const DialogBaseUnits& units, std::int16_t x, std::int16_t y,
                                    std::int16_t cx, std::int16_t cy) {
    return {ScaleRounded(x, units.x, 4), ScaleRounded(y, units.y, 8), ScaleRounded(cx, units.x, 4),
            ScaleRounded(cy, units.y, 8)};
}

int FontHeightAtDpi(int pointSize, int dpi) { return -ScaleRounded(pointSize, dpi, 72); }
