/*
 * Opens a BMP with the row reader, samples it onto a square canvas and has the canvas saved as
 * JPEG, marking a clock stage after each step. Rows are pulled through a callback while the canvas
 * samples.
 */
#include "bench/probe/BmpRows.h"

#include <memory>
#include <vector>

#include "bench/GdiPlus.h"
#include "bench/probe/Canvas.h"
#include "bench/probe/Fit.h"
#include "bench/probe/PixelRows.h"
#include "picture/BmpFileReader.h"
#include "windows/Win32Handles.h"

namespace {

// The program's own row reader, so the probe measures what the program does.
std::unique_ptr<BmpFileReader> OpenPlainBmp(const char* path) {
    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    // A file that cannot be opened and one the reader turns down both come back as null.
    return file ? BmpFileReader::Open(file) : nullptr;
}

}  // namespace

bool IsPlainBmp(const char* path) { return OpenPlainBmp(path) != nullptr; }

bool SampleBmpRows(const char* path, const char* output, int size, StageClock& clock) {
    // Must outlive the Finish call at the end.
    GdiPlusSession session;  // for the JPEG encoder
    clock.Stage("start");
    const std::unique_ptr<BmpFileReader> bmp = OpenPlainBmp(path);
    if (!bmp) return false;
    const BmpRows& layout = bmp->Rows();
    PixelRows rows;
    rows.width = layout.width;
    rows.height = layout.height;
    rows.layout = layout.layout;
    rows.table = bmp->ColorTable();
    std::vector<BYTE> line(layout.stride);
    // Every call overwrites the same buffer, so a returned row is good only until the next call.
    rows.row = [&](int y) {
        bmp->ReadRow(y, line.data());
        return static_cast<const BYTE*>(line.data());
    };
    clock.Stage("open");
    Canvas canvas;
    if (!canvas.Create(size, size)) return false;
    clock.Stage("canvas");
    canvas.Sample(rows, FitOnCanvas(rows.width, rows.height, size, size));
    return canvas.Finish(output, clock);
}
