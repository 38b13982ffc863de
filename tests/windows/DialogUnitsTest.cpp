// Dialog units to pixels with the platform's rounding.

#include <gtest/gtest.h>

#include "windows/DialogUnits.h"

namespace {

TEST(DialogUnits, RoundHalfAwayFromZeroAsMulDiv) {
    struct Case {
        int value, numerator, denominator, expected;
    };
    const Case cases[] = {
        {7, 6, 4, 11},    {5, 6, 4, 8},  {-5, 6, 4, -8},   {5, -6, 4, -8},   {5, 6, -4, -8},
        {-5, -6, -4, -8}, {1, 1, 0, -1}, {8, 144, 72, 16}, {8, 120, 72, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleRounded(c.value, c.numerator, c.denominator), c.expected)
            << c.value << "*" << c.numerator << "/" << c.denominator;
    }
}

TEST(DialogUnits, MapEachCoordinateOnItsOwn) {
    // Tahoma 8 pt at 96 DPI: the letters are 286 pixels wide, the cell 13 high.
    const DialogBaseUnits units = BaseUnitsOfFont(286, 13);
    EXPECT_EQ(units.x, 6);
    EXPECT_EQ(units.y, 13);
    EXPECT_EQ(DialogUnitsToPixels(units, 81, 27, 81, 81), (DialogPixelRect{122, 44, 122, 132}));
    EXPECT_EQ(BaseUnitsOfFont(285, 13).x, 5);  // 10.96 letters per pair round down to 10
    EXPECT_EQ(FontHeightAtDpi(8, 96), -11);
    EXPECT_EQ(FontHeightAtDpi(8, 192), -21);
}

}  // namespace
