// The row sources the platform stands behind, against the real platform:
// pictures made by the tests, admitted as the job admits them and drawn
// through the BMP rows or the platform's decoder (GDI+) onto the canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "picture/BmpRowReader.h"
#include "picture/PictureFile.h"
#include "picture/PlatformPicture.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestFiles.h"

namespace {

Picture PictureOf(const Canvas& canvas) {
    return Picture(canvas.width, canvas.height, [&canvas](int x, int y) {
        const std::uint8_t* bgr = canvas.Row(y) + 3 * x;
        return 0xFF000000u | static_cast<std::uint32_t>(bgr[2]) << 16 |
               static_cast<std::uint32_t>(bgr[1]) << 8 | bgr[0];
    });
}

// The page at path as the job loads it when no fast decoder draws it: its
// BMP rows, or the platform's decode; drawn onto area of a white canvas of
// width x height. The verdict instead, where the page does not load.
std::variant<Picture, Verdict> Draw(const std::string& path, int width, int height,
                                    const CanvasArea& area) {
    std::variant<AdmittedPicture, Verdict> admitted = AdmitPictureFile(path, true);
    if (const Verdict* refused = std::get_if<Verdict>(&admitted)) return *refused;
    AdmittedPicture& page = std::get<AdmittedPicture>(admitted);
    Canvas canvas(width, height);
    if (page.admission.rows == RowSourceKind::BmpRows) {
        std::optional<BmpRowReader> rows =
            BmpRowReader::Open(*page.file, *page.admission.probe.bmp);
        EXPECT_TRUE(rows.has_value());
        if (rows) {
            EXPECT_TRUE(DrawRows(*rows, canvas, area));
        }
        return PictureOf(canvas);
    }
    const GdiPlusSession session;
    EXPECT_TRUE(session.Started());
    PlatformPicture picture;
    if (const Verdict loaded = picture.Load(*page.file); loaded != Outcome::Drawn) return loaded;
    EXPECT_TRUE(DrawRows(picture, canvas, area));
    return PictureOf(canvas);
}

// The file held open, as the run holds it; nothing where it cannot be opened.
std::unique_ptr<PictureFile> OpenFile(const std::string& path) {
    std::variant<std::unique_ptr<PictureFile>, Verdict> opened = PictureFile::Open(path);
    if (std::holds_alternative<Verdict>(opened)) return nullptr;
    return std::move(std::get<0>(opened));
}

Picture DrawOnCanvas(const std::string& path, int width, int height, const CanvasArea& area) {
    std::variant<Picture, Verdict> drawn = Draw(path, width, height, area);
    EXPECT_TRUE(std::holds_alternative<Picture>(drawn)) << path;
    return std::holds_alternative<Picture>(drawn) ? std::get<Picture>(drawn) : Picture();
}

std::string Write(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    WriteFileBytes(folder / name, bytes);
    return folder / name;
}

TiffPage RgbPage(const Picture& picture) {
    TiffPage page;
    page.rgb = picture;
    return page;
}

TEST(PlatformPicture, ReadsEachDecodedFormatInItsLayout) {
    TempFolder folder;
    const Picture quarters(40, 30, [](int x, int y) {
        return x < 20 ? (y < 15 ? kRed : kGreen) : (y < 15 ? kBlue : kWhite);
    });
    ASSERT_TRUE(EncodeBmp(quarters, folder / "rgb.bmp"));
    ASSERT_TRUE(EncodeJpeg(quarters, folder / "photo.jpg"));
    Picture translucent = quarters;
    translucent.argb[0] = 0x00FFFFFF;
    ASSERT_TRUE(EncodePng(translucent, folder / "alpha.png"));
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
        int width, height;
        PixelLayout layout;
        std::vector<std::uint32_t> tableStart;  // the first entries of the color table
        bool anyOrder;
    };
    const Case cases[] = {
        {"rgb.bmp", 40, 30, PixelLayout::Bgr24, {}, false},
        {"photo.jpg", 40, 30, PixelLayout::Bgr24, {}, false},
        // Alpha is read with the colors and never looked at.
        {"alpha.png", 40, 30, PixelLayout::Bgrx32, {}, false},
        {"ink.bmp", 33, 7, PixelLayout::Indexed1, {0xFFFFFF, 0x000080}, false},
        {"lzw.tif", 40, 30, PixelLayout::Bgr24, {}, false},
        // Which of black and white comes first is the decoder's choice.
        {"fax.tif", 50, 20, PixelLayout::Indexed1, {0x000000, 0xFFFFFF}, true},
        // The transparent entry keeps its color; only alpha is dropped.
        {"still.gif", 12, 8, PixelLayout::Indexed8, {0x000000, 0xFF0000, 0x00FF00}, false},
    };
    const GdiPlusSession session;
    ASSERT_TRUE(session.Started());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::unique_ptr<PictureFile> file = OpenFile(folder / c.file);
        ASSERT_TRUE(file);
        PlatformPicture picture;
        ASSERT_TRUE(picture.Load(*file) == Outcome::Drawn);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_EQ(picture.Layout(), c.layout);
        if (c.tableStart.empty()) {
            EXPECT_TRUE(picture.ColorTable().empty());
        } else {
            ASSERT_GE(picture.ColorTable().size(), c.tableStart.size());
            std::vector<std::uint32_t> start(picture.ColorTable().begin(),
                                             picture.ColorTable().begin() + c.tableStart.size());
            if (c.anyOrder) std::sort(start.begin(), start.end());
            EXPECT_EQ(start, c.tableStart);
        }
    }
}

