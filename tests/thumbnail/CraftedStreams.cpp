#include "tests/thumbnail/CraftedStreams.h"

#include <vector>

namespace {

// Bits into bytes, the first bit into a byte's lowest, as deflate and LZW
// put them.
class LowFirstBits {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) PutBit((value >> i) & 1);
    }
    // A Huffman code, its first bit the code's highest.
    void PutCode(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
    }
    std::string Finish() {
        if (used_ > 0) out_.push_back(static_cast<char>(byte_));
        return out_;
    }

private:
    void PutBit(unsigned bit) {
        byte_ |= bit << used_;
        if (++used_ == 8) {
            out_.push_back(static_cast<char>(byte_));
            byte_ = 0;
            used_ = 0;
        }
    }
    std::string out_;
    unsigned byte_ = 0;
    int used_ = 0;
};

// Bits into bytes, the first bit into a byte's highest, as JPEG puts them,
// a 0xFF byte followed by a stuffed zero.
class HighFirstBits {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = byte_ << 1 | ((value >> i) & 1);
            if (++used_ == 8) Flush();
        }
    }
    std::string Finish() {
        if (used_ > 0) {
            const int pad = 8 - used_;
            Put((1u << pad) - 1, pad);  // padded with ones
        }
        return std::move(out_);
    }

private:
    void Flush() {
        out_.push_back(static_cast<char>(byte_));
        if (byte_ == 0xFF) out_.push_back('\0');
        byte_ = 0;
        used_ = 0;
    }
    std::string out_;
    unsigned byte_ = 0;
    int used_ = 0;
};

std::string Big16(unsigned value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::string Segment(char marker, const std::string& data) {
    return std::string("\xFF", 1) + marker + Big16(static_cast<unsigned>(data.size() + 2)) + data;
}

}  // namespace

std::string TightZlibOfZeros(std::uint64_t count) {
    LowFirstBits bits;
    bits.Put(1, 1);   // the final block
    bits.Put(2, 2);   // dynamic codes
    bits.Put(29, 5);  // 286 literal and length codes
    bits.Put(0, 5);   // one distance code
    bits.Put(14, 4);  // 18 code length codes
    // The code length codes in their order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
    // 11, 4, 12, 3, 13, 2, 14, 1: 18 (runs of zeros) one bit, 1 and 2 two.
    const int lengths[18] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    for (const int length : lengths) bits.Put(static_cast<std::uint32_t>(length), 3);
    // Their codes: 18 is 0, 1 is 10, 2 is 11.
    const auto zeros = [&bits](int run) {  // 11 to 138
        bits.PutCode(0, 1);
        bits.Put(static_cast<std::uint32_t>(run - 11), 7);
    };
    // Literal 0 and end of block two bits each, length 258 one bit; one
    // distance code of one bit (distance 1).
    bits.PutCode(3, 2);  // literal 0: 2
    zeros(138);
    zeros(117);          // 1 to 255
    bits.PutCode(3, 2);  // end of block: 2
    zeros(28);           // 257 to 284
    bits.PutCode(2, 2);  // length 258: 1
    bits.PutCode(2, 2);  // distance 1: 1
    // Codes: length 258 is 0, literal 0 is 10, end of block 11.
    std::uint64_t left = count;
    if (left > 0) {
        bits.PutCode(2, 2);
        --left;
    }
    for (; left >= 258; left -= 258) bits.PutCode(0, 2);  // length 258, distance 1
    for (; left > 0; --left) bits.PutCode(2, 2);
    bits.PutCode(3, 2);
    std::string zlib = "\x78\x01" + bits.Finish();
    const auto b = static_cast<std::uint32_t>(count % 65521);  // Adler-32 of zeros
    for (const std::uint32_t v : {b >> 8, b, 0u, 1u}) zlib.push_back(static_cast<char>(v));
    return zlib;
}

std::string TightZlibOfPaethRows(std::uint64_t rows, std::uint64_t zeros) {
    constexpr unsigned kPaeth = 4;
    LowFirstBits bits;
    bits.Put(1, 1);   // the final block
    bits.Put(2, 2);   // dynamic codes
    bits.Put(29, 5);  // 286 literal and length codes
    bits.Put(0, 5);   // one distance code
    bits.Put(14, 4);  // 18 code length codes
    // In their order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2,
    // 14, 1: 18 (11 to 138 zeros) one bit, code 0; 1, 2, 3 and 17 (3 to 10
    // zeros) three bits, codes 100, 101, 110 and 111.
    const int lengths[18] = {0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 3};
    for (const int length : lengths) bits.Put(static_cast<std::uint32_t>(length), 3);
    const auto length = [&bits](unsigned value) { bits.PutCode(3 + value, 3); };
    const auto zeroRun = [&bits](unsigned run) {  // 3 to 10, or 11 and more
        if (run < 11) {
            bits.PutCode(7, 3);
            bits.Put(run - 3, 3);
            return;
        }
        for (; run > 0; run -= run > 138 ? 138 : run) {
            bits.PutCode(0, 1);
            bits.Put((run > 138 ? 138 : run) - 11, 7);
        }
    };
    // Literal 0 two bits, Paeth's 4 and end of block three, length 258 one;
    // one distance code of one bit: their codes 10, 110, 111, 0 and 0.
    length(2);  // literal 0
    zeroRun(kPaeth - 1);
    length(3);  // literal 4
    zeroRun(255 - kPaeth);
    length(3);  // end of block
    zeroRun(28);
    length(1);  // length 258
    length(1);  // distance 1
    std::uint32_t a = 1, b = 0;
    for (std::uint64_t row = 0; row < rows; ++row) {
        bits.PutCode(6, 3);
        std::uint64_t left = zeros;
        if (left > 0) {
            bits.PutCode(2, 2);
            --left;
        }
        for (; left >= 258; left -= 258) bits.PutCode(0, 2);
        for (; left > 0; --left) bits.PutCode(2, 2);
        // Adler-32: the filter byte, then each zero adds a.
        a = (a + kPaeth) % 65521;
        b = static_cast<std::uint32_t>((b + a + (zeros % 65521) * a) % 65521);
    }
    bits.PutCode(7, 3);
    std::string zlib = "\x78\x01" + bits.Finish();
    for (const std::uint32_t v : {b >> 8, b, a >> 8, a}) zlib.push_back(static_cast<char>(v));
    return zlib;
}

