#include "thumbnail/ThumbnailSize.h"

#include <climits>
#include <cstdint>

namespace {

bool IsFormattedInputSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%d": leading white space, a sign, at least one digit. Nothing when no
// number begins the text or it does not fit a signed 32-bit integer.
std::optional<int> ReadInteger(std::string_view& text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsFormattedInputSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t digitsStart = pos;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > static_cast<std::int64_t>(INT_MAX) + 1) {
            tooLarge = true;
            magnitude = 0;  // keep reading the digits; the value is out of range anyway
        }
    }
    if (pos == digitsStart) return std::nullopt;
    text.remove_prefix(pos);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (tooLarge || value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

bool InRange(int side) { return side > 0 && side <= kMaxThumbnailSide; }

}  // namespace

std::optional<ThumbnailSize> ParseThumbnailSize(std::string_view text) {
    const std::optional<int> width = ReadInteger(text);
    if (!width || text.empty() || text.front() != 'x') return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int> height = ReadInteger(text);
    if (!height || !InRange(*width) || !InRange(*height)) return std::nullopt;
    return ThumbnailSize{*width, *height};
}