TEST(PlatformPicture, LoadFailureSaysWhy) {
    TempFolder folder;
    WriteFileBytes(folder / "empty.png", "");
    WriteFileBytes(folder / "letter.txt", "Dear printer,\r\nthis is no picture.\r\n");
    CreateDirectoryA((folder / "sub.tif").c_str(), nullptr);
    struct Case {
        std::string path;
        DWORD cause;
    };
    const Case cases[] = {
        {folder / "missing.tif", ERROR_FILE_NOT_FOUND},
        {folder / "no-such-folder\\page.tif", ERROR_PATH_NOT_FOUND},
        {folder / "sub.tif", ERROR_ACCESS_DENIED},
        {"NUL.png", ERROR_INVALID_NAME},
        {folder / "empty.png", ERROR_SUCCESS},
        {folder / "letter.txt", ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::variant<Picture, Verdict> drawn = Draw(c.path, 4, 4, CanvasArea{0, 0, 4, 4});
        ASSERT_TRUE(std::holds_alternative<Verdict>(drawn));
        EXPECT_TRUE(std::get<Verdict>(drawn) == Verdict::System(c.cause));
    }
}

TEST(PlatformPicture, FirstPageAndFirstFrame) {
    TempFolder folder;
    const std::string tiff =
        Write(folder, "pages.tif",
              TiffFile({RgbPage(Picture(40, 30, kRed)), RgbPage(Picture(20, 10, kBlue))}));
    std::vector<std::uint8_t> red(64, 1), green(64, 2);
    const std::string gif = Write(folder, "moving.gif",
                                  GifFile(8, 8, {0x000000, 0xFF0000, 0x00FF00}, {{red}, {green}}));
    for (const std::string& path : {tiff, gif}) {
        SCOPED_TRACE(path);
        const Picture canvas = DrawOnCanvas(path, 4, 4, CanvasArea{0, 0, 4, 4});
        EXPECT_EQ(canvas.At(2, 2), kRed);
    }
    const GdiPlusSession session;
    const std::unique_ptr<PictureFile> file = OpenFile(tiff);
    ASSERT_TRUE(file);
    PlatformPicture pages;
    ASSERT_TRUE(pages.Load(*file) == Outcome::Drawn);
    EXPECT_EQ(pages.Width(), 40);
    EXPECT_EQ(pages.Height(), 30);
}

// Each canvas pixel must show exactly the color of the source pixel under
// its centre: a source whose every pixel tells its own position proves it.
TEST(PlatformPicture, StretchCopiesNearestPixelsUnchanged) {
    TempFolder folder;
    const int sw = 257, sh = 300;
    const Picture coded(sw, sh, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 |
               static_cast<std::uint32_t>(x >> 8) << 8 | static_cast<std::uint32_t>(y & 0xFF);
    });
    ASSERT_TRUE(EncodeBmp(coded, folder / "coded.bmp"));
    // Read from the file's rows, and decoded by the platform.
    ASSERT_TRUE(EncodePng(coded, folder / "coded.png"));
    for (const char* file : {"coded.bmp", "coded.png"}) {
        SCOPED_TRACE(file);
        // 257 columns shrunk to 100; 300 rows to 110, below a white band of 10.
        const Picture canvas = DrawOnCanvas(folder / file, 100, 120, CanvasArea{0, 10, 100, 120});
        ASSERT_EQ(canvas.width, 100);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 100; ++x) {
                const std::uint32_t c = canvas.At(x, y);
                if (y < 10) {
                    ASSERT_EQ(c, kWhite) << x << "," << y;
                    continue;
                }
                const int sourceX = static_cast<int>(((c >> 16) & 0xFF) | ((c >> 8) & 0xFF) << 8);
                const int sourceY = static_cast<int>(c & 0xFF);
                // The source pixel whose span holds the destination pixel's centre.
                ASSERT_EQ(sourceX, (2 * x + 1) * sw / (2 * 100)) << x << "," << y;
                ASSERT_EQ(sourceY, ((2 * (y - 10) + 1) * sh / (2 * 110)) & 0xFF) << x << "," << y;
            }
        }
    }
}

