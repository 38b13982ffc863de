// Random bytes as a dialog's list data: the reader must end, never read
// outside them, and give back no more data than it was given.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "windows/DialogInitData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto records = ParseDialogInitData(bytes);
    if (!records) return 0;
    std::size_t total = 0;
    for (const DialogInitRecord& record : *records) total += 8 + record.data.size();
    if (total > size) __builtin_trap();
    return 0;
}
