#pragma once
// Metafiles written byte by byte, as a hostile or broken writer would: for
// the native tests of the metafile rules and the crafted files run through
// the real program.

#include <cstdint>
#include <string>
#include <vector>

namespace metafile_bytes {

inline void Put(std::string& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

inline std::string Words(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (const std::uint32_t v : values) Put(out, v, 4);
    return out;
}

// One EMF record: its type, its size, then body (padded to four bytes).
inline std::string EmfRecord(std::uint32_t type, std::string body) {
    body.resize((body.size() + 3) / 4 * 4, '\0');
    std::string out;
    Put(out, type, 4);
    Put(out, static_cast<std::uint32_t>(8 + body.size()), 4);
    return out + body;
}

struct EmfHeader {
    std::int32_t frame[4] = {0, 0, 4000, 3000};  // 0.01 mm: 40 x 30 mm
    std::int32_t device[2] = {1280, 1024};       // a screen of 339 x 271 mm
    std::int32_t millimetres[2] = {339, 271};
};

// A whole EMF: the header record, the records, the end-of-file record; the
// header's byte and record counts filled in.
inline std::string Emf(const std::vector<std::string>& records, const EmfHeader& h = {}) {
    std::string body = Words({0, 0, 100, 100});  // bounds
    for (const std::int32_t v : h.frame) Put(body, static_cast<std::uint32_t>(v), 4);
    body += Words({0x464D4520, 0x10000, 0, 0});  // signature, version, bytes, records
    body += Words({0, 0, 0, 0});                 // handles, description, palette
    for (const std::int32_t v : h.device) Put(body, static_cast<std::uint32_t>(v), 4);
    for (const std::int32_t v : h.millimetres) Put(body, static_cast<std::uint32_t>(v), 4);
    std::string out = EmfRecord(1, body);
    for (const std::string& r : records) out += r;
    out += EmfRecord(14, Words({0, 16, 20}));
    const std::uint32_t bytes = static_cast<std::uint32_t>(out.size());
    const std::uint32_t count = static_cast<std::uint32_t>(records.size() + 2);
    for (int i = 0; i < 4; ++i) {
        out[48 + i] = static_cast<char>(bytes >> (8 * i));
        out[52 + i] = static_cast<char>(count >> (8 * i));
    }
    out[56] = 4;  // the table's own handle and three objects
    return out;
}

// EMR_FILLRGN-free drawing: a rectangle in the current brush.
inline std::string Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return EmfRecord(43, Words({static_cast<std::uint32_t>(l), static_cast<std::uint32_t>(t),
                                static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(b)}));
}

// A solid brush of color (0x00BBGGRR) made as object 1, and selected.
inline std::vector<std::string> SolidBrush(std::uint32_t color) {
    return {EmfRecord(39, Words({1, 0, color, 0})), EmfRecord(37, Words({1}))};
}

// EMR_STRETCHDIBITS of a width x height bitmap of bitCount bits, with
// compression, and bitsSize bytes of bits.
inline std::string StretchDiBits(std::int32_t width, std::int32_t height, std::uint32_t bitCount,
                                 std::uint32_t compression, std::uint32_t bitsSize) {
    std::string body = Words({0, 0, 0, 0, 0, 0, 0, 0});  // bounds, destination, source x y
    body += Words({0, 0});                               // source width, height
    body += Words({80, 40, 120, bitsSize, 0, 0x00CC0020, 100, 100});
    std::string info =
        Words({40, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)});
    Put(info, 1, 2);
    Put(info, bitCount, 2);
    info += Words({compression, 0, 0, 0, 0, 0});
    return EmfRecord(81, body + info + std::string(bitsSize, '\0'));
}

// An EMR_COMMENT carrying EMF+ records.
inline std::string EmfPlusComment(const std::string& records) {
    std::string body;
    Put(body, static_cast<std::uint32_t>(4 + records.size()), 4);
    Put(body, 0x2B464D45, 4);
    return EmfRecord(70, body + records);
}

inline std::string EmfPlusRecord(std::uint32_t type, std::uint32_t flags, const std::string& data) {
    std::string out;
    Put(out, type, 2);
    Put(out, flags, 2);
    Put(out, static_cast<std::uint32_t>(12 + data.size()), 4);
    Put(out, static_cast<std::uint32_t>(data.size()), 4);
    return out + data;
}

// An EMF+ image object holding a bitmap of width x height, its data a
// picture file (compressed) or its pixels.
inline std::string EmfPlusImage(std::int32_t width, std::int32_t height, const std::string& data,
                                bool compressed = true) {
    const std::string object =
        Words({0xDBC01002, 1, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
               0, 0x26200A, compressed ? 1u : 0u}) +
        data;
    return EmfPlusRecord(0x4008, 5 << 8, object);
}

// A placeable WMF: the placeable header (bounding box in units a inch),
// the metafile header, records, the end-of-file record.
inline std::string PlaceableWmf(const std::vector<std::string>& records, std::int16_t right = 1440,
                                std::int16_t bottom = 720, std::uint16_t inch = 1440) {
    std::string out;
    Put(out, 0x9AC6CDD7, 4);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, static_cast<std::uint16_t>(right), 2);
    Put(out, static_cast<std::uint16_t>(bottom), 2);
    Put(out, inch, 2);
    Put(out, 0, 4);
    std::uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2) {
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(out[i]) |
                                          static_cast<unsigned char>(out[i + 1]) << 8);
    }
    Put(out, sum, 2);
    std::string body;
    for (const std::string& r : records) body += r;
    body += std::string("\x03\0\0\0\0\0", 6);
    std::string header;
    Put(header, 1, 2);
    Put(header, 9, 2);
    Put(header, 0x0300, 2);
    Put(header, static_cast<std::uint32_t>((18 + body.size()) / 2), 4);
    Put(header, 1, 2);
    Put(header, 16, 4);
    Put(header, 0, 2);
    return out + header + body;
}

// One WMF record: its size in words, its function, its parameters.
inline std::string WmfRecord(std::uint16_t function, const std::vector<std::uint16_t>& params) {
    std::string out;
    Put(out, static_cast<std::uint32_t>(3 + params.size()), 4);
    Put(out, function, 2);
    for (const std::uint16_t p : params) Put(out, p, 2);
    return out;
}

}  // namespace metafile_bytes
