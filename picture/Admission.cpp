#include "picture/Admission.h"

#include <cstring>

#include "picture/ClaimedSize.h"
#include "picture/IconHeader.h"
#include "picture/JpegClaim.h"
#include "picture/PngClaim.h"
#include "picture/TiffClaim.h"

namespace {

struct FileHead {
    std::uint8_t bytes[kBmpHeadersSize] = {};
    static_assert(kBmpHeadersSize >= kMetafileHeadSize, "the head holds a metafile header");
    std::size_t count = 0;
    std::uint64_t size = 0;
};

// Some decoders set aside memory for the size a header claims and fill what
// the data do not cover, or decode for minutes what a few bytes claim; each
// check refuses a file whose data are far too few for its claim, or whose
// claim is more than a page needs. A new check joins the table.
using ClaimCheck = bool (*)(ByteSource& file, const FileHead& head);

bool BmpClaimHolds(ByteSource&, const FileHead& head) {
    return WeighBmpClaim(head.bytes, head.count, head.size) != BmpClaim::FarTooLarge;
}

bool JpegClaimHolds(ByteSource& file, const FileHead&) { return JpegHoldsItsClaim(file); }

bool TiffClaimHolds(ByteSource& file, const FileHead&) { return TiffHoldsItsClaim(file); }

bool PngChunksHold(ByteSource& file, const FileHead&) { return PngChunksFit(file); }

constexpr ClaimCheck kClaimChecks[] = {BmpClaimHolds, JpegClaimHolds, TiffClaimHolds,
                                       PngChunksHold};

PictureFormat FormatOf(const FileHead& head) {
    const std::uint8_t* b = head.bytes;
    const std::size_t n = head.count;
    if (n >= 4 && (std::memcmp(b, "II*\0", 4) == 0 || std::memcmp(b, "MM\0*", 4) == 0)) {
        return PictureFormat::Tiff;
    }
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1A\n", 8) == 0) return PictureFormat::Png;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureFormat::Jpeg;
    if (n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) {
        return PictureFormat::Gif;
    }
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return PictureFormat::Bmp;
    return PictureFormat::Other;
}

// Metafiles and icons: what the platform would play or decode, weighed by
// their headers before it starts.
std::variant<Admission, LoadFailure> AdmitMetafile(const FileHead& head) {
    Admission admission;
    admission.metafile = ReadMetafileFrame(head.bytes, head.count, head.size);
    if (!admission.metafile) return LoadFailure{0};
    if (!MetafileFitsInMemory(*admission.metafile)) return LoadFailure{kOutOfMemoryCause};
    admission.rows = RowSourceKind::Metafile;
    return admission;
}

std::optional<LoadFailure> WeighIcon(ByteSource& file) {
    const std::optional<ClaimedSize> claim = ReadIconClaim(file);
    if (!claim) return LoadFailure{0};
    // Each side is below 2^32: the product fits.
    if (claim->width * claim->height > kMaxPlatformPixels) return LoadFailure{kOutOfMemoryCause};
    return std::nullopt;
}

FileHead ReadHead(ByteSource& file) {
    FileHead head;
    head.size = file.Size();
    head.count = file.ReadAt(0, head.bytes, sizeof head.bytes);
    return head;
}

}  // namespace

PictureFormat RecognisePictureFormat(ByteSource& file) { return FormatOf(ReadHead(file)); }

std::variant<Admission, LoadFailure> AdmitPicture(ByteSource& file) {
    const FileHead head = ReadHead(file);
    for (const ClaimCheck holds : kClaimChecks) {
        if (!holds(file, head)) return LoadFailure{0};
    }
    Admission admission;
    admission.format = FormatOf(head);
    switch (admission.format) {
        case PictureFormat::Tiff:
        case PictureFormat::Png:
        case PictureFormat::Jpeg:
        case PictureFormat::Gif:
            admission.rows = RowSourceKind::FastDecoder;
            break;
        case PictureFormat::Bmp:
            // Every BMP is read by our own code; one whose rows it cannot
            // read is no picture, and the platform's decoder is not started
            // for it.
            admission.bmp = ReadBmpRows(head.bytes, head.count, head.size);
            if (!admission.bmp) return LoadFailure{0};
            admission.rows = RowSourceKind::BmpRows;
            break;
        case PictureFormat::Other:
            if (RecogniseMetafile(head.bytes, head.count) != MetafileKind::None) {
                return AdmitMetafile(head);
            }
            if (IsIconFile(head.bytes, head.count)) {
                if (std::optional<LoadFailure> refused = WeighIcon(file)) return *refused;
                break;
            }
#if THUMBRIX_DOCUMENTS
            // By content only: a document is no picture the decoders know.
            admission.document = RecogniseDocument(file);
            if (admission.document != DocumentFormat::None)
                admission.rows = RowSourceKind::Document;
#endif
            break;
    }
    if (!PlatformCanHold(file)) {
        if (admission.rows == RowSourceKind::Platform) return LoadFailure{kOutOfMemoryCause};
        admission.platformRefusal = LoadFailure{kOutOfMemoryCause};
    }
    return admission;
}
