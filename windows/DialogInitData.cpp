/*
 * Reads the records front to back, checking what is left before each read. As pos never passes the
 * end, the unsigned differences cannot wrap.
 */
#include "windows/DialogInitData.h"

#include <utility>

namespace {

// Little-endian, as the resource compilers write it on every Windows target.
std::uint32_t ReadLittleEndian(std::string_view bytes, std::size_t pos, std::size_t width) {
    std::uint32_t value = 0;
    // Starts at the highest byte: 34 12 gives 0x1234.
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[pos + i]);
    }
    return value;
}

constexpr std::size_t kRecordHeaderSize = 8;  // id, message: 16 bits each; length: 32 bits

}  // namespace

std::optional<std::vector<DialogInitRecord>> ParseDialogInitData(std::string_view bytes) {
    std::vector<DialogInitRecord> records;
    std::size_t pos = 0;
    while (bytes.size() - pos >= 2) {
        const auto controlId = static_cast<std::uint16_t>(ReadLittleEndian(bytes, pos, 2));
        // Whatever follows the closing zero is ignored.
        if (controlId == 0) return records;
        if (bytes.size() - pos < kRecordHeaderSize) return std::nullopt;
        DialogInitRecord record;
        record.controlId = controlId;
        record.message = static_cast<std::uint16_t>(ReadLittleEndian(bytes, pos + 2, 2));
        const std::uint32_t length = ReadLittleEndian(bytes, pos + 4, 4);
        pos += kRecordHeaderSize;
        // Compared with the bytes left, because pos + length could overflow a 32-bit size_t. A
        // length equal to the rest is accepted.
        if (length > bytes.size() - pos) return std::nullopt;
        record.data = std::string(bytes.substr(pos, length));
        pos += length;
        records.push_back(std::move(record));
    }
    // The loop leaves at most one byte over; none means the closing zero was absent, which is
    // accepted.
    if (pos != bytes.size()) return std::nullopt;  // one odd byte: half a control id
    return records;
}
