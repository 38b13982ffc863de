// The picture object against the real platform: pictures made by the tests,
// canvases saved losslessly and read back through the platform's decoder.

#include <gtest/gtest.h>

#include <algorithm>

#include "picture/Image.h"
#include "picture/ImagePlatform.h"
#include "tests/support/TestFiles.h"
#include "tests/thumbnail/PictureFiles.h"

namespace {

// A white canvas with `picture` stretched onto `destination`, read back
// from a lossless file.
Picture DrawOnCanvas(CImage& picture, int width, int height, const RECT& destination,
                     const TempFolder& folder, const char* name = "canvas.png") {
    // Draws the whole of the given picture into the destination on a fresh 24-bit canvas, saves
    // that and decodes the file, so a check on the result covers drawing, saving and reading
    // together. The destination goes to StretchBlt as it is: it may be empty, mirrored (left
    // greater than right) or reach past the canvas.
    CImage canvas;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one. After a failure here the steps below still run.
    EXPECT_TRUE(canvas.Create(width, height, 24));
    HDC dc = canvas.GetDC();
    const RECT whole = {0, 0, width, height};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // In this mode GDI drops surplus rows and columns instead of combining them, so the tests can
    // demand exact colors.
    SetStretchBltMode(dc, COLORONCOLOR);
    picture.StretchBlt(dc, destination, RECT{0, 0, picture.GetWidth(), picture.GetHeight()});
    // Pairs with GetDC above, so that no device context is still bound to the canvas when it is
    // saved.
    canvas.ReleaseDC();
    EXPECT_EQ(canvas.Save(folder / name), S_OK);
    return ReadPicture(folder / name);
}

// Hands back the full path, so that a caller can write a file and load it in one expression.
std::string Write(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    WriteFileBytes(folder / name, bytes);
    return folder / name;
}

// Sets the pixels and leaves the page's kind at TiffPage's default, which the layout test expects
// to load at 24 bits.
TiffPage RgbPage(const Picture& picture) {
    TiffPage page;
    page.rgb = picture;
    return page;
}

// Loads one file per format and compares size, depth, alpha and color table with the row for that
// file.
TEST(Image, HoldsEachDecodedFormatInItsLayout) {
    TempFolder folder;
    // Red top left, green bottom left, blue top right, white bottom right.
    const Picture quarters(40, 30, [](int x, int y) {
        return x < 20 ? (y < 15 ? kRed : kGreen) : (y < 15 ? kBlue : kWhite);
    });
    ASSERT_TRUE(EncodeBmp(quarters, folder / "rgb.bmp"));
    ASSERT_TRUE(EncodeJpeg(quarters, folder / "photo.jpg"));
    Picture translucent = quarters;
    // A single pixel with alpha 0 makes the PNG one that has real transparency; the row for
    // alpha.png expects 32 bits and an alpha channel.
    translucent.argb[0] = 0x00FFFFFF;
    ASSERT_TRUE(EncodePng(translucent, folder / "alpha.png"));
    // 33 one-bit pixels need five bytes, which a BMP pads to eight, so the width is not a whole
    // number of bytes or of padded units.
    Write(folder, "ink.bmp", Bmp1Bit(33, 7, 0xFFFFFF, 0x000080, [](int x, int) { return x == 3; }));
    Write(folder, "lzw.tif", TiffFile({RgbPage(quarters)}));
    TiffPage g4;
    g4.kind = TiffPage::BilevelG4;
    g4.width = 50;
    g4.height = 20;
    g4.ink = [](int x, int y) { return x >= 10 && x < 30 && y >= 5; };
    Write(folder, "fax.tif", TiffFile({g4}));
    Write(folder, "still.gif",
          GifFile(12, 8, {0x000000, 0xFF0000, 0x00FF00}, {{std::vector<std::uint8_t>(96, 1), 0}}));

    struct Case {
        const char* file;
        int width, height, bpp;
        bool alpha;
        std::vector<std::uint32_t> tableStart;  // the first entries of the color table
        // When set, the loaded entries are sorted before the comparison, so tableStart has to be
        // in ascending order itself.
        bool anyOrder;
    };
    const Case cases[] = {
        {"rgb.bmp", 40, 30, 24, false, {}, false},
        {"photo.jpg", 40, 30, 24, false, {}, false},
        {"alpha.png", 40, 30, 32, true, {}, false},
        {"ink.bmp", 33, 7, 1, false, {0xFFFFFF, 0x000080}, false},
        {"lzw.tif", 40, 30, 24, false, {}, false},
        // Which of black and white comes first is the decoder's choice.
        {"fax.tif", 50, 20, 1, false, {0x000000, 0xFFFFFF}, true},
        // The transparent entry keeps its color; only alpha is dropped.
        {"still.gif", 12, 8, 8, false, {0x000000, 0xFF0000, 0x00FF00}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CImage image;
        ASSERT_EQ(image.Load(folder / c.file), S_OK);
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.GetBPP(), c.bpp);
        EXPECT_EQ(image.HasAlphaChannel(), c.alpha);
        // No expected entries means that the picture must have no color table at all, not that the
        // table goes unchecked.
        if (c.tableStart.empty()) {
            EXPECT_TRUE(image.ColorTable().empty());
        } else {
            // Stops the test before begin() + size could run past a shorter table. A longer one is
            // fine: a GIF's table size is a power of two, so three colors take at least four
            // entries.
            ASSERT_GE(image.ColorTable().size(), c.tableStart.size());
            std::vector<std::uint32_t> start(image.ColorTable().begin(),
                                             image.ColorTable().begin() + c.tableStart.size());
            if (c.anyOrder) std::sort(start.begin(), start.end());
            EXPECT_EQ(start, c.tableStart);
        }
    }
}

// Loads over an existing canvas, so a failed Load has to drop the old picture and not just leave a
// new object empty.
TEST(Image, LoadFailureLeavesItEmptyAndSaysWhy) {
    TempFolder folder;
    WriteFileBytes(folder / "empty.png", "");
    WriteFileBytes(folder / "letter.txt", "Dear printer,\r\nthis is no picture.\r\n");
    // A folder with a picture's name: it exists, but opening it as a file is denied.
    CreateDirectoryA((folder / "sub.tif").c_str(), nullptr);
    struct Case {
        std::string path;
        // The Windows error that kept the file from being read, or ERROR_SUCCESS when it was read
        // but holds no picture.
        DWORD cause;
    };
    const Case cases[] = {
        {folder / "missing.tif", ERROR_FILE_NOT_FOUND},
        {folder / "no-such-folder\\page.tif", ERROR_PATH_NOT_FOUND},
        {folder / "sub.tif", ERROR_ACCESS_DENIED},
        {folder / "empty.png", ERROR_SUCCESS},
        {folder / "letter.txt", ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CImage image;
        ASSERT_EQ(image.Create(4, 4, 24), true);
        // A value that no case expects, so a Load that leaves the cause unwritten fails the check,
        // also where ERROR_SUCCESS is expected.
        DWORD cause = 12345;
        // A failed HRESULT is negative; which failure it is does not matter here.
        EXPECT_LT(image.Load(c.path, &cause), 0);
        EXPECT_EQ(cause, c.cause);
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(image.GetDC(), nullptr);
    }
}

// The later page and the later frame have another color, and the page another size too, so taking
// the wrong one shows.
TEST(Image, FirstPageAndFirstFrame) {
    TempFolder folder;
    const std::string tiff =
        Write(folder, "pages.tif",
              TiffFile({RgbPage(Picture(40, 30, kRed)), RgbPage(Picture(20, 10, kBlue))}));
    // One index for each of the 8 x 8 pixels: 1 is red in the color table below, 2 is green.
    std::vector<std::uint8_t> red(64, 1), green(64, 2);
    const std::string gif = Write(folder, "moving.gif",
                                  GifFile(8, 8, {0x000000, 0xFF0000, 0x00FF00}, {{red}, {green}}));
    for (const std::string& path : {tiff, gif}) {
        SCOPED_TRACE(path);
        CImage image;
        ASSERT_EQ(image.Load(path), S_OK);
        const Picture canvas = DrawOnCanvas(image, 4, 4, RECT{0, 0, 4, 4}, folder);
        EXPECT_EQ(canvas.At(2, 2), kRed);
    }
    // The color alone would not show a size taken from the 20 x 10 second page.
    CImage pages;
    ASSERT_EQ(pages.Load(tiff), S_OK);
    EXPECT_EQ(pages.GetWidth(), 40);
    EXPECT_EQ(pages.GetHeight(), 30);
}

// Each canvas pixel must show exactly the color of the source pixel under
// its centre: a source whose every pixel tells its own position proves it.
TEST(Image, StretchCopiesNearestPixelsUnchanged) {
    TempFolder folder;
    // Both sizes exceed 256 on purpose: x then needs a ninth bit, which goes into green, while y
    // keeps its low eight bits in blue and is compared modulo 256.
    const int sw = 257, sh = 300;
    // Pixel (256, 299) becomes red 0, green 1, blue 43, since 299 - 256 = 43.
    const Picture coded(sw, sh, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 |
               static_cast<std::uint32_t>(x >> 8) << 8 | static_cast<std::uint32_t>(y & 0xFF);
    });
    ASSERT_TRUE(EncodeBmp(coded, folder / "coded.bmp"));
    CImage image;
    ASSERT_EQ(image.Load(folder / "coded.bmp"), S_OK);
    // Both formats are lossless, so a difference can come from the drawing or from one of the two
    // encoders, and the trace tells which file it was.
    for (const char* saved : {"canvas.bmp", "canvas.png"}) {
        SCOPED_TRACE(saved);
        // 257 columns shrunk to 100; 300 rows to 110, below a white band of 10.
        const Picture canvas = DrawOnCanvas(image, 100, 120, RECT{0, 10, 100, 120}, folder, saved);
        ASSERT_EQ(canvas.width, 100);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 100; ++x) {
                const std::uint32_t c = canvas.At(x, y);
                if (y < 10) {
                    ASSERT_EQ(c, kWhite) << x << "," << y;
                    continue;
                }
                // Puts the ninth bit back: red 0 and green 1 give 256.
                const int sourceX = static_cast<int>(((c >> 16) & 0xFF) | ((c >> 8) & 0xFF) << 8);
                const int sourceY = static_cast<int>(c & 0xFF);
                // The source pixel whose span holds the destination pixel's centre.
                ASSERT_EQ(sourceX, (2 * x + 1) * sw / (2 * 100)) << x << "," << y;
                // Row 10 is the first below the band and shows source row 300 / 220 = 1; row 119
                // shows 219 * 300 / 220 = 298, stored as 42. The band's 10 rows must be taken off
                // first, because the stretch starts at row 10.
                ASSERT_EQ(sourceY, ((2 * (y - 10) + 1) * sh / (2 * 110)) & 0xFF) << x << "," << y;
            }
        }
    }
}

