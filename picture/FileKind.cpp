/*
 * Decides a file's kind from the bytes at its start, and for a ZIP package also from those at its
 * end. KindOfFile asks in a fixed order: picture signatures, the PDF marker, the ZIP header, and
 * last the SVG scan, which steps over the XML prolog to the first element. All helpers work on
 * views of the caller's buffers and copy nothing.
 */
#include "picture/FileKind.h"

#include <cstring>
#include <string_view>

namespace {

struct Signature {
    // A view rather than a C string, because several signatures hold zero bytes that must be
    // compared too.
    std::string_view bytes;
    FileKind kind;
};

using namespace std::string_view_literals;

// The pictures, by their first bytes. An enhanced metafile is told by its
// first record (below).
constexpr Signature kSignatures[] = {
    {"II*\0"sv, FileKind::Tiff},           {"MM\0*"sv, FileKind::Tiff},
    {"II+\0"sv, FileKind::Tiff},  // BigTIFF
    {"MM\0+"sv, FileKind::Tiff},           {"\x89PNG\r\n\x1A\n"sv, FileKind::Png},
    {"\xFF\xD8\xFF"sv, FileKind::Jpeg},    {"GIF87a"sv, FileKind::Gif},
    {"GIF89a"sv, FileKind::Gif},           {"BM"sv, FileKind::Bmp},
    {"\0\0\1\0"sv, FileKind::Icon},        {"\0\0\2\0"sv, FileKind::Cursor},
    {"\xD7\xCD\xC6\x9A"sv, FileKind::Wmf},
};

bool StartsWith(std::string_view data, std::string_view prefix) {
    // substr clips to the data, so data shorter than the prefix compares unequal and is not read
    // past its end.
    return data.substr(0, prefix.size()) == prefix;
}

std::string_view View(const std::uint8_t* data, std::size_t count) {
    // data is not used when count is 0, so a null pointer will do for an absent tail.
    return count == 0 ? std::string_view()
                      : std::string_view(reinterpret_cast<const char*>(data), count);
}

FileKind PictureKind(std::string_view head) {
    for (const Signature& signature : kSignatures) {
        if (StartsWith(head, signature.bytes)) return signature.kind;
    }
    // An enhanced metafile: record type 1 (EMR_HEADER) first, " EMF" at 40.
    if (StartsWith(head, "\1\0\0\0"sv) && head.size() >= 44 && head.substr(40, 4) == " EMF"sv) {
        return FileKind::Emf;
    }
    return FileKind::Unknown;
}

// Only data is folded, so the needle must be in lower case already; bytes other than A to Z are
// compared as they are.
bool ContainsIgnoringCase(std::string_view data, std::string_view lowerNeedle) {
    if (data.size() < lowerNeedle.size()) return false;
    for (std::size_t i = 0; i + lowerNeedle.size() <= data.size(); ++i) {
        std::size_t j = 0;
        for (; j < lowerNeedle.size(); ++j) {
            char c = data[i + j];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != lowerNeedle[j]) break;
        }
        if (j == lowerNeedle.size()) return true;
    }
    return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position behind the first occurrence of end at or after from, or npos.
std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    // npos is handed on unchanged, since adding to it would wrap round to a small, valid-looking
    // position.
    return at == std::string_view::npos ? at : at + end.size();
}

// Behind a document type declaration: its internal subset may hold ">".
std::size_t SkipDoctype(std::string_view text, std::size_t from) {
    // In "svg [a>b]>" the first ">" lies inside the brackets and is passed over; the position
    // returned is behind the last one.
    bool inSubset = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '[') {
            inSubset = true;
        } else if (text[i] == ']') {
            inSubset = false;
        } else if (text[i] == '>' && !inSubset) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool IsSvg(std::string_view head) {
    std::size_t at = StartsWith(head, "\xEF\xBB\xBF"sv) ? 3 : 0;
    // Each pass steps over one piece of the prolog, and the loop is left at the first "<" that
    // opens something else.
    for (;;) {
        while (at < head.size() && IsSpace(head[at])) ++at;
        if (at >= head.size() || head[at] != '<') return false;
        const std::string_view rest = head.substr(at);
        if (StartsWith(rest, "<?"sv)) {
            at = SkipPast(head, at + 2, "?>"sv);
        } else if (StartsWith(rest, "<!--"sv)) {
            // The search starts behind the opening so that its own dashes cannot serve as the end:
            // "<!-->" does not close itself.
            at = SkipPast(head, at + 4, "-->"sv);
        } else if (StartsWith(rest, "<!DOCTYPE"sv)) {
            at = SkipDoctype(head, at + 9);
        } else {
            break;
        }
        // A piece that does not end within the head leaves the first element out of sight, so the
        // answer is no.
        if (at == std::string_view::npos) return false;
    }
    ++at;  // the "<" of the first element
    // A namespace prefix: everything up to ":" before the name ends.
    std::size_t name = at;
    // Stopping where the name ends keeps a ":" in an attribute out of it: in "g xmlns:svg" the
    // scan stops at the space.
    while (name < head.size() && head[name] != ':' && head[name] != '>' && head[name] != '/' &&
           !IsSpace(head[name])) {
        ++name;
    }
    if (name < head.size() && head[name] == ':') at = name + 1;
    if (!StartsWith(head.substr(at), "svg"sv)) return false;
    at += 3;
    // The name must end here, so "svgfoo" fails, and so does a head that stops right behind "svg".
    return at < head.size() && (IsSpace(head[at]) || head[at] == '>' || head[at] == '/');
}

}  // namespace

FileKind KindOfFile(const std::uint8_t* head, std::size_t headCount, const std::uint8_t* tail,
                    std::size_t tailCount) {
    const std::string_view start = View(head, headCount);
    if (start.empty()) return FileKind::Unknown;
    if (const FileKind picture = PictureKind(start); picture != FileKind::Unknown) return picture;
    if (start.substr(0, 1024).find("%PDF-"sv) != std::string_view::npos) return FileKind::Pdf;
    if (StartsWith(start, "PK\3\4"sv)) {
        // The tail is searched only when the head lacks the name; an empty tail finds nothing.
        const bool names = ContainsIgnoringCase(start, ".fdseq"sv) ||
                           ContainsIgnoringCase(View(tail, tailCount), ".fdseq"sv);
        return names ? FileKind::Xps : FileKind::Unknown;
    }
    return IsSvg(start) ? FileKind::Svg : FileKind::Unknown;
}
