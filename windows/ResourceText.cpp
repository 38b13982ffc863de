#include "windows/ResourceText.h"

#include <cstring>
#include <string_view>

#include "windows/Resources.h"

std::optional<std::wstring> LoadResourceText(WORD id) {
    // A string table is stored in blocks of 16 texts, block n + 1 holding the
    // ids 16 n to 16 n + 15; each text is its length in UTF-16 units, then
    // the units, without a terminating zero.
    const auto block =
        FindResourceBytes(MAKEINTRESOURCEA(6), static_cast<WORD>(id / 16 + 1));  // RT_STRING
    if (!block) return std::nullopt;
    std::string_view rest = *block;
    for (unsigned index = 0;; ++index) {
        WORD length = 0;
        if (rest.size() < sizeof length) return std::nullopt;
        std::memcpy(&length, rest.data(), sizeof length);
        rest.remove_prefix(sizeof length);
        const size_t bytes = size_t{length} * sizeof(wchar_t);
        if (rest.size() < bytes) return std::nullopt;
        if (index == id % 16u) {
            if (length == 0) return std::nullopt;
            std::wstring text(length, L'\0');
            std::memcpy(text.data(), rest.data(), bytes);
            return text;
        }
        rest.remove_prefix(bytes);
    }
}