// Any averaging would turn the lines grey, and picking another pixel of each 20 x 20 block would
// move or lose them.
TEST(Image, OnePixelLinesSurviveOnlyWhereSampled) {
    TempFolder folder;
    // Black columns at x = 10, 50, 90, ... and black rows at y = 3, 23, 43, ...
    const std::string path = Write(
        folder, "lines.bmp",
        Bmp1Bit(2400, 2400, 0xFFFFFF, 0, [](int x, int y) { return x % 40 == 10 || y % 20 == 3; }));
    CImage image;
    ASSERT_EQ(image.Load(path), S_OK);
    // 20 source pixels to one: canvas column i shows source column 20 i + 10,
    // a line for every even i; the sampled rows 20 j + 10 miss every line.
    const Picture canvas = DrawOnCanvas(image, 120, 120, RECT{0, 0, 120, 120}, folder);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Canvas columns 0, 1 and 2 show source columns 10, 30 and 50: black, white, black.
            ASSERT_EQ(canvas.At(x, y), x % 2 == 0 ? kBlack : kWhite) << x << "," << y;
        }
    }
}

// Stretches a 16 x 16 picture of each kind to half its size and compares three canvas pixels with
// the colors stored in the file.
TEST(Image, StretchShowsTheStoredColors) {
    TempFolder folder;
    // Color table entries, not black and white.
    Write(folder, "table.bmp",
          Bmp1Bit(16, 16, 0xFF0000, 0x0000FF, [](int x, int) { return x >= 8; }));
    // Transparent pixels show what they store: white on the left, red on the right.
    ASSERT_TRUE(EncodePng(Picture(16, 16,
                                  [](int x, int y) {
                                      // Opaque green below; above it, alpha 0 over white or red,
                                      // so that blending with the white canvas would lose the red.
                                      if (y >= 8) return kGreen;
                                      return x < 8 ? 0x00FFFFFFu : 0x00FF0000u;
                                  }),
                          folder / "clear.png"));
    // The transparent color of a GIF is stored as black.
    std::vector<std::uint8_t> indices(256, 2);
    // The first 128 indices are the upper 8 rows of 16. They get index 0, which the frames below
    // name as transparent; the lower half stays at 2, blue.
    for (int i = 0; i < 128; ++i) indices[i] = 0;
    Write(folder, "clear.gif", GifFile(16, 16, {0x000000, 0xFF0000, 0x0000FF}, {{indices, 0}}));
    Write(folder, "clear-moving.gif",
          GifFile(16, 16, {0x000000, 0xFF0000, 0x0000FF}, {{indices, 0}, {indices, 0}}));
    TiffPage g4;
    g4.kind = TiffPage::BilevelG4;
    g4.width = 16;
    g4.height = 16;
    // Ink is black, so the page is white above and black below.
    g4.ink = [](int, int y) { return y >= 8; };
    Write(folder, "fax.tif", TiffFile({g4}));
    Write(folder, "lzw.tif", TiffFile({RgbPage(Picture(16, 16, [](int, int y) {
              return y < 8 ? 0xFF123456u : 0xFFFEDCBAu;
          }))}));

    struct Case {
        const char* file;
        // The colors at canvas pixels (1, 1), (6, 1) and (3, 6).
        std::uint32_t topLeft, topRight, bottom;
    };
    const Case cases[] = {
        {"table.bmp", kRed, kBlue, kRed},     {"clear.png", kWhite, kRed, kGreen},
        {"clear.gif", kBlack, kBlack, kBlue}, {"clear-moving.gif", kBlack, kBlack, kBlue},
        {"fax.tif", kWhite, kWhite, kBlack},  {"lzw.tif", 0xFF123456, 0xFF123456, 0xFFFEDCBA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CImage image;
        ASSERT_EQ(image.Load(folder / c.file), S_OK);
        const Picture canvas = DrawOnCanvas(image, 8, 8, RECT{0, 0, 8, 8}, folder);
        EXPECT_EQ(canvas.At(1, 1), c.topLeft);
        EXPECT_EQ(canvas.At(6, 1), c.topRight);
        // Canvas pixel (3, 6) shows source pixel (7, 13), still in the left half, which is why
        // table.bmp expects red at the bottom.
        EXPECT_EQ(canvas.At(3, 6), c.bottom);
    }
}

// An uncompressed BMP is read row by row from the file, not decoded: held
// and drawn exactly as the platform's own decode of the same file, in
// layout, color table and every canvas pixel.
TEST(Image, UncompressedBmpMatchesThePlatformsDecode) {
    TempFolder folder;
    // Pixel (1, 0) gives 0x5A250100. The top byte is deliberately not 0xFF, and for larger x or y
    // the parts spill into one another; that does no harm, since the expected colors come from the
    // platform's decode and not from this formula.
    const auto mixed = [](int x, int y) {
        return 0x5A000000u | static_cast<std::uint32_t>(x * 37 + y) << 16 |
               static_cast<std::uint32_t>(x ^ y) << 8 | static_cast<std::uint32_t>(y * 11);
    };
    // The remainder keeps each index below count, so count must not exceed the color table's size.
    // The inner lambda copies count because it outlives this call.
    const auto indices = [](std::uint32_t count) {
        return [count](int x, int y) { return static_cast<std::uint32_t>(x + 3 * y) % count; };
    };
    std::vector<std::uint32_t> grey(256);
    // The multiplication comes before the exclusive or. Since 255 - i and i share no bits, red is
    // 255 in each entry, while green and blue are 255 - i: entry 1 is 0xFFFEFE. All 256 entries
    // differ, so a wrong index shows as a wrong color.
    for (std::uint32_t i = 0; i < 256; ++i) grey[i] = 0x010101u * (255 - i) ^ (i << 16);
    // The fields are width, height, bits per pixel, top-down, color table, pixels and, where
    // given, the header size. Many widths leave rows that need padding to four bytes: 37 one-bit
    // pixels take 5 bytes of 8, 301 pixels of 24 bits take 903 of 904. Tables of 3 and 100 colors
    // are shorter than their depth allows.
    const BmpPicture cases[] = {
        {37, 29, 1, false, {0x123456, 0xFEDCBA}, indices(2)},
        {37, 29, 1, true, {0xFF0000, 0x00FF00}, indices(2)},
        {33, 41, 4, false, {0x000000, 0x808000, 0x00C0FF}, indices(3)},
        {35, 30, 4, true, std::vector<std::uint32_t>(grey.begin(), grey.begin() + 16), indices(16)},
        {131, 97, 8, false, grey, indices(256)},
        {131, 97, 8, true, std::vector<std::uint32_t>(grey.begin(), grey.begin() + 100),
         indices(100)},
        {1, 1, 24, false, {}, mixed},
        {301, 5, 24, false, {}, mixed},
        {7, 301, 24, true, {}, mixed},
        {250, 150, 32, false, {}, mixed},
        {251, 149, 32, true, {}, mixed},
        {2001, 3, 24, false, {}, mixed},
        {250, 150, 32, false, {}, mixed, 124},
        {131, 97, 8, true, grey, indices(256), 124},
    };
    // The whole canvas; a part with white on all sides; and one that starts 30 columns left of the
    // canvas and ends 30 rows below it, with white to its right.
    const RECT destinations[] = {{0, 0, 120, 120}, {10, 5, 90, 115}, {-30, 0, 110, 150}};
    for (const BmpPicture& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.bitCount) + " bits" + (c.topDown ? ", top-down" : "") +
                     (c.headerSize != 40 ? ", V5 header" : ""));
        const std::string path = Write(folder, "page.bmp", BmpFile(c));
        std::int32_t format = 0;
        std::vector<std::uint32_t> table;
        // The reference: the platform's own decode, with the pixel format and color table it
        // reports.
        const Picture decoded = ReadPicture(path, &format, &table);
        ASSERT_EQ(decoded.width, c.width);
        // The platform's entries have an alpha byte, which CImage's table leaves at zero.
        for (std::uint32_t& color : table) color &= 0x00FFFFFF;

        CImage image;
        ASSERT_EQ(image.Load(path), S_OK);
        // A GDI+ pixel format holds the bits per pixel in its second byte: 0x21808 for 24-bit RGB
        // has 0x18 there, which is 24.
        EXPECT_EQ(image.GetBPP(), static_cast<int>((format >> 8) & 0xFF));
        EXPECT_EQ(image.HasAlphaChannel(), (format & PixelFormatAlpha) != 0);
        EXPECT_EQ(image.ColorTable(), table);
        // Saved before anything is drawn, this checks all pixels at full size; the destinations
        // below check just the sampled ones.
        ASSERT_EQ(image.Save(folder / "saved.png"), S_OK);
        EXPECT_EQ(ReadPicture(folder / "saved.png").argb, decoded.argb);
        for (const RECT& d : destinations) {
            SCOPED_TRACE(std::to_string(d.left) + "," + std::to_string(d.top));
            const Picture canvas = DrawOnCanvas(image, 120, 120, d, folder);
            ASSERT_EQ(canvas.width, 120);
            // Has one entry per canvas column, indexed by x itself and not by the distance from
            // the destination's left edge. Entries outside the destination are not used, since the
            // expected color there is white.
            const std::vector<int> columns =
                NearestSourcePixels(d.left, d.right - d.left, 0, c.width, 0, 120);
            const std::vector<int> rows =
                NearestSourcePixels(d.top, d.bottom - d.top, 0, c.height, 0, 120);
            for (int y = 0; y < 120; ++y) {
                for (int x = 0; x < 120; ++x) {
                    const bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
                    const std::uint32_t expected =
                        inside ? 0xFF000000u | decoded.At(columns[x], rows[y]) : kWhite;
                    ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
                }
            }
        }
    }
    // A file cut short by a byte is left to the platform's decoder, which decides.
    const std::string whole = BmpFile(cases[4]);
    // Takes the bottom-up 131 x 97 picture of 8 bits without its last byte.
    const std::string cut = Write(folder, "cut.bmp", whole.substr(0, whole.size() - 1));
    CImage image;
    // Asks for the same outcome as the platform's, not for success or failure as such.
    EXPECT_EQ(image.Load(cut) == S_OK, !ReadPicture(cut).Empty());
}

