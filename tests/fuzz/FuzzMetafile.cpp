// Random bytes as a metafile's header and records, and as an icon's
// directory: every walk must end and never read outside what it was given.

#include <cstddef>
#include <cstdint>

#include "picture/IconHeader.h"
#include "picture/MetafileHeader.h"
#include "picture/MetafileRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the kind, the rest is the file.
    const MetafileKind kind = data[0] & 1 ? MetafileKind::Emf : MetafileKind::PlaceableWmf;
    ++data;
    --size;
    ReadMetafileFrame(data, size < kMetafileHeadSize ? size : kMetafileHeadSize, size);
    WeighMetafileRecords(data, size, kind);
    MemoryByteSource file(data, size);
    ReadIconClaim(file);
    return 0;
}
