/*
 * Turns a probe into an admission or a refusal. Admit tests the claim first, then picks the row
 * source, then works out whether the platform's decoder could take the picture. That last answer
 * refuses the file only when the platform is its source; otherwise it travels in the admission.
 */
#include "picture/Admission.h"

namespace {

RowSourceKind RowSourceOf(FileKind kind, bool drawsDocuments) {
    switch (kind) {
        case FileKind::Tiff:
        case FileKind::Png:
        case FileKind::Jpeg:
        case FileKind::Gif:
            return RowSourceKind::FastDecoder;
        case FileKind::Bmp:
            // Every BMP is read by our own code; the platform's decoder is
            // never started for one.
            return RowSourceKind::BmpRows;
        case FileKind::Pdf:
        case FileKind::Xps:
        case FileKind::Svg:
            // Without document support these kinds fall through to the platform.
            if (drawsDocuments) return RowSourceKind::Document;
            break;
        case FileKind::Emf:
        case FileKind::Wmf:
            return RowSourceKind::Metafile;
        default:
            break;
    }
    return RowSourceKind::Platform;
}

std::optional<Verdict> PlatformRefusal(const Probe& probe) {
    if (!probe.size) return Outcome::Damaged;
    // Both sides are below 2^32: the product fits.
    if (probe.size->width * probe.size->height > kMaxPlatformPixels) return Outcome::OutOfMemory;
    return std::nullopt;
}

}  // namespace

std::variant<Admission, Verdict> Admit(const Probe& probe, bool drawsDocuments) {
    if (!probe.claimHolds) return Outcome::Damaged;
    Admission admission;
    admission.probe = probe;
    admission.rows = RowSourceOf(probe.kind, drawsDocuments);
    admission.platformRefusal = PlatformRefusal(probe);
    if (admission.rows == RowSourceKind::Platform && admission.platformRefusal) {
        return *admission.platformRefusal;
    }
    // Reading metafile here relies on the probe having filled it for EMF and WMF.
    if (admission.rows == RowSourceKind::Metafile && !MetafileFitsInMemory(*probe.metafile)) {
        return Outcome::OutOfMemory;
    }
    return admission;
}