TEST(Image, DestinationOutsideTheCanvasIsClippedAndEmptyDrawsNothing) {
    TempFolder folder;
    ASSERT_TRUE(EncodeBmp(Picture(400, 300, [](int, int y) { return y < 150 ? kRed : kBlue; }),
                          folder / "halves.bmp"));
    CImage image;
    ASSERT_EQ(image.Load(folder / "halves.bmp"), S_OK);

    // Top and bottom are both 20, so the destination has a width but no height, and the canvas
    // must keep its white fill.
    const Picture empty = DrawOnCanvas(image, 120, 40, RECT{0, 20, 120, 20}, folder);
    EXPECT_EQ(empty.argb, Picture(120, 40).argb);

    // 90 rows from -25: canvas row j shows source row (j + 25.5) * 300 / 90,
    // red up to row 19 and blue from row 20 on.
    const Picture cut = DrawOnCanvas(image, 120, 40, RECT{0, -25, 120, 65}, folder);
    // The color changes between canvas rows 19 and 20: 44.5 * 300 / 90 is 148, still red, and 45.5
    // * 300 / 90 is 151, already blue. The left edge, the middle and the right edge must agree.
    for (int x : {0, 60, 119}) {
        EXPECT_EQ(cut.At(x, 0), kRed);
        EXPECT_EQ(cut.At(x, 19), kRed);
        EXPECT_EQ(cut.At(x, 20), kBlue);
        EXPECT_EQ(cut.At(x, 39), kBlue);
    }
}

