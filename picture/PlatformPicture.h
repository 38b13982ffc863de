#pragma once
// A page decoded by the platform (GDI+): the row source for every picture
// that our own row sources leave. The decoded bitmap is held as the decoder
// made it and read a row at a time in the format of its layout (an indexed
// bitmap stays indexed, its color table read once): nothing is converted or
// copied whole.

#include <optional>
#include <vector>

#include "picture/GdiPlusHandles.h"
#include "picture/ByteSource.h"
#include "picture/PictureStream.h"
#include "picture/Verdict.h"
#include "picture/SampledCanvas.h"

class PlatformPicture final : public RowReader {
public:
    // Decodes the file that source reads (it must outlive this object) with
    // the decoder its content calls for, the first page or frame of several.
    // GDI+ must have started (see GdiPlusSession). Drawn when decoded;
    // otherwise what the decoder's failing system call left, out of memory
    // where it says so (GDI+ says so for some damaged files too), else
    // damaged. Throws std::bad_alloc.
    Verdict Load(ByteSource& source);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    PixelLayout Layout() const override { return layout_; }
    const std::vector<std::uint32_t>& ColorTable() const override { return table_; }
    const std::uint8_t* Row(int y) override;

private:
    ComPtr<IStream> stream_;  // what the bitmap reads from while it lives
    UniqueGpImage bitmap_;
    Gdiplus::PixelFormat format_ = 0;  // the format rows are read in
    PixelLayout layout_ = PixelLayout::Bgrx32;
    std::vector<std::uint32_t> table_;
    int width_ = 0;
    int height_ = 0;
    std::optional<LockedPixels> row_;  // the row last read; unlocked before the bitmap goes
};
