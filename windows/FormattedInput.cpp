/*
 * Reads one decimal number off the front of a text view, moving the view on only once a digit has
 * been found.
 */
#include "windows/FormattedInput.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> ScanDecimal(std::string_view& text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    // Either sign is stepped over; only a minus sets the flag.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
    // The magnitude is held at 2^40 once past it: far out of range either way.
    constexpr std::int64_t kHeld = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        // Holding the value here keeps the multiplication within 64 bits however many digits
        // follow.
        magnitude = std::min(magnitude * 10 + (text[pos] - '0'), kHeld);
    }
    // Done before the range check, so a number that does not fit is taken off too.
    text.remove_prefix(pos);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}
