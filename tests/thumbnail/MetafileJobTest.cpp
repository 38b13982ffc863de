// Metafiles and icons through the real program: metafiles made by the
// platform's own recorders (GDI for EMF and WMF, GDI+ for EMF+), played at
// the thumbnail's size and compared with the platform's playing of the
// whole frame; crafted ones that claim too much or play too long, each
// ending with its code.

#include <gtest/gtest.h>

#include <algorithm>

#include "picture/GdiPlus.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/thumbnail/ThumbnailRun.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The frame: 40 x 30 mm.
constexpr int kFrameWidth = 4000;
constexpr int kFrameHeight = 3000;

std::string EmfBytes(HENHMETAFILE emf) {
    std::string bytes(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(&bytes[0]));
    DeleteEnhMetaFile(emf);
    return bytes;
}

// Red on the left, blue on the right, a green bar across the middle: by
// GDI, in the reference device's pixels.
std::string GdiEmf() {
    const RECT frame = {0, 0, kFrameWidth, kFrameHeight};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HDC screen = GetDC(nullptr);
    const int width =
        MulDiv(kFrameWidth, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, HORZSIZE) * 100);
    const int height =
        MulDiv(kFrameHeight, GetDeviceCaps(screen, VERTRES), GetDeviceCaps(screen, VERTSIZE) * 100);
    ReleaseDC(nullptr, screen);
    const struct {
        RECT rect;
        COLORREF color;
    } fills[] = {{{0, 0, width / 2, height}, RGB(255, 0, 0)},
                 {{width / 2, 0, width, height}, RGB(0, 0, 255)},
                 {{0, height * 2 / 5, width, height * 3 / 5}, RGB(0, 255, 0)}};
    for (const auto& f : fills) {
        HBRUSH brush = CreateSolidBrush(f.color);
        FillRect(dc, &f.rect, brush);
        DeleteObject(brush);
    }
    return EmfBytes(CloseEnhMetaFile(dc));
}

// The same picture as EMF+ records alone, by GDI+: drawn by nothing that
// plays only the plain records.
std::string EmfPlusOnly() {
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    GdiplusStartup(&token, &input, nullptr);
    HDC screen = GetDC(nullptr);
    const GpRectF frame(0, 0, kFrameWidth / 100.0f, kFrameHeight / 100.0f);
    GpMetafile* metafile = nullptr;
    GdipRecordMetafile(screen, EmfTypeEmfPlusOnly, &frame, MetafileFrameUnitMillimeter, nullptr,
                       &metafile);
    ReleaseDC(nullptr, screen);
    std::string bytes;
    if (metafile) {
        GpGraphics* graphics = nullptr;
        GdipGetImageGraphicsContext(metafile, &graphics);
        GdipSetPageUnit(graphics, UnitMillimeter);
        const struct {
            float x, y, w, h;
            ARGB color;
        } fills[] = {
            {0, 0, 20, 30, 0xFFFF0000}, {20, 0, 20, 30, 0xFF0000FF}, {0, 12, 40, 6, 0xFF00FF00}};
        for (const auto& f : fills) {
            GpSolidFill* brush = nullptr;
            GdipCreateSolidFill(f.color, &brush);
            GdipFillRectangle(graphics, brush, f.x, f.y, f.w, f.h);
            GdipDeleteBrush(brush);
        }
        GdipDeleteGraphics(graphics);
        HENHMETAFILE emf = nullptr;
        GdipGetHemfFromMetafile(metafile, &emf);
        if (emf) bytes = EmfBytes(emf);
        GdipDisposeImage(metafile);
    }
    GdiplusShutdown(token);
    return bytes;
}

