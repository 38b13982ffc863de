/*
 * Searches and edits text by walking it from byte 0, with CharLength giving the length of each
 * step. The walk cannot begin further in, because whether a byte is a lead or a trail byte depends
 * on the bytes before it. A character matches only when it is one byte long, which passes over a
 * trail byte of the same value.
 */
#include "windows/AnsiText.h"

namespace ansi {

std::size_t CharLength(const CodePage& cp, std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && cp.IsLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
    return 1;
}

// Here from only filters the matches and does not move the start of the walk. With 0x81 as a lead
// byte, searching 81 5C 5C for 0x5C gives 2, even when from is 1.
std::size_t FindChar(const CodePage& cp, std::string_view text, char ch, std::size_t from) {
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(cp, text, pos)) {
        if (pos >= from && text[pos] == ch && CharLength(cp, text, pos) == 1) return pos;
    }
    return npos;
}

std::size_t FindLastChar(const CodePage& cp, std::string_view text, char ch) {
    std::size_t found = npos;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(cp, text, pos)) {
        if (text[pos] == ch && CharLength(cp, text, pos) == 1) found = pos;
    }
    return found;
}

std::string RemoveChar(const CodePage& cp, std::string_view text, char ch) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(cp, text, pos);
        if (!(length == 1 && text[pos] == ch)) result.append(text.substr(pos, length));
        pos += length;
    }
    return result;
}

std::vector<std::string> Split(const CodePage& cp, std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t found; (found = FindChar(cp, text, separator, start)) != npos;
         start = found + 1) {
        pieces.emplace_back(text.substr(start, found - start));
    }
    // Behind a final separator start equals the size, which substr accepts, giving the last empty
    // piece. Empty text gives one empty piece.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

bool EndsInLoneLeadByte(const CodePage& cp, std::string_view text) {
    if (text.empty()) return false;
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(cp, text, pos)) last = pos;
    // In 81 81 the walk takes both bytes as one character, so last stays 0 and the answer is
    // false.
    return last == text.size() - 1 && cp.IsLeadByte(static_cast<unsigned char>(text[last]));
}

std::string TrimTrailing(const CodePage& cp, std::string_view text, char ch) {
    std::size_t runStart = npos;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(cp, text, pos)) {
        if (text[pos] == ch && CharLength(cp, text, pos) == 1) {
            if (runStart == npos) runStart = pos;
        } else {
            runStart = npos;
        }
    }
    return std::string(text.substr(0, runStart == npos ? text.size() : runStart));
}

std::string CollapseDoubled(const CodePage& cp, std::string_view text, char ch) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(cp, text, pos);
        result.append(text.substr(pos, length));
        pos += length;
        // Skipping the twin here puts the next round behind the pair, so three in a row become
        // two.
        if (length == 1 && text[pos - 1] == ch && pos < text.size() && text[pos] == ch &&
            CharLength(cp, text, pos) == 1) {
            ++pos;
        }
    }
    return result;
}

std::string CutToBytes(const CodePage& cp, std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = CharLength(cp, text, end);
        // A character that would cross the limit is dropped whole: two double-byte characters cut
        // to 3 bytes leave 2.
        if (end + length > maxBytes) break;
        end += length;
    }
    return std::string(text.substr(0, end));
}

std::string ToUpper(const CodePage& cp, std::string_view text) {
    if (auto upper = cp.ToUpper(text)) return *upper;
    std::string result(text);
    for (std::size_t pos = 0; pos < result.size(); pos += CharLength(cp, result, pos)) {
        // A trail byte can lie in a..z too; raising it would turn its character into another.
        if (result[pos] >= 'a' && result[pos] <= 'z' && CharLength(cp, result, pos) == 1) {
            result[pos] = static_cast<char>(result[pos] - 'a' + 'A');
        }
    }
    return result;
}

}  // namespace ansi
