// Random bytes behind a format's signature through that format's fast path,
// on a canvas and area chosen by the first bytes: it must end, never read
// outside what it was given, and never draw outside the canvas.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codecs/FastPath.h"

namespace {

#if defined(FUZZ_TIFF)
const char kSignature[] = "II*";  // and its terminating zero
constexpr std::size_t kSignatureSize = 4;
constexpr auto kDraw = DrawTiff;
#elif defined(FUZZ_BIGTIFF)
const char kSignature[] = "II+\0\x08\0\0";  // and its terminating zero
constexpr std::size_t kSignatureSize = 8;
constexpr auto kDraw = DrawTiff;
#elif defined(FUZZ_PNG)
const char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr std::size_t kSignatureSize = 8;
// The rows decoded on one thread and on two: the verdict must not depend on
// which.
Verdict DrawPngEitherWay(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    const Verdict one = DrawPng(source, canvas, place, PngThreads::One);
    Canvas again(canvas.width, canvas.height);
    if (DrawPng(source, again, place, PngThreads::Two) != one) std::abort();
    return one;
}
constexpr auto kDraw = DrawPngEitherWay;
#elif defined(FUZZ_JPEG)
const char kSignature[] = "\xFF\xD8\xFF";
constexpr std::size_t kSignatureSize = 3;
constexpr auto kDraw = DrawJpeg;
#elif defined(FUZZ_GIF)
const char kSignature[] = "GIF89a";
constexpr std::size_t kSignatureSize = 6;
constexpr auto kDraw = DrawGif;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int width = 1 + data[0] % 120;
    const int height = 1 + data[1] % 120;
    const int shift = static_cast<std::int8_t>(data[2]);
    std::vector<std::uint8_t> file(kSignature, kSignature + kSignatureSize);
    file.insert(file.end(), data + 3, data + size);
    MemoryByteSource source(file);
    Canvas canvas(width, height);
    try {
        kDraw(source, canvas, [&](int, int) {
            return CanvasArea{shift, shift / 2, width - shift, height + shift};
        });
    } catch (...) {
        // Running out of memory is the one exception the paths let through.
    }
    return 0;
}
