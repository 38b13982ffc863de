#pragma once
// One table of the picture variants the fast paths take or leave, for the
// fast-path tests (against the colors the variant must show) and for the
// comparison with the platform's decode (against GDI+).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "picture/Admission.h"

using Color = std::function<std::uint32_t(int x, int y)>;

enum class PlatformVerdict { Shows, Fails, Crashes };

struct PictureVariant {
    std::string name;
    std::vector<std::uint8_t> file;
    bool taken;  // a fast path draws it; else it is left to the platform
    // For a variant taken: its size and each pixel's color (0x00RRGGBB).
    int width = 0;
    int height = 0;
    Color color;
    // How far the platform's decode may differ in a channel (decoders
    // upsample JPEG chroma and round its inverse DCT differently).
    int platformTolerance = 0;
    // What the platform's decoder does with the file. Where it cannot show
    // it, the fast path follows the format's own rule, checked against
    // color alone; a file it crashes on is never handed to it.
    PlatformVerdict platform = PlatformVerdict::Shows;
};

// Every variant of the format, at width x height.
std::vector<PictureVariant> PictureVariants(FileKind format, int width, int height);

Color RgbOf(const Raster& r);
// The stored samples of grey, grey with alpha, RGB or RGBA pixels of 8 or
// (their high byte) 16 bits.
Color StoredColor(const Raster& r);
// Grey samples of any depth, spread over 0..255.
Color Grey(const Raster& r);
// Samples of n bits as libtiff's conversion to RGBA maps grey: level * 255 /
// (2^n - 1), cut to an integer, counted from white for min-is-white; grey
// (one channel, or two with alpha) or RGB (the alpha passed over).
Color LibtiffLevels(const Raster& r, bool whiteIsZero);
// 16-bit samples by their high byte: grey (one channel) or RGB.
Color HighBytes(const Raster& r);
