#include "picture/Probe.h"

#include <algorithm>

#include "picture/ByteOrder.h"
#include "picture/GifClaim.h"
#include "picture/IconHeader.h"
#include "picture/JpegClaim.h"
#include "picture/PngClaim.h"
#include "picture/TiffClaim.h"

namespace {

void ProbeTiff(ByteSource& file, Probe& probe) {
    if (const std::optional<TiffPageClaim> page = ReadTiffPageClaim(file)) {
        probe.size = PixelSize{page->width, page->height};
        probe.claimHolds = TiffClaimHolds(*page);
    }
}

void ProbePng(const FileHead& head, ByteSource& file, Probe& probe) {
    if (head.Count() >= 24) {
        probe.size = PixelSize{Big32(head.Bytes() + 16), Big32(head.Bytes() + 20)};
    }
    probe.claimHolds = PngChunksFit(file);
}

void ProbeJpeg(ByteSource& file, Probe& probe) {
    const JpegClaim claim = WeighJpegClaim(file);
    if (claim.frame) probe.size = PixelSize{claim.frame->width, claim.frame->height};
    probe.claimHolds = claim.holds;
}

void ProbeGif(const FileHead& head, ByteSource& file, Probe& probe) {
    if (head.Count() >= 10) {
        probe.size = PixelSize{Little16(head.Bytes() + 6), Little16(head.Bytes() + 8)};
    }
    probe.claimHolds = GifHoldsItsClaim(file);
}

// Every BMP is read by our own code: one it cannot read is no picture.
void ProbeBmp(const FileHead& file, Probe& probe) {
    probe.bmp = ReadBmpRows(file.Bytes(), std::min(file.Count(), kBmpHeadersSize), probe.fileSize);
    if (probe.bmp) {
        probe.size = PixelSize{static_cast<std::uint64_t>(probe.bmp->width),
                               static_cast<std::uint64_t>(probe.bmp->height)};
    }
    probe.claimHolds = probe.bmp && BmpRowsFit(*probe.bmp, probe.fileSize);
}

// Icons and cursors by the largest picture their directory holds.
void ProbeIcon(ByteSource& file, Probe& probe) {
    probe.size = ReadIconClaim(file);
    probe.claimHolds = probe.size.has_value();
}

// A metafile is played, not decoded: its frame says where the page lies.
// One whose size cannot be learnt (a WMF without the placeable header) is
// no page the platform's player is given.
void ProbeMetafile(const FileHead& head, Probe& probe) {
    const MetafileKind kind = RecogniseMetafile(head.Bytes(), head.Count());
    if (kind == MetafileKind::None) return;
    probe.kind = kind == MetafileKind::Emf ? FileKind::Emf : FileKind::Wmf;
    probe.metafile = ReadMetafileFrame(head.Bytes(), head.Count(), probe.fileSize);
    if (probe.metafile) probe.size = PixelSize{probe.metafile->width, probe.metafile->height};
    probe.claimHolds = probe.metafile.has_value();
}

}  // namespace

Probe ProbeFile(FileHead& file) {
    Probe probe;
    probe.fileSize = file.Size();
    // An XPS package names its parts at its end as well: a ZIP file's tail is
    // read (or found in the head, for a file that short).
    std::uint8_t tail[kKindTailBytes];
    const std::uint8_t* tailBytes = nullptr;
    std::size_t tailCount = 0;
    const std::size_t headCount = std::min(file.Count(), kKindHeadBytes);
    if (file.Count() >= 4 && std::equal(file.Bytes(), file.Bytes() + 4, "PK\3\4")) {
        if (probe.fileSize <= file.Count()) {
            tailCount = std::min(file.Count(), kKindTailBytes);
            tailBytes = file.Bytes() + file.Count() - tailCount;
        } else {
            const std::uint64_t count = std::min<std::uint64_t>(probe.fileSize, kKindTailBytes);
            tailCount = file.ReadAt(probe.fileSize - count, tail, static_cast<std::size_t>(count));
            tailBytes = tail;
        }
    }
    probe.kind = KindOfFile(file.Bytes(), headCount, tailBytes, tailCount);
    // The claims of some kinds are weighed by walking their segments or
    // chunks, a few bytes at a time, past the head where the file has more.
    BufferedByteSource walked(file);
    switch (probe.kind) {
        case FileKind::Tiff:
            ProbeTiff(walked, probe);
            break;
        case FileKind::Png:
            ProbePng(file, walked, probe);
            break;
        case FileKind::Jpeg:
            ProbeJpeg(walked, probe);
            break;
        case FileKind::Gif:
            ProbeGif(file, walked, probe);
            break;
        case FileKind::Bmp:
            ProbeBmp(file, probe);
            break;
        case FileKind::Icon:
        case FileKind::Cursor:
            ProbeIcon(walked, probe);
            break;
        case FileKind::Emf:
        case FileKind::Wmf:
        case FileKind::Unknown:
            ProbeMetafile(file, probe);
            break;
        default:
            break;
    }
    return probe;
}