// What the direct sampling does not cover goes through GDI on a DIB
// section made from the decoded picture: a mirrored destination, and a
// drawing surface on a loaded picture.
TEST(Image, LoadedPictureCanBeMirroredAndDrawnOn) {
    TempFolder folder;
    Write(folder, "halves.bmp",
          Bmp1Bit(16, 16, 0xFF0000, 0x0000FF, [](int x, int) { return x >= 8; }));
    CImage image;
    ASSERT_EQ(image.Load(folder / "halves.bmp"), S_OK);
    // Left is 8 and right is 0, a width of -8, so the blue right half must appear on the left.
    const Picture mirrored = DrawOnCanvas(image, 8, 8, RECT{8, 0, 0, 8}, folder);
    EXPECT_EQ(mirrored.At(1, 4), kBlue);
    EXPECT_EQ(mirrored.At(6, 4), kRed);

    HDC dc = image.GetDC();
    ASSERT_NE(dc, nullptr);
    // The corner lies in the red half, so blue there afterwards can come only from the fill.
    const RECT corner = {0, 0, 4, 4};
    const UniqueGdiObject darkBlue(CreateSolidBrush(RGB(0, 0, 200)));
    FillRect(dc, &corner, static_cast<HBRUSH>(darkBlue.Get()));
    // Released before saving, as the picture must not stay bound to the device context.
    image.ReleaseDC();
    // Drawing on it must not widen the picture: it keeps its one bit per pixel and its two colors.
    EXPECT_EQ(image.GetBPP(), 1);
    ASSERT_EQ(image.Save(folder / "drawn.png"), S_OK);
    const Picture drawn = ReadPicture(folder / "drawn.png");
    // This pixel and the next lie outside the corner and must have kept their halves' colors.
    EXPECT_EQ(drawn.At(12, 12), kBlue);
    EXPECT_EQ(drawn.At(6, 12), kRed);
    // Dark blue is no entry of the table: GDI draws the nearest one.
    EXPECT_EQ(drawn.At(1, 1), kBlue);
}

