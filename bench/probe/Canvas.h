#pragma once
// The thumbnail's canvas: a 24-bit DIB section in a memory DC, white, saved
// as JPEG through the platform's encoder.

#include <memory>

#include "bench/GdiPlus.h"
#include "bench/probe/PixelRows.h"
#include "bench/probe/StageClock.h"
#include "windows/Win32Handles.h"

class Canvas {
public:
    bool Create(int width, int height);
    HDC Dc() const { return dc_.Get(); }
    CanvasBits Bits() const { return bits_; }
    // Our nearest-pixel sampling of the rows onto the target rectangle.
    void Sample(const PixelRows& rows, const RECT& target);
    // Ends the "draw" stage, saves the canvas as JPEG and ends the "save"
    // stage. Needs the picture library started.
    bool Finish(const char* path, StageClock& clock) const;

private:
    UniqueGdiObject bitmap_;
    UniqueMemoryDc dc_;
    std::unique_ptr<SelectedObject> selected_;
    CanvasBits bits_;
};

// The class id of the platform's encoder for that MIME type.
bool FindEncoder(const wchar_t* mimeType, CLSID* encoder);
