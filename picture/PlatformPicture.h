#pragma once
// A page decoded by the platform (GDI+): the row source for every picture
// that our own row sources leave. The decoded bitmap is held as the decoder
// made it and read a row at a time in the format of its layout (an indexed
// bitmap stays indexed, its color table read once): nothing is converted or
// copied whole.

#include <optional>
#include <string>
#include <vector>

#include "picture/GdiPlusHandles.h"
#include "picture/LoadFailure.h"
#include "picture/SampledCanvas.h"

class PlatformPicture final : public RowReader {
public:
    // Decodes the file at path (ANSI) with the decoder its content calls
    // for, the first page or frame of several. GDI+ must have started (see
    // GdiPlusSession). The failure's cause is what the decoder's failing
    // system call left, 8 when it ran out of memory (GDI+ says so for some
    // damaged files too), else 0.
    std::optional<LoadFailure> Load(const std::string& path);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    PixelLayout Layout() const override { return layout_; }
    const std::vector<std::uint32_t>& ColorTable() const override { return table_; }
    const std::uint8_t* Row(int y) override;

private:
    UniqueGpImage bitmap_;
    Gdiplus::PixelFormat format_ = 0;  // the format rows are read in
    PixelLayout layout_ = PixelLayout::Bgrx32;
    std::vector<std::uint32_t> table_;
    int width_ = 0;
    int height_ = 0;
    std::optional<LockedPixels> row_;  // the row last read; unlocked before the bitmap goes
};
