/*
 * Walks the pattern lists in order and gives the index of the first one that holds a pattern
 * ending in the extension.
 */
#include "picture/EncoderChoice.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool PatternListMatches(std::string_view extension, std::string_view patterns) {
    while (true) {
        const std::size_t end = patterns.find(';');
        // substr clips a length of npos to what is left, so the last pattern needs no separator
        // behind it.
        const std::string_view pattern = patterns.substr(0, end);
        const std::size_t dot = pattern.rfind('.');
        // A pattern without a dot has to be skipped before substr, which throws for a start of
        // npos.
        if (dot != std::string_view::npos &&
            EqualIgnoringAsciiCase(pattern.substr(dot), extension)) {
            return true;
        }
        if (end == std::string_view::npos) return false;
        // A trailing ";" leaves an empty text here, which has no dot and ends the next pass.
        patterns.remove_prefix(end + 1);
    }
}

}  // namespace

std::optional<std::size_t> FindEncoderForExtension(std::string_view extension,
                                                   const std::vector<std::string>& patternLists) {
    if (extension.empty()) return std::nullopt;
    for (std::size_t i = 0; i < patternLists.size(); ++i) {
        if (PatternListMatches(extension, patternLists[i])) return i;
    }
    return std::nullopt;
}
