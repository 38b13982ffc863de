#pragma once
// What a file holds, by its content alone: printers name their output files
// freely, so an extension proves nothing. One table of signatures decides it
// for pictures and documents alike (KindOfFile).

#include <cstddef>
#include <cstdint>

enum class FileKind : std::uint8_t {
    Unknown,
    // Pictures our own row sources draw.
    Tiff,  // classic TIFF and BigTIFF
    Png,
    Jpeg,
    Gif,
    Bmp,
    // Pictures only the platform's decoder draws.
    Icon,
    Cursor,
    Wmf,  // a placeable metafile
    Emf,
    // Documents, drawn with MuPDF where the build has it.
    Pdf,
    Xps,
    Svg,
};

constexpr bool IsDocument(FileKind kind) {
    return kind == FileKind::Pdf || kind == FileKind::Xps || kind == FileKind::Svg;
}

// How many bytes of the file's start and end the recognition looks at.
constexpr std::size_t kKindHeadBytes = 8192;
constexpr std::size_t kKindTailBytes = 65536;

// head: the file's first bytes (up to kKindHeadBytes), tail: its last ones
// (up to kKindTailBytes; may overlap head, may be empty).
// - a picture by its signature at the start (a picture is never a document,
//   whatever text it holds further on);
// - PDF: "%PDF-" within the first 1024 bytes, where readers look for it;
// - XPS: a ZIP package (a local file header first) that names a part ending
//   in ".fdseq" (the fixed document sequence) in its first or last bytes,
//   where the local headers and the central directory keep the names;
// - SVG: XML text (UTF-8, a byte order mark allowed) whose first element,
//   after the declaration, comments, processing instructions and the
//   document type, is "svg" (with or without a namespace prefix).
FileKind KindOfFile(const std::uint8_t* head, std::size_t headCount, const std::uint8_t* tail,
                    std::size_t tailCount);