// The same picture as a Windows metafile of 2 x 1 inches, 1440 units an
// inch; with the placeable header in front when placeable.
std::string GdiWmf(bool placeable) {
    HDC dc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 2880, 1440, nullptr);
    const struct {
        RECT rect;
        COLORREF color;
    } fills[] = {{{0, 0, 1440, 1440}, RGB(255, 0, 0)},
                 {{1440, 0, 2880, 1440}, RGB(0, 0, 255)},
                 {{0, 576, 2880, 864}, RGB(0, 255, 0)}};
    for (const auto& f : fills) {
        HBRUSH brush = CreateSolidBrush(f.color);
        HGDIOBJ old = SelectObject(dc, brush);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, f.rect.left, f.rect.top, f.rect.right + 1, f.rect.bottom + 1);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    HMETAFILE wmf = CloseMetaFile(dc);
    std::string bytes(GetMetaFileBitsEx(wmf, 0, nullptr), '\0');
    GetMetaFileBitsEx(wmf, static_cast<UINT>(bytes.size()), &bytes[0]);
    DeleteMetaFile(wmf);
    if (!placeable) return bytes;
    std::string header(22, '\0');
    PutLittleEndian(header, 0, 0x9AC6CDD7, 4);
    PutLittleEndian(header, 10, 2880, 2);
    PutLittleEndian(header, 12, 1440, 2);
    PutLittleEndian(header, 14, 1440, 2);
    std::uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2) {
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(header[i]) |
                                          static_cast<unsigned char>(header[i + 1]) << 8);
    }
    PutLittleEndian(header, 20, sum, 2);
    return header + bytes;
}

// The reference: the platform plays the EMF's whole frame at its own size
// (what its picture decoder does with a metafile) with GDI's PlayEnhMetaFile,
// and that picture is fitted onto the canvas nearest-pixel, as any page.
Picture PlayedWhole(const std::string& emfBytes, int canvas) {
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(emfBytes.size()),
                                          reinterpret_cast<const BYTE*>(emfBytes.data()));
    ENHMETAHEADER header = {};
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    const auto pixels = [](LONG extent, LONG device, LONG millimetres) {
        return static_cast<int>((static_cast<long long>(extent) * device + millimetres * 50) /
                                (millimetres * 100));
    };
    const int sw = pixels(header.rclFrame.right - header.rclFrame.left, header.szlDevice.cx,
                          header.szlMillimeters.cx);
    const int sh = pixels(header.rclFrame.bottom - header.rclFrame.top, header.szlDevice.cy,
                          header.szlMillimeters.cy);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = sw;
    info.bmiHeader.biHeight = -sh;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT whole = {0, 0, sw, sh};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(dc, emf, &whole);
    GdiFlush();
    // Fitted as a page of sw x sh pixels (wider than tall here).
    const int drawn = MulDiv(sh, canvas, sw);
    const int top = (canvas - drawn) / 2;
    const auto source = static_cast<const std::uint32_t*>(bits);
    Picture out(canvas, canvas, [&](int x, int y) -> std::uint32_t {
        if (y < top || y >= canvas - top) return kWhite;
        const int sx = static_cast<int>((2LL * x + 1) * sw / (2LL * canvas));
        const int sy = static_cast<int>((2LL * (y - top) + 1) * sh / (2LL * (canvas - 2 * top)));
        return 0xFF000000 | source[static_cast<std::size_t>(sy) * sw + sx];
    });
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
    return out;
}

class MetafileJob : public ::testing::Test, public ThumbnailJobFixture {
protected:
    Picture Thumbnail(const std::string& name, const std::string& bytes) {
        WriteFileBytes(Out() + "\\" + name, bytes);
        const ProcessResult result = RunThumbnailJob(Out(), name);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u) << std::hex << result.exitCode;
        return ReadPicture(Thumbs() + "\\" + name.substr(0, name.rfind('.')) + ".jpg");
    }
};

// The pixels of the thumbnail whose neighbours in the reference agree (no
// edge, where a row may fall either way) are the reference's. JPEG blurs
// color across the 16 x 16 blocks it codes color in: a few pixels in a
// hundred next to a red-blue edge may stray further.
void ExpectLike(const Picture& thumbnail, const Picture& reference) {
    ASSERT_EQ(thumbnail.width, reference.width);
    ASSERT_EQ(thumbnail.height, reference.height);
    constexpr int kNear = 3;
    int compared = 0;
    int strayed = 0;
    for (int y = kNear; y < reference.height - kNear; ++y) {
        for (int x = kNear; x < reference.width - kNear; ++x) {
            bool flat = true;
            for (int dy = -kNear; dy <= kNear; ++dy) {
                for (int dx = -kNear; dx <= kNear; ++dx) {
                    flat &= reference.At(x + dx, y + dy) == reference.At(x, y);
                }
            }
            if (!flat) continue;
            ++compared;
            if (!Near(thumbnail.At(x, y), reference.At(x, y), 56)) ++strayed;
        }
    }
    EXPECT_GT(compared, reference.width * reference.height / 2);
    EXPECT_LE(strayed, compared / 50) << strayed << " of " << compared;
}

