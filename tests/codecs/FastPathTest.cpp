// The fast paths against pictures of known pixels: every variant they take
// must give the canvas that a nearest-pixel stretch of those pixels gives,
// and every variant they leave must leave the canvas untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "PictureVariants.h"
#include "codecs/FastPath.h"

void PrintTo(FastPathResult result, std::ostream* out) {
    const char* names[] = {"Drawn", "Declined", "Failed"};
    *out << names[static_cast<int>(result)];
}

namespace {

struct Placement {
    int canvasWidth;
    int canvasHeight;
    CanvasArea area;
};

// Shrunk, stretched, cut off at both edges, enlarged, and off the canvas.
const Placement kPlacements[] = {
    {40, 40, {0, 5, 40, 35}},     {30, 50, {0, 0, 30, 50}},     {40, 30, {3, -7, 37, 45}},
    {120, 120, {0, 0, 120, 110}}, {20, 20, {-30, -30, -5, -5}}, {50, 50, {10, 25, 40, 25}},
};

constexpr std::uint8_t kUntouched = 0x5A;

// Drawn by the fast decoder of the format the file's first bytes name.
FastPathResult DrawFile(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    return DrawThroughFastPath(RecognisePictureFormat(source), source, canvas, place);
}

void Check(const PictureVariant& c) {
    SCOPED_TRACE(c.name);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(::testing::Message()
                     << "area " << p.area.left << "," << p.area.top << "," << p.area.right << ","
                     << p.area.bottom << " on " << p.canvasWidth << "x" << p.canvasHeight);
        Canvas canvas(p.canvasWidth, p.canvasHeight);
        std::fill(canvas.bgr.begin(), canvas.bgr.end(), kUntouched);
        if (c.taken) canvas.FillWhite();
        int placedWidth = 0, placedHeight = 0;
        MemoryByteSource source(c.file);
        const FastPathResult result =
            DrawFile(source, canvas, [&](int width, int height) {
                placedWidth = width;
                placedHeight = height;
                return p.area;
            });
        ASSERT_EQ(result, c.taken ? FastPathResult::Drawn : FastPathResult::Declined);
        if (!c.taken) {
            EXPECT_TRUE(std::all_of(canvas.bgr.begin(), canvas.bgr.end(),
                                    [](std::uint8_t v) { return v == kUntouched; }));
            continue;
        }
        EXPECT_EQ(placedWidth, c.width);
        EXPECT_EQ(placedHeight, c.height);
        const Canvas expected =
            ExpectedCanvas(p.canvasWidth, p.canvasHeight, p.area, c.width, c.height, c.color);
        EXPECT_EQ(FirstDifference(canvas, expected), "");
    }
}

const int kW = 61;
const int kH = 47;

// Every variant of each format: drawn as its colors say, or declined.
TEST(FastPath, EveryVariantOfEachFormat) {
    for (const PictureFormat format :
         {PictureFormat::Tiff, PictureFormat::Png, PictureFormat::Jpeg, PictureFormat::Gif}) {
        for (const PictureVariant& v : PictureVariants(format, kW, kH)) Check(v);
    }
}

