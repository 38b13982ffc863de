// Random bytes as the first directory behind one of the four TIFF headers
// (classic or BigTIFF, either byte order, the first byte choosing) through
// admission, which reads the first page's claim from its tags: it must end,
// never read outside what it was given, and agree with the claim reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/Admission.h"
#include "picture/TiffClaim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Each header points at a first directory right behind it: the random
    // bytes are the directory.
    static const std::uint8_t kHeaders[4][16] = {
        {'I', 'I', 42, 0, 8, 0, 0, 0},
        {'M', 'M', 0, 42, 0, 0, 0, 8},
        {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
        {'M', 'M', 0, 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16},
    };
    const std::uint8_t* header = kHeaders[data[0] % 4];
    std::vector<std::uint8_t> file(header, header + (data[0] % 4 < 2 ? 8 : 16));
    file.insert(file.end(), data + 1, data + size);
    MemoryByteSource source(file);
    const std::optional<TiffPageClaim> claim = ReadTiffPageClaim(source);
    const bool holds = !claim || TiffClaimHolds(*claim);
    FileHead head(std::make_unique<MemoryByteSource>(file));
    const bool admitted = std::holds_alternative<Admission>(Admit(ProbeFile(head), true));
    if (admitted && !holds) __builtin_trap();
    return 0;
}
