#pragma once
// Numbers as the formatted-input functions read "%d" and "%x": leading
// white space, an optional sign, for "%x" an optional "0x" or "0X" in front
// of a hex digit, then digits. Each takes what it read off the front of
// text; nothing, text untouched, when no digit begins it.

#include <cstdint>
#include <optional>
#include <string_view>

// Nothing also when the number does not fit a signed 32-bit integer: it is
// refused rather than wrapped round.
std::optional<int> ScanDecimal(std::string_view& text);

// Wider values keep their low 32 bits; a minus sign negates them.
std::optional<std::uint32_t> ScanHex(std::string_view& text);