// Only what is read can fail: a page damaged below its last row that shows,
// or in a tile that does not show, is drawn; one damaged where it is read
// fails, and none of them crashes.
TEST(FastPath, DamageCountsOnlyWhereItIsRead) {
    const Raster rgb = PatternRaster(64, 64, 3, 8);
    const Color color = RgbOf(rgb);
    // The top quarter of a tall page shows (rows 4, 12, ..., 60): the rest
    // is never decoded.
    const Raster tall = PatternRaster(64, 256, 3, 8);
    const CanvasArea topQuarter{0, 0, 8, 32};
    struct Damaged {
        std::string name;
        std::vector<std::uint8_t> file;
        FastPathResult cutEarly;  // cut at a quarter of the file
        FastPathResult cutLate;   // cut at three quarters
    };
    GifOptions gifOptions;
    gifOptions.palette = PatternTable(256);
    const Damaged cases[] = {
        {"PNG", MakePng(tall, {}), FastPathResult::Failed, FastPathResult::Drawn},
        {"JPEG", MakeJpeg(tall, {}), FastPathResult::Failed, FastPathResult::Drawn},
        {"GIF", MakeGif(PatternRaster(64, 256, 1, 8), gifOptions), FastPathResult::Failed,
         FastPathResult::Drawn},
    };
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.name);
        for (const bool late : {false, true}) {
            std::vector<std::uint8_t> cut = d.file;
            cut.resize(late ? cut.size() * 3 / 4 : cut.size() / 4);
            Canvas canvas(8, 8);
            MemoryByteSource source(cut);
            EXPECT_EQ(
                DrawFile(source, canvas, [&](int, int) { return topQuarter; }),
                late ? d.cutLate : d.cutEarly);
        }
    }

    // A tile that shows no pixel is never read: the right half of the page
    // lies off the canvas, and its tiles are wiped.
    TiffOptions tiles;
    tiles.compression = COMPRESSION_LZW;
    tiles.tileSize = 32;
    std::vector<std::uint8_t> tiled = MakeTiff(rgb, tiles);
    for (const auto& [offset, size] : TiffTiles(tiled)) {
        if (offset == TiffTiles(tiled)[1].first || offset == TiffTiles(tiled)[3].first) {
            std::fill(tiled.begin() + offset, tiled.begin() + offset + size, 0xFF);
        }
    }
    const CanvasArea leftHalf{0, 0, 16, 8};
    Canvas canvas(8, 8);
    MemoryByteSource source(tiled);
    EXPECT_EQ(DrawFile(source, canvas, [&](int, int) { return leftHalf; }),
              FastPathResult::Drawn);
    EXPECT_EQ(FirstDifference(canvas, ExpectedCanvas(8, 8, leftHalf, 64, 64, color)), "");
    Canvas whole(8, 8);
    MemoryByteSource again(tiled);
    EXPECT_EQ(DrawFile(again, whole,
                                  [&](int, int) {
                                      return CanvasArea{0, 0, 8, 8};
                                  }),
              FastPathResult::Failed);
}

}  // namespace

namespace {

// A source that counts its reads and may give fewer bytes than asked for.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(const std::vector<std::uint8_t>& bytes) : memory_(bytes) {}
    std::uint64_t Size() const noexcept override { return memory_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) noexcept override {
        ++reads;
        return memory_.ReadAt(offset, buffer, count > 1000 ? 1000 : count);
    }
    int reads = 0;

private:
    MemoryByteSource memory_;
};

TEST(BufferedByteSource, GivesTheSameBytesInFewerReads) {
    std::vector<std::uint8_t> bytes(10000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    CountingSource inner(bytes);
    BufferedByteSource buffered(inner, 4096);
    EXPECT_EQ(buffered.Size(), bytes.size());
    std::vector<std::uint8_t> out(10000);
    // Small reads front to back, across window edges, then backwards.
    std::uint64_t offsets[] = {0, 1, 4090, 4095, 8191, 9990, 100, 5000};
    for (const std::uint64_t offset : offsets) {
        SCOPED_TRACE(offset);
        const std::size_t n = buffered.ReadAt(offset, out.data(), 20);
        const std::size_t expected = std::min<std::size_t>(20, bytes.size() - offset);
        ASSERT_EQ(n, expected);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + n, bytes.begin() + offset));
    }
    EXPECT_LT(inner.reads, 16);
    // Past the end, and a large read passed straight on (the inner source gives
    // what it gives).
    EXPECT_EQ(buffered.ReadAt(10000, out.data(), 5), 0u);
    EXPECT_EQ(buffered.ReadAt(0, out.data(), 5000), 1000u);

    SequentialReader reader(inner);
    ASSERT_TRUE(reader.ReadExactly(out.data(), 2500));  // several short reads make one
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2500, bytes.begin()));
    EXPECT_EQ(reader.Read(out.data(), 9000), 7500u);
    EXPECT_FALSE(reader.ReadExactly(out.data(), 1));
}

}  // namespace
