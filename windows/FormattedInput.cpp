#include "windows/FormattedInput.h"

#include <algorithm>
#include <climits>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < static_cast<int>(base) ? value : -1;
}

struct Digits {
    bool negative = false;
    std::uint32_t low32 = 0;      // the magnitude's low 32 bits
    std::uint64_t magnitude = 0;  // the whole magnitude, held at 2^40 once past it
};

std::optional<Digits> ScanDigits(std::string_view& text, unsigned base) {
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    Digits digits;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        digits.negative = text[pos++] == '-';
    }
    if (base == 16 && pos + 2 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && DigitValue(text[pos + 2], base) >= 0) {
        pos += 2;
    }
    if (pos >= text.size() || DigitValue(text[pos], base) < 0) return std::nullopt;
    constexpr std::uint64_t kHeld = std::uint64_t{1} << 40;
    for (int digit; pos < text.size() && (digit = DigitValue(text[pos], base)) >= 0; ++pos) {
        digits.low32 = digits.low32 * base + static_cast<std::uint32_t>(digit);
        digits.magnitude = std::min(digits.magnitude * base + static_cast<unsigned>(digit), kHeld);
    }
    text.remove_prefix(pos);
    return digits;
}

}  // namespace

std::optional<int> ScanDecimal(std::string_view& text) {
    const std::optional<Digits> digits = ScanDigits(text, 10);
    if (!digits) return std::nullopt;
    const std::int64_t magnitude = static_cast<std::int64_t>(digits->magnitude);
    const std::int64_t value = digits->negative ? -magnitude : magnitude;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::uint32_t> ScanHex(std::string_view& text) {
    const std::optional<Digits> digits = ScanDigits(text, 16);
    if (!digits) return std::nullopt;
    return digits->negative ? 0u - digits->low32 : digits->low32;
}
