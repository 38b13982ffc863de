// Random bytes as a picture file through the probe and admission (every claim check: the
// JPEG frame search and scan counter, BMP rows, a TIFF page's tags, PNG
// chunks, the size in any header): it must end, and never read outside what
// it was given.

#include <cstddef>
#include <cstdint>

#include <memory>

#include "picture/Admission.h"
#include "picture/JpegClaim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileHead file(std::make_unique<MemoryByteSource>(data, size));
    Admit(ProbeFile(file), true);
    if (CountJpegScanBytes(file, UINT64_MAX) > size) __builtin_trap();
    return 0;
}
