#pragma once
// Thumbnails of uncompressed BMP files, read from the file row by row: only
// the sampled rows are ever read.

#include "bench/probe/StageClock.h"

// Whether the file is a BMP whose rows are stored uncompressed at 1, 4, 8, 24
// or 32 bits a pixel, every row present.
bool IsPlainBmp(const char* path);

// Makes a size x size JPEG of the BMP at `path`.
bool SampleBmpRows(const char* path, const char* output, int size, StageClock& clock);
