#pragma once
// A TIFF file opened through libtiff on a byte source: read through the
// source, never mapped; its errors make the reader failed and print nothing.

#include <tiffio.h>

#include <memory>

#include "picture/ByteSource.h"

struct TiffClient {
    ByteSource* source;
    std::uint64_t position = 0;
    bool failed = false;
};

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// One reader of the file: its own position, its own decoder state.
struct OpenedTiff {
    explicit OpenedTiff(ByteSource& source) : client{&source} {}
    TiffClient client;
    std::unique_ptr<TIFF, TiffCloser> tiff;
};

// Nothing where libtiff cannot read the file's first directory.
std::unique_ptr<OpenedTiff> OpenTiff(ByteSource& source);
