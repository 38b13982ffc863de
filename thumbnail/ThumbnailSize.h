#pragma once
// The size setting, read as the formatted-input pattern "%dx%d" reads it:
// white space, an optional sign and decimal digits for the width, then a
// lower-case "x" right behind the digits, then white space, a sign and
// digits for the height; whatever follows is ignored ("80x80px" is 80 x 80).
// A number too large for a signed 32-bit integer counts as out of range
// rather than wrapping around, so "4294967376x80" is refused.

#include <optional>
#include <string_view>

struct ThumbnailSize {
    int width = 0;
    int height = 0;
};

// The largest thumbnail is 120 x 120 pixels.
constexpr int kMaxThumbnailSide = 120;

// The size when the text has that form and both sides lie in 1..120.
std::optional<ThumbnailSize> ParseThumbnailSize(std::string_view text);
