#include "codecs/TiffSamples.h"

#include <algorithm>
#include <cstring>

int TiffSamples::Channels() const {
    switch (color) {
        case TiffColor::Grey:
            return 1;
        case TiffColor::Rgb:
            return 3;
        case TiffColor::Cmyk:
            return 4;
    }
    return 1;
}

int TiffSamples::Planes() const { return planar ? Channels() + (premultiplied ? 1 : 0) : 1; }

bool TiffSamples::PassesThrough() const {
    return !planar && bits <= 8 && perPixel == Channels() && color != TiffColor::Cmyk &&
           !premultiplied;
}

std::vector<std::uint32_t> GreyTable(int bits, bool whiteIsZero) {
    const std::uint32_t top = (1u << bits) - 1;
    std::vector<std::uint32_t> table(top + 1);
    for (std::uint32_t v = 0; v <= top; ++v) {
        const std::uint32_t level = (whiteIsZero ? top - v : v) * 255 / top;
        table[v] = level * 0x010101u;
    }
    return table;
}

namespace {

// Sample c of pixel i, narrowed to its high byte.
std::uint8_t SampleAt(const TiffSamples& s, const std::vector<const std::uint8_t*>& planes, int i,
                      int c) {
    const std::uint8_t* row = s.planar ? planes[static_cast<std::size_t>(c)] : planes[0];
    const std::size_t index = static_cast<std::size_t>(i) * s.perPixel + (s.planar ? 0 : c);
    if (s.bits == 16) {
        std::uint16_t wide;
        std::memcpy(&wide, row + 2 * index, 2);
        return static_cast<std::uint8_t>(wide >> 8);
    }
    return row[index];
}

// A color premultiplied by alpha (1..255), divided by it as the platform
// divides it: times 255 / alpha in 16.16 fixed point, the factor and the
// product each cut to an integer; at most 255.
std::uint8_t Unpremultiplied(std::uint8_t value, unsigned alpha) {
    const std::uint32_t factor = (std::uint32_t{255} << 16) / alpha;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, value * factor >> 16));
}

}  // namespace

const std::uint8_t* CanvasPixels(const TiffSamples& s,
                                 const std::vector<const std::uint8_t*>& planes, int count,
                                 std::vector<std::uint8_t>& out) {
    if (s.PassesThrough()) return planes[0];
    const bool rgb = s.color != TiffColor::Grey;
    out.resize(static_cast<std::size_t>(count) * (rgb ? 3 : 1));
    std::uint8_t* to = out.data();
    for (int i = 0; i < count; ++i) {
        if (s.color == TiffColor::Grey) {
            *to++ = SampleAt(s, planes, i, 0);
        } else if (s.color == TiffColor::Rgb) {
            const unsigned alpha = s.premultiplied ? SampleAt(s, planes, i, 3) : 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t value = SampleAt(s, planes, i, c);
                *to++ = alpha == 0 ? value : Unpremultiplied(value, alpha);
            }
        } else {
            const unsigned white = 255u - SampleAt(s, planes, i, 3);
            for (int c = 0; c < 3; ++c) {
                *to++ = static_cast<std::uint8_t>((255u - SampleAt(s, planes, i, c)) * white / 255);
            }
        }
    }
    return out.data();
}
