// compare_resources A.res B.res: lists the resources of two compiled resource
// files (type, name, language) and fails unless both hold the same resources
// with the same bytes. Memory flags are not compared: Windows ignores them.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Key = std::tuple<std::string, std::string, unsigned>;  // type, name, language

// Reads little-endian without a range check, so callers must first make sure that both bytes
// exist. The bytes 09 04 give 0x0409.
std::uint32_t Read16(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }
std::uint32_t Read32(const Bytes& bytes, std::size_t at) {
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// A type or name: 0xFFFF and a number, or a zero-ended UTF-16 string (shown
// as ASCII, which is all that resource names here use). Advances `at`.
std::optional<std::string> ReadId(const Bytes& bytes, std::size_t& at, std::size_t end) {
    if (at + 2 > end) return std::nullopt;
    if (Read16(bytes, at) == 0xFFFF) {
        if (at + 4 > end) return std::nullopt;
        const std::string id = std::to_string(Read16(bytes, at + 2));
        at += 4;
        return id;
    }
    // The quotes keep a resource named "1" apart from the one numbered 1, which would otherwise
    // share a key.
    std::string id = "\"";
    for (;; at += 2) {
        if (at + 2 > end) return std::nullopt;
        const std::uint32_t unit = Read16(bytes, at);
        if (unit == 0) break;
        id += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    at += 2;
    return id + "\"";
}

// Walks the entries by their sizes: header, data, then padding to a multiple of four. Gives
// nothing if the file cannot be opened or a size or field runs past its bounds; an empty file
// gives an empty map. If a key occurs twice, the later entry replaces the earlier.
std::optional<std::map<Key, Bytes>> ReadResources(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::map<Key, Bytes> resources;
    for (std::size_t at = 0; at < bytes.size();) {
        if (at + 8 > bytes.size()) return std::nullopt;
        const std::size_t dataSize = Read32(bytes, at);
        const std::size_t headerSize = Read32(bytes, at + 4);
        const std::size_t dataAt = at + headerSize;
        // The data size is compared with what is left after the header, because adding it to the
        // offset first could overflow.
        if (headerSize < 16 || dataAt > bytes.size() || dataSize > bytes.size() - dataAt) {
            return std::nullopt;
        }
        std::size_t field = at + 8;
        // ReadId moves the field on, so the type must be read before the name. The end of the
        // header is the limit, which keeps a string without its zero from running into the data.
        const auto type = ReadId(bytes, field, dataAt);
        const auto name = ReadId(bytes, field, dataAt);
        // The fixed fields start on a multiple of four. In an entry at 0 with a numbered type and
        // the name "AB", the ids end at 18 and the fields start at 20.
        field = (field + 3) & ~std::size_t{3};
        if (!type || !name || field + 16 > dataAt) return std::nullopt;
        const unsigned language = Read16(bytes, field + 6);
        // The file starts with an empty entry of type 0.
        if (!(*type == "0" && dataSize == 0)) {
            resources[{*type, *name, language}] =
                Bytes(bytes.begin() + dataAt, bytes.begin() + dataAt + dataSize);
        }
        // Skips the padding: data from 32 with 5 bytes ends at 37, and the next entry starts at
        // 40. After the last entry this may pass the end of the file, which just ends the loop.
        at = (dataAt + dataSize + 3) & ~std::size_t{3};
    }
    return resources;
}

std::string Describe(const Key& key) {
    std::ostringstream text;
    text << "type " << std::get<0>(key) << ", name " << std::get<1>(key) << ", language 0x"
         << std::hex << std::get<2>(key);
    return text.str();
}

}  // namespace

// Exits with 0 for equal files, 1 for a difference or no resources, and 2 for wrong usage or an
// unreadable file.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s A.res B.res\n", argv[0]);
        return 2;
    }
    const auto a = ReadResources(argv[1]);
    const auto b = ReadResources(argv[2]);
    if (!a || !b) {
        // Names the first file if that one failed, even when both did.
        std::fprintf(stderr, "%s is not a readable resource file\n", argv[a ? 2 : 1]);
        return 2;
    }
    // Equal counts are needed as well as the loop over the first file: only together do they show
    // that the second has no extra keys.
    bool same = a->size() == b->size();
    for (const auto& [key, data] : *a) {
        const auto other = b->find(key);
        if (other == b->end()) {
            std::printf("only in %s: %s\n", argv[1], Describe(key).c_str());
            same = false;
        } else if (other->second != data) {
            std::size_t at = 0;
            // Stops at the end of the shorter data, so 10 bytes that begin a block of 12 are
            // reported as differing first at byte 10.
            while (at < data.size() && at < other->second.size() && data[at] == other->second[at]) {
                ++at;
            }
            std::printf("differs: %s (%zu and %zu bytes, first at byte %zu)\n",
                        Describe(key).c_str(), data.size(), other->second.size(), at);
            same = false;
        } else {
            std::printf("same: %s (%zu bytes)\n", Describe(key).c_str(), data.size());
        }
    }
    // Only prints. A key found here alone has already made the result false, through the counts or
    // through a key missing from the second file.
    for (const auto& [key, data] : *b) {
        if (a->count(key) == 0) std::printf("only in %s: %s\n", argv[2], Describe(key).c_str());
    }
    // Two files without resources would pass as equal, so this case is made to fail.
    if (a->empty()) {
        std::printf("no resources\n");
        same = false;
    }
    return same ? 0 : 1;
}
