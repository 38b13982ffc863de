#include "picture/ImageEncoders.h"

#include "picture/GdiPlus.h"

using namespace Gdiplus;

namespace {

// The patterns are ASCII; anything else becomes "?", which no extension
// matches.
std::string AsciiText(const WCHAR* text) {
    std::string ascii;
    for (; text != nullptr && *text != 0; ++text) {
        ascii.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return ascii;
}

}  // namespace

std::optional<std::vector<ImageEncoder>> ListImageEncoders() {
    UINT count = 0;
    UINT bytes = 0;
    if (DllExports::GdipGetImageEncodersSize(&count, &bytes) != Ok) return std::nullopt;
    // One block: the records, followed by the texts they point into.
    std::vector<BYTE> block(bytes);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    if (count == 0 || DllExports::GdipGetImageEncoders(count, bytes, codecs) != Ok) {
        return std::nullopt;
    }
    std::vector<ImageEncoder> encoders;
    encoders.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        encoders.push_back(
            {codecs[i].Clsid, codecs[i].FormatID, AsciiText(codecs[i].FilenameExtension)});
    }
    return encoders;
}
