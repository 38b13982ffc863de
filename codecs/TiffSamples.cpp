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
    if (bits > 8 || color == TiffColor::Cmyk || premultiplied) return false;
    if (tablePassesOverExtras) return true;
    // One plane of one channel is read alone, whatever planes follow it.
    return planar ? Channels() == 1 : perPixel == Channels();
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

std::vector<std::uint32_t> TablePassingOverExtras(const std::vector<std::uint32_t>& colors,
                                                  int extraBits) {
    std::vector<std::uint32_t> table(colors.size() << extraBits);
    for (std::size_t v = 0; v < table.size(); ++v) table[v] = colors[v >> extraBits];
    return table;
}

namespace {

// A packed sample of 10, 12 or 14 bits: the index-th of its row.
std::uint32_t PackedSample(const std::uint8_t* row, std::size_t index, int bits) {
    const std::size_t first = index * static_cast<std::size_t>(bits);
    const std::size_t last = first + static_cast<std::size_t>(bits) - 1;
    std::uint32_t window = 0;
    for (std::size_t byte = first / 8; byte <= last / 8; ++byte) window = window << 8 | row[byte];
    return window >> (7 - last % 8) & ((1u << bits) - 1);
}

// A level of 0..top as libtiff's conversion to RGBA (TIFFReadRGBAImage)
// maps grey, from black or from white: level * 255 / top cut to an integer,
// so that white-is-zero is no mere inversion.
std::uint8_t LibtiffLevel(std::uint32_t level, std::uint32_t top, bool whiteIsZero) {
    const std::uint64_t from = whiteIsZero ? top - level : level;
    return static_cast<std::uint8_t>(from * 255 / top);
}

// Sample c of pixel i as 8 bits: 8-bit samples as stored, 16-bit ones by
// their high byte, the deeper kinds by libtiff's map.
std::uint8_t SampleAt(const TiffSamples& s, const std::vector<const std::uint8_t*>& planes, int i,
                      int c) {
    const std::uint8_t* row = s.planar ? planes[static_cast<std::size_t>(c)] : planes[0];
    const std::size_t index = static_cast<std::size_t>(i) * s.perPixel + (s.planar ? 0 : c);
    switch (s.bits) {
        case 8:
            return row[index];
        case 16: {
            std::uint16_t wide;
            std::memcpy(&wide, row + 2 * index, 2);
            return static_cast<std::uint8_t>(wide >> 8);
        }
        case 32: {
            std::uint32_t wide;
            std::memcpy(&wide, row + 4 * index, 4);
            return LibtiffLevel(wide, 0xFFFFFFFFu, s.whiteIsZero);
        }
        default:
            return LibtiffLevel(PackedSample(row, index, s.bits), (1u << s.bits) - 1,
                                s.whiteIsZero);
    }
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