std::string LzwOfOneIndex(std::uint64_t count, unsigned index) {
    constexpr unsigned kClear = 256, kEnd = 257, kFirst = 258, kMaxCodes = 4096;
    LowFirstBits bits;
    int width = 9;
    unsigned next = kFirst;
    bits.Put(kClear, width);
    // The table holds, past the roots, the runs of 2, 3, ... pixels of the
    // index: the run of n is code kFirst + n - 2.
    std::uint64_t longest = 1;
    for (std::uint64_t left = count; left > 0;) {
        const std::uint64_t run = left < longest ? left : longest;
        bits.Put(run == 1 ? index : kFirst + static_cast<unsigned>(run) - 2, width);
        left -= run;
        if (left == 0) break;
        // Codes widen once the table's next entry no longer fits (the
        // decoder, an entry behind, widens as it reads this code), and the
        // run one pixel longer joins the table, or the full table is cleared.
        if (next >= (1u << width) && width < 12) ++width;
        if (next < kMaxCodes) {
            ++next;
            ++longest;
        } else {
            bits.Put(kClear, width);
            width = 9;
            next = kFirst;
            longest = 1;
        }
    }
    bits.Put(kEnd, width);
    return bits.Finish();
}

std::string ProgressiveJpeg(std::uint16_t side, JpegColors colors) {
    const int components = colors == JpegColors::Grey ? 1 : 3;
    const int luma = colors == JpegColors::Halved ? 2 : 1;  // blocks each way per MCU
    std::string out("\xFF\xD8", 2);
    out += Segment('\xDB', '\0' + std::string(64, '\x01'));  // table 0, all ones
    std::string frame = std::string("\x08", 1) + Big16(side) + Big16(side);
    frame.push_back(static_cast<char>(components));
    for (int c = 0; c < components; ++c) {
        frame += {static_cast<char>(c + 1), static_cast<char>(c == 0 ? luma * 0x11 : 0x11), '\0'};
    }
    out += Segment('\xC2', frame);
    // DC table 0: one code of one bit, category 0. AC table 0: codes of four
    // bits for the runs of empty blocks (EOB0 to EOB14).
    out += Segment('\xC4', std::string("\x00\x01", 2) + std::string(15, '\0') + '\0');
    std::string ac("\x10", 1);
    for (int length = 1; length <= 16; ++length) ac.push_back(length == 4 ? 15 : 0);
    for (int r = 0; r <= 14; ++r) ac.push_back(static_cast<char>(r << 4));
    out += Segment('\xC4', ac);
    const auto blocksOf = [&](int c) {  // of a component alone
        const std::uint64_t pixels = c == 0 ? side : (side + luma - 1u) / luma;
        return (pixels + 7) / 8 * ((pixels + 7) / 8);
    };
    const std::uint64_t mcuSide = (side + 8u * luma - 1) / (8u * luma);
    const std::uint64_t dcBits =
        components == 1 ? blocksOf(0) : mcuSide * mcuSide * (luma * luma + components - 1);
    const auto scan = [&](int component, int k, int ah, int al) {
        std::string head;
        if (k == 0) {
            head.push_back(static_cast<char>(components));
            for (int c = 0; c < components; ++c) head += {static_cast<char>(c + 1), '\0'};
        } else {
            head += {'\x01', static_cast<char>(component + 1), '\0'};
        }
        head += {static_cast<char>(k),
                 static_cast<char>(k == 0            ? 0
                                   : components == 1 ? k
                                                     : 63),
                 static_cast<char>(ah << 4 | al)};
        out += Segment('\xDA', head);
        HighFirstBits bits;
        if (k == 0) {
            // A first DC scan codes category 0 for each block, a refinement
            // one bit.
            for (std::uint64_t b = 0; b < dcBits; ++b) bits.Put(0, 1);
        } else {
            // Every block empty: runs of empty blocks of up to 32767.
            for (std::uint64_t left = blocksOf(component); left > 0;) {
                const std::uint64_t run = left < 32767 ? left : 32767;
                int r = 0;
                while ((run >> (r + 1)) != 0) ++r;
                bits.Put(static_cast<std::uint32_t>(r), 4);
                bits.Put(static_cast<std::uint32_t>(run - (std::uint64_t{1} << r)), r);
                left -= run;
            }
        }
        out += bits.Finish();
    };
    if (components > 1) {
        // One DC scan, then each component's AC coefficients in one scan.
        scan(0, 0, 0, 0);
        for (int c = 0; c < components; ++c) scan(c, 1, 0, 0);
        return out + "\xFF\xD9";
    }
    for (int bit = 10; bit >= 0; --bit) scan(0, 0, bit == 10 ? 0 : bit + 1, bit);
    for (int k = 1; k <= 63; ++k) {
        for (int bit = 10; bit >= 0; --bit) scan(0, k, bit == 10 ? 0 : bit + 1, bit);
    }
    return out + "\xFF\xD9";
}
