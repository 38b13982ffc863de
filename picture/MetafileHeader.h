#pragma once
// What a metafile's header says about its picture: the frame it was drawn
// in, which the page is fitted by, and whether the header can be the start
// of a metafile at all. A metafile is a list of drawing calls, not pixels:
// it is played at the thumbnail's own size, so its frame says only where
// the page lies, never how much memory it needs.

#include <cstddef>
#include <cstdint>
#include <optional>

enum class MetafileKind : std::uint8_t {
    None,
    Emf,           // an enhanced metafile, with or without EMF+ records
    PlaceableWmf,  // a Windows metafile behind the 22-byte placeable header
    // A Windows metafile without the placeable header: its header holds no
    // frame, no unit and no resolution, so its size cannot be learnt from
    // it, and the platform's decoder does not take it either.
    PlainWmf,
};

struct MetafileFrame {
    MetafileKind kind = MetafileKind::None;
    // The frame in pixels of the reference device, as the platform gives a
    // metafile's size: an EMF's frame (0.01 mm) at the resolution of the
    // device it was made for; a placeable WMF's bounding box in its own
    // units, so many to the inch. Each from 1 to kMaxMetafileSide.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The metafile's own bytes from the start of the file: an EMF's size as
    // its header gives it, a WMF's file size.
    std::uint64_t bytes = 0;
};

// A frame side beyond this, 700 metres at 600 dpi, is no page.
constexpr std::uint32_t kMaxMetafileSide = std::uint32_t{1} << 24;

// The metafile is read whole into memory, and the platform copies it once
// more: a file larger than this (spool files of pages are a few megabytes,
// pages with pictures rarely more) is refused as too much memory.
constexpr std::uint64_t kMaxMetafileBytes = std::uint64_t{16} << 20;
// A WMF is turned into an EMF before it plays, in eight or nine times its
// own size at the peak: WMF files are drawings of a few hundred kilobytes.
constexpr std::uint64_t kMaxWmfBytes = std::uint64_t{4} << 20;

// Whether the metafile's bytes stay within the bound of its kind.
bool MetafileFitsInMemory(const MetafileFrame& frame);

// Bytes of a file's head that ReadMetafileFrame reads.
constexpr std::size_t kMetafileHeadSize = 88;

// The kind of metafile the first bytes of a file start, None for anything
// else.
MetafileKind RecogniseMetafile(const std::uint8_t* head, std::size_t count);

// The frame of a metafile whose head (its first count bytes) holds an EMF
// or placeable WMF header that can be played; nothing for a plain WMF, a
// header cut short, a frame that is empty or larger than kMaxMetafileSide,
// a reference device of no size, or a header that claims more bytes than
// the file holds.
std::optional<MetafileFrame> ReadMetafileFrame(const std::uint8_t* head, std::size_t count,
                                               std::uint64_t fileSize);
