#pragma once
// Numbers as the formatted-input functions read "%d": leading white space,
// an optional sign, then decimal digits. Takes what it read off the front of
// text; nothing, text untouched, when no digit begins it.

#include <optional>
#include <string_view>

// Nothing also when the number does not fit a signed 32-bit integer: it is
// refused rather than wrapped round.
std::optional<int> ScanDecimal(std::string_view& text);
