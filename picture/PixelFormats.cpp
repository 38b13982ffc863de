/*
 * Chooses the pixel format in which a GDI+ bitmap is read and the matching row layout, and fetches
 * its palette. HeldFormat and LayoutOfFormat search the same table, so the format chosen by the
 * first has a layout in the second. The one format outside the table, 32-bit ARGB, is covered by
 * the fallback.
 */
#include "picture/PixelFormats.h"

#include <algorithm>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

struct FormatOfLayoutEntry {
    PixelLayout layout;
    PixelFormat format;
};

// Read in both directions. A format added here is held unconverted, so SampleRow must be able to
// read its layout.
constexpr FormatOfLayoutEntry kFormats[] = {
    {PixelLayout::Indexed1, PixelFormat1bppIndexed},
    {PixelLayout::Indexed4, PixelFormat4bppIndexed},
    {PixelLayout::Indexed8, PixelFormat8bppIndexed},
    {PixelLayout::Rgb555, PixelFormat16bppRGB555},
    {PixelLayout::Rgb565, PixelFormat16bppRGB565},
    {PixelLayout::Bgr24, PixelFormat24bppRGB},
    {PixelLayout::Bgrx32, PixelFormat32bppRGB},
};

}  // namespace

PixelFormat HeldFormat(PixelFormat decoded) {
    for (const FormatOfLayoutEntry& entry : kFormats) {
        if (entry.format == decoded) return decoded;
    }
    // GDI+ converts to these when the pixels are locked: premultiplied 32-bit ARGB becomes plain
    // ARGB, and 48-bit RGB becomes 32-bit RGB.
    return (decoded & PixelFormatAlpha) != 0 ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

PixelLayout LayoutOfFormat(PixelFormat held) {
    for (const FormatOfLayoutEntry& entry : kFormats) {
        if (entry.format == held) return entry.layout;
    }
    return PixelLayout::Bgrx32;  // 32-bit ARGB: the alpha byte is never looked at
}

std::vector<std::uint32_t> ReadColorTable(GpImage* image) {
    INT bytes = 0;
    if (GdipGetImagePaletteSize(image, &bytes) != Ok ||
        bytes < static_cast<INT>(sizeof(ColorPalette))) {
        return {};
    }
    std::vector<BYTE> block(static_cast<std::size_t>(bytes));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    if (GdipGetImagePalette(image, palette, bytes) != Ok) return {};
    // ColorPalette already contains one entry, hence the 1 added. A block of 1032 bytes has room
    // for (1032 - 12) / 4 + 1 = 256.
    const UINT room = static_cast<UINT>((bytes - sizeof(ColorPalette)) / sizeof(ARGB)) + 1;
    // The palette's own count is not taken alone: a larger one would read past the block.
    const UINT count = std::min({palette->Count, room, 256u});
    std::vector<std::uint32_t> table(count);
    // Drops the alpha byte, leaving 0x00RRGGBB.
    for (UINT i = 0; i < count; ++i) table[i] = palette->Entries[i] & 0x00FFFFFFu;
    return table;
}
