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
            if (drawsDocuments) return RowSourceKind::Document;
            break;
        default:
            break;
    }
    return RowSourceKind::Platform;
}

bool PlatformCanHold(const Probe& probe) {
    if (!probe.size || probe.size->width == 0 || probe.size->height == 0) return true;
    // Both sides are below 2^32: the product fits.
    return probe.size->width * probe.size->height <= kMaxPlatformPixels;
}

}  // namespace

std::variant<Admission, Verdict> Admit(const Probe& probe, bool drawsDocuments) {
    if (!probe.claimHolds) return Outcome::Damaged;
    Admission admission;
    admission.probe = probe;
    admission.rows = RowSourceOf(probe.kind, drawsDocuments);
    admission.platformMayHold = PlatformCanHold(probe);
    if (admission.rows == RowSourceKind::Platform && !admission.platformMayHold) {
        return Outcome::OutOfMemory;
    }
    return admission;
}
