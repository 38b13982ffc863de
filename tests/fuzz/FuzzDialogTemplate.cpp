// Random bytes as a dialog template: the reader must end, never read outside
// them, and find no more controls than the bytes can hold (24 bytes each at
// the least).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "windows/DialogTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dialog =
        ReadDialogTemplate(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dialog && dialog->items.size() * 24 > size) __builtin_trap();
    return 0;
}