// 16-bit pixels are widened to 8 bits a channel on every way out: saved as
// decoded, sampled directly, mirrored through GDI, and saved from GDI's copy.
TEST(Image, SixteenBitBitFieldsDrawMirrorAndSave) {
    TempFolder folder;
    // The masks give the bits of red, green and blue in that order, and red and green are words
    // with all bits of their own channel set.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> masks;
        std::uint32_t red, green;  // the stored words
    };
    const Case cases[] = {
        {"555.bmp", {0x7C00, 0x03E0, 0x001F}, 0x7C00, 0x03E0},
        {"565.bmp", {0xF800, 0x07E0, 0x001F}, 0xF800, 0x07E0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpPicture bmp{16, 16, 16, false, {}, [&](int x, int) { return x < 8 ? c.red : c.green; }};
        bmp.masks = c.masks;
        CImage image;
        ASSERT_EQ(image.Load(Write(folder, c.name, BmpFile(bmp))), S_OK);
        // Wine's decoder turns 565 bit fields into 32-bit pixels; GDI+ on
        // Windows keeps them at 16 bits.
        if (c.masks[1] == 0x03E0) {
            EXPECT_EQ(image.GetBPP(), 16);
        } else {
            EXPECT_TRUE(image.GetBPP() == 16 || image.GetBPP() == 32) << image.GetBPP();
        }

        // This save has to come before the mirrored drawing, which makes GDI's copy; the save at
        // the end then repeats the check on that copy.
        ASSERT_EQ(image.Save(folder / "decoded.png"), S_OK);
        const Picture decoded = ReadPicture(folder / "decoded.png");
        // Full strength must become 255: five bits of 31 merely shifted up would give 248, and six
        // bits of 63 would give 252.
        EXPECT_EQ(decoded.At(2, 2), kRed);
        EXPECT_EQ(decoded.At(12, 2), kGreen);

        const Picture sampled = DrawOnCanvas(image, 8, 8, RECT{0, 0, 8, 8}, folder);
        EXPECT_EQ(sampled.At(1, 4), kRed);
        EXPECT_EQ(sampled.At(6, 4), kGreen);

        // The negative width takes the way through GDI, so green is now on the left.
        const Picture mirrored = DrawOnCanvas(image, 8, 8, RECT{8, 0, 0, 8}, folder);
        EXPECT_EQ(mirrored.At(1, 4), kGreen);
        EXPECT_EQ(mirrored.At(6, 4), kRed);

        ASSERT_EQ(image.Save(folder / "copied.png"), S_OK);
        const Picture copied = ReadPicture(folder / "copied.png");
        EXPECT_EQ(copied.At(2, 2), kRed);
        EXPECT_EQ(copied.At(12, 2), kGreen);
    }
}

