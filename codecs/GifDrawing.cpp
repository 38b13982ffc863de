// GIF through giflib: the first image, its rows sampled as they arrive
// (interlaced ones in four passes), decoding stopped once every row that
// shows has come.

#include <gif_lib.h>

#include <memory>
#include <vector>

#include "codecs/FastPath.h"
#include "picture/DecodeBudget.h"

namespace {

int ReadStream(GifFileType* gif, GifByteType* into, int length) {
    if (length <= 0) return 0;
    return static_cast<int>(static_cast<SequentialReader*>(gif->UserData)
                                ->Read(into, static_cast<std::size_t>(length)));
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Moves past the extensions to the first image's descriptor.
bool ReadFirstImageDescriptor(GifFileType* gif) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
        if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) == GIF_OK;
        if (record != EXTENSION_RECORD_TYPE) return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
        }
    }
}

// The row of each line in the order an interlaced image sends them.
std::vector<int> InterlacedRowOrder(int height) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
    }
    return order;
}

}  // namespace

Verdict DrawGif(ByteSource& source, Canvas& canvas, const PlacePicture& place) {
    SequentialReader reader(source);
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> file(DGifOpen(&reader, ReadStream, &error));
    if (!file) return Outcome::LeftToPlatform;
    GifFileType* gif = file.get();
    if (!ReadFirstImageDescriptor(gif)) return Outcome::LeftToPlatform;

    // The picture is the first image at its own size, wherever it lies on
    // the logical screen: the platform shows it so, without the screen's
    // background around it.
    const GifImageDesc& image = gif->Image;
    if (image.Width <= 0 || image.Height <= 0) return Outcome::LeftToPlatform;
    // A GIF without any color table leaves its colors to the decoder; the
    // platform's own refuses such a file (or crashes on it), and so do we,
    // without handing it on.
    const ColorMapObject* colors = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    if (colors == nullptr || colors->Colors == nullptr || colors->ColorCount <= 0) {
        return Outcome::Damaged;
    }
    std::vector<std::uint32_t> table;
    for (int i = 0; i < colors->ColorCount && i < 256; ++i) {
        const GifColorType& c = colors->Colors[i];
        table.push_back((std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue);
    }

    const int width = image.Width;
    const int height = image.Height;
    SampledCanvas drawing(canvas, width, height, place(width, height));
    if (drawing.Empty()) return Outcome::Drawn;
    // LZW decodes every line down to the last that shows, a byte a pixel;
    // an interlaced image sends that one in any of its passes.
    const int decodedLines = image.Interlace ? height : drawing.LastRow() + 1;
    const auto lines = static_cast<std::uint64_t>(decodedLines);
    if (!WithinDecodeBudget(static_cast<std::uint64_t>(width), lines) ||
        !WithinWorkBudget(static_cast<std::uint64_t>(width) * kGifPixelWork, lines)) {
        return Outcome::Damaged;
    }

    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    if (!image.Interlace) {
        const int last = drawing.LastRow();
        for (int y = 0; y <= last; ++y) {
            if (DGifGetLine(gif, line.data(), width) != GIF_OK) return Outcome::LeftToPlatform;
            drawing.DrawRow(y, line.data(), PixelLayout::Indexed8, table);
        }
        return Outcome::Drawn;
    }
    std::size_t rowsLeft = drawing.Rows().size();
    for (const int y : InterlacedRowOrder(height)) {
        if (DGifGetLine(gif, line.data(), width) != GIF_OK) return Outcome::LeftToPlatform;
        if (!drawing.Shows(y)) continue;
        drawing.DrawRow(y, line.data(), PixelLayout::Indexed8, table);
        if (--rowsLeft == 0) break;
    }
    return Outcome::Drawn;
}
