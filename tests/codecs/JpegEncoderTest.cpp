// The thumbnail's JPEG: a JFIF file of the canvas's size in 24-bit color,
// its colors within what JPEG coding keeps.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "TestPictures.h"
#include "codecs/JpegEncoder.h"

namespace {

TEST(JpegEncoder, GivesAJfifFileOfTheCanvas) {
    for (const auto& [width, height] : {std::pair{120, 120}, std::pair{1, 1}, std::pair{37, 90}}) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        Canvas canvas(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                std::uint8_t* p = canvas.Row(y) + 3 * x;
                p[0] = 0x20;  // blue, green, red: a dark red
                p[1] = 0x10;
                p[2] = 0xC0;
            }
        }
        std::vector<std::uint8_t> jpeg;
        ASSERT_TRUE(EncodeJpeg(canvas, jpeg));
        ASSERT_GT(jpeg.size(), 20u);
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        EXPECT_EQ(std::memcmp(jpeg.data() + 6, "JFIF", 5), 0);
        EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
        EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);

        int decodedWidth = 0, decodedHeight = 0;
        const std::vector<std::uint32_t> pixels =
            DecodeJpegWhole(jpeg, decodedWidth, decodedHeight);
        ASSERT_EQ(decodedWidth, width);
        ASSERT_EQ(decodedHeight, height);
        // Away from the edge between the halves, each keeps its color.
        auto near = [](std::uint32_t actual, std::uint32_t expected) {
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(static_cast<int>((actual >> shift) & 0xFF) -
                             static_cast<int>((expected >> shift) & 0xFF)) > 24) {
                    return false;
                }
            }
            return true;
        };
        const int y = height / 2;
        if (width >= 16) {
            EXPECT_TRUE(near(pixels[y * width + 2], 0xC01020));
        }
        EXPECT_TRUE(near(pixels[y * width + width - 1], 0xFFFFFF));
    }
}

}  // namespace