TEST(PlatformPicture, OnePixelLinesSurviveOnlyWhereSampled) {
    TempFolder folder;
    // Black columns at x = 10, 50, 90, ... and black rows at y = 3, 23, 43, ...
    const std::string path = Write(
        folder, "lines.bmp",
        Bmp1Bit(2400, 2400, 0xFFFFFF, 0, [](int x, int y) { return x % 40 == 10 || y % 20 == 3; }));
    // 20 source pixels to one: canvas column i shows source column 20 i + 10,
    // a line for every even i; the sampled rows 20 j + 10 miss every line.
    const Picture canvas = DrawOnCanvas(path, 120, 120, CanvasArea{0, 0, 120, 120});
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            ASSERT_EQ(canvas.At(x, y), x % 2 == 0 ? kBlack : kWhite) << x << "," << y;
        }
    }
}

TEST(PlatformPicture, StretchShowsTheStoredColors) {
    TempFolder folder;
    // Color table entries, not black and white.
    Write(folder, "table.bmp",
          Bmp1Bit(16, 16, 0xFF0000, 0x0000FF, [](int x, int) { return x >= 8; }));
    // Transparent pixels show what they store: white on the left, red on the right.
    ASSERT_TRUE(EncodePng(Picture(16, 16,
                                  [](int x, int y) {
                                      if (y >= 8) return kGreen;
                                      return x < 8 ? 0x00FFFFFFu : 0x00FF0000u;
                                  }),
                          folder / "clear.png"));
    // The transparent color of a GIF is stored as black.
    std::vector<std::uint8_t> indices(256, 2);
    for (int i = 0; i < 128; ++i) indices[i] = 0;
    Write(folder, "clear.gif", GifFile(16, 16, {0x000000, 0xFF0000, 0x0000FF}, {{indices, 0}}));
    Write(folder, "clear-moving.gif",
          GifFile(16, 16, {0x000000, 0xFF0000, 0x0000FF}, {{indices, 0}, {indices, 0}}));
    TiffPage g4;
    g4.kind = TiffPage::BilevelG4;
    g4.width = 16;
    g4.height = 16;
    g4.ink = [](int, int y) { return y >= 8; };
    Write(folder, "fax.tif", TiffFile({g4}));
    Write(folder, "lzw.tif", TiffFile({RgbPage(Picture(16, 16, [](int, int y) {
              return y < 8 ? 0xFF123456u : 0xFFFEDCBAu;
          }))}));

    struct Case {
        const char* file;
        std::uint32_t topLeft, topRight, bottom;
    };
    const Case cases[] = {
        {"table.bmp", kRed, kBlue, kRed},     {"clear.png", kWhite, kRed, kGreen},
        {"clear.gif", kBlack, kBlack, kBlue}, {"clear-moving.gif", kBlack, kBlack, kBlue},
        {"fax.tif", kWhite, kWhite, kBlack},  {"lzw.tif", 0xFF123456, 0xFF123456, 0xFFFEDCBA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture canvas = DrawOnCanvas(folder / c.file, 8, 8, CanvasArea{0, 0, 8, 8});
        EXPECT_EQ(canvas.At(1, 1), c.topLeft);
        EXPECT_EQ(canvas.At(6, 1), c.topRight);
        EXPECT_EQ(canvas.At(3, 6), c.bottom);
    }
}

// An uncompressed BMP is read row by row from the file, not decoded: held
// and drawn exactly as the platform's own decode of the same file, in
// layout, color table and every canvas pixel.
TEST(PlatformPicture, UncompressedBmpMatchesThePlatformsDecode) {
    TempFolder folder;
    const auto mixed = [](int x, int y) {
        return 0x5A000000u | static_cast<std::uint32_t>(x * 37 + y) << 16 |
               static_cast<std::uint32_t>(x ^ y) << 8 | static_cast<std::uint32_t>(y * 11);
    };
    const auto indices = [](std::uint32_t count) {
        return [count](int x, int y) { return static_cast<std::uint32_t>(x + 3 * y) % count; };
    };
    std::vector<std::uint32_t> grey(256);
    for (std::uint32_t i = 0; i < 256; ++i) grey[i] = 0x010101u * (255 - i) ^ (i << 16);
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
    const CanvasArea destinations[] = {{0, 0, 120, 120}, {10, 5, 90, 115}, {-30, 0, 110, 150}};
    for (const BmpPicture& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.bitCount) + " bits" + (c.topDown ? ", top-down" : "") +
                     (c.headerSize != 40 ? ", V5 header" : ""));
        const std::string path = Write(folder, "page.bmp", BmpFile(c));
        const Picture decoded = ReadPicture(path);
        ASSERT_EQ(decoded.width, c.width);
        for (const CanvasArea& d : destinations) {
            SCOPED_TRACE(std::to_string(d.left) + "," + std::to_string(d.top));
            const Picture canvas = DrawOnCanvas(path, 120, 120, d);
            ASSERT_EQ(canvas.width, 120);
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
    // A file cut short by a byte lacks the end of its top row (stored last):
    // drawn where that row does not show, damaged where it does.
    const std::string whole = BmpFile(cases[4]);
    const std::string cut = Write(folder, "cut.bmp", whole.substr(0, whole.size() - 1));
    EXPECT_TRUE(std::holds_alternative<Picture>(Draw(cut, 8, 8, CanvasArea{0, 0, 8, 8})));
    std::variant<AdmittedPicture, Verdict> admitted = AdmitPictureFile(cut, true);
    ASSERT_TRUE(std::holds_alternative<AdmittedPicture>(admitted));
    AdmittedPicture& page = std::get<AdmittedPicture>(admitted);
    std::optional<BmpRowReader> rows = BmpRowReader::Open(*page.file, *page.admission.probe.bmp);
    ASSERT_TRUE(rows.has_value());
    Canvas canvas(131, 97);
    EXPECT_FALSE(DrawRows(*rows, canvas, CanvasArea{0, 0, 131, 97}));
}

TEST(PlatformPicture, DestinationOutsideTheCanvasIsClippedAndEmptyDrawsNothing) {
    TempFolder folder;
    ASSERT_TRUE(EncodeBmp(Picture(400, 300, [](int, int y) { return y < 150 ? kRed : kBlue; }),
                          folder / "halves.bmp"));
    const std::string halves = folder / "halves.bmp";
    const Picture empty = DrawOnCanvas(halves, 120, 40, CanvasArea{0, 20, 120, 20});
    EXPECT_EQ(empty.argb, Picture(120, 40).argb);

    // 90 rows from -25: canvas row j shows source row (j + 25.5) * 300 / 90,
    // red up to row 19 and blue from row 20 on.
    const Picture cut = DrawOnCanvas(halves, 120, 40, CanvasArea{0, -25, 120, 65});
    for (int x : {0, 60, 119}) {
        EXPECT_EQ(cut.At(x, 0), kRed);
        EXPECT_EQ(cut.At(x, 19), kRed);
        EXPECT_EQ(cut.At(x, 20), kBlue);
        EXPECT_EQ(cut.At(x, 39), kBlue);
    }
}

// 16-bit pixels are widened to 8 bits a channel, whatever layout the
// decoder gives them (Wine's turns 565 bit fields into 32-bit pixels; GDI+
// on Windows keeps them at 16 bits).
TEST(PlatformPicture, SixteenBitBitFieldsAreWidened) {
    TempFolder folder;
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
        const Picture sampled =
            DrawOnCanvas(Write(folder, c.name, BmpFile(bmp)), 8, 8, CanvasArea{0, 0, 8, 8});
        EXPECT_EQ(sampled.At(1, 4), kRed);
        EXPECT_EQ(sampled.At(6, 4), kGreen);
    }
}

}  // namespace