// Red left, blue right, green across the middle, white above and below:
// a picture twice or four thirds as wide as high fitted on 120 x 120.
void ExpectHalvesAndBar(const Picture& thumbnail, int top) {
    ASSERT_EQ(thumbnail.width, 120);
    EXPECT_TRUE(Near(thumbnail.At(20, top - 4), kWhite, 40))
        << std::hex << thumbnail.At(60, top - 4);
    EXPECT_TRUE(Near(thumbnail.At(100, 120 - top + 3), kWhite, 40));
    EXPECT_TRUE(Near(thumbnail.At(20, top + 4), kRed, 60)) << std::hex << thumbnail.At(20, top + 4);
    EXPECT_TRUE(Near(thumbnail.At(100, 120 - top - 5), kBlue, 60));
    EXPECT_TRUE(Near(thumbnail.At(60, 60), kGreen, 60)) << std::hex << thumbnail.At(60, 60);
}

TEST_F(MetafileJob, AnEmfIsPlayedAtTheThumbnailsSizeLikeItsWholeFrame) {
    WriteSettings(Thumbs(), "120x120");
    const std::string emf = GdiEmf();
    const Picture thumbnail = Thumbnail("page.emf", emf);
    ExpectHalvesAndBar(thumbnail, 15);
    ExpectLike(thumbnail, PlayedWhole(emf, 120));
}

TEST_F(MetafileJob, EmfPlusRecordsAreDrawn) {
    WriteSettings(Thumbs(), "120x120");
    const std::string emf = EmfPlusOnly();
    ASSERT_FALSE(emf.empty());
    ExpectHalvesAndBar(Thumbnail("plus.emf", emf), 15);
}

TEST_F(MetafileJob, APlaceableWmfIsDrawnAndAPlainOneRefused) {
    WriteSettings(Thumbs(), "120x120");
    ExpectHalvesAndBar(Thumbnail("page.wmf", GdiWmf(true)), 30);
    // Without the placeable header the metafile has no size: refused before
    // anything plays, as the platform's decoder refuses it.
    DeleteTree(Thumbs());
    WriteFileBytes(Out() + "\\plain.wmf", GdiWmf(false));
    const ProcessResult result = RunThumbnailJob(Out(), "plain.wmf");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0x80000001u) << std::hex << result.exitCode;
    EXPECT_FALSE(FolderExists(Thumbs()));
}

// An icon of two pictures: the platform draws the first of them.
TEST_F(MetafileJob, AnIconShowsItsFirstPicture) {
    WriteSettings(Thumbs(), "64x64");
    const auto iconBitmap = [](int side, std::uint32_t bgra) {
        std::string out(40, '\0');
        PutLittleEndian(out, 0, 40, 4);
        PutLittleEndian(out, 4, static_cast<std::uint32_t>(side), 4);
        PutLittleEndian(out, 8, static_cast<std::uint32_t>(2 * side), 4);
        PutLittleEndian(out, 12, 1, 2);
        PutLittleEndian(out, 14, 32, 2);
        for (int i = 0; i < side * side; ++i) {
            for (int b = 0; b < 4; ++b) out += static_cast<char>(bgra >> (8 * b));
        }
        return out + std::string(static_cast<std::size_t>((side + 31) / 32 * 4 * side), '\0');
    };
    const std::string first = iconBitmap(16, 0xFFFF0000);   // red
    const std::string second = iconBitmap(48, 0xFF0000FF);  // blue
    std::string icon("\0\0\1\0\2\0", 6);
    std::uint32_t at = 6 + 32;
    for (const std::string* p : {&first, &second}) {
        std::string entry(16, '\0');
        entry[0] = entry[1] = static_cast<char>(p == &first ? 16 : 48);
        PutLittleEndian(entry, 4, 1, 2);
        PutLittleEndian(entry, 6, 32, 2);
        PutLittleEndian(entry, 8, static_cast<std::uint32_t>(p->size()), 4);
        PutLittleEndian(entry, 12, at, 4);
        at += static_cast<std::uint32_t>(p->size());
        icon += entry;
    }
    const Picture thumbnail = Thumbnail("two.ico", icon + first + second);
    ASSERT_EQ(thumbnail.width, 64);
    EXPECT_TRUE(Near(thumbnail.At(32, 32), kRed, 48)) << std::hex << thumbnail.At(32, 32);
}

}  // namespace