// Follows one canvas from a refused size through two nested uses of its device context to the
// saved file.
TEST(Image, CreateGivesABlackCanvasAndGetDcIsCounted) {
    TempFolder folder;
    CImage canvas;
    // A width of zero is refused and leaves the picture empty, and the same object can still be
    // created properly afterwards.
    EXPECT_FALSE(canvas.Create(0, 10, 24));
    EXPECT_TRUE(canvas.IsNull());
    ASSERT_TRUE(canvas.Create(6, 4, 24));
    EXPECT_EQ(canvas.GetBPP(), 24);
    EXPECT_FALSE(canvas.HasAlphaChannel());

    HDC first = canvas.GetDC();
    ASSERT_NE(first, nullptr);
    // The second call hands out the same device context and must be paired with a release of its
    // own.
    EXPECT_EQ(canvas.GetDC(), first);
    canvas.ReleaseDC();
    // Still bound after one of two releases: drawing on it reaches the picture.
    ASSERT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_MEMDC));
    const RECT left = {0, 0, 3, 4};
    FillRect(first, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    canvas.ReleaseDC();
    // GetObjectType gives 0 for a handle that is no longer valid: the last release has deleted the
    // device context.
    EXPECT_EQ(GetObjectType(first), 0u);

    ASSERT_EQ(canvas.Save(folder / "canvas.bmp"), S_OK);
    const Picture saved = ReadPicture(folder / "canvas.bmp");
    EXPECT_EQ(saved.At(0, 0), kWhite);
    // Outside the filled left half, so it shows what Create itself put there.
    EXPECT_EQ(saved.At(5, 3), kBlack);
}

// Saves one canvas under many names and checks the result, the first bytes written and that a
// failure leaves no file.
TEST(Image, SaveChoosesTheEncoderByTheExtension) {
    TempFolder folder;
    CImage canvas;
    ASSERT_TRUE(canvas.Create(30, 20, 24));
    struct Case {
        std::string name;
        HRESULT result;
        std::string signature;  // the file's first bytes; empty: no file
    };
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    const std::string kJfif("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
    const Case cases[] = {
        {"thumb.jpg", S_OK, kJfif},
        {"THUMB2.JPG", S_OK, kJfif},
        {"thumb.jpeg", S_OK, "\xFF\xD8"},
        {"thumb.png", S_OK, "\x89PNG"},
        {"thumb.bmp", S_OK, "BM"},
        {"thumb.tif", S_OK, "II*"},
        {"thumb", E_FAIL, ""},
        {"thumb.", E_FAIL, ""},
        {"thumb.xyz", E_FAIL, ""},
        {"my.folder\\thumb", E_FAIL, ""},
        {"no-such-folder\\thumb.jpg", E_FAIL, ""},
    };
    // The folder has to exist, so that saving to my.folder\thumb fails for want of an extension
    // and not of a folder. The dot in the folder's name must not count as the start of one.
    CreateDirectoryA((folder / "my.folder").c_str(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canvas.Save(folder / c.name), c.result);
        const std::string bytes = ReadFileBytes(folder / c.name);
        EXPECT_EQ(bytes.substr(0, c.signature.size()), c.signature);
        // An empty signature makes the comparison above pass by itself, so this line is what
        // checks the failing names.
        EXPECT_EQ(FileExists(folder / c.name), !c.signature.empty());
    }
    // Lists the whole folder, so a leftover under some other name shows too. The second upper-case
    // name has a 2 because Windows would take THUMB.JPG for the same file as thumb.jpg.
    EXPECT_EQ(ListTree(folder.Path()),
              (std::vector<std::string>{"THUMB2.JPG", "my.folder", "thumb.bmp", "thumb.jpeg",
                                        "thumb.jpg", "thumb.png", "thumb.tif"}));

    // A given type wins over the extension; an existing file is replaced.
    const GUID png = {0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    // The old content must be gone from the first byte on, although the name still ends in .jpg.
    WriteFileBytes(folder / "thumb.jpg", "old");
    EXPECT_EQ(canvas.Save(folder / "thumb.jpg", png), S_OK);
    EXPECT_EQ(ReadFileBytes(folder / "thumb.jpg").substr(0, 4), "\x89PNG");

    // The canvas is written as a 24-bit color JPEG of its size.
    std::int32_t format = 0;
    // The canvas is all black, which a grey JPEG could hold too, so the format is checked as well
    // as the size.
    const Picture jpeg = ReadPicture(folder / "thumb.jpeg", &format);
    EXPECT_EQ(jpeg.width, 30);
    EXPECT_EQ(jpeg.height, 20);
    EXPECT_EQ(format, PixelFormat24bppRGB);

    // With no picture to save, the call must fail without creating the file.
    CImage empty;
    EXPECT_EQ(empty.Save(folder / "empty.png"), E_FAIL);
    EXPECT_FALSE(FileExists(folder / "empty.png"));
}

// The platform's running state is shared by all pictures of the process, so the order of
// construction, loading and destruction below is what is tested.
TEST(Image, PlatformRunsFromFirstUseUntilTheLastPictureGoes) {
    TempFolder folder;
    ASSERT_TRUE(EncodeBmp(Picture(4, 4), folder / "small.bmp"));
    // Holds only if no picture of an earlier test is still alive and the encoding above has not
    // left the platform running.
    ASSERT_FALSE(ImagePlatform::IsRunning());
    {
        CImage first;
        ASSERT_TRUE(first.Create(4, 4, 24));
        EXPECT_FALSE(ImagePlatform::IsRunning());  // a canvas needs no codecs
        {
            CImage second;
            ASSERT_EQ(second.Load(folder / "small.bmp"), S_OK);
            EXPECT_TRUE(ImagePlatform::IsRunning());
        }
        // The picture whose Load started the platform is gone, but one that had not needed it
        // keeps it running.
        EXPECT_TRUE(ImagePlatform::IsRunning());  // first is still there
        EXPECT_EQ(first.Save(folder / "again.png"), S_OK);
    }
    EXPECT_FALSE(ImagePlatform::IsRunning());
    // After a full stop, the next Load must be able to start the platform again.
    CImage third;
    EXPECT_EQ(third.Load(folder / "small.bmp"), S_OK);
    EXPECT_TRUE(ImagePlatform::IsRunning());
}

}  // namespace
